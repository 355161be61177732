#pragma once

#include "CommThread.h"
#include "DevsimHidPort.h"
#include "FirmwareTransfer.h"
#include "FirmwareUpdate.h"
#include "LinkState.h"
#include "TcpServer.h"
#include "UpdateLink.h"
#include "UpdateProgress.h"

#include <mutex>
#include <vector>

// A firmware update set up as the main view will run it, against the device emulator: the link
// with its HID port and socket, the update run, the transfer steps and the update connections.
// The rig stands in for the view's connection handling and for the update dialog's tip and bar
// (it records every change). Needs the link, devsim and devsim_hid libraries.
class FirmwareRig : public CUpdateLinkHost, public CUpdateDisplay {
public:
    FirmwareRig(const LinkTimings& linkTimings, const FirmwareTimings& firmwareTimings)
        : socket(linkTimings), link(parser, socket, hid, linkTimings),
          transfer(link, update, progress, firmwareTimings) {
        socket.SetProbes({[](const QString&) { return true; },
                          [](const QString& address, std::chrono::milliseconds, const CEvent*) {
                              return address == QLatin1String("127.0.0.1");
                          }});
        transfer.SetUsbRestart([this] { ++forgotten; },
                               [this] {
                                   link.CloseUsbDevice();
                                   return FindAndOpenUsbDevice();
                               });
        transfer.Install();
        progress.Attach(this);
    }
    ~FirmwareRig() override {
        link.StopCommThread(1);
        link.CloseUsbDevice();
        socket.Close();
        progress.Attach(nullptr);
    }

    // --- The view's connection handling ------------------------------------------------------
    bool IsUsbDeviceFree(const QString&) override { return true; }
    bool OpenUsbDevice(const QString& path) override { return link.OpenUsbDevice(path); }
    bool FindAndOpenUsbDevice() override {
        for (const QString& path : hid.Enumerate(devsim::DevsimHidPort::kDeviceId))
            if (link.OpenUsbDevice(path)) return true;
        return false;
    }
    bool OpenSerialPort() override { return false; }
    void CloseLinkOfCurrentType() override {
        if (g_nLinkType == kLinkUsb) link.CloseUsbDevice();
        if (g_nLinkType == kLinkWifi) socket.Close();
        g_nLinkType = kLinkNone;
        g_bNetReady = 0;
    }
    void ShowConnectionFailure() override { ++connectionFailures; }
    void StartCommThread() override { link.StartCommThread(); }
    int StopCommThread(int forget) override { return link.StopCommThread(forget); }
    int IsConnected() override { return link.IsConnected(); }

    // --- The update dialog's tip and bar -----------------------------------------------------
    void ShowTip(const QString& text) override {
        std::lock_guard lock(m_mutex);
        m_tips.push_back(text);
    }
    void ShowBar(int pos, int) override {
        std::lock_guard lock(m_mutex);
        m_bar.push_back(pos);
    }
    std::vector<QString> Tips() const {
        std::lock_guard lock(m_mutex);
        return m_tips;
    }
    std::vector<int> Bar() const {
        std::lock_guard lock(m_mutex);
        return m_bar;
    }
    void ClearDisplay() {
        std::lock_guard lock(m_mutex);
        m_tips.clear();
        m_bar.clear();
    }

    devsim::Device device;
    devsim::DevsimHidPort hid{device};
    devsim::TcpServer server{device};
    CKTVCommand parser;
    CNet_Socket socket;
    CCommLink link;
    CFirmwareUpdate update{parser};
    CUpdateProgress progress;
    CFirmwareTransfer transfer;
    CUpdateLink updateLink{link, progress, *this};
    std::atomic<int> forgotten{0};
    std::atomic<int> connectionFailures{0};

private:
    mutable std::mutex m_mutex;
    std::vector<QString> m_tips;
    std::vector<int> m_bar;
};

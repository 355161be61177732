#pragma once

// The main view with its device link connected to the device emulator, over a loopback TCP port
// or the in-process HID port, with the link's time-outs scaled down. The fixture connects the
// link itself: it opens the transport, marks the view connected and starts the thread.

#include "ChangeTracking.h"
#include "CommThread.h"
#include "DevsimHidPort.h"
#include "DisplayDlg.h"
#include "Frames.h"
#include "KTVCommand.h"
#include "LinkState.h"
#include "MachinePresetServices.h"
#include "MessageRecorder.h"
#include "ModelLock.h"
#include "Net_Socket.h"
#include "ParamImage.h"
#include "Registry.h"
#include "ScaledLinkTimings.h"
#include "TOLMARDoc.h"
#include "TOLMARView.h"
#include "TcpServer.h"
#include "Texts.h"
#include "TransportParam.h"
#include "WaitUntil.h"
#include "WidgetApplication.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The machine-preset services as a test double: the file choice answers `choose`.
class FakePresetServices : public CMachinePresetServices {
public:
    int ChooseWholeMachineFileCmd() override {
        ++choices;
        return choose;
    }
    QWidget* MachinePresetDialog() override { return dialog; }
    int choose = 1;
    int choices = 0;
    QWidget* dialog = nullptr;
};

// One queued message as the tests look at it.
struct Queued {
    std::vector<uint8_t> frame;
    int seq;
    int lastRead;
    int lastSend;
    int confirm;
    int Command() const { return frame[kFrameCommand]; }
    int Slot() const { return frame[kFrameSlot]; }
    int Class() const { return frame[kFrameClass]; }
    int Channel() const { return frame[kFrameChannel]; }
    int Unit() const { return frame[kFrameUnit]; }
    uint8_t Payload(int i) const { return frame[static_cast<size_t>(kFramePayload + i)]; }
    bool IsItem(uint8_t command, int item, int slot = 0) const {
        return Command() == command && Class() == kClassSystem && Channel() == item &&
               Slot() == slot;
    }
};

inline void ResetViewLinkGlobals() {
    for (auto& word : g_nStatus)
        word = 0;
    for (auto* flag :
         {&g_nLinkType, &g_bLinkOpen, &g_bNetReady, &g_bAutoSend, &g_bTransfer, &g_bUpdateAbort})
        *flag = 0;
    g_bChangedSinceRecall = 0;
    // A preset file read asks the send scan for the current name, which makes the current preset
    // number 0: no test's read may do that in the next test.
    g_bSendPresetName = 0;
    // A language switch of one test must not start the next test's view in that language.
    g_nLanguage = 0;
    LanguageName.Set(QString());
}

class ViewLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first update writes its settings: into a registry of the test's own.
        ASSERT_TRUE(registryDir.isValid());
        Registry::SetStorageFile(registryDir.filePath("registry.ini"));
        ResetViewLinkGlobals();
        InitAllData();
        doc = std::make_unique<CTOLMARDoc>();
        view = MakeView();
        view->resize(600, 400);
        view->show();
        view->SetLinkTransports(std::make_unique<devsim::DevsimHidPort>(device),
                                ScaledLinkTimings());
        // No test pings anything: the emulator on 127.0.0.1 is the network device while
        // `networkDevice` says so. Off it, the reachability watch that a lost link restarts finds
        // no device on the network and connects nothing.
        view->GetNetSocket().SetProbes(
            {[this](const QString&) { return networkDevice.load(); },
             [this](const QString& address, std::chrono::milliseconds, const CEvent*) {
                 return networkDevice.load() && address == QLatin1String("127.0.0.1");
             }});
        view->SetDocument(doc.get());
        view->SetMachinePresetServices(&presets);
        view->OnInitialUpdate();
        // The first update made the view the link's message target: the recorder listens again.
        SetViewTarget(&recorder);
        // These tests open the link themselves: no first connection of the start.
        view->KillTimer(CTOLMARView::kFirstConnectTimer);
        ASSERT_TRUE(server.Start(0));
        g_strDeviceIp.Set(QStringLiteral("127.0.0.1"));
        g_nDevicePort = server.Port();
    }
    void TearDown() override {
        view->GetCommLink().StopCommThread(1);
        SetViewTarget(&recorder);
        view->GetCommLink().CloseUsbDevice();
        view->GetNetSocket().Close();
        view.reset();
        server.Stop();
        ResetDeviceAddress();
        ResetViewLinkGlobals();
        Registry::SetStorageFile(QString());
    }

    // The view the fixture starts: a fixture may give one that records the calls it is given.
    virtual std::unique_ptr<CTOLMARView> MakeView() { return std::make_unique<CTOLMARView>(); }

    // Opens the transport and marks the view connected; the thread is not started.
    bool OpenLink(Transport transport) {
        if (transport == Transport::Tcp) {
            view->GetNetSocket().SetReachable(1);
            if (!view->GetNetSocket().Connect()) return false;
            g_nLinkType = kLinkWifi;
            g_bNetReady = 1;
        } else {
            g_nLinkType = kLinkUsb;
            if (!view->GetCommLink().OpenUsbDevice(devsim::DevsimHidPort::kPath)) return false;
        }
        view->SetSeqCount(0);
        view->SetConnected(1);
        return true;
    }
    // A connection: the ready probe and the version request, then the thread.
    bool Connect(Transport transport) {
        if (!OpenLink(transport)) return false;
        {
            ModelGuard guard(ModelLock());
            view->RequestSystemData(0);
        }
        view->GetCommLink().StartCommThread();
        return recorder.WaitFor(kMsgDeviceVersion);
    }

    // Takes every queued message off the queue (no thread may run).
    std::vector<Queued> TakeQueue() {
        std::vector<Queued> out;
        CKTVCommand& parser = view->GetKTVCommand();
        while (CSendData* head = parser.GetQueueHead()) {
            out.push_back({{head->GetData(), head->GetData() + head->GetLength()},
                           head->GetSeq(),
                           head->GetLastRead(),
                           head->GetLastSend(),
                           head->GetConfirm()});
            parser.PopHead();
        }
        return out;
    }

    // From now on the link's messages reach the view itself, as in the program, and no longer
    // the recorder.
    void SendLinkMessagesToView() {
        viewTarget = std::make_unique<CWindowTarget>(view.get());
        SetViewTarget(viewTarget.get());
    }

    // Messages numbered `msg` with their parameters.
    std::vector<MessageRecorder::Message> Received(UINT msg) const {
        std::vector<MessageRecorder::Message> out;
        for (const auto& m : recorder.Messages())
            if (m.msg == msg) out.push_back(m);
        return out;
    }

    // Waits, handling the view's events, until `count` writes the device took match `match`;
    // returns every matching write seen.
    std::vector<devsim::Request>
    WaitForDeviceWrites(const std::function<bool(const devsim::Request&)>& match, size_t count) {
        std::vector<devsim::Request> found;
        WaitUntil([&] {
            QCoreApplication::processEvents();
            found.clear();
            for (const devsim::Request& r : device.Requests())
                if (r.command == kCommandWrite && match(r)) found.push_back(r);
            return found.size() >= count;
        });
        return found;
    }

    // Waits until the device has received two status requests after every request so far. The
    // link asks for the status only when its scan finds nothing marked, so every unit that the
    // edits before marked has been sent by then.
    bool WaitForTwoStatusPolls() {
        const size_t from = device.RequestCount();
        return WaitUntil([&] {
            const auto all = device.Requests();
            return std::count_if(all.begin() + static_cast<long>(from), all.end(),
                                 [](const devsim::Request& r) {
                                     return r.command == kCommandRead &&
                                            r.dataClass == kClassSystem && r.channel == kItemStatus;
                                 }) >= 2;
        });
    }

    QTemporaryDir registryDir;
    std::atomic<bool> networkDevice{true};
    MessageRecorder recorder;
    devsim::Device device;
    devsim::TcpServer server{device};
    FakePresetServices presets;
    std::unique_ptr<CTOLMARDoc> doc;
    std::unique_ptr<CTOLMARView> view;
    std::unique_ptr<CWindowTarget> viewTarget; // SendLinkMessagesToView
};

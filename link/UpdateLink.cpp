#include "UpdateLink.h"

#include "AfxMessageBox.h"
#include "FirmwareTexts.h"
#include "FirmwareTransfer.h"
#include "LinkState.h"

void SetFirmwareMode(int on) {
    g_nStatus[kStatusFirmwareMode] = on;
    // The removal rule of a later USB session must not take an unplug for the device's restart.
    if (!on) g_nLastHexCode = 0;
}

void CUpdateLink::StopAndClose() {
    m_host.StopCommThread(1);
    m_host.CloseLinkOfCurrentType();
}

int CUpdateLink::DisconnectDevice() {
    if (m_host.IsConnected()) StopAndClose();
    return 0;
}

void CUpdateLink::CancelPendingOpen() {
    m_cancel.Set();
    // A running attempt gives up at the cancel event; a link it opened is closed here.
    std::lock_guard lock(m_attemptLock);
    if (m_bOpened.exchange(false)) m_host.CloseLinkOfCurrentType();
}

int CUpdateLink::CancelUpdateLink() {
    CancelPendingOpen();
    if (m_host.IsConnected()) StopAndClose();
    SetFirmwareMode(0);
    return AfxMessageBox(TextUpdateFailedBang.Text(), MB_OK, kBoxWarningTimed);
}

void CUpdateLink::StartUpdateLink() {
    m_link.Parser().ClearQueue();
    SetFirmwareMode(1);
    if (g_nLinkType == kLinkWifi) g_bNetReady = 1;
    m_host.StartCommThread(); // in firmware mode it runs the firmware step
}

int CUpdateLink::ConnectUsbDeviceForUpdate(const QString& path) {
    m_cancel.Reset();
    if (!m_host.IsUsbDeviceFree(path) || !m_host.OpenUsbDevice(path)) return 0;
    StartUpdateLink();
    return 1;
}

int CUpdateLink::ConnectNetworkForUpdate() {
    m_cancel.Reset();
    CNet_Socket& socket = m_link.Socket();
    if (!socket.IsReachable() || !socket.Connect(&m_cancel)) return 0;
    StartUpdateLink();
    return 1;
}

int CUpdateLink::OpenForUpdate(int quiet) {
    std::lock_guard lock(m_attemptLock);
    if (m_cancel.IsSet()) return 0;
    bool open = false;
    switch (g_nLinkType) {
    case kLinkUsb:
        open = m_host.FindAndOpenUsbDevice();
        if (!open && quiet) m_progress.ShowTip(TextUpdateConnectUsb);
        break;
    case kLinkWifi: {
        CNet_Socket& socket = m_link.Socket();
        open = socket.IsReachable() && socket.Connect(&m_cancel);
        if (!open && quiet) m_progress.ShowTip(TextUpdateConnectNet);
        break;
    }
    case kLinkSerial:
        // The quiet attempts let the thread run on the serial port as it is.
        open = quiet || m_host.OpenSerialPort();
        break;
    default:
        return 0;
    }
    m_bOpened = open;
    return open ? 1 : 0;
}

int CUpdateLink::CompleteReconnect(int opened, int quiet) {
    if (opened) {
        // A cancel since the attempt has closed the link again.
        if (!m_bOpened.exchange(false)) return 0;
        StartUpdateLink();
        return 1;
    }
    if (quiet) return 0;
    SetFirmwareMode(0);
    switch (g_nLinkType) {
    case kLinkUsb:
        m_host.ShowConnectionFailure();
        m_link.Parser().ClearQueue();
        if (m_progress.IsAttached())
            AfxMessageBox(TextUpdateFailedBang.Text(), MB_OK, kBoxWarningTimed);
        break;
    case kLinkWifi:
        m_link.Parser().ClearQueue();
        m_progress.ShowTip(TextUpdateFailed);
        PostViewMessage(kMsgUpdateNetFailed, 0, 0);
        break;
    default:
        m_link.Parser().ClearQueue();
        break;
    }
    return 0;
}

void CUpdateLink::OnUpdateDone(LPARAM lParam) {
    if (lParam != 57) return;
    m_host.StopCommThread(1);
    SetFirmwareMode(0);
    m_host.CloseLinkOfCurrentType();
    AfxMessageBox(TextUpdateDone.Text(), MB_OK, kBoxPromptTimed);
}

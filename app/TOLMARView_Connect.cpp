/*
 * Opens and closes the device link over USB, the network or a serial port, and keeps m_bConnected,
 * g_nLinkType and the connect button's look in step with it. The connect button either stops the
 * communication thread and closes the open link, or chooses between free USB devices and a
 * reachable network device. When there is a choice, it offers a popup menu whose ids are handled
 * by OnConnectCommand. Both fresh-connect paths clear the command queue, reset the model, request
 * the system data under the model lock and start the thread. Device notices auto-connect an idle
 * view to an arriving device and tear the link down when the open USB device is removed, unless a
 * firmware step accounts for the removal.
 */
#include "TOLMARView.h"

#include "Adv_Seting.h"
#include "AfxMessageBox.h"
#include "ClientSocket.h"
#include "CommThread.h"
#include "DeviceMonitor.h"
#include "DisplayDlg.h"
#include "FirmwareTexts.h"
#include "FirmwareTransfer.h"
#include "FirmwareUpdate.h"
#include "KTVCommand.h"
#include "KTV_Data.h"
#include "LinkBuffers.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "Net_Socket.h"
#include "Ping_Net_Thread.h"
#include "PopupMenu.h"
#include "SerialPort.h"
#include "Show_Link.h"
#include "UpdateLink.h"
#include "UpdateProgress.h"
#include "UpgradeDlg.h"
#include "UsbDiscovery.h"
#include "XPButton.h"

#include <QMenu>
#include <thread>

namespace {
constexpr TextPair TextNoConnection{u"没有连接可以打开", u"No connection can be opened"};
} // namespace

// --- USB ----------------------------------------------------------------------------------------

int CTOLMARView::RegisterHidNotification() {
    // The monitor is made once and reused, so later calls only start it again. Its callback turns
    // an arrival into kDeviceArrival and any other change into kDeviceRemoveComplete before
    // passing the path to OnDeviceChange.
    if (!m_pDeviceMonitor) {
        m_pDeviceMonitor = std::make_unique<DeviceMonitor>(
            [this](DeviceMonitor::Change change, const QString& path) {
                OnDeviceChange(change == DeviceMonitor::Change::Arrival ? kDeviceArrival
                                                                        : kDeviceRemoveComplete,
                               path);
            });
    }
    // Returns 1 when the monitor started and 0 otherwise.
    return m_pDeviceMonitor->Start() ? 1 : 0;
}

int CTOLMARView::EnsureUsbRegistryKey() {
    return GetUsbDiscovery().EnsureUsbRegistryKey();
}

int CTOLMARView::ForgetUsbDevice() {
    return GetUsbDiscovery().ForgetUsbDevice();
}

int CTOLMARView::FindAndOpenUsbDevice() {
    return GetUsbDiscovery().FindAndOpenUsbDevice();
}

// The steps after a USB device opened: a fresh model, the ready probe and the version request,
// the indicator, the thread.
void CTOLMARView::ConnectUsbSteps() {
    // m_bConnected is set before the request and set again by StartCommThread; here the indicator
    // is updated before the thread starts, the reverse of ConnectNetwork.
    GetKTVCommand().ClearQueue();
    if (m_pData) m_pData->Reset(0);
    m_nSeqCount = 0;
    m_bConnected = 1;
    {
        ModelGuard guard(ModelLock());
        RequestSystemData(0);
    }
    g_byUsbIn.fill(0);
    UpdateLinkIndicator(1);
    StartCommThread();
}

int CTOLMARView::ConnectUsbDevice(const QString& path) {
    CUsbDiscovery& usb = GetUsbDiscovery();
    // A busy device or a failed open returns 0 with g_nLinkType untouched; only a successful open
    // marks the link as USB.
    if (!usb.IsUsbDeviceFree(path) || !usb.OpenUsbDevice(path)) return 0;
    g_nLinkType = kLinkUsb;
    ConnectUsbSteps();
    return 1;
}

// Only the thread is restarted; unlike ConnectUsbSteps, the queue and the model are left as they
// were.
void CTOLMARView::OnReopenUsbDevice() {
    if (GetUsbDiscovery().ReopenUsbDevice()) StartCommThread();
}

void CTOLMARView::OnFirstConnect() {
    if (FindAndOpenUsbDevice()) ConnectUsbSteps();
    // The WiFi device is watched whatever became of USB.
    GetReachabilityWatch().StartPolling();
}

// The state every close leaves behind, after the link's own close.
void CTOLMARView::ResetAfterClose() {
    m_bConnected = 0;
    g_bTransfer = 0;
    g_bAutoSend = 0;
    m_progress.SetPos(0);
    BlankPresetName();
    if (m_pData) m_pData->Reset(0);
    if (m_pDisplayDlg) m_pDisplayDlg->HideTransmission();
}

int CTOLMARView::CloseUsbLink() {
    CUsbDiscovery& usb = GetUsbDiscovery();
    usb.CloseUsbDevice();
    ResetAfterClose();
    // Status words 23, 24 and 25 are cleared here but not by the network or serial close.
    for (int word : {23, 24, 25})
        g_nStatus[word] = 0;
    UpdateLinkIndicator(0);
    // The device is forgotten after the indicator shows the disconnected state, and the link type
    // is cleared last; every call returns 1.
    usb.ForgetUsbDevice();
    g_nLinkType = kLinkNone;
    return 1;
}

// --- Network ------------------------------------------------------------------------------------

int CTOLMARView::ConnectNetwork() {
    // Refused with 0 while any link type is set, including a USB or serial link.
    if (g_nLinkType != kLinkNone) return 0;
    g_nLinkType = kLinkWifi;
    m_nNetRetry = 0;
    CNet_Socket& socket = GetNetSocket();
    // The adapter must be on the device's subnet before a connect is tried; either failure returns
    // the link type to none.
    if (!socket.IsAdapterOnDeviceSubnet() || !socket.Connect()) {
        ShowConnectionFailure(); // the network text while the link type is 2
        g_nLinkType = kLinkNone;
        return 0;
    }
    GetKTVCommand().ClearQueue();
    if (m_pData) m_pData->Reset(0);
    m_nSeqCount = 0;
    m_bConnected = 1;
    {
        ModelGuard guard(ModelLock());
        // g_bNetReady is raised under the same lock as the system-data request and is cleared
        // again by CloseNetworkLink.
        g_bNetReady = 1;
        RequestSystemData(0);
    }
    StartCommThread();
    UpdateLinkIndicator(1);
    // The advanced-settings dialog, when AdvancedSettingPointer is set, refreshes its network view
    // on both connect and close.
    if (AdvancedSettingPointer) AdvancedSettingPointer->RefreshNetwork();
    return 1;
}

int CTOLMARView::ReconnectNetworkSocket() {
    CNet_Socket& socket = GetNetSocket();
    // The socket is closed, and the calling thread then sleeps 500 ms, before any new connect is
    // tried.
    socket.Close();
    // The pause lets the module take the next connection.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (!socket.Connect()) return 0;
    if (m_pDisplayDlg) m_pDisplayDlg->HideTransmission();
    return 1;
}

void CTOLMARView::OnNetworkRetry() {
    // m_nNetRetry is counted before each try and is reset only by ConnectNetwork or by giving up,
    // not by a successful reconnect. After a fresh connect, calls 1 and 2 reconnect, and call 3
    // closes the link even if the socket could reconnect. A failed reconnect also gives up at
    // once.
    if (++m_nNetRetry < 3 && ReconnectNetworkSocket()) {
        GetKTVCommand().ResetFrame();
        StartCommThread();
        return;
    }
    // Giving up stops the thread with forget 1 before the sockets are closed.
    StopCommThread(1);
    CloseNetworkLink();
    m_nNetRetry = 0;
}

int CTOLMARView::CloseNetworkLink() {
    // Both the mirror socket and the main socket are closed; g_bNetReady is cleared after the link
    // type.
    GetMirrorSocket().Close();
    GetNetSocket().Close();
    ResetAfterClose();
    UpdateLinkIndicator(0);
    g_nLinkType = kLinkNone;
    g_bNetReady = 0;
    if (AdvancedSettingPointer) AdvancedSettingPointer->RefreshNetwork();
    return 1;
}

// --- Serial port --------------------------------------------------------------------------------

int CTOLMARView::CloseSerialPort() {
    // With both a port and a model, CloseSerialLink gets both; with only a port, ClosePort is
    // called; with no port, nothing is closed. The resets that follow differ from ResetAfterClose
    // in that there is no model reset and the transmission window is not hidden.
    if (m_pSerialPort && m_pData)
        CloseSerialLink(*m_pSerialPort, *m_pData);
    else if (m_pSerialPort)
        m_pSerialPort->ClosePort();
    m_bConnected = 0;
    g_bAutoSend = 0;
    g_bTransfer = 0;
    m_progress.SetPos(0);
    BlankPresetName();
    return 1;
}

void CTOLMARView::CloseLinkOfCurrentType() {
    // Any other link type, kLinkNone included, closes nothing.
    switch (g_nLinkType.load()) {
    case kLinkUsb:
        CloseUsbLink();
        break;
    case kLinkWifi:
        CloseNetworkLink();
        break;
    case kLinkSerial:
        CloseSerialPort();
        break;
    default:
        break;
    }
}

// --- Thread ---------------------------------------------------------------------------------

// Every connection path starts the thread here, the update connections too: the view is
// connected while the thread serves the link, and a link lost or a device removed during an update
// is handled like any other.
void CTOLMARView::StartCommThread() {
    GetCommLink().StartCommThread();
    m_bConnected = 1;
}

// m_bConnected is cleared only when the link reports that the thread stopped; a zero return leaves
// it as it was.
int CTOLMARView::StopCommThread(int forget) {
    const int stopped = GetCommLink().StopCommThread(forget);
    if (stopped) m_bConnected = 0;
    return stopped;
}

// --- Indicator ------------------------------------------------------------------------------

namespace {
// The connect button's on-state faces and the indicator's caption, by language and state.
struct LinkLook {
    UINT normal, hover, pressed;
    QStringView caption;
};
// Rows are by language (index 1 when g_nLanguage is 1, otherwise 0) and columns by state; in each
// entry the hover and pressed faces are the same bitmap.
constexpr LinkLook kLinkLooks[2][2] = {
    // English: not connected, connected
    {{8753, 8742, 8742, u"Not connected devices"}, {8743, 8752, 8752, u"Connected device"}},
    // Chinese
    {{8751, 8740, 8740, u"未连接设备"}, {8741, 8750, 8750, u"已连接设备"}},
};
constexpr int kLinkIndicatorId = 2776;
} // namespace

void CTOLMARView::UpdateLinkIndicator(int connected) {
    m_nLinkIndicator = connected;
    // The advanced dialog's device button follows g_bAutoSend, not the connected state passed in.
    if (AdvancedSettingPointer) AdvancedSettingPointer->EnableDeviceButton(g_bAutoSend.load());
    // For example, English and connected gives the faces 8743, 8752 and 8752 and the caption
    // "Connected device".
    const LinkLook& look = kLinkLooks[g_nLanguage == 1 ? 1 : 0][connected ? 1 : 0];
    if (auto* button = dynamic_cast<CXPButton*>(GetDlgItem(this, kCmdConnect)))
        button->SetBitmaps(look.normal, look.hover, look.pressed, 0, 0, 0);
    // A missing or differently typed control is skipped; the indicator blinks while disconnected
    // and stops blinking when connected.
    if (auto* indicator = dynamic_cast<CShow_Link*>(GetDlgItem(this, kLinkIndicatorId))) {
        if (connected)
            indicator->StopBlink();
        else
            indicator->StartBlink();
        indicator->SetCaption(look.caption.toString());
    }
}

// --- Connect button -------------------------------------------------------------------------

void CTOLMARView::OnConnect() {
    // The ready-wait status is cleared on every press, whether it connects or disconnects.
    g_nStatus[kStatusReadyWait] = 0;
    if (m_bConnected) {
        // The thread has ended when StopCommThread returns: the link can be closed at once,
        // without holding up the window.
        StopCommThread(1);
        CloseLinkOfCurrentType();
        return;
    }
    // With n free USB devices: n 0 connects the network, or shows a message if it is unreachable;
    // n 1 with no network connects that device directly; n 1 with a network offers USB and WIFI; n
    // 2 or more offers USB1..USBn plus the device IP when reachable. For n = 2 and a reachable
    // network, the menu reads USB1, USB2 and the IP.
    const QStringList free = GetUsbDiscovery().CollectFreeUsbDevices();
    const int n = static_cast<int>(free.size());
    const bool reachable = GetNetSocket().IsReachable() != 0;
    if (n == 0) {
        if (reachable)
            ConnectNetwork();
        else
            AfxMessageBox(TextNoConnection.Text(), MB_OK, kBoxPromptTimed);
        return;
    }
    if (n == 1 && !reachable) {
        if (!ConnectUsbDevice(free.front())) ShowUsbConnectionFailure();
        return;
    }
    QMenu menu(this);
    if (n == 1) {
        // Each entry's data is a connect command id: kCmdUsb, kCmdNetwork or kCmdUsbFirst + i.
        menu.addAction(QStringLiteral("USB"))->setData(kCmdUsb);
        menu.addAction(QStringLiteral("WIFI"))->setData(kCmdNetwork);
    } else {
        for (int i = 0; i < n; ++i)
            menu.addAction(QString::asprintf("USB%d", i + 1))->setData(kCmdUsbFirst + i);
        if (reachable) menu.addAction(g_strDeviceIp.Get())->setData(kCmdNetwork);
    }
    PopUpBelowButton(menu, kCmdConnect);
}

void CTOLMARView::PopUpBelowButton(QMenu& menu, int buttonId) {
    QWidget* button = GetDlgItem(this, buttonId);
    // Without the button, the view's top-left with zero size is used. An empty QRect's bottom is
    // its top minus one, so the menu lands two pixels below the view's top. A button at y 100 that
    // is 24 high has bottom 123, so the menu top is 126.
    const QRect rect = button ? QRect(button->mapToGlobal(QPoint(0, 0)), button->size())
                              : QRect(mapToGlobal(QPoint(0, 0)), QSize(0, 0));
    // Two pixels below the button's bottom edge, at its left edge.
    TrackPopupMenu(menu, QPoint(rect.left(), rect.bottom() + 1 + 2), this);
}

void CTOLMARView::OnConnectCommand(UINT id) {
    if (id == kCmdNetwork) {
        ConnectNetwork();
    } else if (id == kCmdUsb) {
        // The link type is set to USB before the search and returned to none if nothing opens.
        g_nLinkType = kLinkUsb;
        if (FindAndOpenUsbDevice()) {
            ConnectUsbSteps();
        } else {
            ShowUsbConnectionFailure();
            g_nLinkType = kLinkNone;
        }
    } else if (id >= kCmdUsbFirst && id <= kCmdUsbLast) {
        // The free paths are collected again, so the index is checked against the current list; an
        // index past its end does nothing.
        const QStringList free = GetUsbDiscovery().FreeUsbPaths();
        const int index = static_cast<int>(id - kCmdUsbFirst);
        if (index < free.size() && !ConnectUsbDevice(free[index])) ShowUsbConnectionFailure();
    }
}

// --- Device arrival and removal -------------------------------------------------------------

bool CTOLMARView::OnDeviceChange(UINT event, const QString& path) {
    CUsbDiscovery& usb = GetUsbDiscovery();
    if (event == kDeviceArrival) {
        // Auto-connects only when no link type is set, the view is not connected, no reopen is
        // pending and the device is recognised as a program device.
        if (g_nLinkType == kLinkNone && !m_bConnected && g_nStatus[kStatusReopenPending] == 0 &&
            usb.IsProgramDevice(path))
            ConnectUsbDevice(path);
        return true;
    }
    if (event != kDeviceRemoveComplete) return true;
    // The removal concerns the open device only if the paths match, ignoring case, and the path is
    // not empty. Otherwise, or on a non-USB link, the device list is just enumerated again.
    const bool ours = path.compare(usb.UsbPath(), Qt::CaseInsensitive) == 0 && !path.isEmpty();
    if (!ours || g_nLinkType != kLinkUsb) {
        usb.EnumerateHidDevices();
        return true;
    }
    // A removal while the link is not marked open, or while the view is disconnected, is ignored.
    if (g_bLinkOpen != 1 || !m_bConnected) return true;
    const int lastCode = g_nLastHexCode;
    if (lastCode == kHexApply) {
        g_bLinkOpen = 0; // the device restarts into its boot loader; the transfer reopens it
        return true;
    }
    // A removal during the handshake step is ignored, and the link stays marked open.
    if (lastCode == kHexHandshake) return true;
    g_bLinkOpen = 0;
    // CloseAfterDeviceLoss runs before the SetFirmwareMode(0) below, so a loss in firmware mode is
    // still reported as a failed update.
    CloseAfterDeviceLoss();
    ShowUsbConnectionFailure();
    usb.ForgetUsbDevice();
    usb.EnumerateHidDevices();
    SetFirmwareMode(0);
    usb.SetUsbPath(QString());
    return true;
}

// --- Link loss ------------------------------------------------------------------------------

int CTOLMARView::CloseAfterDeviceLoss() {
    // When not connected there is nothing to close, and the result is still 1.
    if (!m_bConnected) return 1;
    StopCommThread(1);
    CloseLinkOfCurrentType();
    if (g_nStatus[kStatusFirmwareMode]) ReportUpdateFailed();
    return 1;
}

void CTOLMARView::ReportUpdateFailed() {
    // The failure is shown twice: as a timed warning box and as the update-progress tip.
    AfxMessageBox(TextUpdateFailed.Text(), MB_OK, kBoxWarningTimed);
    GetUpdateProgress().ShowTip(TextUpdateFailed);
}

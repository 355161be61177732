/*
 * Owns the view's communication link as one LinkParts bundle and routes the view's messages and
 * timers. SetLinkTransports tears down the serial port, the update parts and the old bundle, then
 * builds a new one and hangs the serial port, the mirror socket and the program-wide parser
 * pointer on its parser, so the accessors below reach the current bundle. Transfer positions
 * posted from the communication thread move the display dialog's bar only in OnMessage, after
 * every other handler has declined the message.
 */
#include "TOLMARView.h"

#include "ClientSocket.h"
#include "CommThread.h"
#include "DisplayDlg.h"
#include "FirmwareTransfer.h"
#include "Frames.h"
#include "GradientProgressCtrl.h"
#include "HidPort.h"
#include "KTVCommand.h"
#include "KTV_Data.h"
#include "LinkState.h"
#include "MachinePresetServices.h"
#include "ModelFrameBuilders.h"
#include "Net_Socket.h"
#include "Ping_Net_Thread.h"
#include "SerialPort.h"
#include "TOLMARDoc.h"
#include "UsbDiscovery.h"
#include "ViewGlobals.h"

// The link the view owns. The parser moves the progress window's bar from the communication
// thread: it only posts the position to the view, which moves the bar on the user-interface
// thread, so nothing on that thread ever touches a window (or one already deleted).
struct CTOLMARView::LinkParts : public CProgressTarget {
    // Members are built in declaration order, not in the order written here: parser, hid and
    // socket exist before comm takes them, comm before usb, and socket before watch.
    LinkParts(CTOLMARView* view, std::unique_ptr<HidPort> hidPort, const LinkTimings& timings)
        : m_view(view), hid(std::move(hidPort)), socket(timings),
          comm(parser, socket, *hid, timings), usb(comm), watch(socket) {
        InstallModelFrameBuilders();
        parser.SetProgressTarget(this);
        // The document, set before the link starts, holds the parameter set for the view's life;
        // the view's own data pointer is re-pointed on the user-interface thread.
        comm.SetChangeProvider([view] {
            // Without a document the link still gets a frame each time it asks for a change: a
            // status request of class kClassStatusRequest.
            if (CTOLMARDoc* document = view->GetDocument())
                return document->GetData().SendNextChange();
            return FrameSink::BuildParamFrame(kClassStatusRequest, 0, 0);
        });
        comm.SetUsbReopen([this] { return usb.FindAndOpenUsbDevice() != 0; });
        // A link stopped for good lets the reachability watch run again.
        comm.SetStopHandler([this] { watch.StartPolling(); });
    }
    // The watch quits and the communication thread stops before the progress target is cleared and
    // before any member is destroyed, so the thread is stopped while the parts it uses still
    // exist.
    ~LinkParts() override {
        watch.Quit();
        comm.StopCommThread(0);
        parser.SetProgressTarget(nullptr);
    }

    void SetTransferPos(int pos) override {
        ::PostMessage(m_view, kMsgTransferPos, static_cast<WPARAM>(pos), 0);
    }
    void FirmwareReply(const CSendData&, int) override {}
    void UpdateFinished() override {}

    CTOLMARView* m_view;
    CKTVCommand parser;
    std::unique_ptr<HidPort> hid;
    CNet_Socket socket;
    CCommLink comm; // its thread stops before the parts it uses go
    CUsbDiscovery usb;
    CPing_Net_Thread watch;
    CClientSocket mirror;
};

void CTOLMARView::LinkDeleter::operator()(LinkParts* link) const {
    delete link;
}

// The program-wide display pointers are cleared only when they name this dialog, so deleting
// another dialog leaves the registered one in place.
void CTOLMARView::DisplayDeleter::operator()(CDisplayDlg* display) const {
    if (g_pDisplayDlg == display) {
        g_pDisplayDlg = nullptr;
        g_pDisplayProgress = nullptr;
    }
    delete display;
}

void CTOLMARView::SetLinkTransports(std::unique_ptr<HidPort> hid, const LinkTimings& timings) {
    SetLinkTransports(std::move(hid), timings, FirmwareTimings{});
}

void CTOLMARView::SetLinkTransports(std::unique_ptr<HidPort> hid, const LinkTimings& timings,
                                    const FirmwareTimings& firmware) {
    // The old parser's address is kept only for comparison: g_pKTVCommand moves to the new parser
    // only when it pointed at the old one, and stays as it is when null or naming another parser.
    CKTVCommand* const previous = m_pLink ? &m_pLink->parser : nullptr;
    m_pSerialPort.reset();
    m_pUpdate.reset();
    m_pLink.reset();
    m_pLink.reset(new LinkParts(this, std::move(hid), timings));
    m_pLink->parser.SetStatusFilter(&CTOLMARView::DeviceStatusChangesView);
    // The serial port, the mirror socket and the program-wide parser pointer follow the parser.
    m_pSerialPort = std::make_unique<CSerialPort>(m_pLink->parser, timings);
    // The mirror socket follows the new parser only once the controls exist; at start
    // OnInitialUpdate points it at the parser itself.
    if (m_bControlsCreated) m_pLink->mirror.SetParser(&m_pLink->parser);
    if (g_pKTVCommand && g_pKTVCommand == previous) g_pKTVCommand = &m_pLink->parser;
    CreateUpdateParts(firmware);
}

CProgressTarget& CTOLMARView::GetLinkProgressTarget() {
    return *m_pLink;
}

// Valid only while a link exists: this and the other link accessors dereference m_pLink unchecked.
CKTVCommand& CTOLMARView::GetKTVCommand() {
    return m_pLink->parser;
}

CCommLink& CTOLMARView::GetCommLink() {
    return m_pLink->comm;
}

CNet_Socket& CTOLMARView::GetNetSocket() {
    return m_pLink->socket;
}

HidPort& CTOLMARView::GetHidPort() {
    return *m_pLink->hid;
}

void CTOLMARView::CreateLink() {
    SetLinkTransports(std::make_unique<HidApiPort>(), LinkTimings{});
}

// g_pKTVCommand is cleared before the bundle is deleted, and only when it points into it; the
// display dialog goes last, its deleter clearing its own globals.
void CTOLMARView::DestroyLink() {
    // The communication thread ends before anything it reports to goes.
    m_pSerialPort.reset();
    if (g_pKTVCommand && m_pLink && g_pKTVCommand == &m_pLink->parser) g_pKTVCommand = nullptr;
    m_pUpdate.reset();
    m_pLink.reset();
    m_pDisplayDlg.reset();
}

int CTOLMARView::ChooseWholeMachineFileCmd() {
    return m_pPresets ? m_pPresets->ChooseWholeMachineFileCmd() : 0;
}

void CTOLMARView::CreateDisplayDlg() {
    if (m_pDisplayDlg) return;
    m_pDisplayDlg.reset(new CDisplayDlg(this));
    m_pDisplayDlg->SetPresetDialogLookup(
        [this]() -> QWidget* { return m_pPresets ? m_pPresets->MachinePresetDialog() : nullptr; });
    m_pDisplayDlg->HideTransmission();
    g_pDisplayDlg = m_pDisplayDlg.get();
    g_pDisplayProgress = m_pDisplayDlg->GetProgressBar();
}

CDisplayDlg* CTOLMARView::GetDisplayDlg() const {
    return m_pDisplayDlg.get();
}

void CTOLMARView::ShowTransmission(int owner) {
    if (m_pDisplayDlg) m_pDisplayDlg->ShowTransmission(owner);
}

void CTOLMARView::SetWindowBarRange(int upper) {
    if (!m_pDisplayDlg) return;
    m_pDisplayDlg->GetProgressBar()->SetRange(0, upper);
    m_pDisplayDlg->GetProgressBar()->SetPos(0);
}

void CTOLMARView::SetTransferRange(int upper) {
    m_progress.SetRange(0, upper);
    m_progress.SetPos(0);
    SetWindowBarRange(upper);
}

// Status word kStatusHoldOff stays 1 until kHoldOffTimer first fires; OnTimer then kills the timer
// and clears it.
void CTOLMARView::StartHoldOff() {
    g_nStatus[kStatusHoldOff] = 1;
    SetTimer(kHoldOffTimer, kHoldOffMs);
}

CUsbDiscovery& CTOLMARView::GetUsbDiscovery() {
    return m_pLink->usb;
}

CPing_Net_Thread& CTOLMARView::GetReachabilityWatch() {
    return m_pLink->watch;
}

CClientSocket& CTOLMARView::GetMirrorSocket() {
    return m_pLink->mirror;
}

LRESULT CTOLMARView::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The command id is the low word of wParam. Handlers are tried in this fixed order and the
    // first that claims the message ends the search; every message returns 0.
    if (msg == WM_COMMAND && OnWindowCommand(static_cast<UINT>(wParam & 0xFFFF))) return 0;
    if (OnLinkMessage(msg, wParam, lParam) || OnPanelMessage(msg, wParam, lParam) ||
        OnLrLinkMessage(msg, wParam, lParam) || OnLockMessage(msg, wParam, lParam) ||
        OnPresetFileMessage(msg))
        return 0;
    if (msg == WM_COMMAND && OnMachinePresetCommand(LOWORD(wParam))) return 0;
    if (msg == WM_COMMAND && OnViewCommand(LOWORD(wParam))) return 0;
    if (msg == kMsgTransferPos && m_pDisplayDlg)
        m_pDisplayDlg->GetProgressBar()->SetPos(static_cast<int>(wParam));
    return 0;
}

void CTOLMARView::OnTimer(UINT id) {
    // Link timers are offered first; any other id but the hold-off timer is ignored.
    if (OnLinkTimer(id) || id != kHoldOffTimer) return;
    KillTimer(kHoldOffTimer);
    g_nStatus[kStatusHoldOff] = 0;
}

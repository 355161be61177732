/*
 * Builds and owns the update machinery behind the view. One UpdateParts object, made by
 * CreateUpdateParts, holds the firmware update, its progress, the transfer over the view's comm
 * link and the update link. That object is also the host through which the link and the upgrade
 * dialog call back into the view. The view's accessors and commands all dereference it, so
 * CreateUpdateParts must run before any of them. OnFirmwareUpdateCmd hands the parts to the dialog
 * and, once the dialog returns, points the transfer's progress messages back at the view.
 */
#include "TOLMARView.h"

#include "CommThread.h"
#include "FirmwareTransfer.h"
#include "FirmwareUpdate.h"
#include "GradientProgressCtrl.h"
#include "KTVCommand.h"
#include "LinkState.h"
#include "Net_Socket.h"
#include "SerialPort.h"
#include "UpdateLink.h"
#include "UpdateProgress.h"
#include "UpgradeDlg.h"
#include "UsbDiscovery.h"

// The firmware update the view runs: the update run and the transfer steps on the view's link,
// the update connections, and the view's side of the update dialog. The connections and the
// dialog reach the view through this adapter, so that their operations keep their own names and
// results beside the view's connect operations.
struct CTOLMARView::UpdateParts : public CUpdateLinkHost, public CUpgradeViewOps {
    // Members are built in declaration order, not initialiser order: progress exists before
    // transfer and link receive it, and reordering the fields would hand them objects not yet
    // built.
    UpdateParts(CTOLMARView* view, const FirmwareTimings& timings)
        : m_view(view), update(view->GetKTVCommand()),
          transfer(view->GetCommLink(), update, progress, timings),
          link(view->GetCommLink(), progress, *this) {
        CUsbDiscovery& usb = view->GetUsbDiscovery();
        // The first callback forgets the USB device. The second closes the link's USB device and
        // reports whether a new one was found and opened. usb refers to the view's discovery
        // object, so capturing it by reference stays valid after the constructor ends.
        transfer.SetUsbRestart([&usb] { usb.ForgetUsbDevice(); },
                               [view, &usb] {
                                   view->GetCommLink().CloseUsbDevice();
                                   return usb.FindAndOpenUsbDevice() != 0;
                               });
        // The transfer target is set before Install is called.
        RestoreTransferTarget();
        transfer.Install();
    }

    // Ordinary numbered messages move the view's progress window again.
    void RestoreTransferTarget() { transfer.SetTransferTarget(&m_view->GetLinkProgressTarget()); }

    // --- CUpdateLinkHost ---------------------------------------------------------------------
    bool IsUsbDeviceFree(const QString& path) override {
        return m_view->GetUsbDiscovery().IsUsbDeviceFree(path) != 0;
    }
    bool OpenUsbDevice(const QString& path) override {
        return m_view->GetUsbDiscovery().OpenUsbDevice(path) != 0;
    }
    bool FindAndOpenUsbDevice() override { return m_view->FindAndOpenUsbDevice() != 0; }
    bool OpenSerialPort() override {
        // With no serial port this returns false without trying to open a link.
        return m_view->m_pSerialPort &&
               OpenSerialLink(*m_view->m_pSerialPort, m_view->m_viewTarget.get()) != 0;
    }
    void CloseLinkOfCurrentType() override { m_view->CloseLinkOfCurrentType(); }
    void ShowConnectionFailure() override { m_view->ShowConnectionFailure(); }
    void StartCommThread() override { m_view->StartCommThread(); }
    int StopCommThread(int forget) override { return m_view->StopCommThread(forget); }
    int IsConnected() override { return m_view->IsConnected(); }

    // --- CUpgradeViewOps ---------------------------------------------------------------------
    QStringList EnumerateHidDevices() override {
        CUsbDiscovery& usb = m_view->GetUsbDiscovery();
        usb.EnumerateHidDevices();
        return usb.UsbPaths();
    }
    bool IsReachable() const override { return m_view->GetNetSocket().IsReachable() != 0; }
    void BrowseUpdateFile() override { m_view->BrowseUpdateFile(); }
    // The argument is ignored; the view's own LoadUpdateFile works on this object's update member.
    int LoadUpdateFile(CFirmwareUpdate&) override { return m_view->LoadUpdateFile(); }

    CTOLMARView* m_view;
    CFirmwareUpdate update;
    CUpdateProgress progress;
    CFirmwareTransfer transfer; // its steps end with the thread before the run goes
    CUpdateLink link;
};

void CTOLMARView::UpdateDeleter::operator()(UpdateParts* update) const {
    // Defined here, where UpdateParts is a complete type, so delete runs its full destructor.
    delete update;
}

void CTOLMARView::CreateUpdateParts(const FirmwareTimings& timings) {
    // A second call destroys the previous parts and replaces them.
    m_pUpdate.reset(new UpdateParts(this, timings));
}

CUpdateLink& CTOLMARView::GetUpdateLink() {
    return m_pUpdate->link;
}

CFirmwareUpdate& CTOLMARView::GetFirmwareUpdate() {
    return m_pUpdate->update;
}

CUpdateProgress& CTOLMARView::GetUpdateProgress() {
    return m_pUpdate->progress;
}

int CTOLMARView::LoadUpdateFile() {
    CFirmwareUpdate& update = m_pUpdate->update;
    // On failure the progress bar is left as it was.
    if (!update.LoadUpdateFile()) return 0;
    // The bar runs from 0 to the update's own estimate, and its position restarts at 0.
    m_progress.SetRange(0, update.ProgressEstimate());
    m_progress.SetPos(0);
    return 1;
}

int CTOLMARView::OnFirmwareUpdateCmd() {
    UpdateParts& parts = *m_pUpdate;
    const int result =
        CUpgradeDlg::OpenUpgradeDialog(parts.link, parts.update, parts.progress, parts);
    // Runs after the dialog returns, whatever its result, and before that result is passed back.
    parts.RestoreTransferTarget();
    return result;
}

// --- The view's update connections --------------------------------------------------------------

int CTOLMARView::DisconnectDevice() {
    return m_pUpdate->link.DisconnectDevice();
}

void CTOLMARView::OnUpdateEnd(LPARAM lParam) {
    m_pUpdate->link.OnUpdateDone(lParam);
}

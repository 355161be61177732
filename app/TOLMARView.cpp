#include "TOLMARView.h"

#include "CommThread.h"
#include "DeviceMonitor.h"
#include "DisplayDlg.h"
#include "DrawingObjects.h"
#include "Frames.h"
#include "KTVCommand.h"
#include "LockDataDlg.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "Ping_Net_Thread.h"
#include "SerialPort.h"
#include "Settings.h"
#include "ViewGlobals.h"

CTOLMARView::CTOLMARView(QWidget* parent) : CWnd<QWidget>(parent) {
    // The firmware-update dialog starts in the documents folder until the settings say otherwise.
    m_szFolders[kUpdateFolder] = Settings::DocumentsFolder();
    CreateLink();
    m_inputPage.SetOwner(this);
    m_pPresets = &m_ownPresets;
}

CTOLMARView::~CTOLMARView() {
    m_pDeviceMonitor.reset(); // no device change reaches a view without its link
    OnDestroy();
    StopCommThread(1);
    DestroyLink();
    if (m_viewTarget && ViewTarget() == m_viewTarget.get()) SetViewTarget(nullptr);
    if (g_pMainView == this) g_pMainView = nullptr;
    if (g_pLinkView == this) g_pLinkView = nullptr;
}

void CTOLMARView::OnDestroy() {
    if (m_bCleanedUp) return;
    m_bCleanedUp = 1;
    // The communication thread and the reachability watch stop before anything they report to
    // goes: the thread still moves the progress window's bar.
    if (m_pLink) {
        StopCommThread(0);
        GetReachabilityWatch().StopPolling(0);
    }
    if (m_pLockDataDlg) {
        if (g_pLockDataDlg == m_pLockDataDlg.get()) g_pLockDataDlg = nullptr;
        m_pLockDataDlg.reset();
    }
    m_pDisplayDlg.reset();
    m_cmbSource.ResetContent();
    // The device this copy held is free for other copies again.
    if (m_pLink) ForgetUsbDevice();
}

void CTOLMARView::FocusOutputPageField(int id) {
    if (QWidget* field = m_outputPage.GetDlgItem(id)) field->setFocus(Qt::OtherFocusReason);
}

void CTOLMARView::FocusView() {
    setFocus(Qt::OtherFocusReason);
}

void CTOLMARView::FocusGainStripField() {
    m_gainStrip.Field().setFocus(Qt::OtherFocusReason);
}

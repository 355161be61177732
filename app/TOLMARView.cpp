#include "TOLMARView.h"

#include "DeviceMonitor.h"
#include "DrawingObjects.h"
#include "Ping_Net_Thread.h"
#include "Settings.h"

CTOLMARView::CTOLMARView(QWidget* parent) : CWnd<QWidget>(parent) {
    // The firmware-update dialog starts in the documents folder until the settings say otherwise.
    m_szFolders[kUpdateFolder] = Settings::DocumentsFolder();
    // The dialog background until the view's own artwork is drawn.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kDialogBackColor);
    setPalette(palette);
    setAutoFillBackground(true);
    CreateLink();
}

CTOLMARView::~CTOLMARView() {
    m_pDeviceMonitor.reset(); // no device change reaches a view without its link
    // The device this copy held is free for other copies again.
    GetReachabilityWatch().StopPolling(0);
    StopCommThread(1);
    ForgetUsbDevice();
    DestroyLink();
}

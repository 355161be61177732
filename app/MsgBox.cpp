/*
 * Shows a modal OK box that this hidden window's own timer ends: Show starts the timer and records
 * the box, and OnTimer presses OK on it.
 */
#include "MsgBox.h"

#include "MessageBox.h"
#include "Texts.h"

CMsgBox::CMsgBox() {
    hide();
}

bool CMsgBox::Create(QWidget* parent) {
    if (m_created) return false;
    m_created = true;
    setParent(parent);
    setObjectName(kWindowName);
    SetDlgCtrlID(kChildId);
    hide();
    return true;
}

int CMsgBox::Show(const QString& text) {
    SetTimer(kCloseTimer, kCloseDelayMs);
    CMessageBox box(text, MB_OK, QString(ProductTitle), 0, parentWidget() ? window() : nullptr);
    m_pBox = &box;
    const int result = box.Run();
    // Cleared before the box goes out of scope, so a late timer never reaches a destroyed box.
    m_pBox = nullptr;
    KillTimer(kCloseTimer);
    return result;
}

void CMsgBox::OnTimer(UINT id) {
    if (id != kCloseTimer) return;
    KillTimer(kCloseTimer);
    if (m_pBox) m_pBox->OnOK();
}

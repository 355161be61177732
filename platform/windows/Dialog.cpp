#include "Dialog.h"

#include "ModalSeam.h"

CDialog::CDialog(DialogTemplate tpl, QWidget* parent)
    : CWnd<QDialog>(parent), m_template(std::move(tpl)) {
    SetDlgCtrlID(m_template.id);
    if (!m_template.caption.isEmpty()) setWindowTitle(m_template.caption);
}

void CDialog::AttachControl(int id, QWidget* control) {
    m_members[id] = control;
}

void CDialog::Create() {
    if (m_created) return;
    m_created = true;
    CreateDialogControls(this, m_template, m_members);
    OnInitDialog();
}

int CDialog::DoModal() {
    Create();
    return RunModal(*this);
}

/*
 * Builds a dialog from its template once. Create attaches any late member controls, creates every
 * table row, then runs OnInitDialog. DoModal runs the dialog through RunModal after creating it if
 * needed.
 */
#include "Dialog.h"

#include "ModalSeam.h"

#include <QKeyEvent>

CDialog::CDialog(DialogTemplate tpl, QWidget* parent)
    : CWnd<QDialog>(parent), m_template(std::move(tpl)) {
    SetDlgCtrlID(m_template.id);
    if (!m_template.caption.isEmpty()) setWindowTitle(m_template.caption);
}

void CDialog::AttachControl(int id, QWidget* control) {
    m_members[id] = control;
}

void CDialog::Create() {
    // A repeat Create, as from DoModal, neither rebuilds the controls nor repeats OnInitDialog.
    if (m_created) return;
    m_created = true;
    AttachLateControls();
    CreateDialogControls(this, m_template, m_members);
    OnInitDialog();
}

int CDialog::DoModal() {
    Create();
    return RunModal(*this);
}

bool CDialog::KeepEnterAndEscape(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        setFocus();
        event->accept();
        return true;
    default:
        return false;
    }
}

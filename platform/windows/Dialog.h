#pragma once

#include "DialogTemplate.h"
#include "Wnd.h"

#include <QDialog>

// A dialog built from its template table. The window that derives from it passes its member
// controls (AttachControl) before the controls are created; Create builds the controls and calls
// OnInitDialog once; DoModal creates when needed and runs the dialog through the modal seam.
class CDialog : public CWnd<QDialog> {
public:
    explicit CDialog(DialogTemplate tpl, QWidget* parent = nullptr);

    // Places a member control at the template row with this id (before Create).
    void AttachControl(int id, QWidget* control);

    // Creates the controls (once) and runs OnInitDialog.
    void Create();
    bool IsCreated() const { return m_created; }

    // Runs the dialog modally (ModalSeam.h) and returns IDOK, IDCANCEL or the EndDialog code.
    int DoModal();
    // Ends the modal run with this result.
    void EndDialog(int result) { done(result); }

    QWidget* GetDlgItem(int id) const { return ::GetDlgItem(this, id); }
    const DialogTemplate& Template() const { return m_template; }
    DialogUnitScale Scale() const { return DialogUnitsOf(m_template.id, m_template.fontPoints); }

protected:
    // Runs once in Create before the table's controls are made: a window that builds its member
    // controls only when it gets its window builds and attaches them here.
    virtual void AttachLateControls() {}
    // The table's rows, for a window that makes them in AttachLateControls.
    void SetTemplateItems(std::vector<DialogItem> items) { m_template.items = std::move(items); }
    // Runs once after the controls exist; the default does nothing and returns true.
    virtual bool OnInitDialog() { return true; }
    // For windows whose Enter and Escape neither press a button nor close them: takes such a key
    // and gives the focus to the dialog itself; false for any other key.
    bool KeepEnterAndEscape(QKeyEvent* event);

private:
    DialogTemplate m_template;
    DialogMembers m_members;
    bool m_created = false;
};

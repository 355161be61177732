#pragma once

#include "Dialog.h"

#include <QString>

class CChEnEdit;
class QPushButton;

// The name dialog (666) of a machine-preset store: the slot's present name to edit, OK and
// Cancel. The edit takes at most 13 bytes as the device stores them (a Chinese character counts
// two), so the name typed is the name stored.
class CSaveDlg : public CDialog {
public:
    enum ControlId : int {
        IDD = 666,
        IDC_LABEL = 2725,
        IDC_NAME = 2726,
    };

    explicit CSaveDlg(QWidget* parent = nullptr);

    void SetSlot(int slot) { m_nSlot = slot; }
    // The name typed, after OK.
    const QString& GetName() const { return m_strName; }
    CChEnEdit& NameEdit() { return *m_pEdit; }

protected:
    bool OnInitDialog() override;
    void UpdateTexts();
    void OnOK();
    void OnCancel();

private:
    QPushButton* m_pOk = nullptr;     // 1
    QPushButton* m_pCancel = nullptr; // 2
    CChEnEdit* m_pEdit = nullptr;     // 2726
    int m_nSlot = 1;
    QString m_strName;
    QString m_strLabel;
};

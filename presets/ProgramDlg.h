#pragma once

#include "Dialog.h"
#include "GridCellRange.h"

#include <QString>

class CComboGridCtrl;
class CMachinePresetOwner;
class QPushButton;

// The machine-preset manager (170): the six stored preset names in a grid, and one action by
// its mode: 0 load, 1 save as, 2 delete. Double click, the end of an in-place edit, the Delete
// key and the grid's right-click menu reach the actions too. Enter and Escape do not close it.
class CProgramDlg : public CDialog {
public:
    enum ControlId : int {
        IDD = 170,
        IDC_OK = 2727,
        IDC_GRID = 2724,
    };
    enum Mode : int { kModeLoad = 0, kModeSaveAs = 1, kModeDelete = 2 };
    static constexpr UINT kMsgSaveAs = 1424;
    static constexpr UINT kMsgLoad = 1425;
    static constexpr UINT kMsgDelete = 1426;

    explicit CProgramDlg(QWidget* parent = nullptr);
    ~CProgramDlg() override;

    void SetOwner(CMachinePresetOwner* owner) { m_pView = owner; }
    void SetMode(int mode) { m_nMode = mode; }
    void SetConnected(int connected) { m_bConnected = connected; }
    int GetMode() const { return m_nMode; }
    int GetSelectedSlot() const { return m_nSelected; }
    CComboGridCtrl& Grid() { return *m_pGrid; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override {} // Escape does not close the manager

private:
    void SetUpGrid();
    void UpdateTexts();
    void OnOK();
    void OnGridNotify(int code, GridCellId cell);
    void OnMenuCommand(UINT id);
    bool IsSlotRow(int row) const;
    void LoadRow(int row);
    void SaveAsRow(int row);
    void DeleteRow(int row);
    // The name cell of the row shows the stored name again.
    void RefreshRow(int row);

    CMachinePresetOwner* m_pView = nullptr;
    QPushButton* m_pCancel = nullptr; // 2
    QPushButton* m_pOk = nullptr;     // 2727
    int m_nMode = kModeLoad;
    CComboGridCtrl* m_pGrid; // 2724
    int m_nSelected = 1;
    QString m_strName;
    int m_bConnected = 0;
    GridCellId m_saveAsCell;
    GridCellId m_loadCell;
    GridCellId m_deleteCell;
};

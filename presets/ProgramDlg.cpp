/*
 * Runs the machine-preset manager: a grid with a header row and six slot rows, each showing its
 * stored preset name, plus one action chosen by the mode. OK acts on the focused row. A double
 * click posts the mode's message, so the action runs after the grid's notification returns. The
 * end of an in-place edit saves, and the right-click menu acts on the clicked row. Each action
 * checks the row, asks or checks the user's input, informs the owner view when allowed, and
 * redraws the row from the stored name.
 */
#include "ProgramDlg.h"

#include "AfxMessageBox.h"
#include "ComboGridCtrl.h"
#include "DrawingObjects.h"
#include "GridNotify.h"
#include "LinkState.h"
#include "MachinePresetOwner.h"
#include "MachinePresets.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "Texts.h"

#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>

namespace {

// One fixed header row plus six slots, numbered 1 to 6 in the first column.
constexpr int kGridRows = 7;
constexpr int kNameColumnWidth = 262;
constexpr UINT kCellFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;

struct ModeTexts {
    TextPair caption;
    TextPair ok;
};
constexpr ModeTexts kModeTexts[] = {
    {{u"加载 机器预置场景", u"Load Machine Preset"}, {u"加载", u"Load"}},
    {{u"另存为 机器预置场景", u"Save As Machine Preset"}, {u"保存", u"Save"}},
    {{u"删除 机器预置场景", u"Delete Machine Preset"}, {u"删除", u"Delete"}},
};
constexpr TextPair kHeaderNumber{u"序号", u"No."};
constexpr TextPair kHeaderName{u"场景名", u"Preset"};
constexpr TextPair kQuit{u"退出", u"Quit"};
constexpr TextPair kNameEmpty{u"机器预置场景名不能为空!",
                              u"The machine preset name can not be empty!"};

DialogTemplate ManagerTemplate() {
    constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    return DialogTemplate{
        CProgramDlg::IDD,
        9,
        QSize(245, 120),
        {},
        {
            {IDCANCEL, "Button", QRect(141, 101, 50, 14), kButton, 0, {}},
            {CProgramDlg::IDC_OK, "Button", QRect(52, 101, 50, 14), kButton, 0, {}},
            {CProgramDlg::IDC_GRID,
             "MFCGridCtrl",
             QRect(21, 4, 201, 92),
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER,
             0,
             {}},
        }};
}

} // namespace

CProgramDlg::CProgramDlg(QWidget* parent) : CDialog(ManagerTemplate(), parent) {
    m_pGrid = new CComboGridCtrl;
    m_pGrid->setParent(this);
    AttachControl(IDC_GRID, m_pGrid);
}

CProgramDlg::~CProgramDlg() {
    // Cleared only when the global still names this dialog, so a newer manager's registration
    // survives.
    if (g_pMachinePresetDlg == this) g_pMachinePresetDlg = nullptr;
}

bool CProgramDlg::OnInitDialog() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kDialogBackColor);
    setPalette(palette);
    setAutoFillBackground(true);
    m_pCancel = qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL));
    m_pOk = qobject_cast<QPushButton*>(GetDlgItem(IDC_OK));
    if (m_pCancel) connect(m_pCancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    if (m_pOk) connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
    m_nSelected = 1;
    SetUpGrid();
    UpdateTexts();
    // Registered only after the grid and texts are ready, so code that reaches the dialog through
    // the global finds a filled grid.
    g_pMachinePresetDlg = this;
    update();
    return true;
}

void CProgramDlg::SetUpGrid() {
    CComboGridCtrl& grid = *m_pGrid;
    DDX_GridCtrl(this, IDC_GRID, grid);
    grid.SetFont(ProgramFont(FontText16));
    grid.SetRowCount(kGridRows);
    grid.SetColumnCount(2);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    grid.SetColumnWidth(1, kNameColumnWidth);
    // The number column takes what the name column leaves.
    grid.SetColumnWidth(0, std::max(grid.width() - kNameColumnWidth - 4, 40));
    for (int row = 0; row < kGridRows; ++row)
        for (int col = 0; col < 2; ++col)
            grid.SetItemFormat(row, col, kCellFormat);
    // These are placeholders: UpdateTexts, which runs right after SetUpGrid, replaces both headers
    // with texts in the current language.
    grid.SetItemText(0, 0, QStringLiteral("No."));
    grid.SetItemText(0, 1, QStringLiteral("Name"));
    grid.SetSelectedRange(1, 0, 1, grid.GetColumnCount() - 1);
    grid.EnsureVisible(1, 0);
    grid.SetGridColor(QColor(51, 153, 255));
    // A double click, the Delete key and the end of an in-place edit reach the dialog: cells are
    // edited in place, rows are not dragged.
    grid.SetListMode(false);
    grid.SetEditable(true);
    grid.EnableDragAndDrop(false);
    for (int row = 1; row < kGridRows; ++row) {
        grid.SetItemText(row, 0, QString::number(row));
        RefreshRow(row);
    }
    grid.SetFocusCell({1, 1});
}

void CProgramDlg::UpdateTexts() {
    const int language = g_nLanguage.load();
    // A mode outside 0..2 falls back to the load texts, while OnOK and a double click then do
    // nothing.
    const ModeTexts& texts = kModeTexts[m_nMode >= 0 && m_nMode <= 2 ? m_nMode : 0];
    setWindowTitle(texts.caption.Text(language));
    if (m_pOk) m_pOk->setText(texts.ok.Text(language));
    if (m_pCancel) m_pCancel->setText(kQuit.Text(language));
    m_pGrid->SetItemText(0, 0, kHeaderNumber.Text(language));
    m_pGrid->SetItemText(0, 1, kHeaderName.Text(language));
}

LRESULT CProgramDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_OK) OnOK();
        // Every command id also reaches OnMenuCommand, which acts only on the three grid menu ids.
        OnMenuCommand(LOWORD(wParam));
        return 0;
    case WM_NOTIFY: {
        const auto* notify = reinterpret_cast<const GridNotify*>(lParam);
        if (notify && notify->hdr.idFrom == IDC_GRID)
            OnGridNotify(notify->hdr.code, {notify->iRow, notify->iColumn});
        return 0;
    }
    case kMsgSaveAs:
        // Posted messages carry no row, so each uses the cell that OnGridNotify stored for it
        // before posting.
        SaveAsRow(m_saveAsCell.row);
        return 0;
    case kMsgLoad:
        LoadRow(m_loadCell.row);
        return 0;
    case kMsgDelete:
        DeleteRow(m_deleteCell.row);
        return 0;
    case kMsgStoreUndone:
        // lParam names the row to show again; any value outside the slot rows is ignored.
        if (IsSlotRow(int(lParam))) RefreshRow(int(lParam));
        return 0;
    default:
        return 0;
    }
}

void CProgramDlg::OnOK() {
    const int row = m_pGrid->GetFocusCell().row;
    if (m_nMode == kModeLoad) LoadRow(row);
    if (m_nMode == kModeSaveAs) SaveAsRow(row);
    if (m_nMode == kModeDelete) DeleteRow(row);
}

void CProgramDlg::OnGridNotify(int code, GridCellId cell) {
    if (code == NM_DBLCLK) {
        static constexpr UINT kByMode[] = {kMsgLoad, kMsgSaveAs, kMsgDelete};
        // The mode indexes kByMode, so a mode outside 0..2 is stopped here before the table is
        // read.
        if (m_nMode < 0 || m_nMode > 2) return;
        (m_nMode == kModeLoad     ? m_loadCell
         : m_nMode == kModeSaveAs ? m_saveAsCell
                                  : m_deleteCell) = cell;
        ::PostMessage(this, kByMode[m_nMode], 0, 0);
    } else if (code == LVN_ENDLABELEDIT) {
        // The end of an in-place edit always posts a save, whatever the mode.
        m_saveAsCell = cell;
        ::PostMessage(this, kMsgSaveAs, 0, 0);
    } else if (code == LVN_DELETEITEM) {
        m_deleteCell = cell;
        DeleteRow(cell.row);
    }
}

void CProgramDlg::OnMenuCommand(UINT id) {
    const GridCellId cell = m_pGrid->GetRightClickCell();
    if (id == IDM_GRID_SAVE_AS_PRESET) {
        m_saveAsCell = cell;
        SaveAsRow(cell.row);
    } else if (id == IDM_GRID_LOAD_PRESET) {
        m_loadCell = cell;
        LoadRow(cell.row);
    } else if (id == IDM_GRID_DELETE_PRESET) {
        m_deleteCell = cell;
        DeleteRow(cell.row);
    }
}

bool CProgramDlg::IsSlotRow(int row) const {
    // Row 0 is the header. With 7 rows, only rows 1 to 6 are slots.
    return row >= 1 && row <= m_pGrid->GetRowCount() - 1;
}

void CProgramDlg::LoadRow(int row) {
    if (!IsSlotRow(row)) return;
    m_nSelected = row;
    // The selection moves even when nothing is sent. Without auto-send or an owner, the load stops
    // here.
    if (g_bAutoSend.load() == 0 || !m_pView) return;
    CopyStoredNameToCurrent(row);
    m_pView->RequestSlotChannels(row, 1);
}

void CProgramDlg::SaveAsRow(int row) {
    if (!IsSlotRow(row)) return;
    QString name;
    const bool typed = AskPresetName(row, name);
    if (typed) {
        m_strName = name;
        m_nSelected = row;
    }
    // The name is stored and sent only when one was typed and RefusePresetName did not refuse it.
    if (typed && !RefusePresetName(name, row, kNameEmpty, PresetPromptCode())) {
        WriteStoredName(row, name);
        if (m_pView) {
            m_pView->ShowPresetName();
            m_pView->SendCurrentToSlot(row, 1);
        }
    }
    // An in-place edit that was not stored goes back to the stored name.
    RefreshRow(row);
}

void CProgramDlg::DeleteRow(int row) {
    if (!IsSlotRow(row)) return;
    m_nSelected = row;
    // The stored name is cleared only when the user agrees, auto-send is on and an owner is set.
    // Otherwise the RefreshRow call below restores the shown name.
    if (AskDeleteMachinePreset(row) && g_bAutoSend.load() != 0 && m_pView) {
        m_strName.clear();
        ClearStoredName(row);
        int current = 0;
        {
            // The lock covers only the read of the current preset number, not the sends that
            // follow.
            ModelGuard guard(ModelLock());
            current = g_byPresetNumber[0];
        }
        // Deleting the preset that is currently selected sends a preset select for that row; any
        // other row gets SendCommand(0, row).
        if (current == row)
            m_pView->SendPresetSelect(row);
        else
            m_pView->SendCommand(0, row);
    }
    // The Delete key emptied the cell before asking: a kept name shows again.
    RefreshRow(row);
}

void CProgramDlg::RefreshRow(int row) {
    m_pGrid->SetItemText(row, 1, StoredPresetName(row));
    m_pGrid->RedrawCell(row, 1);
}

void CProgramDlg::keyPressEvent(QKeyEvent* event) {
    // The base handler sees the key only when KeepEnterAndEscape does not take it.
    if (!KeepEnterAndEscape(event)) CDialog::keyPressEvent(event);
}

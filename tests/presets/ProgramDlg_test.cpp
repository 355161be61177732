// The machine-preset manager: its grid, its texts by mode and language, and the ways its
// actions are reached.

#include "ChEnEdit.h"
#include "ComboGridCtrl.h"
#include "GrabFile.h"
#include "MachinePresetDouble.h"
#include "PopupMenu.h"
#include "ProgramDlg.h"
#include "SaveDlg.h"

#include <QPushButton>
#include <QTest>

namespace {

// The base SetUp clears every name first, and then slots 1, 4 and 5 get names. The other slots
// stay empty.
class PresetManagerTest : public MachinePresetTest {
protected:
    void SetUp() override {
        MachinePresetTest::SetUp();
        SetStoredNameBytes(1, "Bass");
        SetStoredNameBytes(4, "Four");
        SetStoredNameBytes(5, "Five");
    }
    void Open(CProgramDlg& manager, int mode) {
        manager.SetOwner(&owner);
        manager.SetMode(mode);
        manager.Create();
        manager.show();
    }
    // The grid's notification as the grid sends it, then the posted messages.
    static void Notify(CProgramDlg& manager, int row, int code) {
        // The notification is for column 1 of the row. processEvents runs the messages it posts,
        // so the action has finished when Notify returns.
        manager.Grid().SendMessageToParent(row, 1, code);
        QCoreApplication::processEvents();
    }
};

// Answers the name dialog with `typed` and OK, every box with Yes.
int AnswerManagerName(const ModalRequest& r, const QString& typed) {
    // A box gets Yes. The name dialog has its edit filled and OK clicked, then IDOK is returned.
    auto* dialog = dynamic_cast<CSaveDlg*>(r.dialog);
    if (!dialog) return IDYES;
    dialog->NameEdit().setText(typed);
    QTest::mouseClick(qobject_cast<QPushButton*>(dialog->GetDlgItem(IDOK)), Qt::LeftButton);
    return IDOK;
}

} // namespace

TEST_F(PresetManagerTest, TheGridListsTheSixNamesUnderHeadersOfTheLanguage) {
    struct ManagerShot {
        int mode;
        int language;
        const char* caption;
        const char* ok;
        const char* file;
    };
    // Mode 0 loads, mode 1 saves as and mode 2 deletes.
    const ManagerShot shots[] = {
        {0, 0, "Load Machine Preset", "Load", "preset-manager-load-en.png"},
        {1, 1, "另存为 机器预置场景", "保存", "preset-manager-saveas-zh.png"},
        {2, 0, "Delete Machine Preset", "Delete", "preset-manager-delete-en.png"},
    };
    for (const ManagerShot& s : shots) {
        g_nLanguage = s.language;
        CProgramDlg manager;
        Open(manager, s.mode);
        CComboGridCtrl& grid = manager.Grid();
        EXPECT_EQ(manager.windowTitle(), QString::fromUtf8(s.caption));
        EXPECT_EQ(::GetWindowText(manager.GetDlgItem(CProgramDlg::IDC_OK)),
                  QString::fromUtf8(s.ok));
        // While a manager is open, g_pMachinePresetDlg points at it. Each manager lives only
        // inside the loop, so the pointer is null after the loop.
        EXPECT_EQ(g_pMachinePresetDlg, &manager);
        // There is one header row plus the six slots, in two columns.
        ASSERT_EQ(grid.GetRowCount(), 7);
        ASSERT_EQ(grid.GetColumnCount(), 2);
        EXPECT_EQ(grid.GetItemText(0, 0), s.language ? QString::fromUtf8("序号") : "No.");
        EXPECT_EQ(grid.GetItemText(0, 1), s.language ? QString::fromUtf8("场景名") : "Preset");
        const char* names[] = {"Bass", "", "", "Four", "Five", ""};
        for (int row = 1; row <= 6; ++row) {
            EXPECT_EQ(grid.GetItemText(row, 0), QString::number(row));
            EXPECT_EQ(grid.GetItemText(row, 1), QString::fromUtf8(names[row - 1]));
        }
        // The focus starts on row 1, and the OK button acts on the focus row (the load case
        // below).
        EXPECT_EQ(grid.GetFocusCell(), GridCellId(1, 1));
        EXPECT_EQ(grid.GetColumnWidth(1), 262);
        EXPECT_TRUE(SaveGrab(manager.grab().toImage(), QString::fromUtf8(s.file)));
    }
    EXPECT_EQ(g_pMachinePresetDlg, nullptr);
}

TEST_F(PresetManagerTest, DoubleClickEditEndDeleteKeyAndMenuReachTheirActions) {
    g_bAutoSend = 1;
    QString typed = QStringLiteral("Drive");
    // typed is captured by reference, so clearing it later makes the same answerer give an empty
    // name.
    ScopedModalAnswerer seam(
        [&typed](const ModalRequest& r) { return AnswerManagerName(r, typed); });
    {
        CProgramDlg load;
        Open(load, CProgramDlg::kModeLoad);
        // Double-clicking row 4 in load mode reads slot 4 and copies its name into image 0.
        Notify(load, 4, NM_DBLCLK);
        EXPECT_EQ(owner.calls, QStringList({"read 4 1"}));
        EXPECT_EQ(NameBytes(0), NameBytes(4));
        // OK acts on the focus cell's row.
        QTest::mouseClick(load.GetDlgItem(CProgramDlg::IDC_OK), Qt::LeftButton);
        EXPECT_EQ(owner.calls.last(), QStringLiteral("read 1 1"));
    }
    owner.calls.clear();
    {
        CProgramDlg saveAs;
        Open(saveAs, CProgramDlg::kModeSaveAs);
        // Ending a label edit on row 3 asks for the name, stores "Drive" and updates the cell.
        Notify(saveAs, 3, LVN_ENDLABELEDIT);
        EXPECT_EQ(owner.calls, QStringList({"show name", "store 3 1"}));
        EXPECT_EQ(saveAs.Grid().GetItemText(3, 1), QStringLiteral("Drive"));
        EXPECT_EQ(NameBytes(3).left(6), QByteArray("Drive\0", 6));
        owner.calls.clear();
        typed = QString();
        // An empty name is refused with the English empty-name box, and nothing is sent.
        Notify(saveAs, 2, NM_DBLCLK);
        EXPECT_EQ(BoxTexts(seam).last(),
                  QStringLiteral("The machine preset name can not be empty!"));
        EXPECT_EQ(seam.Requests().back().helpId, kCaptionPromptEnglish);
        EXPECT_TRUE(owner.calls.isEmpty());
    }
    {
        CProgramDlg remove;
        Open(remove, CProgramDlg::kModeDelete);
        // The Delete key: the grid has emptied the cell already.
        remove.Grid().SetItemText(5, 1, QString());
        Notify(remove, 5, LVN_DELETEITEM);
        EXPECT_EQ(owner.calls, QStringList({"command 0 5"}));
        EXPECT_EQ(NameBytes(5), QByteArray(16, '\0'));
        EXPECT_EQ(BoxTexts(seam).last(), QStringLiteral("Are you delete No.5 preset?"));
        // Menu 715 on the cell under the right click.
        owner.calls.clear();
        g_byPresetNumber[0] = 4;
        // The menu answerer picks the delete entry. The right click at the cell's center makes
        // cell (4, 1) the target.
        ScopedPopupMenuAnswerer menu([](QMenu&, const QPoint&) { return IDM_GRID_DELETE_PRESET; });
        QRect cell;
        ASSERT_TRUE(remove.Grid().GetCellRect(4, 1, &cell));
        QTest::mouseClick(remove.Grid().viewport(), Qt::RightButton, {}, cell.center());
        QCoreApplication::processEvents();
        EXPECT_EQ(owner.calls, QStringList({"select 4"}));
        EXPECT_EQ(remove.Grid().GetItemText(4, 1), QString());
        // A menu delete of the current slot sends only "select 4" and leaves g_bChangedSinceRecall
        // at 0.
        EXPECT_EQ(g_bChangedSinceRecall, 0);
    }
}

TEST_F(PresetManagerTest, ARowOutsideTheSlotsOrANoKeepsEverything) {
    g_bAutoSend = 1;
    ScopedModalAnswerer seam([](const ModalRequest&) { return IDNO; });
    CProgramDlg manager;
    Open(manager, CProgramDlg::kModeDelete);
    // A header row and a menu command with no earlier right click both reach no action and raise
    // no box.
    Notify(manager, 0, NM_DBLCLK);
    manager.OnMessage(WM_COMMAND, IDM_GRID_LOAD_PRESET, 0); // no right click yet: cell (-1, -1)
    EXPECT_TRUE(seam.Requests().empty());
    manager.Grid().SetItemText(4, 1, QString());
    Notify(manager, 4, LVN_DELETEITEM);
    // The one box is the delete question. The No sends nothing and puts back the name the grid had
    // cleared.
    EXPECT_EQ(BoxTexts(seam).size(), 1);
    EXPECT_TRUE(owner.calls.isEmpty());
    EXPECT_EQ(manager.Grid().GetItemText(4, 1), QStringLiteral("Four"));
    // Escape keeps the manager open, and only the Cancel button hides it.
    QTest::keyClick(&manager, Qt::Key_Escape);
    EXPECT_TRUE(manager.isVisible());
    QTest::mouseClick(manager.GetDlgItem(IDCANCEL), Qt::LeftButton);
    EXPECT_FALSE(manager.isVisible());
}

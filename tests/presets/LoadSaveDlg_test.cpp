// The machine-preset picker and its name dialog, against the view as a double.

#include "BitButton.h"
#include "ChEnEdit.h"
#include "GrabFile.h"
#include "LoadSaveDlg.h"
#include "MachinePresetDouble.h"
#include "SaveDlg.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Types each character as a key press that carries it (Chinese ones included).
void TypeIntoEdit(QWidget& edit, const QString& text) {
    // Each character goes in its own key press with Qt::Key_unknown and the character as the
    // event's text, so the edit receives the text one character at a time, as when typing; no
    // release is sent. This differs from the setText used by the answerers.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&edit, &press);
    }
}

// A slot's label is the window text of its button, so it shows the stored name or the default
// text.
QString PickerLabel(CLoadSaveDlg& picker, int slot) {
    return picker.SlotButton(slot).GetWindowText();
}

// Answers the name dialog with `typed` (OK); every box with `box`.
ModalAnswerer TypeName(const QString& typed, int box = IDYES) {
    // typed and box are captured by value, so the answerer keeps them after the caller returns.
    // Any request that is not a CSaveDlg, such as a message box, gets box. The name dialog gets
    // its edit filled, its OK button clicked, and then IDOK.
    return [typed, box](const ModalRequest& r) {
        auto* dialog = dynamic_cast<CSaveDlg*>(r.dialog);
        if (!dialog) return box;
        dialog->NameEdit().setText(typed);
        // The click goes through the dialog's own OK button before IDOK is returned, not only
        // through the answer code.
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->GetDlgItem(IDOK)), Qt::LeftButton);
        return IDOK;
    };
}

// The owner and the mode are both set before Create, and the picker is shown afterwards. In these
// tests, mode 1 calls (a click reads the slot) and mode 0 stores (a click asks for a name).
class PresetPickerTest : public MachinePresetTest {
protected:
    void Open(int mode) {
        picker.SetOwner(&owner);
        picker.SetMode(mode);
        picker.Create();
        picker.show();
    }
    CLoadSaveDlg picker;
};

} // namespace

// WrapLabel counts ASCII as one byte and a Chinese character as two. For "AB一二三四五六七", AB plus five
// characters make 12 bytes, and 六 would make 14, so the cut falls before 六. For "A一二三四五六七", the
// bytes come to 1+12=13, which fits, so the cut falls before 七.
TEST(PresetPickerWrapTest, WrapLabelCutsTheTextEveryThirteenBytesBetweenCharacters) {
    struct WrapCase {
        const char* text;
        const char* wrapped;
    };
    const WrapCase cases[] = {
        {"", ""},
        {"ABCDEFGHIJKLM", "ABCDEFGHIJKLM"},
        {"ABCDEFGHIJKLMN", "ABCDEFGHIJKLM\nN"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZA", "ABCDEFGHIJKLM\nNOPQRSTUVWXYZ\nA"},
        // Two bytes per Chinese character: a cut never splits one.
        {"一二三四五六", "一二三四五六"},
        {"一二三四五六七", "一二三四五六\n七"},
        {"A一二三四五六七", "A一二三四五六\n七"},
        {"AB一二三四五六七", "AB一二三四五\n六七"},
    };
    // The source text goes to the stream so that a failure names its case.
    for (const WrapCase& c : cases)
        EXPECT_EQ(CLoadSaveDlg::WrapLabel(QString::fromUtf8(c.text), 13),
                  QString::fromUtf8(c.wrapped))
            << c.text;
}

// The owner double starts unconnected. Slot 3 holds "Keep", yet every label shows its default
// name.
TEST_F(PresetPickerTest, WithoutADeviceTheSlotsShowDefaultsAClickTellsAndADeleteOnlyResets) {
    SetStoredNameBytes(3, "Keep");
    Open(1);
    EXPECT_EQ(g_nStatus[CLoadSaveDlg::kStatusPickerOpen], 1);
    for (int slot = 1; slot <= 6; ++slot)
        EXPECT_EQ(PickerLabel(picker, slot), QStringLiteral("Memory%1").arg(slot));
    // Every request is answered Yes, so the delete question is accepted below.
    ScopedModalAnswerer seam([](const ModalRequest&) { return IDYES; });
    QTest::mouseClick(&picker.SlotButton(3), Qt::LeftButton);
    QTest::mouseClick(&picker.SlotButton(3), Qt::RightButton);
    // Lets anything posted by the right click run before the requests are counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(seam.Requests().size(), 2u);
    EXPECT_EQ(seam.Requests()[0].text, QStringLiteral("Not connected to device!"));
    EXPECT_EQ(seam.Requests()[0].helpId, 0);
    EXPECT_EQ(seam.Requests()[1].text, QStringLiteral("Are you delete No.3 preset?"));
    EXPECT_EQ(seam.Requests()[1].type, UINT(MB_YESNO));
    EXPECT_EQ(PickerLabel(picker, 3), QStringLiteral("Memory3"));
    // A Yes to the delete leaves the stored bytes "Keep" and their NUL as they were, and nothing
    // reaches the owner.
    EXPECT_EQ(NameBytes(3).left(5), QByteArray("Keep\0", 5));
    EXPECT_TRUE(owner.calls.isEmpty());
    // The Chinese texts.
    g_nLanguage = 1;
    // With g_nLanguage at 1 a fresh picker takes the Chinese texts; TearDown puts the language
    // back to 0.
    CLoadSaveDlg chinese;
    chinese.SetOwner(&owner);
    chinese.Create();
    EXPECT_EQ(chinese.SlotButton(6).GetWindowText(), QString::fromUtf8("场景6"));
    QTest::mouseClick(&chinese.SlotButton(1), Qt::LeftButton);
    // A right click sent as a message. As these tests show, its last argument picks the slot: 2819
    // here for slot 1, and in the delete test 2822 for slot 4 and 2820 for slot 2.
    chinese.OnMessage(CLoadSaveDlg::kMsgSlotRightClick, 516, 2819);
    // The same seam still holds the two English boxes from above, so mid(2) skips them.
    EXPECT_EQ(BoxTexts(seam).mid(2), QStringList({QString::fromUtf8("未连接设备!"),
                                                  QString::fromUtf8("是否删除第1组场景?")}));
}

// Neither Escape nor Return hides the picker. The OK button hides it and clears the picker-open
// status.
TEST_F(PresetPickerTest, EnterAndEscapeKeepThePickerOnlyTheCloseButtonEndsIt) {
    Open(0);
    QTest::keyClick(&picker, Qt::Key_Escape);
    QTest::keyClick(&picker, Qt::Key_Return);
    EXPECT_TRUE(picker.isVisible());
    QTest::mouseClick(picker.GetDlgItem(IDOK), Qt::LeftButton);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(g_nStatus[CLoadSaveDlg::kStatusPickerOpen], 0);
}

// In calling mode a click sends "read 3 1", copies slot 3's name bytes into image 0, and leaves
// LastName empty.
TEST_F(PresetPickerTest, CallingCopiesTheNameAndReadsTheSlot) {
    g_bAutoSend = 1;
    SetStoredNameBytes(3, "Club");
    Open(1);
    EXPECT_EQ(PickerLabel(picker, 3), QStringLiteral("Club"));
    QTest::mouseClick(&picker.SlotButton(3), Qt::LeftButton);
    EXPECT_EQ(owner.calls, QStringList({"read 3 1"}));
    EXPECT_EQ(NameBytes(0), NameBytes(3));
    EXPECT_EQ(picker.LastName(), QString());
}

// Each name is checked before anything is sent. The empty name gets the Chinese prompt with help
// code 2000. "Bass" matches slot 1 exactly and is refused, while "bass" passes, so case counts.
// "Club" is slot 3's own name and passes. 13 bytes pass: for "一二三四五六A" that is 12+1. 14 letters
// are refused.
TEST_F(PresetPickerTest, StoringAppliesTheNameRulesBeforeAnythingIsSent) {
    struct StoreCase {
        const char* typed;
        const char* box; // nullptr: stored
        int code;
    };
    const StoreCase cases[] = {
        {"", "请输入场景名!", 2000},
        {"   ", "The machine preset name can not be all spaces!", kCaptionPromptEnglish},
        {"Bass", "Have been the same machine preset name!", kCaptionPromptEnglish},
        {"bass", nullptr, 0},
        {"Club", nullptr, 0},
        {"ABCDEFGHIJKLM", nullptr, 0},
        {"一二三四五六A", nullptr, 0},
        {"ABCDEFGHIJKLMN", "Char len error!", kCaptionPromptEnglish},
    };
    g_bAutoSend = 1;
    Open(0);
    for (const StoreCase& c : cases) {
        // The stored names and the call list are reset for each case, so an accepted case cannot
        // change the next.
        SetStoredNameBytes(1, "Bass");
        SetStoredNameBytes(3, "Club");
        owner.calls.clear();
        const QString typed = QString::fromUtf8(c.typed);
        // The seam is made inside the loop, so its requests hold only this case's boxes.
        ScopedModalAnswerer seam(TypeName(typed));
        QTest::mouseClick(&picker.SlotButton(3), Qt::LeftButton);
        if (c.box) {
            EXPECT_EQ(BoxTexts(seam), QStringList(QString::fromUtf8(c.box))) << c.typed;
            EXPECT_EQ(seam.Requests().back().helpId, c.code) << c.typed;
            EXPECT_TRUE(owner.calls.isEmpty()) << c.typed;
            // A refused name leaves slot 3's bytes as "Club" and its NUL.
            EXPECT_EQ(NameBytes(3).left(5), QByteArray("Club\0", 5)) << c.typed;
            continue;
        }
        // An accepted name shows the name first and stores slot 3 second.
        EXPECT_EQ(owner.calls, QStringList({"show name", "store 3 1"})) << c.typed;
        const QByteArray bytes = EncodeDeviceText(typed);
        // The stored bytes are the encoded name padded with NULs to 16. For "Bass", that is 4
        // bytes and then 12 zeros.
        EXPECT_EQ(NameBytes(3), bytes + QByteArray(16 - bytes.size(), '\0')) << c.typed;
        EXPECT_EQ(NameBytes(0), NameBytes(3));
        EXPECT_EQ(PickerLabel(picker, 3), typed);
    }
    // A name with blanks at its ends shows trimmed.
    ScopedModalAnswerer seam(TypeName(QStringLiteral(" Live ")));
    QTest::mouseClick(&picker.SlotButton(5), Qt::LeftButton);
    EXPECT_EQ(PickerLabel(picker, 5), QStringLiteral("Live"));
}

// Slot 4 is the current preset, so its button starts checked.
TEST_F(PresetPickerTest, DeletingTheCurrentPresetSelectsNoneAnotherSlotSendsOnlyItsName) {
    g_bAutoSend = 1;
    g_byPresetNumber[0] = 4;
    SetStoredNameBytes(4, "Four");
    SetStoredNameBytes(2, "Two");
    Open(1);
    EXPECT_EQ(picker.SlotButton(4).GetCheck(), 1);
    int answer = IDNO;
    // answer is captured by reference, so changing it later changes what the same seam returns.
    ScopedModalAnswerer seam([&answer](const ModalRequest&) { return answer; });
    // The first delete of slot 4 is answered No, which keeps its label and sends nothing.
    picker.OnMessage(CLoadSaveDlg::kMsgSlotRightClick, 516, 2822);
    EXPECT_EQ(PickerLabel(picker, 4), QStringLiteral("Four"));
    EXPECT_TRUE(owner.calls.isEmpty());
    answer = IDYES;
    picker.OnMessage(CLoadSaveDlg::kMsgSlotRightClick, 516, 2822);
    picker.OnMessage(CLoadSaveDlg::kMsgSlotRightClick, 516, 2820);
    // Deleting the current slot 4 sends "select 4", and the double then sets the current preset to
    // 0. Deleting slot 2 sends only "command 0 2". Both names become 16 zeros.
    EXPECT_EQ(owner.calls, QStringList({"select 4", "command 0 2"}));
    EXPECT_EQ(g_bChangedSinceRecall, 1);
    EXPECT_EQ(NameBytes(4), QByteArray(16, '\0'));
    EXPECT_EQ(NameBytes(2), QByteArray(16, '\0'));
    EXPECT_EQ(PickerLabel(picker, 4), QStringLiteral("Memory4"));
    // With the current preset now 0, no slot button stays checked.
    for (int slot = 1; slot <= 6; ++slot)
        EXPECT_EQ(picker.SlotButton(slot).GetCheck(), 0) << slot;
}

// A new picker is made for each current preset. 0 matches no slot, so no button is checked.
TEST_F(PresetPickerTest, OpeningMarksOnlyTheCurrentPresetsSlot) {
    for (int current : {1, 6, 0}) {
        g_byPresetNumber[0] = uint8_t(current);
        CLoadSaveDlg shown;
        shown.SetOwner(&owner);
        shown.Create();
        shown.show();
        for (int slot = 1; slot <= 6; ++slot)
            EXPECT_EQ(shown.SlotButton(slot).GetCheck(), slot == current ? 1 : 0)
                << "current " << current << ", slot " << slot;
    }
}

// The name dialog opens with the slot's label and the slot's stored name in the edit.
TEST_F(PresetPickerTest, TheNameEditTakesThirteenBytes) {
    SetStoredNameBytes(2, "Old");
    CSaveDlg dialog;
    dialog.SetSlot(2);
    dialog.Create();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Please enter the preset name"));
    EXPECT_EQ(::GetWindowText(dialog.GetDlgItem(CSaveDlg::IDC_LABEL)), QStringLiteral("No.2"));
    EXPECT_EQ(dialog.NameEdit().text(), QStringLiteral("Old"));
    dialog.NameEdit().clear();
    TypeIntoEdit(dialog.NameEdit(), QStringLiteral("ABCDEFGHIJKLMN"));
    EXPECT_EQ(dialog.NameEdit().text(), QStringLiteral("ABCDEFGHIJKLM"));
    dialog.NameEdit().clear();
    // Six characters take 12 bytes. 七 would make 14 and is dropped, A makes 13, and B would make
    // 14 and is dropped. A character that does not fit is skipped, but a later one that fits is
    // still taken.
    TypeIntoEdit(dialog.NameEdit(), QString::fromUtf8("一二三四五六七AB"));
    EXPECT_EQ(dialog.NameEdit().text(), QString::fromUtf8("一二三四五六A"));
}

TEST_F(PresetPickerTest, PicturesOfThePickerAndTheNameDialogInBothLanguages) {
    g_bAutoSend = 1;
    g_byPresetNumber[0] = 2;
    SetStoredNameBytes(1, " Club Mix ");
    SetStoredNameBytes(2, EncodeDeviceText(QString::fromUtf8("低音炮")));
    // The longest names: 13 bytes on one line, and 14 bytes of Chinese on two; and 16 wide
    // letters, too wide even at the smallest readable size.
    SetStoredNameBytes(4, "ABCDEFGHIJKLM");
    SetStoredNameBytes(5, EncodeDeviceText(QString::fromUtf8("一二三四五六七")));
    // Sixteen 'W' bytes fill the name field with no NUL.
    SetStoredNameBytes(6, QByteArray(16, 'W'));
    struct PickerShot {
        int mode;
        int language;
        const char* file;
    };
    // Each of the two modes is grabbed in each language, and every picture is saved under its file
    // name.
    const PickerShot shots[] = {{1, 0, "preset-call-en.png"},
                                {1, 1, "preset-call-zh.png"},
                                {0, 0, "preset-store-en.png"},
                                {0, 1, "preset-store-zh.png"}};
    for (const PickerShot& s : shots) {
        g_nLanguage = s.language;
        CLoadSaveDlg shot;
        shot.SetMode(s.mode);
        shot.Create();
        shot.show();
        const QImage image = shot.grab().toImage();
        EXPECT_TRUE(SaveGrab(image, QString::fromUtf8(s.file)));
        EXPECT_EQ(shot.SlotButton(1).GetWindowText(), QStringLiteral("Club Mix"));
        EXPECT_EQ(shot.SlotButton(2).GetCheck(), 1);
        // The checked slot is red, the others are not.
        const QRect checked = shot.SlotButton(2).geometry();
        // The test samples the pixel 4 pixels in from the top-left corner of each button. The
        // checked slot 2 must have red exceeding blue by more than 80, and slot 3 must have red
        // below 120.
        const QColor red = image.pixelColor(checked.left() + 4, checked.top() + 4);
        EXPECT_GT(red.red(), red.blue() + 80) << s.file;
        const QRect plain = shot.SlotButton(3).geometry();
        EXPECT_LT(image.pixelColor(plain.left() + 4, plain.top() + 4).red(), 120) << s.file;
        // Slot 5's 14 bytes wrap as WrapLabel does at 13: six characters, a newline, then 七.
        EXPECT_EQ(shot.SlotButton(5).GetWindowText(), QString::fromUtf8("一二三四五六\n七"));
        // The long names show whole, and a name too wide even at the smallest readable size
        // (the wide letters' first line) is not shrunk further but flows over both lines: their
        // white ink keeps clear of the buttons' edges, their first line's ink is at least 8 pixels
        // high (a 10-pixel font's capitals), not the 5 of an 8-pixel font, and the wide letters'
        // second line is no stub of two letters.
        for (int slot : {4, 5, 6}) {
            const QRect button = shot.SlotButton(slot).geometry();
            // left starts at the right edge and right at the left edge, so any inked pixel pulls
            // them in.
            int left = button.right(), right = button.left();
            std::vector<int> inkRows;
            std::vector<int> rowInk; // white pixels in each inked row
            for (int y = button.top(); y <= button.bottom(); ++y) {
                int ink = 0;
                for (int x = button.left(); x <= button.right(); ++x)
                    if (image.pixelColor(x, y).lightness() > 200) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        ++ink;
                    }
                if (ink == 0) continue;
                inkRows.push_back(y);
                rowInk.push_back(ink);
            }
            // The ink must stay at least two pixels inside the button's left and right edges.
            EXPECT_GT(left, button.left() + 1) << s.file << " slot " << slot;
            EXPECT_LT(right, button.right() - 1) << s.file << " slot " << slot;
            ASSERT_FALSE(inkRows.empty()) << s.file << " slot " << slot;
            // This finds the first pair of inked rows that are not adjacent. The first line is the
            // run of rows up to that pair. For example, ink on rows 10..19 and then 24.. gives a
            // gap at index 9, so firstLine is 10. With no gap, all inked rows form one line.
            const auto gap = std::adjacent_find(inkRows.begin(), inkRows.end(),
                                                [](int a, int b) { return b != a + 1; });
            const int firstLine =
                gap == inkRows.end() ? int(inkRows.size()) : int(gap - inkRows.begin()) + 1;
            EXPECT_GE(firstLine, 8) << s.file << " slot " << slot;
            // Only slot 6, the wide letters, is checked for its second line.
            if (slot != 6) continue;
            // Adds the ink counts of rows [from, to) in rowInk.
            const auto inkOf = [&rowInk](size_t from, size_t to) {
                return std::accumulate(rowInk.begin() + qsizetype(from),
                                       rowInk.begin() + qsizetype(to), 0);
            };
            // Rows must follow the first line, so a second line exists.
            ASSERT_LT(size_t(firstLine), rowInk.size()) << s.file << " two lines";
            // The second line needs more than half the first line's white pixels. For example, if
            // the first line has 400, the second needs more than 200.
            EXPECT_GT(inkOf(size_t(firstLine), rowInk.size()) * 2, inkOf(0, size_t(firstLine)))
                << s.file;
        }
    }
    // The name dialog for slot 1 is grabbed in both languages, and its title is checked.
    for (int language : {0, 1}) {
        g_nLanguage = language;
        CSaveDlg name;
        name.SetSlot(1);
        name.Create();
        name.show();
        EXPECT_TRUE(SaveGrab(name.grab().toImage(),
                             language ? "preset-name-zh.png" : "preset-name-en.png"));
        EXPECT_EQ(name.windowTitle(), language ? QString::fromUtf8("请输入场景名")
                                               : QStringLiteral("Please enter the preset name"));
    }
}

/*
 * Tests the CNumEdit widget inside a message-recording panel: when it commits, when it notifies
 * its parent with WM_COMMAND, and how focus, typing and its display look. The fixture builds a
 * level field, id 5000, showing "0.0", and a frequency field, id 5001. It starts with focus in the
 * frequency field and an empty message log. Typing only marks the field as edited. Losing focus
 * commits the text, re-formats it and sends a command. `GetValue` reads the text back without
 * notifying and clears the edit mark. Other tests cover the text limit, the language switch, the
 * read-only overlay and the focus colours.
 */
#include "AfxMessageBox.h"
#include "ControlFixture.h"
#include "LinkState.h"
#include "NumEdit.h"
#include "SpinBtn.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>

namespace {

class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The language is forced to 0 so the fields format with the language-0 texts, such as
        // "OFF".
        g_nLanguage = 0;
        gain = new CNumEdit(&panel);
        gain->SetDlgCtrlID(5000);
        gain->setGeometry(10, 10, 60, 20);
        gain->SetRange(80, 320);
        gain->SetStep(0.1);
        gain->SetOffset(20.0);
        gain->SetValueType(10);
        // 200 × 0.1 − 20 shows as "0.0".
        gain->SetValue(200);
        other = new CNumEdit(&panel);
        other->SetDlgCtrlID(5001);
        other->setGeometry(10, 50, 60, 20);
        other->SetRange(20, 20000);
        other->SetValueType(4);
        other->SetValue(1000);
        panel.ShowActive();
        other->setFocus(); // the fields start unfocused and untold
        panel.messages.clear();
    }
    void TearDown() override { g_nLanguage = 0; }

    // The click lands at (5, 5), inside the 60×20 field.
    void ClickInto(CNumEdit* edit) { QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5)); }

    ControlPanel panel;
    CNumEdit* gain = nullptr;
    CNumEdit* other = nullptr;
};

TEST_F(NumEditTest, TypedValueCommitsOnceWhenTheFieldIsLeft) {
    ClickInto(gain);
    ASSERT_TRUE(gain->hasFocus());
    // Taking focus by a click selects the whole text, so the typed keys replace it.
    EXPECT_EQ(gain->selectedText(), "0.0");
    panel.messages.clear();
    QTest::keyClicks(gain, "12");
    EXPECT_EQ(panel.Commands(5000), 0) << "typing alone tells nobody";

    ClickInto(other);
    EXPECT_EQ(panel.Commands(5000), 1);
    // Leaving the field re-formats "12" as "12.0" and stores (12 + 20) / 0.1 = 320.
    EXPECT_EQ(gain->text(), "12.0");
    EXPECT_EQ(gain->GetValue(), 320);
    // The other field hears its click first, then the focus moves and the field commits.
    const auto commands = panel.Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    // The clicked field's own command comes first, and the commit of the field being left follows
    // with lParam 0.
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(5001, 0));
    EXPECT_EQ(commands[1].wParam, MAKEWPARAM(5000, 0));
    EXPECT_EQ(commands[1].lParam, 0);
}

class FocusProbe : public ControlPanel {
public:
    CNumEdit* watched = nullptr;
    std::vector<bool> focusAtCommand;
    LRESULT OnMessage(UINT msg, WPARAM w, LPARAM l) override {
        // Records, for each WM_COMMAND, whether the watched field already had focus when the
        // message arrived.
        if (msg == WM_COMMAND && watched) focusAtCommand.push_back(watched->hasFocus());
        return ControlPanel::OnMessage(msg, w, l);
    }
};

TEST(NumEditClick, ParentHearsTheClickBeforeTheFieldTakesTheFocus) {
    FocusProbe panel;
    auto* edit = new CNumEdit(&panel);
    edit->SetDlgCtrlID(2827);
    edit->setGeometry(10, 10, 80, 20);
    edit->SetRange(0, 600);
    edit->SetStep(0.1);
    edit->SetOffset(60);
    edit->SetValueType(23);
    edit->SetValue(540);
    auto* elsewhere = new QLineEdit(&panel);
    elsewhere->move(10, 100);
    panel.watched = edit;
    panel.ShowActive();
    elsewhere->setFocus();

    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(panel.focusAtCommand.size(), 1u);
    EXPECT_FALSE(panel.focusAtCommand[0]);
    EXPECT_TRUE(edit->hasFocus());
    // 540 × 0.1 − 60 = −6, shown with the field's "dB" suffix.
    EXPECT_EQ(edit->selectedText(), "-6.0dB") << "the focus selects the whole text";
    EXPECT_TRUE(edit->GetHighlight());

    // A click in the focused field notifies too, then places the caret.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(panel.focusAtCommand.size(), 2u);
    EXPECT_TRUE(panel.focusAtCommand[1]);
}

TEST_F(NumEditTest, LeavingTwiceAfterOneEditCommitsTwice) {
    ClickInto(gain);
    QTest::keyClicks(gain, "3.3");
    panel.messages.clear();
    other->setFocus();
    gain->setFocus();
    other->setFocus();
    // The edit mark survives the first commit, so each of the two leaves sends a command.
    EXPECT_EQ(panel.Commands(5000), 2);
    EXPECT_EQ(gain->text(), "3.3");
    // GetValue clears the edit mark: the next leave commits nothing.
    EXPECT_EQ(gain->GetValue(), 233);
    gain->setFocus();
    other->setFocus();
    EXPECT_EQ(panel.Commands(5000), 2);
}

TEST_F(NumEditTest, ReadBackWhileEditingNeverNotifies) {
    ClickInto(gain);
    QTest::keyClicks(gain, "OFF");
    panel.messages.clear();
    EXPECT_TRUE(gain->GetModify());
    // "OFF" is read back as level 0, which is 200.
    EXPECT_EQ(gain->GetValue(), 200);
    EXPECT_FALSE(gain->GetModify());
    EXPECT_EQ(gain->text(), "OFF") << "the read-back leaves the text";
    EXPECT_EQ(panel.Commands(5000), 0);
}

TEST_F(NumEditTest, SetValueAndSetRangeLeaveTheTextAsThePartsSay) {
    gain->SetValue(400);
    // 400 is outside 80–320, so the value and text stay at 200 and "0.0".
    EXPECT_EQ(gain->GetValue(), 200);
    EXPECT_EQ(gain->text(), "0.0");
    gain->SetRange(100, 300);
    // Narrowing the range raises the value to the new minimum of 100, and UpdateText then shows
    // 100 × 0.1 − 20 = −10.0.
    EXPECT_EQ(gain->GetValue(), 100);
    EXPECT_EQ(gain->text(), "0.0") << "the old text stays until the next re-format";
    gain->UpdateText();
    EXPECT_EQ(gain->text(), "-10.0");
}

TEST_F(NumEditTest, AddToValueClampsAndNotifies) {
    panel.messages.clear();
    gain->AddToValue(500);
    // 200 + 500 is clamped to 320, and the change notifies once.
    EXPECT_EQ(gain->GetValue(), 320);
    EXPECT_EQ(panel.Commands(5000), 1);
}

TEST_F(NumEditTest, DoubleByteCharactersAreDropped) {
    ClickInto(gain);
    QTest::keyClicks(gain, "1");
    // A key event carrying only a double-byte character is dropped, so the text reads "12".
    QKeyEvent chinese(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("中"));
    QCoreApplication::sendEvent(gain, &chinese);
    QTest::keyClicks(gain, "2");
    EXPECT_EQ(gain->text(), "12");
}

TEST_F(NumEditTest, TextLimitHoldsTypingAndPastingButNotTheShownValue) {
    auto* level = new CNumEdit(&panel);
    level->setGeometry(10, 90, 80, 20);
    level->show();
    level->SetRange(0, 600);
    level->SetStep(0.1);
    level->SetOffset(60);
    level->SetValueType(23);
    level->LimitText(6);
    level->SetValue(15);
    // 15 × 0.1 − 60 = −58.5 gives "-58.5dB", seven characters, which the 6-character limit does
    // not cut.
    EXPECT_EQ(level->text(), "-58.5dB") << "a value's text is shown whole";

    ClickInto(level); // selects the whole text
    QTest::keyClicks(level, "1234567");
    EXPECT_EQ(level->text(), "123456");
    QTest::keyClick(level, Qt::Key_Backspace);
    EXPECT_EQ(level->text(), "12345") << "editing keys still work in a full field";
    QGuiApplication::clipboard()->setText("789");
    QTest::keyClick(level, Qt::Key_V, Qt::ControlModifier);
    // With five characters in the field, only the first pasted character fits.
    EXPECT_EQ(level->text(), "123457") << "a paste takes what fits";
    level->selectAll();
    QTest::keyClicks(level, "9");
    EXPECT_EQ(level->text(), "9") << "the selection counts as room";
}

TEST_F(NumEditTest, RefreshOffTextFollowsTheLanguage) {
    auto* level = new CNumEdit(&panel);
    level->SetRange(0, 600);
    level->SetStep(0.1);
    level->SetOffset(60);
    level->SetValueType(23);
    level->SetValue(0);
    EXPECT_EQ(level->text(), "OFF");
    auto* delay = new CNumEdit(&panel);
    delay->SetRange(0, 1920);
    // The unit "CM" is shown as given in language 0 and switches to its language-1 form after
    // RefreshOffText.
    delay->SetValueType(1, "CM");
    delay->SetValue(96);
    EXPECT_EQ(delay->text(), "35CM");

    g_nLanguage = 1;
    level->RefreshOffText();
    delay->RefreshOffText();
    EXPECT_EQ(level->text(), "关闭");
    EXPECT_EQ(delay->text(), "35厘米");
    g_nLanguage = 0;
    level->RefreshOffText();
    EXPECT_EQ(level->text(), "OFF");
}

TEST_F(NumEditTest, ReadOnlyFieldShowsItsOverlay) {
    gain->CreateOverlaySpin(4016);
    // The overlay is created hidden with its own control id. It shows only while the field is
    // read-only and mirrors the field's text.
    ASSERT_TRUE(gain->OverlaySpin());
    EXPECT_TRUE(gain->OverlaySpin()->isHidden());
    EXPECT_EQ(gain->OverlaySpin()->GetDlgCtrlID(), 4016);
    gain->SetReadOnly(true);
    EXPECT_TRUE(gain->OverlaySpin()->isVisible());
    gain->SetValue(320);
    EXPECT_EQ(gain->OverlaySpin()->GetWindowText(), "12.0") << "the overlay shows the field's text";
    gain->SetReadOnly(false);
    EXPECT_TRUE(gain->OverlaySpin()->isHidden());
}

TEST_F(NumEditTest, HighlightedWhiteOnBlackWhileFocusedTransparentOtherwise) {
    gain->SetValue(320);
    ClickInto(gain);
    gain->deselect();
    const QImage focused = panel.grab().toImage();
    // Both grabs are saved as PNG files in the working directory.
    focused.save("numedit_focused.png");
    other->setFocus();
    const QImage plain = panel.grab().toImage();
    plain.save("numedit_plain.png");

    // Background: black while focused, the panel's ground otherwise; the text is white in both.
    EXPECT_EQ(QColor(focused.pixel(12 + 55, 12)), QColor(Qt::black));
    EXPECT_EQ(QColor(plain.pixel(12 + 55, 12)), QColor(41, 44, 51));
    auto hasWhiteText = [](const QImage& image) {
        for (int x = 10; x < 70; ++x)
            for (int y = 10; y < 30; ++y)
                if (qGray(image.pixel(x, y)) > 200) return true;
        return false;
    };
    EXPECT_TRUE(hasWhiteText(focused));
    EXPECT_TRUE(hasWhiteText(plain));
}

} // namespace

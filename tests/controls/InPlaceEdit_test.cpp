/*
 * Tests CInPlaceEdit, a single-line editor opened over one grid cell with a starting text and a
 * first character that decides how editing begins. Each test opens an editor through Open, drives
 * it with QTest key, text or focus events, and then reads the GridDispInfo records that EditOwner
 * collects in ends when an edit finishes. The editor is removed through a deferred delete, so
 * Closed pumps events and then checks the QPointer. The focus tests also need EditOwner's second
 * widget, other, to take focus away.
 */
#include "EditOwner.h"
#include "InPlaceEdit.h"
#include "VirtualKeys.h"

#include <QPointer>
#include <QTest>

namespace {

class InPlaceEditTest : public ::testing::Test {
protected:
    // Passes row 3, column 2 and IDC_INPLACE_CONTROL, so each ends record can be checked against
    // these numbers. The editor is kept in a QPointer so that its deletion shows up as null.
    CInPlaceEdit* Open(const QString& text, UINT firstChar, DWORD style = 0) {
        auto* edit = new CInPlaceEdit(&owner, QRect(10, 10, 60, 20), style, IDC_INPLACE_CONTROL, 3,
                                      2, text, firstChar);
        editor = edit;
        return edit;
    }
    // Lets the posted close run.
    bool Closed() {
        // processEvents runs posted work such as the close. At the top level it does not deliver
        // DeferredDelete, so those events are then sent explicitly before the pointer is checked.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return editor.isNull();
    }
    EditOwner owner;
    QPointer<CInPlaceEdit> editor;
};

TEST_F(InPlaceEditTest, TheFirstCharacterDecidesWhatTheEditorStartsWith) {
    struct Case {
        UINT firstChar;
        const char* text;
        const char* expected;
        bool allSelected;
    } cases[] = {
        {'5', "Memory1", "5", false},              // a typed digit replaces the text
        {VK_LBUTTON, "Memory1", "Memory1", false}, // the mouse keeps it, caret at the end
        {VK_RETURN, "Memory1", "Memory1", false},
        {VK_BACK, "abc", "ab", false},
        {VK_TAB, "abc", "abc", true},
        {VK_SPACE, "abc", "abc", true},
        {VK_LEFT, "abc", "abc", true},
    };
    // Each case opens a fresh editor. Backspace drops the last character ("abc" becomes "ab"),
    // while Tab, Space and Left keep the whole text selected. Only a mouse-opened edit lets arrows
    // move the caret instead of ending the edit.
    for (const Case& c : cases) {
        CInPlaceEdit* edit = Open(c.text, c.firstChar);
        EXPECT_EQ(edit->text(), QString(c.expected)) << c.firstChar;
        EXPECT_EQ(edit->hasSelectedText(), c.allSelected) << c.firstChar;
        if (!c.allSelected) {
            EXPECT_EQ(edit->cursorPosition(), edit->text().size()) << c.firstChar;
        }
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(edit->ExitOnArrows(), c.firstChar != VK_LBUTTON);
        // Ends each editor before the next Open, so Closed checks only this editor.
        edit->EndEdit();
        EXPECT_TRUE(Closed());
    }
}

TEST_F(InPlaceEditTest, EnterCommitsTheTextAndTheEditorGoes) {
    // The ES_RIGHT style becomes right horizontal alignment.
    CInPlaceEdit* edit = Open("old", VK_LBUTTON, ES_RIGHT);
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QTest::keyClicks(edit, "xy");
    QTest::keyClick(edit, Qt::Key_Return);
    // Enter sends exactly one LVN_ENDLABELEDIT. The typed "xy" follows "old" because a mouse edit
    // starts with the caret at the end, and param carries the ending key.
    ASSERT_EQ(owner.ends.size(), 1u);
    const GridDispInfo& info = owner.ends[0];
    EXPECT_EQ(info.hdr.code, LVN_ENDLABELEDIT);
    EXPECT_EQ(info.hdr.idFrom, IDC_INPLACE_CONTROL);
    EXPECT_EQ(info.item.mask, ItemMaskText | ItemMaskParam);
    EXPECT_EQ(info.item.row, 3);
    EXPECT_EQ(info.item.col, 2);
    EXPECT_EQ(info.item.text, "oldxy");
    EXPECT_EQ(info.item.param, LPARAM(VK_RETURN));
    EXPECT_TRUE(owner.hasFocus());
    EXPECT_TRUE(Closed());
    // Still one record after the close, so the deletion sends no second notification.
    EXPECT_EQ(owner.ends.size(), 1u);
}

TEST_F(InPlaceEditTest, EscRestoresTheInitialTextAndStillTellsTheOwner) {
    // '7' replaced "keep", yet Esc reports the initial "keep" with VK_ESCAPE.
    CInPlaceEdit* edit = Open("keep", '7');
    EXPECT_EQ(edit->text(), "7");
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_EQ(owner.ends.size(), 1u);
    EXPECT_EQ(owner.ends[0].item.text, "keep");
    EXPECT_EQ(owner.ends[0].item.param, LPARAM(VK_ESCAPE));
    EXPECT_TRUE(Closed());
}

TEST_F(InPlaceEditTest, TypingStopsAtEightCharactersButALongerTextIsKeptWhole) {
    CInPlaceEdit* edit = Open("", VK_LBUTTON);
    // Typing is limited to 8 characters, so nine digits leave "12345678".
    QTest::keyClicks(edit, "123456789");
    EXPECT_EQ(edit->text(), "12345678");
    edit->EndEdit();
    ASSERT_TRUE(Closed());

    edit = Open("ABCDEFGHIJK", VK_LBUTTON);
    EXPECT_EQ(edit->text(), "ABCDEFGHIJK");
    // The preset 11-character text is kept, but typing is refused. After Backspace it has 10
    // characters, which is still over 8, so 'z' is refused again. Esc reports all 11 characters.
    QTest::keyClicks(edit, "z");
    EXPECT_EQ(edit->text(), "ABCDEFGHIJK");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "z");
    EXPECT_EQ(edit->text(), "ABCDEFGHIJ");
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_EQ(owner.ends.size(), 2u);
    EXPECT_EQ(owner.ends[1].item.text, "ABCDEFGHIJK");
}

TEST_F(InPlaceEditTest, DoubleByteCharactersAndAltShortcutsAreDropped) {
    CInPlaceEdit* edit = Open("", VK_LBUTTON);
    QTest::keyClicks(edit, "a");
    // Key code 0 with text only. The test expects this text to be dropped while 'a' and 'b' are
    // kept.
    QKeyEvent chinese(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\xE4\xB8\xAD"));
    QCoreApplication::sendEvent(edit, &chinese);
    QTest::keyClicks(edit, "b");
    EXPECT_EQ(edit->text(), "ab");
    // Alt+X adds nothing and does not end the edit.
    QTest::keyClick(edit, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(edit->text(), "ab");
    EXPECT_TRUE(owner.ends.empty());
}

TEST_F(InPlaceEditTest, ArrowsMoveTheCaretOfAMouseEditAndEndATypedOne) {
    CInPlaceEdit* edit = Open("abc", VK_LBUTTON);
    // A plain Left moves the caret from 3 to 2, and Ctrl+Left ends the edit with VK_LEFT.
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(edit->cursorPosition(), 2);
    EXPECT_TRUE(owner.ends.empty());
    QTest::keyClick(edit, Qt::Key_Left, Qt::ControlModifier);
    ASSERT_EQ(owner.ends.size(), 1u);
    EXPECT_EQ(owner.ends[0].item.param, LPARAM(VK_LEFT));
    ASSERT_TRUE(Closed());

    // In an edit opened by typing 'q', a plain Down ends it and reports "q". Tab ends it as well.
    edit = Open("abc", 'q');
    QTest::keyClick(edit, Qt::Key_Down);
    ASSERT_EQ(owner.ends.size(), 2u);
    EXPECT_EQ(owner.ends[1].item.param, LPARAM(VK_DOWN));
    EXPECT_EQ(owner.ends[1].item.text, "q");
    ASSERT_TRUE(Closed());

    edit = Open("abc", 'q');
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_EQ(owner.ends.size(), 3u);
    EXPECT_EQ(owner.ends[2].item.param, LPARAM(VK_TAB));
}

TEST_F(InPlaceEditTest, LosingTheFocusEndsTheEditOnce) {
    Open("abc", VK_LBUTTON);
    // Focus loss ends the edit once with param 0 and the text unchanged.
    owner.other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Closed());
    ASSERT_EQ(owner.ends.size(), 1u);
    EXPECT_EQ(owner.ends[0].item.param, 0);
    EXPECT_EQ(owner.ends[0].item.text, "abc");
}

TEST_F(InPlaceEditTest, TheEditorGrowsWithItsTextUpToTheParentsEdge) {
    // Starts 20 wide at x 280. Typing widens it, but its right edge must stay at or before
    // owner.width() - 1, and Rect must report the same geometry.
    CInPlaceEdit* edit = new CInPlaceEdit(&owner, QRect(280, 10, 20, 20), 0, 8, 1, 1, "", 'W');
    editor = edit;
    QTest::keyClicks(edit, "WWWWW");
    EXPECT_GT(edit->width(), 20);
    EXPECT_LE(edit->geometry().right(), owner.width() - 1);
    EXPECT_EQ(edit->Rect(), edit->geometry());
}

} // namespace

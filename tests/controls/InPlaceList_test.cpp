/*
 * Tests CInPlaceList, a combo box editor opened over a cell with the three kItems, a start text
 * and a first character. CBS_DROPDOWN is editable through ComboEdit; CBS_DROPDOWNLIST has no edit
 * and takes keys itself. As in the edit tests, each test reads EditOwner's ends records and uses
 * Closed to flush the deferred delete before checking the QPointer.
 */
#include "EditOwner.h"
#include "InPlaceEdit.h"
#include "InPlaceList.h"
#include "VirtualKeys.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QTest>

namespace {

// The third item is the longest, so the width check measures it.
const QStringList kItems{"Memory1", "Memory2", "A much longer preset name"};

class InPlaceListTest : public ::testing::Test {
protected:
    // Row 2, column 1, in a 40-pixel rect that is narrower than the widest item.
    CInPlaceList* Open(const QString& text, UINT firstChar, DWORD style = CBS_DROPDOWN) {
        auto* list = new CInPlaceList(&owner, QRect(10, 10, 40, 20), style, IDC_INPLACE_CONTROL, 2,
                                      1, kItems, text, firstChar);
        editor = list;
        return list;
    }
    bool Closed() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return editor.isNull();
    }
    EditOwner owner;
    QPointer<CInPlaceList> editor;
};

TEST_F(InPlaceListTest, TheComboIsAsWideAsItsWidestTextAndPicksThePrefixMatch) {
    CInPlaceList* list = Open("Memory2", VK_LBUTTON);
    EXPECT_EQ(list->count(), 3);
    // "Memory2" matches item index 1.
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(list->ComboEdit()->text(), "Memory2");
    EXPECT_GT(list->width(), list->fontMetrics().horizontalAdvance(kItems[2]));
    EXPECT_EQ(list->height(), 20);
    // Rect covers the 20-pixel control plus four 20-pixel rows and the style's scroll bar extent.
    // With an extent of 16, that is 116.
    EXPECT_EQ(list->Rect().height(),
              20 + 4 * 20 + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    EXPECT_EQ(GetDlgCtrlID(list->ComboEdit()), CComboEdit::kControlId);
    EXPECT_TRUE(list->ComboEdit()->hasFocus());
    list->EndEdit();
    ASSERT_TRUE(Closed());

    // With no matching item, the text stays and the caret sits at its end, 7.
    list = Open("Nothing", VK_LBUTTON);
    EXPECT_EQ(list->ComboEdit()->text(), "Nothing");
    EXPECT_EQ(list->ComboEdit()->cursorPosition(), 7);
}

TEST_F(InPlaceListTest, TabAsTheFirstCharacterReplacesTheText) {
    // Unlike the edit tests, where Tab keeps the text selected, here Tab becomes the text "\t".
    // Backspace still drops the last character, so "Memory1" becomes "Memory".
    CInPlaceList* list = Open("Memory1", VK_TAB);
    EXPECT_EQ(list->ComboEdit()->text(), "\t");
    list->EndEdit();
    ASSERT_TRUE(Closed());
    list = Open("Memory1", VK_BACK);
    EXPECT_EQ(list->ComboEdit()->text(), "Memory");
}

TEST_F(InPlaceListTest, EnterEscAndCtrlArrowsEndTheEditPlainArrowsMoveInTheList) {
    CInPlaceList* list = Open("Memory1", VK_LBUTTON);
    // A plain Down moves from index 0 to 1 without ending the edit, so Return then reports
    // "Memory2".
    QTest::keyClick(list->ComboEdit(), Qt::Key_Down);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_TRUE(owner.ends.empty());
    QTest::keyClick(list->ComboEdit(), Qt::Key_Return);
    ASSERT_EQ(owner.ends.size(), 1u);
    EXPECT_EQ(owner.ends[0].item.text, "Memory2");
    EXPECT_EQ(owner.ends[0].item.param, LPARAM(VK_RETURN));
    EXPECT_EQ(owner.ends[0].hdr.code, LVN_ENDLABELEDIT);
    ASSERT_TRUE(Closed());

    list = Open("Memory1", 'x');
    QTest::keyClick(list->ComboEdit(), Qt::Key_Escape);
    ASSERT_EQ(owner.ends.size(), 2u);
    EXPECT_EQ(owner.ends[1].item.text, "Memory1");
    EXPECT_EQ(owner.ends[1].item.param, LPARAM(VK_ESCAPE));
    ASSERT_TRUE(Closed());

    list = Open("Memory1", 'x');
    // Ctrl+Up ends the edit with VK_UP and reports the typed 'x'.
    QTest::keyClick(list->ComboEdit(), Qt::Key_Up, Qt::ControlModifier);
    ASSERT_EQ(owner.ends.size(), 3u);
    EXPECT_EQ(owner.ends[2].item.param, LPARAM(VK_UP));
    EXPECT_EQ(owner.ends[2].item.text, "x");
    EXPECT_TRUE(Closed());
}

TEST_F(InPlaceListTest, NoLengthLimitAndFocusLossEndsOnce) {
    CInPlaceList* list = Open("Z", VK_LBUTTON);
    // There is no 8-character limit here: "Z" plus ten digits gives 11 characters.
    QTest::keyClicks(list->ComboEdit(), "0123456789");
    EXPECT_EQ(list->ComboEdit()->text(), "Z0123456789");
    owner.other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Closed());
    ASSERT_EQ(owner.ends.size(), 1u);
    EXPECT_EQ(owner.ends[0].item.text, "Z0123456789");
}

TEST_F(InPlaceListTest, ADropDownListSelectsByKeysAndEndsOnEnter) {
    // The list has no ComboEdit and holds focus itself. It starts at index 0 for "mem", so Down
    // then Return reports "Memory2".
    CInPlaceList* list = Open("mem", VK_LBUTTON, CBS_DROPDOWNLIST);
    EXPECT_TRUE(list->IsDropDownList());
    EXPECT_EQ(list->ComboEdit(), nullptr);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(owner.ends.size(), 1u);
    EXPECT_EQ(owner.ends[0].item.text, "Memory2");
    EXPECT_TRUE(Closed());

    list = Open("Memory2", VK_LBUTTON, CBS_DROPDOWNLIST);
    // Focus loss reports the current item.
    owner.other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Closed());
    ASSERT_EQ(owner.ends.size(), 2u);
    EXPECT_EQ(owner.ends[1].item.text, "Memory2");
}

} // namespace

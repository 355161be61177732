/*
 * Tests a skinned drop-down button whose list lives in a popup window. It also covers the popup's
 * list on its own, a plain drop button and a combo box that sends clicks to its parent. SetUp
 * gives the button its faces, creates the list with kNotify and shows the parent. Fill replaces
 * the items, ClickButton presses and releases on the button, and ClickItem does the same on a row
 * of the open list. A choice reaches the parent as message 0x722, with kNotify in wParam and the
 * row in lParam. Hovering, Escape, an outside press or lost focus close the popup without sending
 * that message.
 */
#include "ComBoxBtn.h"
#include "FontRequest.h"
#include "LinkState.h"
#include "SkinTestKit.h"
#include "WidgetApplication.h"
#include "WindowRecorder.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <functional>

namespace {

using namespace skin_test;

// Passed to CreateList and returned as wParam of every 0x722 report.
constexpr int kNotify = 2820;

class ComBoxBtnTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(300, 80);
        parent.move(100, 100);
        button.SetDlgCtrlID(4705);
        button.move(10, 10);
        button.SetBitmaps(1273, 1274);
        // An assertion failing here ends SetUp, and the test body does not run.
        ASSERT_TRUE(button.CreateList(&parent, kNotify));
        parent.show();
    }
    void Fill(int count) {
        button.ResetContent();
        for (int i = 0; i < count; ++i)
            button.AddString(QStringLiteral("Item %1").arg(i));
    }
    // The popup is a top-level window whose geometry is in screen terms, so the button is mapped
    // to the screen for comparison.
    QRect ButtonOnScreen() const { return {button.mapToGlobal(QPoint(0, 0)), button.size()}; }
    void ClickButton() {
        Press(&button, {5, 5});
        Release(&button, {5, 5});
    }
    // Clicks item row of the open list.
    void ClickItem(int row) {
        CDropListBox* list = button.List();
        // visualItemRect is in viewport coordinates, which is why both events go to the viewport.
        const QPoint at = list->visualItemRect(list->item(row)).center();
        Press(list->viewport(), at);
        Release(list->viewport(), at);
    }

    WindowRecorder parent;
    CComBoxBtn button{&parent};
};

TEST_F(ComBoxBtnTest, TheFaceGivesTheSize) {
    // Nothing resizes the button, so 96x22 comes from the faces set in SetUp.
    EXPECT_EQ(button.size(), QSize(96, 22));
}

TEST_F(ComBoxBtnTest, ThePopupOpensUnderTheButtonAtTheHeightOfItsItems) {
    Fill(3);
    ClickButton();
    ASSERT_TRUE(button.Popup()->IsShown());
    const QRect popup = button.Popup()->geometry();
    const QRect own = ButtonOnScreen();
    EXPECT_EQ(popup.left(), own.left());
    EXPECT_EQ(popup.width(), own.width());
    EXPECT_EQ(popup.top(), own.bottom()) << "overlaps the button by one pixel";
    // QRect::bottom is top plus height minus one. The popup's first line shares the button's last
    // line, so 42 is its height less that shared line.
    EXPECT_EQ(popup.bottom() + 1 - (own.bottom() + 1), 42) << "three items of 14 pixels";
    EXPECT_EQ(button.List()->visualItemRect(button.List()->item(0)).height(), 14);
    ClickButton();
    EXPECT_FALSE(button.Popup()->IsShown()) << "a second click outside the popup closes it";
}

TEST_F(ComBoxBtnTest, ALongListStopsAt130PixelsAndScrolls) {
    Fill(12);
    ClickButton();
    QCoreApplication::processEvents();
    const QRect popup = button.Popup()->geometry();
    // Twelve 14-pixel rows need 168 pixels, so the popup stops at 130, and the rest scroll.
    EXPECT_EQ(popup.bottom() - ButtonOnScreen().bottom(), 130);
    EXPECT_GT(button.List()->verticalScrollBar()->maximum(), 0);
}

TEST_F(ComBoxBtnTest, RowsGrownForTheirGlyphsShowAsManyBeforeTheListScrolls) {
    Fill(8);
    button.AddString(QString::fromUtf8("关闭"));
    CDropListBox* list = button.List();
    ASSERT_GT(list->ItemHeight(), 14);
    ClickButton();
    QCoreApplication::processEvents();
    // ItemHeight is at least 15 here, so nine rows need 135 pixels or more. The popup grows past
    // 130 to show them all.
    EXPECT_EQ(button.Popup()->geometry().bottom() - ButtonOnScreen().bottom(),
              9 * list->ItemHeight());
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0) << "nine rows show without scrolling";
}

TEST_F(ComBoxBtnTest, AnEmptyListStillOpensItsFullPopup) {
    ClickButton();
    // An empty list still opens at the full 130 pixels, not at zero height.
    EXPECT_EQ(button.Popup()->geometry().bottom() - ButtonOnScreen().bottom(), 130);
}

TEST_F(ComBoxBtnTest, NearTheBottomOfTheScreenThePopupOpensUpwards) {
    const QRect work = parent.screen()->availableGeometry();
    // Sixty pixels above the bottom of the work area leave too little room under the button.
    parent.move(100, work.bottom() - 60);
    QCoreApplication::processEvents();
    Fill(4);
    ClickButton();
    const QRect popup = button.Popup()->geometry();
    EXPECT_EQ(popup.bottom() + 1, ButtonOnScreen().top()) << "its bottom at the button's top";
    // Four rows of 14 pixels. Opening upwards shares no line with the button.
    EXPECT_EQ(popup.height(), 56);
}

TEST_F(ComBoxBtnTest, ClickingAnItemReportsItAndShowsItsText) {
    Fill(3);
    ClickButton();
    QCoreApplication::processEvents(); // the popup takes the focus
    ClickItem(2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(button.Popup()->IsShown());
    ASSERT_EQ(parent.Count(0x722), 1);
    EXPECT_EQ(parent.Of(0x722)[0].wParam, WPARAM(kNotify));
    EXPECT_EQ(parent.Of(0x722)[0].lParam, 2);
    EXPECT_EQ(button.text(), "Item 2");
    EXPECT_EQ(button.List()->GetCommittedSel(), 2);
    EXPECT_TRUE(button.IsHover()) << "the hover face after a choice";
}

TEST_F(ComBoxBtnTest, HoveringMovesTheHighlightAndReportsNothing) {
    Fill(3);
    ClickButton();
    CDropListBox* list = button.List();
    // Passing over a row only makes it current; the report waits for a press.
    Move(list->viewport(), list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(list->currentRow(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.Count(0x722), 0);
    EXPECT_TRUE(button.Popup()->IsShown());
}

TEST_F(ComBoxBtnTest, AKeyChangeAwayFromThePopupGoesBackToTheCommittedItem) {
    Fill(3);
    button.List()->SetCommittedSel(1);
    button.SetCurSel(1);
    ClickButton();
    // Moves the pointer off the popup before the key arrives.
    QCursor::setPos(5, 5);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(button.List(), &down);
    QCoreApplication::processEvents();
    EXPECT_FALSE(button.Popup()->IsShown());
    EXPECT_EQ(button.GetCurSel(), 1);
    EXPECT_EQ(parent.Count(0x722), 0);
}

// Through the window system, as the pointer and the keyboard give it: the open list closes on
// Escape, on a press outside it (also on its own button, which then stays closed) and when its
// list loses the keyboard focus; none of these chooses anything, even after the pointer passed
// over another row, and a selection the program made while the list was open stays.
TEST_F(ComBoxBtnTest, TheListClosesWithoutAChoiceOnEscapeAPressOutsideAndALostFocus) {
    Fill(4);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QWindow* window = parent.windowHandle();
    const QPoint onButton = button.geometry().center();
    // Each closing runs through the real window and is tried with and without a selection made by
    // the program while the list is open.
    const struct {
        const char* name;
        std::function<void()> close;
    } closings[] = {
        {"Escape", [&] { QTest::keyClick(window, Qt::Key_Escape); }},
        {"a press outside",
         [&] {
             // A point inside the parent, to the right of both the button and the popup below it.
             QTest::mouseClick(window, Qt::LeftButton, {}, {280, 70});
         }},
        {"a press on the button", [&] { QTest::mouseClick(window, Qt::LeftButton, {}, onButton); }},
        {"the focus lost", [&] { button.List()->clearFocus(); }},
    };
    for (const auto& c : closings) {
        for (const bool setWhileOpen : {false, true}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(setWhileOpen ? "item 2 set while open" : "nothing set while open");
            // Each round starts from item 1, so the previous round's outcome does not carry over.
            button.SetCurSel(1);
            QTest::mouseClick(window, Qt::LeftButton, {}, onButton);
            ASSERT_TRUE(button.Popup()->IsShown());
            EXPECT_EQ(QApplication::activePopupWidget(), button.Popup());
            if (setWhileOpen) button.SetCurSel(2);
            CDropListBox* list = button.List();
            // QTest on a window takes window-local points. The row centre goes from the viewport
            // to the screen and then into the top-level parent's coordinates.
            QTest::mouseMove(window, parent.mapFromGlobal(list->viewport()->mapToGlobal(
                                         list->visualItemRect(list->item(3)).center())));
            ASSERT_EQ(list->currentRow(), 3) << "the pointer over the last row";
            c.close();
            QCoreApplication::processEvents();
            EXPECT_FALSE(button.Popup()->IsShown());
            EXPECT_FALSE(button.Popup()->isVisible());
            // The text shown is the item the program set last, never row 3 under the pointer.
            const int shown = setWhileOpen ? 2 : 1;
            EXPECT_EQ(button.GetCurSel(), shown);
            EXPECT_EQ(button.text(), QStringLiteral("Item %1").arg(shown));
            EXPECT_EQ(parent.Count(0x722), 0);
        }
    }
}

TEST_F(ComBoxBtnTest, TheWheelMovesOneItemPerFullNotch) {
    Fill(4);
    button.SetCurSel(0);
    // Three deltas of -40 add up to one 120 notch. Negative deltas move down the list, toward
    // higher rows.
    Wheel(&button, -40);
    Wheel(&button, -40);
    EXPECT_EQ(parent.Count(0x722), 0) << "two thirds of a notch wait";
    Wheel(&button, -40);
    QCoreApplication::processEvents();
    EXPECT_EQ(button.GetCurSel(), 1);
    ASSERT_EQ(parent.Count(0x722), 1);
    EXPECT_EQ(parent.Of(0x722)[0].lParam, 1);
    EXPECT_EQ(button.text(), "Item 1");
    Wheel(&button, -240);
    EXPECT_EQ(button.GetCurSel(), 2) << "a big delta still moves one item";
    // Three notches up from item 2 end at item 0, the first.
    Wheel(&button, 120);
    Wheel(&button, 120);
    Wheel(&button, 120);
    EXPECT_EQ(button.GetCurSel(), 0);
    button.SetCurSel(3);
    QCoreApplication::processEvents();
    // Clearing the recorded messages leaves only what the next wheel turn sends.
    parent.messages.clear();
    Wheel(&button, -120);
    QCoreApplication::processEvents();
    EXPECT_EQ(button.GetCurSel(), 3) << "the last item stays";
    ASSERT_EQ(parent.Count(0x722), 1) << "and is reported again";
    EXPECT_EQ(parent.Of(0x722)[0].lParam, 3);
}

TEST_F(ComBoxBtnTest, TheWheelOnAnEmptyListChangesAndReportsNothing) {
    Fill(0);
    const QString caption = button.text();
    for (int delta : {-120, 120, -240})
        Wheel(&button, delta);
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.Count(0x722), 0);
    EXPECT_EQ(button.text(), caption);
    // This button never had CreateList called, so it has no list.
    CComBoxBtn bare(&parent);
    Wheel(&bare, -120);
    EXPECT_EQ(parent.Count(0x722), 0) << "a button without a list";
}

TEST_F(ComBoxBtnTest, TheMoveNoticeTellsTheParentAndAnOpenListHasTheFocus) {
    Fill(3);
    button.EnableMoveNotify(true);
    parent.setFocus();
    Move(&button, {4, 4});
    // The move notice carries 0 in wParam and the button's id, 4705, in lParam.
    ASSERT_EQ(parent.Count(0x65A), 1);
    EXPECT_EQ(parent.Of(0x65A)[0].wParam, 0u);
    EXPECT_EQ(parent.Of(0x65A)[0].lParam, 4705);
    ClickButton();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), button.List()) << "the open list takes the keys";
    Move(&button, {6, 4});
    EXPECT_EQ(parent.Count(0x65A), 1) << "nothing to hand over";
}

TEST_F(ComBoxBtnTest, SetCurSelClampsAndTellsNobody) {
    Fill(3);
    // Out-of-range rows are clamped: 7 becomes the last row, 2, and -4 becomes 0.
    button.SetCurSel(7);
    EXPECT_EQ(button.GetCurSel(), 2);
    EXPECT_EQ(button.text(), "Item 2");
    button.SetCurSel(-4);
    EXPECT_EQ(button.GetCurSel(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.Count(0x722), 0);
}

TEST_F(ComBoxBtnTest, ItemsAre16PixelsUntilAFontIsGiven) {
    // A popup made directly, without a button, to read its list's default row height.
    CDropWnd popup;
    ASSERT_TRUE(popup.Create(&parent));
    EXPECT_EQ(popup.List()->ItemHeight(), 16);
    QFont font;
    popup.List()->SetListFont(&font, 14);
    EXPECT_EQ(popup.List()->ItemHeight(), 14);
    popup.List()->SetListFont(&font, 20);
    EXPECT_EQ(popup.List()->ItemHeight(), 14) << "only the first font counts";
}

TEST_F(ComBoxBtnTest, SourceButtonShowsItsHighlightWhileTheSourceIsInUse) {
    // A black face ensures that red pixels can come only from the highlight.
    PlainFace(61401, Qt::black, {120, 22});
    CComBoxBtn source(&parent);
    source.SetDlgCtrlID(4706);
    source.SetBitmaps(61401, 61401);
    source.CreateList(&parent, 1310);
    source.AddString("AUX");
    source.SetCurSel(0);
    auto reds = [&] {
        const QImage image = source.grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y).red() > 150 && image.pixelColor(x, y).green() < 80;
        return n;
    };
    g_nStatus[39].store(0);
    EXPECT_EQ(reds(), 0);
    g_nStatus[39].store(1);
    EXPECT_GT(reds(), 5);
    // The global entry is reset so later tests start with it at 0.
    g_nStatus[39].store(0);
}

TEST(DropListBox, GroupsHeadingsAndDeletion) {
    QWidget owner;
    // Create parents the popup to owner, and owner's destruction deletes it.
    auto* popup = new CDropWnd; // the owner's child from Create on
    ASSERT_TRUE(popup->Create(&owner));
    CDropListBox* list = popup->List();
    // AddItem returns the new row, or -1 when the group number skips ahead. Group 3 cannot follow
    // group 1.
    EXPECT_EQ(list->AddItem("Outputs", 1, Qt::yellow, Qt::black), 0);
    list->AddItem("FL", 1, Qt::white, Qt::black);
    EXPECT_EQ(list->AddItem("Skipped", 3, Qt::white, Qt::black), -1) << "a group too far";
    list->AddItem("Inputs", 2, Qt::yellow, Qt::black);
    list->AddItem("AUX", 2, Qt::white, Qt::black);
    EXPECT_EQ(list->GroupCount(), 2);
    // Row 2 is "Inputs", since "Skipped" was never added; it is the first row of group 2.
    EXPECT_TRUE(list->Record(2).heading);
    // Deleting the heading at row 0 also removes "FL", and the call returns 2.
    EXPECT_EQ(list->DeleteItem(0), 2) << "a heading takes its group along";
    EXPECT_EQ(list->GroupCount(), 1);
    EXPECT_EQ(list->item(0)->text(), "Inputs");
    EXPECT_EQ(list->DeleteItem(5), -1);
    list->InsertItemText(1, "Phone");
    EXPECT_FALSE(list->Record(1).heading) << "an inserted text has its plain record";
    list->ResetContent();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GroupCount(), 0);
}

// A popup's list in the 14-pixel font of the drop-downs.
struct PopupList {
    QWidget owner;
    CDropWnd* popup = new CDropWnd; // the owner's child from Create on
    CDropListBox* list = nullptr;   // none when the popup could not be made
    PopupList() {
        if (!popup->Create(&owner)) return;
        list = popup->List();
        // Arial at 14 and weight 400, the font the test calls the drop-downs' font.
        const QFont font = FontFromRequest({QStringLiteral("Arial"), 14, 400});
        list->SetListFont(&font, 14);
    }
};

// Each row holds its text's glyphs: drawn alone, a row's ink stays between its top and the line
// where the next row's frame begins, in Chinese as in English; Latin rows keep the font's height.
TEST(DropListBox, EveryRowHoldsItsGlyphsInBothLanguages) {
    const char* const texts[] = {"巴特沃斯", "宁克-锐",  "毫秒",   "厘米",     "英寸",  "低电平",
                                 "高电平",   "Butter-W", "S/PDIF", "Hi.Level", "Phone", "48dB/Oct"};
    PopupList rig;
    ASSERT_TRUE(rig.list);
    CDropListBox* list = rig.list;
    // These five Latin texts come first and keep the 14-pixel font height, checked below.
    for (const char* text : {"S/PDIF", "Phone", "AUX", "Hi.Level", "Butter-W"})
        list->AddString(QString::fromUtf8(text));
    EXPECT_EQ(list->ItemHeight(), 14);
    for (const char* text : texts)
        list->AddString(QString::fromUtf8(text));
    const int height = list->ItemHeight();
    constexpr int kTop = 20;
    // Row 5 onward holds only the texts from the list above, drawn one at a time.
    for (int row = 5; row < list->GetCount(); ++row) {
        SCOPED_TRACE(list->item(row)->text().toStdString());
        // kTop blank lines above and below the row let ink drawn outside it be caught.
        QImage image(140, height + 2 * kTop, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        list->DrawItem(painter, QRect(0, kTop, 140, height), row, false);
        painter.end();
        int first = image.height(), last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).lightness() > 100) {
                    first = std::min(first, y);
                    last = std::max(last, y);
                }
        EXPECT_GE(first, kTop);
        // Ink may not reach the row's last line, kTop + height - 1.
        EXPECT_LE(last, kTop + height - 2);
    }
    list->ResetContent();
    EXPECT_EQ(list->ItemHeight(), 14) << "an emptied list starts again at the font's height";
}

// The rows are fitted to their texts when they are laid out or measured: a shown list that takes
// Chinese rows lays every row out at the grown height.
TEST(DropListBox, LaidOutRowsTakeTheHeightOfTheirTexts) {
    PopupList rig;
    ASSERT_TRUE(rig.list);
    CDropListBox* list = rig.list;
    for (const char* text : {"Ms", "Cm", "Inch"})
        list->AddString(QString::fromUtf8(text));
    // Showing the popup lays the rows out, so visualItemRect gives real heights.
    rig.popup->resize(140, 200);
    rig.popup->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 14);
    for (const char* text : {"毫秒", "厘米", "英寸"})
        list->AddString(QString::fromUtf8(text));
    QCoreApplication::processEvents();
    const int laidOut = list->visualItemRect(list->item(5)).height();
    EXPECT_GT(laidOut, 14);
    // The earlier Latin row was laid out again at the grown height too.
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), laidOut);
    EXPECT_EQ(list->ItemHeight(), laidOut);
}

TEST(DropBtn, OpensItsListAndReportsTheChoice) {
    WindowRecorder parent;
    CDropBtn button(&parent);
    button.resize(120, 22);
    // Create takes the id the button later reports as wParam.
    ASSERT_TRUE(button.Create(36941));
    parent.show();
    for (const char* text : {"AUX", "S/PDIF", "Phone"})
        button.List()->AddString(text);
    Press(&button, {5, 5});
    Release(&button, {5, 5});
    ASSERT_TRUE(button.Popup()->IsShown());
    // Three rows of 15 pixels each.
    EXPECT_EQ(button.Popup()->height(), 3 * 15);
    CDropListBox* list = button.List();
    const QPoint at = list->visualItemRect(list->item(1)).center();
    // A press alone chooses the row; no release is sent.
    Press(list->viewport(), at);
    QCoreApplication::processEvents();
    EXPECT_EQ(button.text(), "S/PDIF");
    ASSERT_EQ(parent.Count(0x722), 1);
    EXPECT_EQ(parent.Of(0x722)[0].wParam, 36941u);
    EXPECT_EQ(parent.Of(0x722)[0].lParam, 1);
}

TEST(Adv_ComBox, AClickGoesToTheParentInsteadOfDroppingDown) {
    WindowRecorder parent;
    CAdv_ComBox box(&parent);
    box.SetDlgCtrlID(2796);
    box.addItems({"1", "2"});
    parent.show();
    Press(&box, {5, 5});
    ASSERT_EQ(parent.Count(WM_COMMAND), 1);
    // The low word is 2729, not the box's id 2796, and the box's own list stays hidden.
    EXPECT_EQ(LOWORD(parent.Of(WM_COMMAND)[0].wParam), 2729u);
    EXPECT_FALSE(box.view()->isVisible());
}

} // namespace

TEST(DropBtn, ItsListStaysOpenUnderThePointerAndClosesOnEscape) {
    WindowRecorder parent;
    parent.resize(300, 100);
    CDropBtn button(&parent);
    button.resize(120, 22);
    ASSERT_TRUE(button.Create(36941));
    button.List()->AddString("AUX");
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QWindow* window = parent.windowHandle();
    // Events go through the window, as in the closing test. The pointer is moved to the button
    // before the click and nudged afterwards, and the list must stay open through that move.
    QTest::mouseMove(window, {5, 5});
    QTest::mouseClick(window, Qt::LeftButton, {}, {5, 5});
    QTest::mouseMove(window, {8, 6});
    EXPECT_TRUE(button.Popup()->IsShown());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(button.Popup()->IsShown());
    EXPECT_EQ(parent.Count(0x722), 0);
}

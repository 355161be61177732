/*
 * Tests CEnTabCtrl drawing with its custom look switched on. It covers the channel-scaling colour
 * helpers, the frame with no tabs, the allowed draw styles, and the order and colours in which
 * tabs are drawn. It also checks the hand pointer over tabs and choosing a tab by click.
 * TabFixture enables the custom look, sets a 300 × 160 control on the light dialog colour in style
 * 2, and disables the look again on destruction, so it does not leak into other tests.
 */
#include "ControlGrab.h"
#include "EnTabCtrl.h"
#include "SysColors.h"
#include "WidgetApplication.h"

#include <QTest>

namespace {

const QColor kDialogBack(227, 228, 238);

struct TabFixture : ::testing::Test {
    TabFixture() {
        CEnTabCtrl::EnableCustomLook(true, 0x1F);
        tab.resize(300, 160);
        tab.SetBackgroundColor(kDialogBack);
        tab.SetDrawStyle(2);
    }
    ~TabFixture() override { CEnTabCtrl::EnableCustomLook(false); }
    CEnTabCtrl tab;
};

// Darkening multiplies each channel by the factor clamped to 0..1 and truncates, e.g. 227 × 0.7 =
// 158.9 gives 158. Lightening clamps the factor to at least 1 and caps at 255, e.g. 100 × 1.9 =
// 190, 238 × 1.5 → 255.
TEST(EnTabColours, DarkenAndLightenScaleEachChannel) {
    struct Case {
        QColor in;
        float factor;
        bool darken;
        QColor out;
    };
    for (const Case& c : {
             Case{kDialogBack, 0.7f, true, QColor(158, 159, 166)},
             Case{kDialogBack, 0.75f, true, QColor(170, 171, 178)},
             Case{QColor(255, 0, 0), 0.9f, true, QColor(229, 0, 0)},
             Case{QColor(255, 255, 255), 0.9f, true, QColor(229, 229, 229)},
             Case{kDialogBack, 1.5f, true, kDialogBack},      // a factor above 1 counts as 1
             Case{kDialogBack, -1.0f, true, QColor(0, 0, 0)}, // below 0 counts as 0
             Case{kDialogBack, 1.5f, false, QColor(255, 255, 255)},
             Case{QColor(100, 50, 0), 1.9f, false, QColor(190, 95, 0)},
             Case{QColor(100, 50, 0), 0.5f, false, QColor(100, 50, 0)}, // below 1 counts as 1
         }) {
        const QColor got = c.darken ? CEnTabCtrl::DarkenColor(c.in, c.factor)
                                    : CEnTabCtrl::LightenColor(c.in, c.factor);
        EXPECT_EQ(got, c.out) << c.in.name().toStdString() << " x " << c.factor;
    }
}

// The left and top borders are white, while the right and bottom borders are kDialogBack darkened
// by 0.75, i.e. (170, 171, 178).
TEST_F(TabFixture, WithoutTabsOnlyTheBackgroundBandAndTheMainBorderShow) {
    const QImage image = GrabControl(tab, "tab_frame_empty");
    const QColor light(255, 255, 255), dark(170, 171, 178);
    EXPECT_EQ(PixelAt(image, 0, 80), light);
    EXPECT_EQ(PixelAt(image, 150, 0), light);
    EXPECT_EQ(PixelAt(image, 299, 80), dark);
    EXPECT_EQ(PixelAt(image, 150, 159), dark);
    // The two-pixel band along the top inside the border, the plain face below it.
    EXPECT_EQ(PixelAt(image, 150, 1), kDialogBack);
    EXPECT_EQ(PixelAt(image, 150, 80), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(tab.LastDrawnTab(), 3);
}

// Only styles 0..2 are taken; a refused style leaves the current one unchanged.
TEST_F(TabFixture, AStyleOutsideTheRangeIsRefused) {
    EXPECT_FALSE(tab.SetDrawStyle(3));
    EXPECT_FALSE(tab.SetDrawStyle(-1));
    EXPECT_EQ(tab.GetDrawStyle(), 2);
    EXPECT_TRUE(tab.SetDrawStyle(0));
    EXPECT_EQ(tab.GetDrawStyle(), 0);
}

// The selection is drawn after the other tabs, so it lies on top of its neighbours.
TEST_F(TabFixture, TabsAreDrawnSelectedLastWithTheirTexts) {
    for (int i = 0; i < 5; ++i)
        tab.InsertItem(i, QStringLiteral("Output %1").arg(i + 1));
    tab.SetCurSel(1);
    const QImage image = GrabControl(tab, "tab_frame_tabs");
    EXPECT_EQ(tab.LastDrawnTab(), 1); // the selection is drawn last
    // The selected tab's text is red, the back tabs' texts light.
    const QRect selected = tab.GetItemRect(1);
    int red = 0;
    for (int y = selected.top(); y <= selected.bottom(); ++y)
        for (int x = selected.left(); x <= selected.right(); ++x) {
            const QColor c = PixelAt(image, x, y);
            // A pixel counts as red when red is above 150 and green and blue are both below 80,
            // which tolerates antialiased text.
            red += c.red() > 150 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
        }
    EXPECT_GT(red, 5);
    // Back tab 0 has its left edge in the darkened tab colour.
    const QRect first = tab.GetItemRect(0);
    // The back tab's edge is the tab colour darkened twice, first by 0.9 and then by 0.75.
    EXPECT_EQ(PixelAt(image, first.left() + 1, first.top() + 5),
              CEnTabCtrl::DarkenColor(CEnTabCtrl::DarkenColor(QColor(127, 168, 222), 0.9f), 0.75f));
}

// Tabs 1 and 4 are hot and show the bitmap cursor. Tab 0, the current selection, is not hot, nor
// is tab 3, and the body of the control at (150, 120) is not hot either.
TEST_F(TabFixture, PointerIsAHandOnlyOverATabThatCanBeChosen) {
    for (int i = 0; i < 5; ++i)
        tab.InsertItem(i, QStringLiteral("T%1").arg(i));
    tab.SetCurSel(0);
    tab.show();
    struct Case {
        int tab;
        bool hot;
    };
    for (const Case& c : {Case{1, true}, Case{3, false}, Case{0, false}, Case{4, true}}) {
        QTest::mouseMove(&tab, tab.GetItemRect(c.tab).center());
        EXPECT_EQ(tab.IsHot(), c.hot) << c.tab;
        EXPECT_EQ(tab.cursor().shape(), c.hot ? Qt::BitmapCursor : Qt::ArrowCursor) << c.tab;
    }
    QTest::mouseMove(&tab, QPoint(150, 120));
    EXPECT_FALSE(tab.IsHot());
}

TEST_F(TabFixture, AClickChoosesTheTab) {
    for (int i = 0; i < 3; ++i)
        tab.InsertItem(i, QStringLiteral("T%1").arg(i));
    tab.show();
    // A click at the centre of tab 2 makes it the selection.
    QTest::mouseClick(&tab, Qt::LeftButton, {}, tab.GetItemRect(2).center());
    EXPECT_EQ(tab.GetCurSel(), 2);
}

} // namespace

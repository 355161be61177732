/*
 * Tests CTitleTip, a frameless stay-on-top window that needs a parent. It appears over a cell of
 * the parent only when the text does not fit. While shown it grabs the mouse: a move inside the
 * cell keeps it, and a move outside hides it and passes the move on. A click hides it and reaches
 * the parent at the matching point, and a key hides it and still reaches the parent. TipParent
 * counts each kind of input so the tests can check it arrives exactly once.
 */
#include "ControlFixture.h"
#include "SysColors.h"
#include "TitleTip.h"

#include <QMouseEvent>
#include <QTest>

namespace {

// A focused parent that counts the input it receives.
class TipParent : public ControlPanel {
public:
    TipParent() {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true); // as every window of the program
        // The parent takes the focus, so keys go to it and not to the tip.
        ShowActive();
        setFocus();
    }
    int presses = 0, releases = 0, moves = 0, keys = 0;
    QPoint lastPress;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        ++presses;
        lastPress = e->position().toPoint();
    }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

class TitleTipTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tip.Create(&parent)); }
    void ShowLong() { tip.Show(cell, "A text far too long for its cell"); }
    TipParent parent;
    CTitleTip tip;
    const QRect cell{20, 30, 60, 20};
};

TEST(TitleTipCreate, NeedsAParentAndIsAFramelessToolWindow) {
    CTitleTip tip;
    EXPECT_FALSE(tip.Create(nullptr));
    TipParent parent;
    ASSERT_TRUE(tip.Create(&parent));
    EXPECT_EQ(tip.ParentWnd(), &parent);
    EXPECT_TRUE(tip.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(tip.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(tip.isVisible());
}

TEST_F(TitleTipTest, ATextThatFitsItsCellShowsNothing) {
    tip.Show(cell, "ab");
    EXPECT_FALSE(tip.isVisible());
    // An empty cell rectangle also shows nothing.
    tip.Show(QRect(), "A text far too long for its cell");
    EXPECT_FALSE(tip.isVisible());
}

TEST_F(TitleTipTest, AClippedTextShowsOverItsCellWithTheWholeText) {
    ShowLong();
    ASSERT_TRUE(tip.isVisible());
    // The tip opens at the cell's top-left in global coordinates, keeps its height and grows
    // wider.
    EXPECT_EQ(tip.geometry().topLeft(), parent.mapToGlobal(cell.topLeft()));
    EXPECT_EQ(tip.height(), cell.height());
    EXPECT_GT(tip.width(), cell.width());
    // The text is padded with one space on each side.
    EXPECT_EQ(tip.Text(), " A text far too long for its cell ");
    EXPECT_EQ(tip.HoverRect(), QRect(QPoint(0, 0), cell.size()));
    // The title area reaches one pixel past the tip's left and top edges.
    EXPECT_EQ(tip.TitleRect(), QRect(-1, -1, cell.width() + 1, cell.height() + 2));
    // While shown, the tip holds the mouse grab.
    EXPECT_EQ(QWidget::mouseGrabber(), &tip);
    const QImage image = tip.grab().toImage();
    image.save(QCoreApplication::applicationDirPath() + "/TitleTip.png");
    EXPECT_EQ(QColor(image.pixel(tip.width() - 3, 2)), GetSysColor(COLOR_INFOBK));
}

TEST_F(TitleTipTest, AMoveInsideTheHoverAreaKeepsItAMoveOutsideHidesItAndGoesOn) {
    ShowLong();
    QTest::mouseMove(&tip, QPoint(10, 5));
    EXPECT_TRUE(tip.isVisible());
    QTest::mouseMove(&tip, QPoint(cell.width() + 20, 5));
    EXPECT_FALSE(tip.isVisible());
    // Hiding also releases the mouse grab, and the move still reaches the parent once events run.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_GE(parent.moves, 1);
}

TEST_F(TitleTipTest, AClickOnTheTipReachesTheCellUnderItExactlyOnce) {
    ShowLong();
    QTest::mouseClick(&tip, Qt::LeftButton, {}, QPoint(15, 8));
    EXPECT_FALSE(tip.isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.presses, 1);
    EXPECT_EQ(parent.releases, 1);
    // The point in the tip maps back to the same point in the cell: cell (20,30) plus (15,8) gives
    // (35,38).
    EXPECT_EQ(parent.lastPress, cell.topLeft() + QPoint(15, 8));
}

TEST_F(TitleTipTest, AKeyHidesTheTipAndReachesTheParent) {
    ShowLong();
    QTest::keyClick(&parent, Qt::Key_Down);
    EXPECT_FALSE(tip.isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.keys, 1);
    // Hidden, the tip no longer stands between keys and the parent.
    QTest::keyClick(&parent, Qt::Key_Down);
    // With the tip hidden, the second key goes straight to the parent.
    EXPECT_EQ(parent.keys, 2);
}

} // namespace

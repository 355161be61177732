/*
 * Tests CxSkinButton, with and without bitmap skins, by creating buttons with window and button
 * styles under a recording parent and driving them with pointer and key events. Make builds each
 * button the same way, so the tests differ only in style and id, and the parent counts WM_COMMAND
 * clicks. The tests cover the flat caption face and hover colour, press tracking, double clicks,
 * radio groups, check boxes and the window region made from a mask.
 */
#include "SkinTestKit.h"
#include "SysColors.h"
#include "WidgetApplication.h"
#include "WindowRecorder.h"
#include "xSkinButton.h"

#include <QKeyEvent>
#include <memory>

namespace {

using namespace skin_test;

// Pixels of a grab whose colour is near `color`.
int CountNear(const QImage& image, QColor color) {
    // Near means the red, green and blue differences sum to less than 60: (30, 0, 0) is near
    // black, but (40, 30, 0), with sum 70, is not.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                     std::abs(c.blue() - color.blue()) <
                 60;
        }
    return n;
}

class SkinButtonTest : public ::testing::Test {
protected:
    CxSkinButton* Make(DWORD style, int id) {
        auto* button = new CxSkinButton(&parent);
        SetWindowStyle(button, WS_CHILD | WS_VISIBLE | style);
        button->SetDlgCtrlID(id);
        button->resize(80, 24);
        button->setText("Close");
        // Polished before the first grab so the colour checks see the styled look.
        button->ensurePolished();
        return button;
    }
    WindowRecorder parent;
};

TEST_F(SkinButtonTest, WithoutASkinTheFlatCaptionFaceIsDrawn) {
    CxSkinButton* button = Make(BS_PUSHBUTTON, 3101);
    const QImage face = button->grab().toImage();
    EXPECT_EQ(face.pixelColor(10, 5), GetSysColor(COLOR_BTNFACE));
    EXPECT_GT(CountNear(face, Qt::black), 10) << "the caption in the text colour";
    EXPECT_EQ(CountNear(face, Qt::red), 0);
    Move(button, {10, 10});
    EXPECT_TRUE(button->IsHover());
    EXPECT_GT(CountNear(button->grab().toImage(), Qt::red), 10) << "the hover colour";
}

// Leaving and re-entering while held changes only the pressed look; whether there is a click is
// decided at release.
TEST_F(SkinButtonTest, PressingTracksThePointerAndOnlyAReleaseOverItClicks) {
    CxSkinButton* button = Make(BS_PUSHBUTTON, 3102);
    Press(button, {10, 10});
    EXPECT_TRUE(button->isDown());
    EXPECT_TRUE(button->IsTracking());
    Move(button, {200, 10}, Qt::LeftButton);
    EXPECT_FALSE(button->isDown()) << "off the button: raised";
    Move(button, {10, 10}, Qt::LeftButton);
    EXPECT_TRUE(button->isDown()) << "back on it: pressed";
    Move(button, {200, 10}, Qt::LeftButton);
    Release(button, {200, 10});
    EXPECT_EQ(parent.Count(WM_COMMAND), 0) << "a release outside sends no click";
    Press(button, {10, 10});
    Release(button, {10, 10});
    EXPECT_EQ(parent.Count(WM_COMMAND), 1);
    button->SetCheck(1);
    EXPECT_EQ(button->GetCheck(), 0) << "a push button stays unchecked";
}

TEST_F(SkinButtonTest, ADoubleClickPressesTwice) {
    CxSkinButton* button = Make(BS_PUSHBUTTON, 3103);
    DoubleClick(button, {10, 10});
    EXPECT_EQ(parent.Count(WM_COMMAND), 2);
}

// WS_GROUP starts a group: a, b and c share one and other starts its own, so clicking b unchecks a
// and c only.
TEST_F(SkinButtonTest, ARadioButtonUnchecksTheOthersOfItsGroup) {
    CxSkinButton* a = Make(BS_AUTORADIOBUTTON | WS_GROUP, 3201);
    CxSkinButton* b = Make(BS_AUTORADIOBUTTON, 3202);
    CxSkinButton* c = Make(BS_AUTORADIOBUTTON, 3203);
    CxSkinButton* other = Make(BS_AUTORADIOBUTTON | WS_GROUP, 3204);
    a->SetCheck(1);
    other->SetCheck(1);
    QCoreApplication::processEvents();
    Press(b, {5, 5});
    Release(b, {5, 5});
    QCoreApplication::processEvents();
    EXPECT_EQ(b->GetCheck(), 1);
    EXPECT_EQ(a->GetCheck(), 0);
    EXPECT_EQ(c->GetCheck(), 0);
    EXPECT_EQ(other->GetCheck(), 1) << "another group";
}

// An auto check box ignores a pointer click here; each Space press toggles it.
TEST_F(SkinButtonTest, ACheckBoxChangesOnlyByTheSpaceBar) {
    CxSkinButton* box = Make(BS_AUTOCHECKBOX, 3301);
    Press(box, {5, 5});
    Release(box, {5, 5});
    EXPECT_EQ(box->GetCheck(), 0);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(box, &space);
    EXPECT_EQ(box->GetCheck(), 1);
    QApplication::sendEvent(box, &space);
    EXPECT_EQ(box->GetCheck(), 0);
}

TEST_F(SkinButtonTest, AMaskGivesTheWindowRegion) {
    QImage mask(20, 10, QImage::Format_RGB32);
    mask.fill(Qt::white);
    for (int x = 4; x < 12; ++x)
        mask.setPixelColor(x, 3, Qt::black);
    mask.setPixelColor(19, 9, Qt::black); // a run that touches the last column
    // One rectangle per horizontal run of non-transparent pixels: row 3, x 4..11, gives (4, 3, 8,
    // 1) and the corner pixel gives (19, 9, 1, 1); a wholly transparent mask gives an empty
    // region.
    EXPECT_EQ(CxSkinButton::MakeRegionFromMask(mask, Qt::white),
              QRegion(4, 3, 8, 1) + QRegion(19, 9, 1, 1));
    mask.fill(Qt::white);
    EXPECT_TRUE(CxSkinButton::MakeRegionFromMask(mask, Qt::white).isEmpty());

    PlainFace(61301, Qt::blue, {30, 16});
    QImage round(30, 16, QImage::Format_RGB32);
    round.fill(Qt::white);
    for (int y = 4; y < 12; ++y)
        for (int x = 8; x < 22; ++x)
            round.setPixelColor(x, y, Qt::black);
    // Static, so the mask file stays until the program ends rather than only for this test.
    static QTemporaryDir dir;
    round.save(dir.filePath("mask.png"));
    ResourceRegistry::Instance().Register(61302, u"bitmap", dir.filePath("mask.png"));
    CxSkinButton* button = Make(BS_PUSHBUTTON, 3401);
    // 61302 is the mask: its black 14 by 8 block at (8, 4) becomes the region, so (10, 6) is
    // inside and (1, 1) outside.
    button->SetSkin(61301, 61301, 0, 0, 0, 61302, 0);
    EXPECT_EQ(button->size(), QSize(30, 16)) << "draw mode 0 takes the mask's size";
    EXPECT_TRUE(button->mask().contains(QPoint(10, 6)));
    EXPECT_FALSE(button->mask().contains(QPoint(1, 1)));
}

} // namespace

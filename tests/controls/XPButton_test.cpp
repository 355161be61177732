/*
 * Tests CXPButton by registering one plain-coloured face per resource id, placing the button in a
 * recording parent window and driving it with simulated pointer events. Each test sets face ids,
 * then moves, presses, releases or leaves. It then checks which face is drawn, through Probe on
 * the button or Shown through the parent's grab, and which messages the parent recorded. Every
 * face has its own colour, so a colour check identifies the face, and kGround shows where the
 * button draws nothing.
 */
#include "LinkState.h"
#include "SkinTestKit.h"
#include "WidgetApplication.h"
#include "WindowRecorder.h"
#include "XPButton.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace skin_test;

// Six distinct face colours, on and off in normal, hover and pressed, plus the parent's
// background.
const QColor kOnN{220, 0, 0}, kOnH{0, 220, 0}, kOnP{0, 0, 220}, kOffN{220, 220, 0},
    kOffH{0, 220, 220}, kOffP{220, 0, 220}, kGround{41, 44, 51};

class XPButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // In SetBitmaps order: on normal, hover and pressed, then off normal, hover and pressed,
        // each 36 by 18.
        const std::pair<unsigned, QColor> faces[] = {{61101, kOnN},  {61102, kOnH},
                                                     {61103, kOnP},  {61104, kOffN},
                                                     {61105, kOffH}, {61106, kOffP}};
        for (const auto& [id, color] : faces)
            PlainFace(id, color, {36, 18});
        parent.resize(200, 100);
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, kGround);
        parent.setPalette(palette);
        button.SetDlgCtrlID(8801);
        button.move(20, 20);
    }
    QPoint Centre() const { return button.rect().center(); }
    // What the window shows at the button's centre.
    QColor Shown() { return parent.grab().toImage().pixelColor(button.geometry().center()); }

    WindowRecorder parent;
    CXPButton button{&parent};
};

TEST_F(XPButtonTest, EveryFaceStateShowsItsOwnFace) {
    button.SetBitmaps(61101, 61102, 61103, 61104, 61105, 61106);
    EXPECT_EQ(button.size(), QSize(36, 18));
    EXPECT_EQ(button.GetChecked(), 1) << "on from the start";
    EXPECT_EQ(Probe(&button), kOnN);
    Move(&button, Centre());
    EXPECT_EQ(Probe(&button), kOnH);
    Press(&button, Centre());
    EXPECT_EQ(Probe(&button), kOnP);
    Move(&button, {-4, 40}, Qt::LeftButton);
    EXPECT_EQ(Probe(&button), kOnN) << "pressed and dragged off shows normal";
    Move(&button, Centre(), Qt::LeftButton);
    Release(&button, Centre());
    EXPECT_EQ(button.GetChecked(), 1) << "a click never toggles";
    EXPECT_EQ(parent.Count(WM_COMMAND), 1);
    button.SetChecked(0);
    EXPECT_EQ(Probe(&button), kOffH);
    Press(&button, Centre());
    EXPECT_EQ(Probe(&button), kOffP);
    Release(&button, Centre());
    Leave(&button);
    EXPECT_EQ(Probe(&button), kOffN);
}

// With the off faces 0, nothing is drawn while off, even on hover; switching on with the pointer
// inside shows the on hover face.
TEST_F(XPButtonTest, OffFacesZeroLeaveTheWindowVisibleWhileOff) {
    button.SetBitmaps(61101, 61102, 61103, 0, 0, 0);
    EXPECT_EQ(Shown(), kOnN);
    button.SetChecked(0);
    EXPECT_EQ(Shown(), kGround);
    Move(&button, Centre());
    EXPECT_EQ(Shown(), kGround) << "hover while off";
    button.SetChecked(1);
    EXPECT_EQ(Shown(), kOnH);
}

TEST_F(XPButtonTest, NoHoverFaceMeansNoPressedFace) {
    // A zero hover face also suppresses the pressed face, though 61103 is set.
    button.SetBitmaps(61101, 0, 61103, 61104, 61105, 61106);
    Move(&button, Centre());
    Press(&button, Centre());
    EXPECT_EQ(button.CurrentFaceId(), 0u);
    EXPECT_EQ(Shown(), kGround);
    Release(&button, Centre());
}

// The parent gets 0x65A once per entry, with the control id in lParam: further moves inside add
// none, and a Leave rearms it.
TEST_F(XPButtonTest, TheMoveNoticeComesOncePerEntry) {
    button.SetBitmaps(61101, 61102, 61103, 61104, 61105, 61106);
    button.EnableMoveNotify(true);
    Move(&button, {3, 3});
    Move(&button, {5, 4});
    Move(&button, {7, 4});
    EXPECT_EQ(parent.Count(0x65A), 1);
    Leave(&button);
    Move(&button, {9, 5});
    ASSERT_EQ(parent.Count(0x65A), 2);
    EXPECT_EQ(parent.Of(0x65A)[1].lParam, 8801);
}

// While the button is held, 0x52D repeats with the id in wParam and a count from 1 in lParam; the
// 200 ms wait after release checks that none follows.
TEST_F(XPButtonTest, AutoRepeatCountsWhileHeld) {
    button.SetAutoRepeat(true);
    Press(&button, {2, 2});
    ASSERT_TRUE(parent.WaitFor(0x52D, 2));
    Release(&button, {2, 2});
    const auto repeats = parent.Of(0x52D);
    EXPECT_EQ(repeats[0].wParam, 8801u);
    EXPECT_EQ(repeats[0].lParam, 1);
    EXPECT_EQ(repeats[1].lParam, 2);
    QTest::qWait(200);
    EXPECT_EQ(parent.Count(0x52D), static_cast<int>(repeats.size())) << "released: no more";
}

// Lock faces override the pointer faces, and disabled faces override the lock faces; the button is
// on, so the first face of each pair shows.
TEST_F(XPButtonTest, DisabledAndLockedFacesTakeOver) {
    button.SetBitmaps(61101, 61102, 61103, 61104, 61105, 61106);
    button.SetLockBitmaps(61106, 61105);
    button.SetLocked(true);
    Move(&button, Centre());
    EXPECT_EQ(Probe(&button), kOffP) << "the locked on face in every pointer state";
    button.SetDisabledBitmaps(61104, 61101);
    button.SetDisabled(true);
    EXPECT_EQ(Probe(&button), kOffN);
}

// The face is drawn when the button is first painted, but as it was chosen: in the language of
// the moment of the choice, at the size the button took then, until a language switch chooses anew.
TEST_F(XPButtonTest, AFaceIsDrawnInTheLanguageItWasChosenIn) {
    QTemporaryDir dir;
    const auto save = [&dir](const char* name, QColor color, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = dir.filePath(QString::fromLatin1(name));
        image.save(path, "PNG");
        return path;
    };
    // 61107 has two files: g_nLanguage 1 picks the 30 by 16 kOnN face, and 0 picks the 44 by 20
    // kOffN face, as the checks below show.
    ResourceRegistry::Instance().Register(61107, u"bitmap", save("zh.png", kOnN, {30, 16}),
                                          save("en.png", kOffN, {44, 20}));
    // Saved and restored at the end, since g_nLanguage is global and outlives this test.
    const int language = g_nLanguage.load();
    g_nLanguage = 1;
    CXPButton hidden{&parent};
    hidden.hide();
    hidden.SetBitmaps(61107, 0, 0, 0, 0, 0);
    EXPECT_EQ(hidden.size(), QSize(30, 16)) << "the size is taken before any paint";
    g_nLanguage = 0;
    hidden.show();
    EXPECT_EQ(Probe(&hidden), kOnN) << "drawn at its first paint in the language it was chosen in";
    // Only this event makes the button choose its face anew, now under language 0.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&hidden, &change);
    EXPECT_EQ(hidden.size(), QSize(44, 20));
    EXPECT_EQ(Probe(&hidden), kOffN);
    g_nLanguage = language;
}

} // namespace

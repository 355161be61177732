/*
 * Tests how CSxGroupBox draws on a dialog that fills itself with kBack. The grab is cropped to the
 * box's 200 by 100 rectangle so that pixel checks use box coordinates. The checks cover the gap
 * left in the top shadow line for the caption, the light inner line, custom and disabled colours,
 * caption alignment, a caption hidden by WS_EX_TOOLWINDOW, and how the extended edge styles shrink
 * the frame.
 */
#include "ControlGrab.h"
#include "SxGroupBox.h"
#include "SysColors.h"
#include "WidgetApplication.h"

#include <QPainter>

namespace {

// Any pixel of this colour inside the frame shows that the box left that pixel unpainted.
const QColor kBack(227, 228, 238);

class DialogBack : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kBack); }
};

struct GroupFixture : ::testing::Test {
    GroupFixture() {
        dialog.resize(220, 120);
        box.setGeometry(10, 10, 200, 100);
        box.SetCaption(QStringLiteral("Firmware"));
    }
    // The box sits at (10,10) in the dialog, so the crop maps dialog pixels to the box's own.
    QImage Grab(const char* name) { return GrabControl(dialog, name).copy(10, 10, 200, 100); }
    DialogBack dialog;
    CSxGroupBox box{&dialog};
};

TEST_F(GroupFixture, TheCaptionSitsInAGapOfTheTopLine) {
    const QImage image = Grab("groupbox");
    const QColor shadow = GetSysColor(COLOR_BTNSHADOW);
    const int y0 = box.TopLineY();
    const auto [xs, xe] = box.CaptionSpan();
    // The caption starts 8 pixels from the left, and its span is exactly its text width.
    EXPECT_EQ(xs, 8);
    EXPECT_EQ(xe - xs, QFontMetrics(box.CaptionFont()).horizontalAdvance("Firmware"));
    EXPECT_EQ(CountColour(image, QRect(0, y0, xs, 1), shadow), xs);
    // Past the first pixel of the span, the top line has no shadow pixels until the caption ends.
    EXPECT_EQ(CountColour(image, QRect(xs + 1, y0, xe - xs - 1, 1), shadow), 0);
    EXPECT_EQ(PixelAt(image, xe + 2, y0), shadow);
    EXPECT_EQ(PixelAt(image, 190, y0), shadow);
    // The caption's black text is centred on the line, the light line runs inside the frame.
    EXPECT_GT(CountNear(image, QRect(xs, y0 - 4, xe - xs, 9), QColor(0, 0, 0)), 5);
    // The shadow is on the outer column and the highlight one pixel inside it.
    EXPECT_EQ(PixelAt(image, 1, 50), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(PixelAt(image, 0, 50), shadow);
    EXPECT_EQ(PixelAt(image, 199, 50), shadow);
    EXPECT_EQ(PixelAt(image, 100, 99), shadow);
    EXPECT_EQ(PixelAt(image, 100, 50), kBack); // the inside is the dialog's
}

TEST_F(GroupFixture, ADisabledBoxHasDefaultColoursAndNoCaption) {
    box.SetColors(QColor(255, 0, 0), QColor(0, 255, 0));
    QImage image = Grab("groupbox_colours");
    // The first colour given to SetColors is used for the frame's left edge.
    EXPECT_EQ(PixelAt(image, 0, 50), QColor(255, 0, 0));
    box.setEnabled(false);
    image = Grab("groupbox_disabled");
    const auto [xs, xe] = box.CaptionSpan();
    const int y0 = box.TopLineY();
    // Disabled, the frame returns to the system shadow colour and no black caption is drawn.
    EXPECT_EQ(PixelAt(image, 0, 50), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(CountNear(image, QRect(xs, y0 - 6, xe - xs, 13), QColor(0, 0, 0)), 0);
}

TEST_F(GroupFixture, AlignmentAndHiddenCaption) {
    const int w = QFontMetrics(box.CaptionFont()).horizontalAdvance("Firmware");
    SetWindowStyle(&box, BS_RIGHT);
    // Right alignment keeps the same 8-pixel margin, measured from the right edge.
    EXPECT_EQ(box.CaptionSpan(), std::make_pair(200 - 8 - w, 200 - 8));
    SetWindowStyle(&box, BS_CENTER);
    EXPECT_EQ(box.CaptionSpan(), std::make_pair((200 - w) / 2, (200 - w) / 2 + w));
    // An alignment value none of the cases match falls back to the left margin of 8.
    box.SetAlignment(0x1234);
    EXPECT_EQ(box.CaptionSpan().first, 8);
    // WS_EX_TOOLWINDOW hides the caption: no black pixels where it would be.
    SetWindowStyle(&box, 0, WS_EX_TOOLWINDOW);
    const QImage image = Grab("groupbox_hidden");
    EXPECT_EQ(CountNear(image, QRect(8, 0, w, 20), QColor(0, 0, 0)), 0);
}

TEST_F(GroupFixture, ExtendedEdgesShrinkTheFrame) {
    struct Case {
        DWORD ex;
        QRect frame;
    };
    for (const Case& c : {Case{0, QRect(0, 0, 200, 100)},
                          Case{WS_EX_CLIENTEDGE, QRect(QPoint(2, 3), QPoint(196, 96))},
                          Case{WS_EX_STATICEDGE, QRect(QPoint(1, 2), QPoint(197, 97))}}) {
        SetWindowStyle(&box, 0, c.ex);
        EXPECT_EQ(box.FrameRect(), c.frame) << c.ex;
    }
}

TEST_F(GroupFixture, AChineseCaptionSitsInTheGapToo) {
    box.SetCaption(QStringLiteral("升级文件"));
    const QImage image = Grab("groupbox_zh");
    const auto [xs, xe] = box.CaptionSpan();
    const int y0 = box.TopLineY();
    EXPECT_GT(xe - xs, 20);
    EXPECT_EQ(CountColour(image, QRect(xs + 1, y0, xe - xs - 1, 1), GetSysColor(COLOR_BTNSHADOW)),
              0);
    EXPECT_GT(CountNear(image, QRect(xs, y0 - 6, xe - xs, 13), QColor(0, 0, 0)), 10);
}

} // namespace

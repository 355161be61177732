/*
 * Checks the drawing helpers that mirror Windows calls. GetSysColor reads a fixed colour table.
 * TextFlagsFromDT and TextForDT turn DT_ flags into Qt alignment flags and into display text.
 * DrawText draws or measures text in a rectangle through a QPainter. HandCursor supplies a
 * 32-pixel cursor image with its hot spot at the fingertip.
 */
#include "DrawTextFlags.h"
#include "HandCursor.h"
#include "SysColors.h"
#include "WidgetApplication.h"

#include <QImage>
#include <QPainter>

namespace {

TEST(SysColors, FixedTableIsTheSameEverywhere) {
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), QColor(240, 240, 240));
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), QColor(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), QColor(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), QColor(0, 120, 215));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), QColor(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), QColor(109, 109, 109));
    // Indexes outside the table, whether negative or too large, fall back to black.
    EXPECT_EQ(GetSysColor(-1), QColor(0, 0, 0));
    EXPECT_EQ(GetSysColor(99), QColor(0, 0, 0));
}

TEST(DrawTextFlags, FlagsMapToQtAlignment) {
    struct Case {
        UINT dt;
        int qt;
    };
    // Left and top are the defaults, so DT_WORDBREAK alone still maps to left and top alignment.
    const Case cases[] = {
        {DT_LEFT | DT_TOP, Qt::AlignLeft | Qt::AlignTop},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE,
         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine},
        {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE,
         Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine},
        // Vertical placement needs a single line, as on Windows.
        {DT_CENTER | DT_VCENTER, Qt::AlignHCenter | Qt::AlignTop},
        {DT_WORDBREAK, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap},
        {DT_NOCLIP | DT_EXPANDTABS | DT_SINGLELINE,
         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip | Qt::TextExpandTabs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFlagsFromDT(c.dt), c.qt) << std::hex << c.dt;
}

TEST(DrawTextFlags, PrefixAndEllipsis) {
    // A single & marks a mnemonic and is removed, and a doubled && becomes one &; with DT_NOPREFIX
    // the text is kept as is.
    EXPECT_EQ(TextForDT("&File && more", 0), "File & more");
    EXPECT_EQ(TextForDT("&File", DT_NOPREFIX), "&File");

    QImage image(200, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(QFont("Liberation Sans", 10));
    const QString longText = "A rather long text that cannot fit";
    const QRect box(0, 0, 60, 20);
    // DT_CALCRECT only measures, returning the rectangle the text would need.
    const QRect elided = DrawText(p, longText, box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(elided.width(), 60);
    const QRect full = DrawText(p, longText, box, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_GT(full.width(), 60);
    const QRect wrapped = DrawText(p, longText, box, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GT(wrapped.height(), full.height());
    // Wrapping grows downward from the box's top-left corner.
    EXPECT_EQ(wrapped.topLeft(), box.topLeft());

    // Centred single line: the ink lies around the middle of the box.
    p.setPen(Qt::black);
    DrawText(p, "II", QRect(0, 0, 200, 40), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    p.end();
    // Start values that any dark pixel will replace; maxX stays -1 if nothing was drawn, which the
    // assertion below catches.
    int minX = 200, maxX = -1;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 40; ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    ASSERT_GE(maxX, 0);
    // The midpoint of the dark columns must fall within 3 pixels of the box centre at x 100.
    EXPECT_NEAR((minX + maxX) / 2.0, 100.0, 3.0);
}

TEST(HandCursor, IsA32PixelHandWithItsTipAtTheHotSpot) {
    const QCursor& cursor = HandCursor();
    EXPECT_EQ(cursor.hotSpot(), QPoint(5, 0));
    const QImage image = HandCursorPixmap().toImage();
    EXPECT_EQ(image.size(), QSize(32, 32));
    // The pixel at the hot spot is nearly opaque, while the top-right and bottom-right corners are
    // fully transparent.
    EXPECT_GT(qAlpha(image.pixel(5, 0)), 200);
    EXPECT_EQ(qAlpha(image.pixel(31, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(30, 31)), 0);
    // Writes the image to the working directory so it can be checked by eye.
    image.save("hand_cursor.png");
}

} // namespace

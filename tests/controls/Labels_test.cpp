/*
 * Tests label-style controls: CFontStatic font, alignment, value text and blinking; the
 * style-to-format mapping of StaticTextFormat; CTransparentStatic; CButtonRadio; and CHyLink hover
 * and click. Most visual checks grab a control with GrabControl and count pixels against the
 * Panel's single fill colour. Any other colour in the grab was therefore drawn by the child.
 * EventCounter counts repaints and property changes to show when a call does nothing.
 */
#include "ButtonRadio.h"
#include "ControlGrab.h"
#include "FontStatic.h"
#include "HyLink.h"
#include "StaticTextFormat.h"
#include "TransparentStatic.h"
#include "WidgetApplication.h"

#include <QPainter>
#include <QTest>

namespace {

// A parent that paints itself in one colour and counts the events its children receive.
class Panel : public QWidget {
public:
    // Sized 240 by 60, so a 240-wide child fills its width.
    explicit Panel(QColor colour = QColor(41, 44, 51)) : m_colour(colour) { resize(240, 60); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

class EventCounter : public QObject {
public:
    explicit EventCounter(QObject* target, QEvent::Type type) : m_type(type) {
        target->installEventFilter(this);
    }
    int count = 0;

protected:
    // Returning false lets every event reach the target; only events of type m_type are counted.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == m_type) ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

// The columns (x) in which a colour other than the background appears.
std::pair<int, int> InkColumns(const QImage& image, const QColor& background) {
    // When no ink is found, the result is {width, -1}, so first > last means an empty image.
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

struct FontStaticFixture : ::testing::Test {
    // Shows the panel and processes events so the first grab already has painted content.
    FontStaticFixture() {
        label.setGeometry(0, 0, 240, 30);
        label.SetText(QStringLiteral("Gain"));
        panel.show();
        QCoreApplication::processEvents();
    }
    Panel panel;
    CFontStatic label{&panel};
};

TEST_F(FontStaticFixture, SetFontTakesTheAlignmentWithANewColour) {
    struct Case {
        UINT flags;
        UINT align;
    };
    const QColor colours[] = {QColor(147, 156, 171), QColor(154, 161, 174), QColor(255, 0, 0),
                              QColor(250, 250, 250)};
    int i = 0;
    // Each call uses a new colour, because the next test shows a repeated colour keeps the old
    // alignment.
    for (const Case& c : {Case{0x21, DT_CENTER}, Case{0x41, DT_LEFT}, Case{0x01, DT_CENTER},
                          Case{0x81, DT_RIGHT}}) {
        label.SetFont({}, 14, colours[i++], c.flags);
        EXPECT_EQ(label.TextFormat() & (DT_CENTER | DT_RIGHT), c.align) << c.flags;
    }
    label.SetFont({}, 14, QColor(147, 156, 171), 0x41);
    // Left-aligned "Gain" must start within 5 pixels and end before column 60.
    const auto [first, last] =
        InkColumns(GrabControl(panel, "fontstatic_left"), QColor(41, 44, 51));
    EXPECT_LT(first, 5);
    EXPECT_LT(last, 60);
}

TEST_F(FontStaticFixture, SetFontWithTheSameColourChangesOnlyTheHeight) {
    // The colour is unchanged, so the second call takes only the height of 18: the label stays
    // left-aligned and is not repainted.
    label.SetFont({}, 14, QColor(147, 156, 171), 0x41);
    QCoreApplication::processEvents();
    EventCounter paints(&label, QEvent::Paint);
    label.SetFont({}, 18, QColor(147, 156, 171), 0x21);
    QCoreApplication::processEvents();
    EXPECT_EQ(label.GetFontHeight(), 18);
    EXPECT_TRUE(label.IsLeftAligned());
    EXPECT_EQ(paints.count, 0);
}

TEST_F(FontStaticFixture, LeftWinsOverRightAndCentreIsTheDefault) {
    // By default the ink is centred, lying between columns 80 and 160 of 240.
    const auto centred = InkColumns(GrabControl(panel, "fontstatic_centre"), QColor(41, 44, 51));
    EXPECT_GT(centred.first, 80);
    EXPECT_LT(centred.second, 160);
    // With both set, left wins; clearing left leaves right.
    label.SetLeftAlign(true);
    label.SetRightAlign(true);
    EXPECT_EQ(label.TextFormat() & (DT_CENTER | DT_RIGHT), DT_LEFT);
    label.SetLeftAlign(false);
    EXPECT_EQ(label.TextFormat() & (DT_CENTER | DT_RIGHT), DT_RIGHT);
}

TEST_F(FontStaticFixture, BackgroundFillAndValueText) {
    label.SetBackgroundColor(QColor(0, 0, 128));
    // The expected text "-12dB" is 48 minus 60.
    label.SetValueFormat(0, 100, 60, QStringLiteral("dB"));
    label.SetValue(48);
    EXPECT_EQ(label.GetWindowText(), "-12dB");
    const QImage image = GrabControl(label, "fontstatic_fill");
    // Pixel (1,1) shows the background fill.
    EXPECT_EQ(PixelAt(image, 1, 1), QColor(0, 0, 128));
}

TEST_F(FontStaticFixture, BlinkAlternatesAndStopsInTheOwnColour) {
    label.SetTextColor(QColor(147, 156, 171));
    // Blinking starts in red and must reach near-white within 2 seconds. Stopping it kills the
    // timer and returns to the label's own colour.
    label.StartBlink();
    EXPECT_TRUE(label.IsTimerRunning(CFontStatic::kBlinkTimer));
    EXPECT_EQ(label.DrawnTextColor(), QColor(255, 0, 0));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return label.DrawnTextColor() == QColor(250, 250, 250); }, 2000));
    label.StopBlink();
    EXPECT_FALSE(label.IsTimerRunning(CFontStatic::kBlinkTimer));
    EXPECT_EQ(label.DrawnTextColor(), QColor(147, 156, 171));
}

TEST(StaticTextFormat, StyleBitsGiveTheTextFormat) {
    struct Case {
        DWORD style;
        UINT format;
    };
    for (const Case& c : {
             // SS_CENTERIMAGE forces single-line vertical centring, and SS_WORDELLIPSIS sets both
             // the end and path ellipsis bits.
             Case{SS_LEFT, DT_WORDBREAK},
             Case{SS_CENTER | SS_CENTERIMAGE, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
             Case{SS_RIGHT | SS_NOPREFIX, DT_RIGHT | DT_NOPREFIX | DT_WORDBREAK},
             Case{SS_ENDELLIPSIS, DT_WORD_ELLIPSIS | DT_END_ELLIPSIS},
             Case{SS_PATHELLIPSIS, DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS},
             Case{SS_WORDELLIPSIS, DT_WORD_ELLIPSIS | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS},
             Case{0x0C, 0},
         })
        EXPECT_EQ(StaticTextFormat(c.style), c.format) << std::hex << c.style;
}

TEST(TransparentStatic, TheSameTextIsSetOnceAndTheParentShowsThrough) {
    Panel panel(QColor(200, 30, 30));
    CTransparentStatic label(&panel);
    label.setGeometry(0, 0, 240, 30);
    label.SetTextColor(QColor(0, 0, 0));
    // Text changes are counted through DynamicPropertyChange events, so setting "Link" twice
    // counts once.
    EventCounter textChanges(&label, QEvent::DynamicPropertyChange);
    label.SetText(QStringLiteral("Link"));
    label.SetText(QStringLiteral("Link"));
    EXPECT_EQ(textChanges.count, 1);
    label.SetText(QStringLiteral("Unlink"));
    EXPECT_EQ(textChanges.count, 2);
    const QImage image = GrabControl(panel, "transparentstatic");
    // A pixel far right of the text shows the red panel, and black text pixels appear in the first
    // 60 columns.
    EXPECT_EQ(PixelAt(image, 200, 25), QColor(200, 30, 30));
    EXPECT_GT(CountNear(image, QRect(0, 0, 60, 30), QColor(0, 0, 0)), 5);
}

TEST(ButtonRadio, TextIsDrawnInItsColour) {
    CButtonRadio radio;
    // The default text colour is black.
    EXPECT_EQ(radio.palette().color(QPalette::WindowText), QColor(0, 0, 0));
    radio.SetTextColor(QColor(147, 156, 171));
    EXPECT_EQ(radio.GetTextColor(), QColor(147, 156, 171));
    EXPECT_EQ(radio.palette().color(QPalette::WindowText), QColor(147, 156, 171));
}

struct HyLinkFixture : ::testing::Test {
    HyLinkFixture() {
        // Records shell opens instead of running them. The destructor clears the static opener, so
        // it never keeps a lambda that refers to a destroyed fixture.
        CHyLink::SetShellOpener([this](const QString& target, int show) {
            opened.push_back({target, show});
        });
        link.setGeometry(0, 0, 240, 30);
        SetWindowStyle(&link, SS_NOTIFY | SS_CENTER | SS_CENTERIMAGE);
        link.SetWindowText(QStringLiteral("http://127.0.0.1/help"));
        panel.show();
        QCoreApplication::processEvents();
    }
    ~HyLinkFixture() override { CHyLink::SetShellOpener({}); }
    int Count(const QColor& colour) {
        return CountColour(GrabControl(link, "hylink"), link.rect(), colour);
    }
    Panel panel;
    CHyLink link{&panel};
    std::vector<std::pair<QString, int>> opened;
};

TEST_F(HyLinkFixture, HoverColourWhileInsideNormalColourOutside) {
    // Outside, the link draws in light grey and never in red. Moving inside turns red on, and a
    // Leave event turns it off again.
    EXPECT_EQ(Count(QColor(229, 229, 229)) > 0, true);
    EXPECT_EQ(Count(QColor(255, 0, 0)), 0);
    QTest::mouseMove(&link, QPoint(120, 15));
    EXPECT_TRUE(link.IsHovering());
    QTest::mouseMove(&link, QPoint(60, 10));
    EXPECT_TRUE(link.IsHovering());
    EXPECT_GT(Count(QColor(255, 0, 0)), 5);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&link, &leave);
    EXPECT_FALSE(link.IsHovering());
    EXPECT_EQ(Count(QColor(255, 0, 0)), 0);
    EXPECT_GT(Count(QColor(0, 0, 0)), 5);
}

TEST_F(HyLinkFixture, AClickOpensTheTextMinimised) {
    QTest::mouseMove(&link, QPoint(120, 15));
    // A click passes the link text with SW_SHOWMINIMIZED. Hovering continues and the cursor
    // becomes a bitmap cursor.
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(120, 15));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, "http://127.0.0.1/help");
    EXPECT_EQ(opened[0].second, CHyLink::SW_SHOWMINIMIZED);
    EXPECT_TRUE(link.IsHovering());
    EXPECT_EQ(link.cursor().shape(), Qt::BitmapCursor);
}

} // namespace

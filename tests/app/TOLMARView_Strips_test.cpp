// The main view's row of speaker-position strips and the output page's car picture, in both
// languages: captions, the red frame of the current output, the lit icon, and the captions that
// UpdateSpeakerCaptions refreshes.

#include "AppTestSupport.h"
#include "GrabFile.h"
#include "LinkState.h"
#include "Net_Socket.h"
#include "ParamImage.h"
#include "SpeakerType.h"
#include "TOLMARDoc.h"
#include "TOLMARView.h"
#include "ViewFixture.h"

#include <QCoreApplication>

namespace {

bool IsFrameRed(QColor c) {
    return c == COutRoute_Dlg::kFrameColor;
}

bool IsAccentBlue(QColor c) {
    return c.blue() > 200 && c.green() > 140 && c.red() < 60;
}

// Tests every pixel of the area, right and bottom edges included, and returns how many match the
// test.
int Count(const QImage& image, const QRect& area, bool (*test)(QColor)) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

class ViewStripsTest : public ViewTest {
protected:
    CTOLMARView& Start(int language) {
        g_nLanguage = language;
        LanguageName.Set(QString());
        // Removes the saved settings under the application's key, so each language starts from
        // defaults rather than from what the previous pass stored.
        CRegKey(QString(Settings::kAppKey)).Delete();
        return StartView();
    }
};

} // namespace

TEST_F(ViewStripsTest, StripRowAndCarPicturesInBothLanguages) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        CTOLMARView& view = Start(language);
        ASSERT_EQ(g_nLanguage.load(), language);
        // The suffix keeps the two languages' grabs apart under separate file names.
        const QString suffix = language == 1 ? "zh" : "en";
        // The row is grabbed in the strip area's own coordinates, which is why each strip's
        // geometry is shifted by the area's top left before sampling.
        const QImage row = view.grab(view.StripArea()).toImage();
        ASSERT_TRUE(SaveGrab(row, "strips-" + suffix + ".png"));
        for (int i = 0; i < CTOLMARView::kOutputs; ++i) {
            COutRoute_Dlg& strip = view.Strip(i);
            EXPECT_EQ(strip.SpeakerButton().GetWindowText(),
                      SpeakerTypeCaption(ChannelType(i), language))
                << i;
            // Face ids step by three per output, with output 0 one higher: output 0 gives 819,
            // output 1 gives 818+3=821, output 2 gives 824.
            EXPECT_EQ(strip.ChannelButton().CurrentFaceId(), UINT(i == 0 ? 819 : 818) + 3 * i);
            EXPECT_EQ(strip.IsSpeakerButtonSelected(), i == 0) << i;
            // Only the current output's strip is framed in red.
            const QRect place = strip.geometry().translated(-view.StripArea().topLeft());
            // Samples only the strip's top pixel row; more than 90 red pixels there counts as the
            // frame.
            EXPECT_EQ(Count(row, QRect(place.topLeft(), QSize(place.width(), 1)), IsFrameRed) > 90,
                      i == 0)
                << i;
        }
        // The car: one icon per output with a position, output 0's lit.
        COutputDlg& page = view.OutputPage();
        const QImage car = page.grab(QRect(0, 0, 230, 335)).toImage();
        ASSERT_TRUE(SaveGrab(car, "car-icons-" + suffix + ".png"));
        for (int i = 0; i < 9; ++i) {
            CBtnPng& icon = page.SpeakerIcon(ChannelType(i));
            EXPECT_TRUE(icon.isVisibleTo(&page)) << i;
            // More than 10 accent-blue pixels inside an icon's rectangle counts as lit.
            EXPECT_EQ(Count(car, icon.geometry(), IsAccentBlue) > 10, i == 0) << i;
        }
        // Drops the view so the next pass's Start builds a new one in that language.
        m_view.reset();
    }
}

TEST_F(ViewStripsTest, UpdateSpeakerCaptionsRefreshesOnlyItsRange) {
    CTOLMARView& view = Start(0);
    // Outputs 7 to 10 get types 8 to 11, but only 8 and 9 are refreshed, so strips 7 and 10 must
    // keep the captions they had when the view started.
    for (int i : {7, 8, 9, 10})
        ChannelType(i) = uint8_t(i + 1);
    view.UpdateSpeakerCaptions(8, 9);
    const char* expected[] = {"RR-Tweeter", "FR-Woofer", "FR-M && T", "NULL"};
    for (int i : {7, 8, 9, 10})
        EXPECT_EQ(view.Strip(i).SpeakerButton().GetWindowText(), QString(expected[i - 7])) << i;
}

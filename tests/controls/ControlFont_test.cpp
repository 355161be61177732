#include "AfxMessageBox.h"
#include "ControlFont.h"
#include "ControlGrab.h"
#include "FontStatic.h"
#include "ModalSeam.h"
#include "WidgetApplication.h"

namespace {

// A font the toolkit cannot make never opens a box from inside a paint: the labels draw in their
// default font and the failure is reported once, from the event loop.
TEST(ControlFont, AFontThatCannotBeMadeIsReportedOnceOutsideThePaint) {
    ScopedModalAnswerer answers([](const ModalRequest&) { return IDOK; });
    CFontStatic label;
    label.resize(120, 30);
    label.SetText(QStringLiteral("Gain"));
    label.SetFontHeight(kMaxControlFontHeight + 1);
    label.show();
    label.repaint();
    EXPECT_EQ(answers.MessageBoxCount(), 0); // not from the paint
    CFontStatic second;
    second.resize(120, 30);
    second.SetFontHeight(-(kMaxControlFontHeight + 5));
    second.show();
    for (int i = 0; i < 3; ++i) {
        label.repaint();
        second.repaint();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(answers.MessageBoxCount(), 1);
    const ModalRequest& box = answers.Requests().front();
    EXPECT_EQ(box.text, "Font could not be created!");
    EXPECT_EQ(box.helpId, kCaptionPromptEnglish);
    EXPECT_TRUE(ControlFontFailureReported());
    // The text is still drawn, in the default font.
    const QImage image = GrabControl(label, "fontstatic_fallback");
    EXPECT_GT(CountNear(image, image.rect(), QColor(0, 0, 0)), 5);
}

} // namespace

/*
 * Checks the splash window's static show, lookup and hide calls, and the caption view's buttons.
 * The fixture writes a solid 120x80 image into a temporary directory and enables the splash.
 * Tear-down hides any splash still up and disables it, so none outlives its test. The tests cover
 * when a splash appears, that at most one exists, that a timeout, a key or a mouse click ends it,
 * and that the caption buttons reach the main window as WM_COMMAND.
 */
#include "CaptionView.h"
#include "Splash.h"
#include "WidgetApplication.h"
#include "WindowRecorder.h"

#include <QAbstractButton>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(QColor(41, 44, 51));
        // The saved file is the bitmap each test shows; its colour is sampled back at the window's
        // centre below.
        ASSERT_TRUE(image.save(Bitmap()));
        CSplashWnd::EnableSplashScreen(true);
    }
    void TearDown() override {
        CSplashWnd::HideSplashScreen();
        CSplashWnd::EnableSplashScreen(false);
    }
    QString Bitmap() const { return m_dir.filePath("splash.png"); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SplashTest, ShowsOnlyWhenEnabledWithABitmapAndOnlyOnce) {
    CSplashWnd::EnableSplashScreen(false);
    EXPECT_FALSE(CSplashWnd::ShowSplashScreen(1000, Bitmap()));
    CSplashWnd::EnableSplashScreen(true);
    // Being enabled is not enough: an empty path and a file that does not exist are refused too.
    EXPECT_FALSE(CSplashWnd::ShowSplashScreen(1000, QString()));
    EXPECT_FALSE(CSplashWnd::ShowSplashScreen(1000, m_dir.filePath("missing.bmp")));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);

    ASSERT_TRUE(CSplashWnd::ShowSplashScreen(10000, Bitmap()));
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(120, 80));
    EXPECT_EQ(splash->grab().toImage().pixelColor(60, 40), QColor(41, 44, 51));
    EXPECT_FALSE(CSplashWnd::ShowSplashScreen(10000, Bitmap())) << "one splash at most";
    EXPECT_EQ(CSplashWnd::Current(), splash);
}

TEST_F(SplashTest, TheTimeOutAKeyOrAMouseButtonEndsIt) {
    QWidget other;
    other.show();
    const std::function<void()> enders[] = {
        [] { QTRY_COMPARE_WITH_TIMEOUT(CSplashWnd::Current(), nullptr, 3000); },
        [&] { QTest::keyClick(&other, Qt::Key_A); },
        [&] { QTest::mouseClick(&other, Qt::RightButton); },
    };
    for (const auto& end : enders) {
        // Only the first ender, the timeout, gets a 30 ms splash; the others get 10 s, so only
        // their key or click can end it in time.
        ASSERT_TRUE(CSplashWnd::ShowSplashScreen(&end == &enders[0] ? 30 : 10000, Bitmap()));
        // Current() is cleared at once, while the widget itself is deleted later; the guarded
        // pointer turns null only then.
        QPointer<CSplashWnd> splash = CSplashWnd::Current();
        end();
        EXPECT_EQ(CSplashWnd::Current(), nullptr);
        QTRY_VERIFY(splash.isNull()); // it deletes itself
    }
}

TEST(CaptionView, ItsButtonsSendTheViewCommandsToTheMainWindow) {
    WindowRecorder mainWindow;
    CCaptionView view(&mainWindow);
    mainWindow.show();
    for (int id : {CCaptionView::IDC_FIRST, CCaptionView::IDC_SECOND})
        QTest::mouseClick(static_cast<QAbstractButton*>(GetDlgItem(&view, id)), Qt::LeftButton);
    const auto commands = mainWindow.Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(LOWORD(commands[0].wParam), 8000u);
    EXPECT_EQ(LOWORD(commands[1].wParam), 8001u);
}

// The main window as it shows after start-up, in both languages.
#include "AppStartFixture.h"
#include "Settings.h"
#include "Texts.h"

#include <QCoreApplication>
#include <QDir>

TEST_F(AppStartTest, MainWindowPicturesInBothLanguages) {
    const struct {
        QLocale locale;
        const char* file;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "main-window-en.png"},
        {QLocale(QLocale::Chinese, QLocale::China), "main-window-zh.png"},
    };
    for (const auto& c : cases) {
        // A fresh store each time, once the previous program has ended and stored its language:
        // a stored language wins over the locale.
        if (m_app) m_app->ExitInstance();
        m_app.reset();
        CRegKey(QString(Settings::kAppKey)).Delete();
        LanguageName.Set(QString()); // as in a process that starts afresh
        CTOLMARApp& app = StartApp(c.locale);
        CMainFrame* frame = app.GetMainWnd();
        ASSERT_NE(frame, nullptr);
        const QImage image = frame->grab().toImage();
        ASSERT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(c.file)));
        EXPECT_EQ(image.size(), QSize(1283, 732));
        // The view fills the window, edge to edge, in the dark panel family.
        for (QPoint p : {QPoint(2, 2), QPoint(640, 366), QPoint(1280, 729)})
            EXPECT_LT(image.pixelColor(p).lightness(), 100) << p.x() << "," << p.y();
    }
}

#pragma once

// Start-up of the application inside the test program: a fresh registry and applications folder
// in a temporary folder, the application object with an injected locale and command line, and the
// program-wide values that start-up sets put back afterwards.

#include "AfxMessageBox.h"
#include "ChildFrm.h"
#include "LinkState.h"
#include "MainFrm.h"
#include "Net_Socket.h"
#include "Registry.h"
#include "TOLMAR.h"
#include "TOLMARView.h"
#include "WidgetApplication.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <memory>

class AppStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        Registry::SetStorageFile(m_dir.filePath("registry.ini"));
        m_savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(DataHome()));
        m_savedHandler = CurrentMessageBoxHandler();
        // The first connection watches the WiFi device: here it is on this machine.
        qputenv(kDeviceAddressVariable, "127.0.0.1:9");
    }
    void TearDown() override {
        if (m_app) m_app->ExitInstance();
        m_app.reset();
        SetMessageBoxHandler(m_savedHandler);
        qputenv("XDG_DATA_HOME", m_savedDataHome);
        Registry::SetStorageFile(QString());
        g_nLanguage = 0;
        qunsetenv(kDeviceAddressVariable);
        ResetDeviceAddress();
    }

    // A new application object with the given command line and system locale.
    CTOLMARApp& MakeApp(const QString& commandLine = QString(),
                        const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates)) {
        if (m_app) m_app->ExitInstance();
        m_app.reset();
        m_app = std::make_unique<CTOLMARApp>();
        m_app->m_lpCmdLine = commandLine;
        m_app->m_systemLocale = locale;
        return *m_app;
    }
    // A started application; fails the test when start-up fails.
    CTOLMARApp& StartApp(const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates)) {
        CTOLMARApp& app = MakeApp(QString(), locale);
        EXPECT_TRUE(app.InitInstance());
        return app;
    }

    QString DataHome() const { return m_dir.filePath("data"); }
    QString DesktopEntryFile() const {
        return QDir(DataHome())
            .filePath(
                QStringLiteral("applications/%1.desktop").arg(QLatin1String(kDesktopEntryId)));
    }

    // The top-level windows that show.
    static QWidgetList VisibleWindows() {
        QWidgetList shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) shown << w;
        return shown;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CTOLMARApp> m_app;

private:
    QByteArray m_savedDataHome;
    MessageBoxHandler m_savedHandler;
};

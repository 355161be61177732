#pragma once

// Shared set-up of the application tests: the widget test application (WidgetApplication.h) and
// a registry in a temporary folder.

#include "LinkState.h"
#include "Registry.h"
#include "Settings.h"
#include "Texts.h"
#include "WidgetApplication.h"

#include <QDir>
#include <QTemporaryDir>

// A fresh registry and the program-wide settings values as at start.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        Registry::SetStorageFile(m_dir.filePath("registry.ini"));
        ResetGlobals();
    }
    void TearDown() override {
        Registry::SetStorageFile(QString());
        ResetGlobals();
    }
    static void ResetGlobals() {
        UpdateFilePath.Set(QString());
        LanguageName.Set(QString());
        g_nLanguage.store(0);
        g_nLineSetting = Settings::kDefaultLineSetting;
    }
    // A folder that exists for the test's lifetime.
    QString MakeFolder(const QString& name) const {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
        return path;
    }
    static CRegKey Key(QLatin1String subkey) { return CRegKey(Settings::KeyPath(subkey)); }
    static QString Value(QLatin1String subkey, const QString& name) {
        return Key(subkey).QueryString(name).value_or(QStringLiteral("<missing>"));
    }

    QTemporaryDir m_dir;
};

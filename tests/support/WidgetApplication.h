#pragma once

// Include in every widget test source: the test program then runs inside one QApplication on the
// offscreen platform (registered once, however many sources include this).
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace test_support {

class WidgetApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Nothing a test does reaches the user's own settings (the program's registry file, the
        // file dialogs' history): unless the run names one, the configuration folder is a fresh
        // temporary one.
        if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")) {
            m_config.emplace();
            if (m_config->isValid())
                qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
        }
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    char m_name[11] = "widgettest";
    char* m_argv[2] = {m_name, nullptr};
    int m_argc = 1;
    std::optional<QTemporaryDir> m_config;
    std::unique_ptr<QApplication> m_app;
};

// GoogleTest owns the environment.
inline ::testing::Environment* const kWidgetApplication =
    ::testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

} // namespace test_support

#pragma once

// Include in every widget test source: the test program then runs inside one QApplication on the
// offscreen platform (registered once, however many sources include this).
#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace test_support {

class WidgetApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    char m_name[11] = "widgettest";
    char* m_argv[2] = {m_name, nullptr};
    int m_argc = 1;
    std::unique_ptr<QApplication> m_app;
};

// GoogleTest owns the environment.
inline ::testing::Environment* const kWidgetApplication =
    ::testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

} // namespace test_support

// Every page test runs inside one QApplication on the offscreen platform: the widgets, their
// fonts and their grabs need it.
#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

class WidgetApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    char m_name[12] = "pages_tests";
    char* m_argv[2] = {m_name, nullptr};
    int m_argc = 1;
    std::unique_ptr<QApplication> m_app;
};

// GoogleTest owns the environment.
[[maybe_unused]] ::testing::Environment* const kWidgetEnvironment =
    ::testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

} // namespace

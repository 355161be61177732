#include "DeviceMonitor.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
int argc = 1;
char arg0[] = "platform_tests";
char* argv[] = {arg0, nullptr};
} // namespace

// No device comes or goes here: the monitor must start, idle in the event loop and stop cleanly,
// as often as asked.
TEST(DeviceMonitor, StartsIdlesAndStops) {
    QCoreApplication app(argc, argv);
    int changes = 0;
    DeviceMonitor monitor([&](DeviceMonitor::Change, const QString&) { ++changes; });
    EXPECT_FALSE(monitor.IsRunning());
    const bool started = monitor.Start();
    EXPECT_EQ(monitor.IsRunning(), started);
    EXPECT_EQ(monitor.Start(), started);
    QCoreApplication::processEvents();
    monitor.Stop();
    EXPECT_FALSE(monitor.IsRunning());
    monitor.Stop();
    EXPECT_EQ(monitor.Start(), started);
    EXPECT_EQ(changes, 0);
}

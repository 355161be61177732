/*
 * Checks that HidApiPort fails without throwing when no matching device is present. Enumerate
 * returns an empty list, Open returns false and the port stays closed, and Write and Read on the
 * closed port report failure.
 */
#include "HidPort.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// The machine the tests run on has no device attached: every operation must fail cleanly.
TEST(HidApiPort, WithoutADeviceEverythingFailsCleanly) {
    HidApiPort port;
    EXPECT_TRUE(port.Enumerate({0x0483, 0x5750, 0x0200}).isEmpty());
    EXPECT_TRUE(port.Enumerate({0xFFFF, 0xFFFF, 0xFFFF}).isEmpty());

    for (const char* path : {"", "/dev/hidraw-none", "/dev/null/x"}) {
        EXPECT_FALSE(port.Open(path)) << path;
        EXPECT_FALSE(port.IsOpen());
    }
    HidReport report{};
    report[1] = 0x78;
    EXPECT_FALSE(port.Write(report));
    CEvent cancel(true);
    EXPECT_EQ(port.Read(report, 10ms, nullptr), HidPort::ReadStatus::Error);
    // A set cancel event does not turn the result into a cancel: reading a closed port reports
    // Error whether or not a cancel event is passed.
    EXPECT_EQ(port.Read(report, 10ms, &cancel), HidPort::ReadStatus::Error);
    port.Close();
    // Close on a port that never opened leaves it closed.
    EXPECT_FALSE(port.IsOpen());
}

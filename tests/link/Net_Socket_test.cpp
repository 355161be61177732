/*
 * Tests the device address: the default host and port, parsing of a dotted IPv4 host with an
 * optional port, and the override taken from an environment variable. The cases show that
 * surrounding spaces are trimmed and a missing port becomes 8899. They also show that ports
 * outside 1 to 65535, signs, trailing text, host names, short or out-of-range dotted forms and
 * empty text are all refused. The fixture unsets the variable and resets the address after each
 * test, so later tests start from the defaults.
 */
#include "Net_Socket.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Restores the address, the port and the environment variable after each test.
class DeviceAddressTest : public ::testing::Test {
protected:
    void TearDown() override {
        ::unsetenv(kDeviceAddressVariable);
        ResetDeviceAddress();
    }
};

} // namespace

TEST_F(DeviceAddressTest, StartsAtTheModuleFactoryAddress) {
    EXPECT_EQ(g_strDeviceIp.Get(), QStringLiteral("10.10.100.254"));
    EXPECT_EQ(g_nDevicePort, 8899);
}

TEST_F(DeviceAddressTest, ParsesHostAndOptionalPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"127.0.0.1:8899", true, "127.0.0.1", 8899},
        {" 127.0.0.2:40000 ", true, "127.0.0.2", 40000},
        {"127.0.0.1", true, "127.0.0.1", 8899},
        {"127.0.0.1:65535", true, "127.0.0.1", 65535},
        {"127.0.0.1:0", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {"127.0.0.1:+80", false, "", 0},
        {"127.0.0.1:80x", false, "", 0},
        {"localhost:8899", false, "", 0},
        {"127.1:8899", false, "", 0},
        {"127.0.0.256:8899", false, "", 0},
        {"127.0.0.-1", false, "", 0},
        {"", false, "", 0},
    };
    for (const Case& c : cases) {
        const auto endpoint = ParseDeviceAddress(QString::fromLatin1(c.text));
        ASSERT_EQ(endpoint.has_value(), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(endpoint->host, QLatin1String(c.host)) << c.text;
        EXPECT_EQ(endpoint->port, c.port) << c.text;
    }
}

TEST_F(DeviceAddressTest, TheEnvironmentOverridesBothAndABadValueChangesNothing) {
    EXPECT_TRUE(ApplyDeviceAddressOverride()); // not set: nothing to do
    EXPECT_EQ(g_strDeviceIp.Get(), QStringLiteral("10.10.100.254"));

    ::setenv(kDeviceAddressVariable, "127.0.0.1:18899", 1);
    EXPECT_TRUE(ApplyDeviceAddressOverride());
    EXPECT_EQ(g_strDeviceIp.Get(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(g_nDevicePort, 18899);

    ::setenv(kDeviceAddressVariable, "device.local:1", 1);
    // A value with a host name is refused and leaves the earlier override fully in place.
    EXPECT_FALSE(ApplyDeviceAddressOverride());
    EXPECT_EQ(g_strDeviceIp.Get(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(g_nDevicePort, 18899);

    // Back to the defaults keeps a run that was pointed elsewhere where it was pointed.
    ::setenv(kDeviceAddressVariable, "127.0.0.3", 1);
    g_nDevicePort = 1;
    // The reset reapplies the variable, so the host comes from it. The port falls back to 8899
    // because the value names none, not to the 1 set just before.
    ResetDeviceAddress();
    EXPECT_EQ(g_strDeviceIp.Get(), QStringLiteral("127.0.0.3"));
    EXPECT_EQ(g_nDevicePort, 8899);
}

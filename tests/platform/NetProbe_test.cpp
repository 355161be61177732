#include "NetProbe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(NetProbe, OctetRuleComparesOnlyFullMaskOctets) {
    struct Case {
        const char* adapter;
        const char* mask;
        const char* device;
        bool onSubnet;
    };
    const Case cases[] = {
        {"192.168.1.5", "255.255.255.0", "192.168.1.254", true},
        {"192.168.1.5", "255.255.255.0", "192.168.2.254", false},
        {"192.168.1.5", "255.255.254.0", "192.168.0.9", true}, // third octet not compared
        {"192.168.1.5", "255.255.254.0", "192.169.1.5", false},
        {"10.10.100.2", "255.0.255.0", "10.99.100.7", true}, // odd masks: octet by octet
        {"10.10.100.2", "255.0.0.0", "11.10.100.2", false},
        {"192.168.1.5", "0.0.0.0", "192.168.1.5", false},     // nothing compared
        {"192.168.1.5", "254.0.0.0", "192.168.1.5", false},   // no octet of 255
        {"192.168.1.5", "255.255.255.0", "192.168.1", false}, // not an address
        {"192.168.1.5", "255.255.255.0", "", false},
        {"", "255.255.255.0", "192.168.1.5", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdapterOnSubnet(c.adapter, c.mask, c.device), c.onSubnet)
            << c.adapter << " " << c.mask << " " << c.device;
}

TEST(NetProbe, LoopbackAdapterIsListedAndMatchesOnlyLoopbackDevices) {
    const auto adapters = LocalIpv4Adapters();
    const auto lo = std::find_if(adapters.begin(), adapters.end(),
                                 [](const AdapterAddress& a) { return a.address == "127.0.0.1"; });
    ASSERT_NE(lo, adapters.end());
    EXPECT_EQ(lo->mask, "255.0.0.0");
    for (const AdapterAddress& a : adapters) // one entry per adapter
        EXPECT_EQ(std::count_if(adapters.begin(), adapters.end(),
                                [&](const AdapterAddress& b) { return b.name == a.name; }),
                  1);
    EXPECT_TRUE(IsAdapterOnDeviceSubnet("127.0.0.1"));
    // Every mask with an octet of 255 starts with one, and no adapter address starts with 0.
    EXPECT_FALSE(IsAdapterOnDeviceSubnet("0.0.0.1"));
    EXPECT_FALSE(IsAdapterOnDeviceSubnet("no address"));
}

TEST(NetProbe, PingsLoopbackAndRefusesAnythingButAnAddress) {
    EXPECT_TRUE(PingHost("127.0.0.1"));
    for (const char* bad : {"", "-f", "127.0.0.1 -f", "localhost", "127.0.0.1;true"})
        EXPECT_FALSE(PingHost(bad)) << bad;
}

// The result follows ping's exit status and its time; stand-in ping programs put first on PATH
// show it without any network traffic.
TEST(NetProbe, PingResultIsTheExitStatusWithinTheTimeOut) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct PathGuard {
        QByteArray old = qgetenv("PATH");
        ~PathGuard() { qputenv("PATH", old); }
    } path;
    qputenv("PATH", dir.path().toLocal8Bit() + ":" + path.old);
    struct Case {
        const char* script;
        bool answered;
    };
    const Case cases[] = {
        {"exit 0", true},
        {"exit 1", false},
        {"exec sleep 10", false},
        {"kill -9 $$", false},
    };
    auto standIn = [&](const char* script) {
        QFile ping(QDir(dir.path()).filePath("ping"));
        ASSERT_TRUE(ping.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ping.write(QByteArray("#!/bin/sh\n") + script + "\n");
        ping.close();
        ping.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    for (const Case& c : cases) {
        standIn(c.script);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(PingHost("127.0.0.1", 300ms), c.answered) << c.script;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms) << c.script;
    }

    // A set cancel event ends a ping that would run on, as a ping without answer.
    standIn("exec sleep 10");
    const CEvent cancel(true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(PingHost("127.0.0.1", 5000ms, &cancel));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms); // not the 5 s
}

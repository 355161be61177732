#include "PtyDevice.h"
#include "SerialPort.h"

#include <gtest/gtest.h>

// The serial port list: the records the system scan gives are finished (names and descriptions
// filled in, busy ports dropped on request) and shown as list entries.

namespace {

class SerialPortListTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureCoreApplication(); }
    void TearDown() override { SetSerialPortScanner({}); }

    static QList<SerialPortInfo> Scan(bool dropBusy) {
        QList<SerialPortInfo> ports{SerialPortInfo{"stale", "stale", "stale", 0, "stale"}};
        EnumSerialPorts(ports, dropBusy);
        return ports;
    }
};

TEST_F(SerialPortListTest, NoPortGivesTheSingleEntryNull) {
    SetSerialPortScanner([] { return QList<SerialPortInfo>{}; });
    const QList<SerialPortInfo> ports = Scan(false);
    EXPECT_TRUE(ports.isEmpty());
    EXPECT_EQ(SerialPortListEntries(ports), QStringList{"NULL"});
}

TEST_F(SerialPortListTest, RecordsGetNamesAndDescriptions) {
    struct Case {
        const char* portName;
        const char* friendlyName;
        const char* description;
        const char* expectFriendly;
        const char* expectDescription;
    };
    const Case cases[] = {
        {"ttyUSB0", "", "", "ttyUSB0", "ttyUSB0"},
        {"COM7", "USB Serial Port (COM7)", "", "USB Serial Port (COM7)", "USB Serial Port"},
        {"COM7", "USB Serial Port (COM7)", "FTDI", "USB Serial Port (COM7)", "FTDI"},
        {"COM1", "(COM1)", "", "(COM1)", "(COM1)"},                // nothing before " ("
        {"COM2", "A (B) C", "", "A (B) C", "A (B) C"},             // ")" not at the end
        {"COM3", "A (B)(C)", "", "A (B)(C)", "A (B)(C)"},          // first ")" not at the end
        {"COM4", "Modem (COM4", "", "Modem (COM4", "Modem (COM4"}, // no ")"
    };
    QList<SerialPortInfo> raw;
    for (const Case& c : cases)
        raw.append({"/dev/x", c.portName, c.friendlyName, 0, c.description});
    SetSerialPortScanner([raw] { return raw; });
    const QList<SerialPortInfo> ports = Scan(false);
    ASSERT_EQ(ports.size(), std::ssize(cases));
    for (qsizetype i = 0; i < ports.size(); ++i) {
        SCOPED_TRACE(cases[i].friendlyName);
        EXPECT_EQ(ports[i].strFriendlyName, cases[i].expectFriendly);
        EXPECT_EQ(ports[i].strPortDesc, cases[i].expectDescription);
    }
    EXPECT_EQ(SerialPortListEntries(ports).size(), std::ssize(cases));
}

// Ports that cannot be opened are dropped only on request; the others keep their order.
TEST_F(SerialPortListTest, DropBusyKeepsOnlyPortsThatOpen) {
    PtyPair first, second;
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    const QList<SerialPortInfo> raw{
        {first.SlavePath(), "a", "", 1, ""},
        {"/dev/no-such-serial-port", "gone", "", 0, ""},
        {second.SlavePath(), "b", "", 0, ""},
    };
    SetSerialPortScanner([raw] { return raw; });
    EXPECT_EQ(Scan(false).size(), 3);
    const QList<SerialPortInfo> open = Scan(true);
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open[0].strPortName, "a");
    EXPECT_EQ(open[0].bUsbDevice, 1);
    EXPECT_EQ(open[1].strPortName, "b");
    EXPECT_EQ(SerialPortListEntries(open), (QStringList{"a", "b"}));
}

// The system's own ports come with a path and a name to show.
TEST_F(SerialPortListTest, SystemPortsHaveAPathAndAName) {
    QList<SerialPortInfo> ports;
    EnumSerialPorts(ports, false);
    for (const SerialPortInfo& port : ports) {
        EXPECT_FALSE(port.strDevPath.isEmpty());
        EXPECT_FALSE(port.strFriendlyName.isEmpty());
        EXPECT_FALSE(port.strPortDesc.isEmpty());
    }
}

} // namespace

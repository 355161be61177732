/*
 * Tests how USB devices are discovered, claimed and released, using a fake HID bus and a registry
 * kept in a temporary file. Each Copy stands for one running program with its own port, link and
 * discovery object, and all copies share one bus and one registry key. A copy claims a device by
 * writing the device path as a value name under that key, and other copies treat any path listed
 * there as taken. The tests drive enumeration, free-device collection, open, close, forget and
 * reopen, and check the paths each copy ends up with.
 */
#include "UsbDiscovery.h"

#include "CommThread.h"
#include "DevsimHidPort.h"
#include "FakeHidBus.h"
#include "LinkGlobals.h"
#include "Registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One running copy of the program: its own port, link and discovery.
struct Copy {
    // Members are built in declaration order, so parser, socket and port exist before the link
    // takes references to them, and the link exists before discovery takes it.
    explicit Copy(FakeHidBus& bus) : port(bus), link(parser, socket, port), usb(link) {}
    CKTVCommand parser;
    CNet_Socket socket;
    FakeHidPort port;
    CCommLink link;
    CUsbDiscovery usb;
};

// Used as a device whose release differs from kUsbDeviceId: enumeration leaves it out, but the
// reopen at the remembered path still accepts it.
constexpr HidDeviceId kOtherRelease{0x0483, 0x5750, 0x0201};

class UsbDiscoveryTest : public ::testing::Test {
protected:
    // Each test gets a fresh registry file, so held paths never carry over between tests.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        Registry::SetStorageFile(m_dir.filePath("registry.ini"));
        ResetLinkGlobals();
        g_nLinkType = kLinkNone;
        g_bLinkOpen = 0;
    }
    void TearDown() override {
        g_nLinkType = kLinkNone;
        g_bLinkOpen = 0;
        Registry::SetStorageFile(QString());
    }
    void AddDevice(const QString& path, HidDeviceId id = kUsbDeviceId) {
        bus.devices.push_back({path, id});
    }
    // Every value name under the USB key is a device path that some copy holds.
    static QStringList Held() { return CRegKey(kUsbRegistryKey).ValueNames(); }

    QTemporaryDir m_dir;
    FakeHidBus bus;
};

TEST_F(UsbDiscoveryTest, OnlyDevicesOfTheFullIdentityAreListedInOrder) {
    AddDevice("/dev/hidraw3");
    AddDevice("/dev/hidraw1", kOtherRelease);
    AddDevice("/dev/hidraw0");
    AddDevice("/dev/hidraw5", {0x0483, 0x5751, 0x0200});
    Copy copy(bus);
    EXPECT_EQ(copy.usb.EnumerateHidDevices(), 1);
    EXPECT_EQ(copy.usb.UsbPaths(), QStringList({"/dev/hidraw3", "/dev/hidraw0"}));
    EXPECT_TRUE(copy.usb.IsProgramDevice("/dev/hidraw0"));
    EXPECT_FALSE(copy.usb.IsProgramDevice("/dev/hidraw1"));
}

TEST_F(UsbDiscoveryTest, TwoCopiesNeverOpenOneDevice) {
    AddDevice("/dev/hidraw2");
    Copy first(bus);
    Copy second(bus);
    first.usb.EnsureUsbRegistryKey();
    ASSERT_EQ(first.usb.FindAndOpenUsbDevice(), 1);
    EXPECT_EQ(g_nLinkType.load(), kLinkUsb);
    EXPECT_EQ(g_bLinkOpen.load(), 1);
    EXPECT_EQ(Held(), QStringList{"/dev/hidraw2"}); // the path is stored with its slashes

    // Cleared so that the second copy's refusal can only come from the held registry value, not
    // from the link type set by the first open.
    g_nLinkType = kLinkNone;
    EXPECT_EQ(second.usb.IsUsbDeviceFree("/dev/hidraw2"), 0);
    EXPECT_EQ(second.usb.FindAndOpenUsbDevice(), 0);
    EXPECT_TRUE(second.usb.UsbPath().isEmpty());
    EXPECT_TRUE(second.usb.CollectFreeUsbDevices().isEmpty());
    EXPECT_EQ(g_nLinkType.load(), kLinkNone);

    // The first copy lets go: the second may take it.
    first.usb.CloseUsbDevice();
    // ForgetUsbDevice removes the held value, so the second copy then finds the path free.
    first.usb.ForgetUsbDevice();
    EXPECT_EQ(second.usb.FindAndOpenUsbDevice(), 1);
    EXPECT_EQ(second.port.OpenPath(), "/dev/hidraw2");
}

TEST_F(UsbDiscoveryTest, FreeDevicesAreOfferedInEnumerationOrder) {
    AddDevice("/dev/hidraw4");
    AddDevice("/dev/hidraw1");
    AddDevice("/dev/hidraw7");
    AddDevice("/dev/hidraw9", kOtherRelease);
    Copy holder(bus);
    Copy copy(bus);
    ASSERT_EQ(holder.usb.OpenUsbDevice("/dev/hidraw1"), 1);
    EXPECT_EQ(copy.usb.CollectFreeUsbDevices(), QStringList({"/dev/hidraw4", "/dev/hidraw7"}));
    EXPECT_EQ(copy.usb.FreeUsbPaths(), QStringList({"/dev/hidraw4", "/dev/hidraw7"}));
}

TEST_F(UsbDiscoveryTest, ADeviceThatCannotBeOpenedGivesWayToTheNextFreeOne) {
    AddDevice("/dev/hidraw1");
    AddDevice("/dev/hidraw2");
    // The fake port's open fails for this path, so discovery moves on to the next device and
    // records only the one it actually opened.
    bus.devices[0].open = true; // another program holds it, without a registry value
    Copy copy(bus);
    ASSERT_EQ(copy.usb.FindAndOpenUsbDevice(), 1);
    EXPECT_EQ(copy.usb.UsbPath(), "/dev/hidraw2");
    EXPECT_EQ(Held(), QStringList{"/dev/hidraw2"});
}

TEST_F(UsbDiscoveryTest, HeldListOfEndedCopiesStaysUntilNoDeviceIsPresent) {
    AddDevice("/dev/hidraw1");
    // A copy that ended without removing its value.
    CRegKey(kUsbRegistryKey).SetString("/dev/hidraw1", "0");
    Copy copy(bus);
    // The stale value "0" marks the only device as held, so nothing can be opened.
    EXPECT_EQ(copy.usb.FindAndOpenUsbDevice(), 0);

    bus.devices.clear(); // unplugged: an enumeration with nothing present clears the list
    // Set beforehand so the test shows that an enumeration with no device present clears this flag
    // as well as the held list.
    g_bLinkOpen = 1;
    EXPECT_EQ(copy.usb.EnumerateHidDevices(), 0);
    EXPECT_TRUE(Held().isEmpty());
    EXPECT_EQ(g_bLinkOpen.load(), 0);

    AddDevice("/dev/hidraw1");
    EXPECT_EQ(copy.usb.FindAndOpenUsbDevice(), 1);
}

TEST_F(UsbDiscoveryTest, ARememberedPathIsReusedOnlyWhileItStillNamesOurDevice) {
    AddDevice("/dev/hidraw1");
    Copy copy(bus);
    // Left over from an earlier session: the node now belongs to another HID device.
    copy.usb.SetUsbPath("/dev/hidraw0");
    // The remembered path now carries a foreign identity, so discovery skips it and opens the
    // matching device at hidraw1.
    AddDevice("/dev/hidraw0", {0x046d, 0xc52b, 0x1200});
    ASSERT_EQ(copy.usb.FindAndOpenUsbDevice(), 1);
    EXPECT_EQ(copy.port.OpenPath(), "/dev/hidraw1");

    // The reopen after a restart into the boot loader: same vendor and product, another release,
    // still found at the remembered path.
    copy.usb.CloseUsbDevice();
    copy.usb.ForgetUsbDevice();
    // Only the release changes, which the enumeration in the first test would reject but the
    // reopen accepts.
    bus.devices[0].id = kOtherRelease;
    EXPECT_EQ(copy.usb.ReopenUsbDevice(), 1);
    EXPECT_EQ(copy.port.OpenPath(), "/dev/hidraw1");
}

TEST_F(UsbDiscoveryTest, TheEmulatorIsFoundAndOpened) {
    // The emulator's HID port stands in for the fake bus and reports the fixed path
    // DevsimHidPort::kPath.
    devsim::Device device;
    devsim::DevsimHidPort port(device);
    CKTVCommand parser;
    CNet_Socket socket;
    CCommLink link(parser, socket, port);
    CUsbDiscovery usb(link);
    ASSERT_EQ(usb.FindAndOpenUsbDevice(), 1);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(usb.UsbPath(), devsim::DevsimHidPort::kPath);
    usb.CloseUsbDevice();
    EXPECT_FALSE(port.IsOpen());
}

} // namespace

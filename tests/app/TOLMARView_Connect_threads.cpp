#include "ViewLinkFixture.h"

#include "AfxMessageBox.h"
#include "ComBoxBtn.h"
#include "DataDefine.h"
#include "DisplayDlg.h"
#include "FactoryData.h"
#include "FakeHidBus.h"
#include "FirmwareTransfer.h"
#include "LockDataDlg.h"
#include "Ping_Net_Thread.h"
#include "PopupMenu.h"
#include "PtyPair.h"
#include "Registry.h"
#include "Show_Link.h"
#include "UpdateLink.h"
#include "UsbDiscovery.h"
#include "WaitUntil.h"
#include "XPButton.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <functional>

// The view's connection paths against the device emulator: the first connection over the
// in-process HID port, the version check, device removal and arrival, link loss, and the network
// connection the reachability watch starts.

namespace {

using namespace std::chrono_literals;

class ViewConnectTest : public ViewLinkTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        Registry::SetStorageFile(m_dir.filePath("registry.ini"));
        m_saved = CurrentMessageBoxHandler();
        SetMessageBoxHandler([this](const QString& text, UINT, int code) {
            std::lock_guard lock(m_boxLock);
            boxes.push_back({text, code});
            return boxAnswer.load();
        });
        ViewLinkTest::SetUp();
        // No test pings anything: the network checks answer as the test says.
        view->GetNetSocket().SetProbes({[this](const QString&) { return onSubnet.load(); },
                                        [this](const QString&, std::chrono::milliseconds,
                                               const CEvent*) { return onSubnet.load(); }});
        view->EnsureUsbRegistryKey();
        // The device holds sound data, as one fresh from the factory does.
        devsim::HoldDefaultData(device);
    }
    void TearDown() override {
        view->GetReachabilityWatch().StopPolling(0);
        ViewLinkTest::TearDown();
        SetMessageBoxHandler(m_saved);
        Registry::SetStorageFile(QString());
    }

    devsim::DevsimHidPort& Hid() {
        return dynamic_cast<devsim::DevsimHidPort&>(view->GetHidPort());
    }
    // Hands each message the link posted to the view once, as the view's own queue would, until
    // the condition holds.
    template <typename Condition>
    bool Pump(Condition condition, std::chrono::milliseconds t = 10s) {
        return WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                const auto messages = recorder.Messages();
                for (; handed < messages.size(); ++handed)
                    view->OnMessage(messages[handed].msg, messages[handed].wParam,
                                    messages[handed].lParam);
                return condition();
            },
            t);
    }
    // Forgets the link's messages so far.
    void ClearMessages() {
        recorder.Clear();
        handed = 0;
    }
    std::vector<std::pair<QString, int>> Boxes() {
        std::lock_guard lock(m_boxLock);
        return boxes;
    }
    static QString Version() {
        ModelGuard guard(ModelLock());
        return QString::fromLatin1(reinterpret_cast<const char*>(g_byDeviceVersion), 11);
    }

    std::atomic<bool> onSubnet{false};
    std::atomic<int> boxAnswer{IDOK};
    size_t handed = 0; // the recorded messages Pump has handed to the view
    std::mutex m_boxLock;
    std::vector<std::pair<QString, int>> boxes;

private:
    QTemporaryDir m_dir;
    MessageBoxHandler m_saved;
};

TEST_F(ViewConnectTest, TheFirstConnectionReadsTheDeviceAndSwitchesAutoSendOn) {
    view->SetTimer(CTOLMARView::kFirstConnectTimer, CTOLMARView::kFirstConnectMs);
    // Timer 1024 posts 1180 to the view itself; the link's messages go to the recorder.
    ASSERT_TRUE(Pump([&] { return recorder.Count(kMsgSlotRead) >= 1 && g_bTransfer == 0; }));
    EXPECT_EQ(view->IsConnected(), 1);
    EXPECT_EQ(g_nLinkType.load(), kLinkUsb);
    EXPECT_EQ(g_bAutoSend.load(), 1);
    EXPECT_EQ(view->GetLinkIndicator(), 1);
    EXPECT_EQ(Version(), QStringLiteral("WNUS-BV1.00"));
    EXPECT_EQ(CRegKey(kUsbRegistryKey).ValueNames(),
              QStringList{devsim::DevsimHidPort::kPath}); // held by this copy
    EXPECT_TRUE(view->GetReachabilityWatch().IsTimerRunning());
    EXPECT_TRUE(Boxes().empty());
    {
        // The view's data are the device's.
        const auto working = device.State().working;
        ModelGuard guard(ModelLock());
        const int from = RecordBase(kClassMusic, 0);
        const int to = RecordBase(kClassOutput, kOutCount - 1) + kOutSize;
        EXPECT_TRUE(std::equal(g_byCurImage + from, g_byCurImage + to, working.begin() + from));
    }
    // An edit now reaches the device.
    constexpr int kOutput = 2, kGeneralUnit = 31, kGain = 345;
    const int unit = UnitOffset(kClassOutput, kOutput, kGeneralUnit);
    doc->GetData().GetOutData(kOutput)->SetGain(kGain);
    EXPECT_TRUE(WaitUntil([&] { return ReadWord(&device.State().working[unit + 2]) == kGain; }));

    // The connect button disconnects.
    view->OnMessage(WM_COMMAND, CTOLMARView::kCmdConnect, 0);
    EXPECT_EQ(view->IsConnected(), 0);
    EXPECT_EQ(g_nLinkType.load(), kLinkNone);
    EXPECT_EQ(g_bAutoSend.load(), 0);
    EXPECT_FALSE(Hid().IsOpen());
    EXPECT_TRUE(CRegKey(kUsbRegistryKey).ValueNames().isEmpty());
}

TEST_F(ViewConnectTest, AFreshEmulatorOverTheNetworkAsksNothingAndKeepsEdits) {
    // The device over loopback TCP, as the run script's emulator is reached.
    Hid().Unplug();
    view->GetNetSocket().SetReachable(1);
    onSubnet = true;
    constexpr int kOutput = 3, kBand = 5, kGainIndex = 150;
    const auto connect = [&] {
        ClearMessages(); // the link's messages of this connection only
        view->OnMessage(WM_COMMAND, CTOLMARView::kCmdConnect, 0);
        return Pump([&] { return recorder.Count(kMsgSlotRead) >= 1 && g_bTransfer == 0; });
    };
    const auto disconnect = [&] {
        view->OnMessage(WM_COMMAND, CTOLMARView::kCmdConnect, 0);
        return view->IsConnected() == 0;
    };
    CFilter* band = doc->GetData().GetOutData(kOutput)->GetBand(kBand);
    ASSERT_TRUE(connect());
    EXPECT_EQ(g_nLinkType.load(), kLinkWifi);
    EXPECT_TRUE(Boxes().empty());
    const int base = RecordBase(kClassOutput, kOutput);
    const auto record = [&](const uint8_t* image) {
        return std::vector<uint8_t>(image + base, image + base + kOutSize);
    };
    const auto before = record(device.State().working.data());
    band->SetGainIndex(kGainIndex);
    ASSERT_TRUE(WaitUntil([&] {
        const auto now = record(device.State().working.data());
        ModelGuard guard(ModelLock());
        return now != before && now == record(g_byCurImage);
    }));
    ASSERT_TRUE(disconnect());
    band->SetGainIndex(200); // not sent: the reconnection reads the device's value back
    ASSERT_TRUE(connect());
    EXPECT_EQ(band->GetGainIndex(), kGainIndex);
    EXPECT_TRUE(Boxes().empty());
    ASSERT_TRUE(disconnect());

    // A blank device: Yes to the question restores the defaults, and the view reads them back
    // behind the progress window. Then it shows and edits what the device holds, and no later
    // channel load asks again.
    const auto factory = *device.State().factory;
    device.Mutate([&](devsim::DeviceState& s) {
        s = devsim::DeviceState{};
        s.factory = factory;
    });
    boxAnswer = IDYES;
    ASSERT_TRUE(connect());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, "Data exception, do you want to restore the default data?");
    bool windowShown = false;
    ASSERT_TRUE(Pump([&] {
        windowShown = windowShown || view->GetDisplayDlg()->isVisible();
        return recorder.Count(kMsgSlotRead) >= 2 && g_bAutoSend == 1 && g_bTransfer == 0;
    }));
    EXPECT_TRUE(windowShown);
    const auto requests = device.Requests();
    const auto restore = std::find_if(requests.begin(), requests.end(), [](const auto& r) {
        return r.command == kCommandWrite && r.dataClass == kClassSystem && r.channel == 98;
    });
    ASSERT_NE(restore, requests.end());
    EXPECT_TRUE(std::any_of(restore, requests.end(), [](const auto& r) {
        return r.command == kCommandRead && r.dataClass == kClassOutput && r.channel == 11;
    })) << "the data are read after the restore";
    EXPECT_TRUE(device.State().working == factory) << "item 98 restored the default data";
    const int from = RecordBase(kClassMusic, 0);
    const int to = RecordBase(kClassOutput, kOutCount - 1) + kOutSize;
    {
        ModelGuard guard(ModelLock());
        EXPECT_TRUE(std::equal(g_byCurImage + from, g_byCurImage + to, factory.begin() + from));
    }
    const int gain = ReadWord(&factory[size_t(UnitOffset(kClassOutput, kOutput, 31) + 2)]);
    view->OnMessage(CTOLMARView::kMsgSelectOutput, kOutput, 0);
    EXPECT_EQ(view->OutputPage().GainEdit().GetValue(), gain);
    EXPECT_EQ(band->GetGainIndex(), 200);
    EXPECT_EQ(Boxes().size(), 1u) << "the channel load asked nothing";
}

TEST_F(ViewConnectTest, ADeviceOfAnotherFamilyIsClosedSilently) {
    device.Mutate([](devsim::DeviceState& s) { s.version = "wnus-bV1.00"; });
    view->OnFirstConnect();
    ASSERT_TRUE(Pump([&] { return view->IsConnected() == 0; }));
    EXPECT_EQ(g_nLinkType.load(), kLinkNone);
    EXPECT_EQ(view->GetKTVCommand().GetQueueCount(), 0);
    EXPECT_EQ(Version(), QString(11, ' '));
    EXPECT_EQ(g_bAutoSend.load(), 0);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ViewConnectTest, ASecondCopyFindsTheDeviceHeld) {
    view->OnFirstConnect();
    ASSERT_EQ(view->IsConnected(), 1);
    // Another copy of the program: its own port on the same device, the same registry.
    CKTVCommand parser;
    CNet_Socket socket;
    devsim::DevsimHidPort port(device);
    CCommLink link(parser, socket, port);
    CUsbDiscovery other(link);
    EXPECT_EQ(other.FindAndOpenUsbDevice(), 0);
    EXPECT_TRUE(other.CollectFreeUsbDevices().isEmpty());
}

TEST_F(ViewConnectTest, NothingFreeAndNothingReachableSaysSo) {
    CRegKey(kUsbRegistryKey).SetString(devsim::DevsimHidPort::kPath, "0"); // held elsewhere
    view->OnMessage(WM_COMMAND, CTOLMARView::kCmdConnect, 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, "No connection can be opened");
    EXPECT_EQ(Boxes()[0].second, 2000);
    EXPECT_EQ(view->IsConnected(), 0);
}

TEST_F(ViewConnectTest, RemovingTheOpenDeviceClosesAndAnArrivalReconnects) {
    view->OnFirstConnect();
    ASSERT_EQ(view->IsConnected(), 1);
    Hid().Unplug();
    view->OnDeviceChange(CTOLMARView::kDeviceRemoveComplete, devsim::DevsimHidPort::kPath);
    EXPECT_EQ(view->IsConnected(), 0);
    EXPECT_EQ(g_nLinkType.load(), kLinkNone);
    EXPECT_EQ(view->GetLinkIndicator(), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], std::make_pair(QString("Connection failure!"), 2000));
    EXPECT_TRUE(view->GetUsbDiscovery().UsbPath().isEmpty());

    Hid().Plug();
    view->OnDeviceChange(CTOLMARView::kDeviceArrival, devsim::DevsimHidPort::kPath);
    EXPECT_EQ(view->IsConnected(), 1);
    EXPECT_EQ(g_nLinkType.load(), kLinkUsb);
}

TEST_F(ViewConnectTest, AnUnplugAfterAnEarlierUpdateStillClosesTheLink) {
    // An update that ended on HEXApply: firmware mode off again.
    g_nLastHexCode = 54;
    SetFirmwareMode(0);
    view->OnFirstConnect();
    ASSERT_EQ(view->IsConnected(), 1);
    Hid().Unplug();
    view->OnDeviceChange(CTOLMARView::kDeviceRemoveComplete, devsim::DevsimHidPort::kPath);
    EXPECT_EQ(view->IsConnected(), 0);
}

TEST_F(ViewConnectTest, AnEmptyReplyAsksForNewFirmware) {
    view->OnFirstConnect();
    ASSERT_EQ(view->IsConnected(), 1);
    view->OnMessage(kMsgDeviceAbnormal, 0, 0);
    EXPECT_EQ(view->IsConnected(), 0);
    EXPECT_EQ(g_nLinkType.load(), kLinkNone);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], std::make_pair(QString("Please Update the Firmware!"), 2001));
}

TEST_F(ViewConnectTest, ALostLinkIsReportedOnce) {
    view->OnFirstConnect();
    ASSERT_EQ(view->IsConnected(), 1);
    const auto start = std::chrono::steady_clock::now();
    view->OnMessage(kMsgLinkLost, 0, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms); // the thread ends promptly
    view->OnMessage(kMsgLinkLost, 0, 0);
    EXPECT_EQ(view->IsConnected(), 0);
    EXPECT_EQ(view->GetKTVCommand().GetQueueCount(), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], std::make_pair(QString("Connection failure!"), 2000));
}

TEST_F(ViewConnectTest, EveryCloseLeavesTheBarAtZeroAndThePresetNameBlank) {
    auto* nameEdit = qobject_cast<QLineEdit*>(GetDlgItem(view.get(), 1002));
    ASSERT_NE(nameEdit, nullptr);
    onSubnet = true; // the network device answers
    struct Case {
        const char* name;
        std::function<bool()> open;
    };
    const Case cases[] = {
        {"USB", [&] { return Connect(Transport::Hid); }},
        {"network", [&] { return Connect(Transport::Tcp); }},
        {"serial",
         [&] {
             g_nLinkType = kLinkSerial;
             view->SetConnected(1);
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.open());
        view->ProgressBar().SetRange(0, 100);
        view->ProgressBar().SetPos(40);
        view->PresetNameButton().SetWindowText(QStringLiteral("Stage"));
        nameEdit->setText(QStringLiteral("Stage"));
        view->DisconnectDevice();
        EXPECT_EQ(view->IsConnected(), 0);
        EXPECT_EQ(view->ProgressBar().GetPos(), 0);
        EXPECT_TRUE(view->PresetNameButton().GetWindowText().isEmpty());
        EXPECT_TRUE(nameEdit->text().isEmpty());
        EXPECT_EQ(g_bAutoSend.load(), 0);
        EXPECT_EQ(g_nLinkType.load(), kLinkNone);
    }
}

// Only a firmware update's reconnection over link type 3 opens the view's serial port; the
// view's serial close ends the port's worker and closes the port.
TEST_F(ViewConnectTest, TheSerialCloseClosesThePort) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    const QString savedPort = g_strSerialPort;
    g_strSerialPort = pty.SlavePath();
    g_nLinkType = kLinkSerial;
    ASSERT_EQ(view->GetUpdateLink().OpenForUpdate(0), 1);
    view->SetConnected(1);
    EXPECT_FALSE(pty.IsHungUp()) << "the view holds the port";
    EXPECT_EQ(view->CloseSerialPort(), 1);
    EXPECT_TRUE(pty.IsHungUp());
    EXPECT_EQ(view->IsConnected(), 0);
    EXPECT_EQ(g_nLinkType.load(), kLinkNone);
    g_strSerialPort = savedPort;
}

TEST_F(ViewConnectTest, AReachableDeviceIsConnectedOverTheNetwork) {
    Hid().Unplug(); // no USB device
    onSubnet = true;
    view->OnFirstConnect(); // starts the watch, which reports the device reachable
    ASSERT_TRUE(Pump([&] { return recorder.Count(kMsgSlotRead) >= 1; }));
    EXPECT_EQ(g_nLinkType.load(), kLinkWifi);
    EXPECT_EQ(g_bNetReady.load(), 1);
    EXPECT_EQ(g_bAutoSend.load(), 1);
    // 1181 (posted by the view to itself) paused the watch.
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return !view->GetReachabilityWatch().IsTimerRunning();
    }));
    view->DisconnectDevice();
    EXPECT_EQ(g_nLinkType.load(), kLinkNone);
    EXPECT_EQ(g_bNetReady.load(), 0);
    EXPECT_FALSE(view->GetNetSocket().IsOpen());
    // A link stopped for good lets the watch run again.
    EXPECT_TRUE(view->GetReachabilityWatch().IsTimerRunning());
}

} // namespace

namespace {

// The idle link polls the device's status all the time; only a status that differs from what the
// view shows reaches the view.
TEST_F(ViewConnectTest, AnIdleConnectionWakesTheViewOnlyForAChangedStatus) {
    Hid().Unplug();
    view->GetNetSocket().SetReachable(1);
    onSubnet = true;
    view->OnMessage(WM_COMMAND, CTOLMARView::kCmdConnect, 0);
    ASSERT_TRUE(Pump([&] { return recorder.Count(kMsgSlotRead) >= 1 && g_bTransfer == 0; }));
    // Idle: the last requests the device took are status polls only. Each pump hands the view
    // what was recorded since the last one.
    const auto polls = [&](size_t n) {
        const auto requests = device.Requests();
        return requests.size() >= n &&
               std::all_of(requests.end() - std::ptrdiff_t(n), requests.end(), [](const auto& r) {
                   return r.command == kCommandRead && r.dataClass == kClassSystem &&
                          r.channel == kItemStatus;
               });
    };
    recorder.Clear();
    ASSERT_TRUE(Pump([&] { return polls(5); }));
    recorder.Clear();
    device.ClearRequests();
    ASSERT_TRUE(Pump([&] { return polls(30); }));
    EXPECT_EQ(recorder.Count(kMsgDeviceStatus), 0);

    // The device switches its source: the next poll tells the view, which shows it.
    recorder.Clear();
    const int other = CTOLMARView::CurrentSourceCode() == 1 ? 2 : 1;
    device.Mutate([&](devsim::DeviceState& s) { s.sourceSet[0] = static_cast<uint8_t>(other); });
    EXPECT_TRUE(Pump([&] { return CTOLMARView::CurrentSourceCode() == other; }));
    EXPECT_GE(recorder.Count(kMsgDeviceStatus), 1);
}

// The device reports another source while the SOURCE list is open; the list closed with Escape
// keeps it, so that the next wheel notch steps from the source shown, not from the one the list
// had when it opened.
TEST_F(ViewConnectTest, AListClosedWithoutAChoiceKeepsTheSourceTheDeviceReported) {
    view->SetTimer(CTOLMARView::kFirstConnectTimer, CTOLMARView::kFirstConnectMs);
    // The view takes input again once the read-back's progress window is gone.
    ASSERT_TRUE(Pump([&] { return recorder.Count(kMsgSlotRead) >= 1 && view->isEnabled(); }));
    ASSERT_EQ(CTOLMARView::CurrentSourceCode(), 1); // the last entry
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QWindow* window = view->windowHandle();
    CComBoxBtn& sources = view->SourceList();
    const QPoint onButton = view->mapFromGlobal(sources.mapToGlobal(sources.rect().center()));
    QTest::mouseClick(window, Qt::LeftButton, {}, onButton);
    ASSERT_TRUE(sources.Popup()->IsShown());

    // Code 2 is the list's second entry.
    device.Mutate([](devsim::DeviceState& s) { s.sourceSet[0] = 2; });
    ASSERT_TRUE(Pump([&] { return CTOLMARView::CurrentSourceCode() == 2; }));
    EXPECT_EQ(sources.GetCurSel(), 1);
    const QString shown = sources.text();
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_FALSE(sources.Popup()->IsShown());
    EXPECT_EQ(sources.GetCurSel(), 1);
    EXPECT_EQ(sources.text(), shown);

    // A notch down: the third entry, code 3, reaches the device.
    device.ClearRequests();
    const QPoint centre = sources.rect().center();
    QWheelEvent notch(QPointF(centre), QPointF(sources.mapToGlobal(centre)), QPoint(),
                      QPoint(0, -WHEEL_DELTA), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(&sources, &notch);
    const auto sourceWrites = [&] {
        std::vector<int> codes;
        for (const devsim::Request& r : device.Requests())
            if (r.command == kCommandWrite && r.dataClass == kClassSystem &&
                r.channel == kItemSourceSet)
                codes.push_back(r.payload.at(0));
        return codes;
    };
    ASSERT_TRUE(Pump([&] { return !sourceWrites().empty(); }));
    EXPECT_EQ(sourceWrites(), std::vector<int>{3});
    // A status reply asked for before the write still carries the old source and may land after
    // it; the view takes it, and the next poll brings the new one: the view settles on code 3.
    const auto settled = [&] {
        return CTOLMARView::CurrentSourceCode() == 3 && sources.GetCurSel() == 2;
    };
    EXPECT_TRUE(Pump(settled)) << "source " << CTOLMARView::CurrentSourceCode() << ", entry "
                               << sources.GetCurSel();
}

TEST_F(ViewConnectTest, AStatusReplyDuringTheHoldOffKeepsTheUsersLevels) {
    view->SetConnected(1);
    {
        ModelGuard guard(ModelLock());
        pc_source_set[0] = 1;
        for (int i = 2; i <= 7; ++i)
            pc_source_set[i] = 10;
        system_data[6] = 1;
        g_nSourceCaps[0] = 3;
        for (int i = 2; i <= 7; ++i)
            g_nSourceCaps[i] = 20;
        g_nSourceCaps[14] = 0;
    }
    view->StartHoldOff();
    view->OnMessage(kMsgDeviceStatus, 0, 30);
    EXPECT_EQ(pc_source_set[0], 3); // the source is taken all the same
    EXPECT_EQ(pc_source_set[2], 10);
    EXPECT_EQ(system_data[6], 1);

    g_nStatus[kStatusHoldOff] = 0;
    view->OnMessage(kMsgDeviceStatus, 0, 30);
    EXPECT_EQ(pc_source_set[7], 20);
    EXPECT_EQ(system_data[6], 0);

    view->SetConnected(0); // ignored without a link
    g_nSourceCaps[2] = 5;
    view->OnMessage(kMsgDeviceStatus, 0, 30);
    EXPECT_EQ(pc_source_set[2], 20);
}

TEST_F(ViewConnectTest, DuplicateSpeakerTypesAreClearedAndSentOnce) {
    view->SetConnected(1);
    {
        ModelGuard guard(ModelLock());
        const uint8_t types[12] = {1, 7, 3, 1, 0, 0, 0, 0, 9, 7, 0, 0};
        std::memcpy(system_spk_type, types, sizeof types);
    }
    view->OnMessage(kMsgSpeakerTypes, 1, 0);
    const auto queued = TakeQueue();
    EXPECT_EQ(system_spk_type[3], 0); // later duplicates cleared
    EXPECT_EQ(system_spk_type[9], 0);
    EXPECT_EQ(system_spk_type[0], 1);
    EXPECT_EQ(system_spk_type[8], 9);
    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(queued.size(), 2u); // code 7, then the preset name
    view->SetConnected(0);
}

} // namespace

namespace {
TEST_F(ViewConnectTest, EndingTheViewFreesItsDeviceAndEndsBothThreads) {
    onSubnet = true;
    view->OnFirstConnect();
    ASSERT_EQ(view->IsConnected(), 1);
    ASSERT_FALSE(CRegKey(kUsbRegistryKey).ValueNames().isEmpty());
    const auto start = std::chrono::steady_clock::now();
    view.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_TRUE(CRegKey(kUsbRegistryKey).ValueNames().isEmpty());
    view = std::make_unique<CTOLMARView>(); // for the fixture's tear-down
}
} // namespace

namespace {

// The connect button with several devices on the bus.
class ViewConnectMenuTest : public ViewConnectTest {
protected:
    void UseBus(std::initializer_list<FakeHidBus::Device> devices) {
        bus.devices = devices;
        auto port = std::make_unique<FakeHidPort>(bus);
        fake = port.get();
        view->SetLinkTransports(std::move(port), ScaledLinkTimings());
        view->GetNetSocket().SetProbes(
            {[](const QString&) { return false; },
             [](const QString&, std::chrono::milliseconds, const CEvent*) { return false; }});
    }
    // Presses the connect button; the pop-up answers `choice`. The items offered.
    QStringList Press(UINT choice) {
        QStringList items;
        ScopedPopupMenuAnswerer answer([&](QMenu& menu, const QPoint&) {
            for (QAction* action : menu.actions())
                items << action->text();
            return choice;
        });
        view->OnMessage(WM_COMMAND, CTOLMARView::kCmdConnect, 0);
        QCoreApplication::processEvents(); // the chosen item's command
        return items;
    }

    FakeHidBus bus;
    FakeHidPort* fake = nullptr;
};

TEST_F(ViewConnectMenuTest, TwoFreeDevicesAreOfferedInEnumerationOrder) {
    UseBus({{"/dev/hidraw5", kUsbDeviceId},
            {"/dev/hidraw6", {0x0483, 0x5750, 0x0201}},
            {"/dev/hidraw2", kUsbDeviceId}});
    EXPECT_EQ(Press(CTOLMARView::kCmdUsbFirst + 1), QStringList({"USB1", "USB2"}));
    EXPECT_EQ(fake->OpenPath(), "/dev/hidraw2");
    EXPECT_EQ(view->IsConnected(), 1);
    view->OnMessage(WM_COMMAND, CTOLMARView::kCmdConnect, 0); // disconnect
    EXPECT_EQ(view->IsConnected(), 0);

    view->GetNetSocket().SetReachable(1); // with the WiFi device reachable: its address too
    EXPECT_EQ(Press(0), QStringList({"USB1", "USB2", g_strDeviceIp.Get()}));
    EXPECT_EQ(view->IsConnected(), 0);
}

TEST_F(ViewConnectMenuTest, OneDeviceAndTheWifiDeviceOfferBoth) {
    UseBus({{"/dev/hidraw5", kUsbDeviceId}});
    view->GetNetSocket().SetReachable(1);
    EXPECT_EQ(Press(CTOLMARView::kCmdUsb), QStringList({"USB", "WIFI"}));
    EXPECT_EQ(fake->OpenPath(), "/dev/hidraw5");
    EXPECT_EQ(g_nLinkType.load(), kLinkUsb);
}

} // namespace

namespace {
TEST_F(ViewConnectTest, TheIndicatorShowsTheLinkState) {
    // The view's own connect button and link indicator.
    CXPButton* button = &view->ConnectButton();
    CShow_Link* indicator = &view->LinkIndicator();
    const struct {
        int language, connected;
        UINT face;
        const char16_t* caption;
        bool blinking;
    } cases[] = {
        {0, 1, 8743, u"Connected device", false},
        {0, 0, 8753, u"Not connected devices", true},
        {1, 1, 8741, u"已连接设备", false},
        {1, 0, 8751, u"未连接设备", true},
    };
    for (const auto& c : cases) {
        g_nLanguage = c.language;
        view->UpdateLinkIndicator(c.connected);
        button->SetChecked(1);
        EXPECT_EQ(button->CurrentFaceId(), c.face) << c.language << c.connected;
        EXPECT_EQ(indicator->text(), QString::fromUtf16(c.caption));
        EXPECT_EQ(indicator->IsBlinking(), c.blinking);
    }
    g_nLanguage = 0;
}
} // namespace

namespace {
TEST_F(ViewConnectTest, TheCloseButtonStopsTheLinkBeforeTheWindowsGoAndCleansUpOnce) {
    view->OnFirstConnect(); // the device over USB, and the reachability watch
    ASSERT_EQ(view->IsConnected(), 1);
    ASSERT_TRUE(view->GetReachabilityWatch().IsTimerRunning());
    ASSERT_TRUE(view->GetCommLink().IsThreadAlive());
    ASSERT_NE(view->GetLockDataDlg(), nullptr);
    ASSERT_NE(view->GetDisplayDlg(), nullptr);
    // What the link was doing when each heap window went.
    std::vector<std::pair<bool, bool>> atDeletion;
    for (QObject* window : {static_cast<QObject*>(view->GetLockDataDlg()),
                            static_cast<QObject*>(view->GetDisplayDlg())})
        QObject::connect(window, &QObject::destroyed, [&] {
            atDeletion.emplace_back(view->GetCommLink().IsThreadAlive() != 0,
                                    view->GetReachabilityWatch().IsTimerRunning());
        });
    QWidget* close = GetDlgItem(view.get(), CTOLMARView::kCmdClose);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(view->IsCleanedUp(), 1);
    EXPECT_EQ(atDeletion, (std::vector<std::pair<bool, bool>>{{false, false}, {false, false}}));
    EXPECT_EQ(view->GetLockDataDlg(), nullptr);
    EXPECT_EQ(view->GetDisplayDlg(), nullptr);
    EXPECT_TRUE(CRegKey(kUsbRegistryKey).ValueNames().isEmpty()) << "this copy's device is free";
    EXPECT_FALSE(view->isVisible()) << "the window closed";
    // The destruction skips the clean-up done: the device entry written since stays.
    CRegKey(kUsbRegistryKey).SetString(devsim::DevsimHidPort::kPath, "0");
    view.reset();
    EXPECT_EQ(CRegKey(kUsbRegistryKey).ValueNames(), QStringList{devsim::DevsimHidPort::kPath});
    view = std::make_unique<CTOLMARView>();
}
} // namespace

#include "AfxMessageBox.h"
#include "FirmwareFiles.h"
#include "FirmwareTransfer.h"
#include "FirmwareUpdate.h"
#include "GradientProgressCtrl.h"
#include "ModalSeam.h"
#include "Net_Socket.h"
#include "Ping_Net_Thread.h"
#include "UpdateLink.h"
#include "UpdateProgress.h"
#include "UpgradeDlg.h"
#include "UsbDiscovery.h"
#include "ViewLinkFixture.h"

#include <QLineEdit>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The firmware update as the main view runs it: its settings-menu command opens the update
// dialog, which runs the whole update against the device emulator over the in-process HID port.

using namespace std::chrono_literals;

namespace {

template <typename Condition> bool PumpUntil(Condition condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class ViewUpdateTest : public ViewLinkTest {
protected:
    void SetUp() override {
        ViewLinkTest::SetUp();
        UseLinkTimings(ScaledLinkTimings());
        ASSERT_TRUE(dir.isValid());
        CUpgradeDlg::SetPopupChooser([this](const CUpgradeDlg::MenuItems&, const QPoint&) {
            return static_cast<int>(choice);
        });
    }
    void TearDown() override {
        CUpgradeDlg::SetPopupChooser({});
        UpdateFilePath.Set(QString());
        ViewLinkTest::TearDown();
    }

    // The view's link with these timings. The device restarts into its boot loader after
    // HEXApply and comes back under another path; the transfer's waits are scaled down.
    void UseLinkTimings(const LinkTimings& timings) {
        auto hid = std::make_unique<devsim::DevsimHidPort>(device);
        port = hid.get();
        port->SetRestartOnApply(true, QStringLiteral("devsim:hid-boot"));
        view->SetLinkTransports(std::move(hid), timings, FirmwareTimings{0.05});
    }

    // Processes events until the update has ended; then HandEndToView hands its end to the view.
    bool WaitForUpdateEnd() {
        return PumpUntil([&] { return recorder.Count(kMsgUpdateDone) > 0; }, 120s);
    }
    void HandEndToView() {
        for (const auto& m : Received(kMsgUpdateDone))
            view->OnLinkMessage(m.msg, m.wParam, m.lParam);
    }
    bool FinishUpdate() {
        const bool ended = WaitForUpdateEnd();
        HandEndToView();
        return ended;
    }

    int GetUpdateProgressPos() { return view->GetUpdateProgress().Pos(); }

    QTemporaryDir dir;
    devsim::DevsimHidPort* port = nullptr;
    CUpgradeDlg::MenuId choice = CUpgradeDlg::ID_MENU_USB;
};

// What a failed update left behind, seen from the dialog's tip and the view.
struct FailedUpdate {
    std::vector<QString> boxes;
    QString tip;
    int firmwareMode = -1;
    int connected = -1;
    int linkType = -1;
    bool thread = true;
};

// Runs an update whose failure `fail` brings about (after the update has started) with the link's
// messages going to the view itself, and ends the dialog once the failure has been reported.
class ViewUpdateFailureTest : public ViewUpdateTest {
protected:
    FailedUpdate Run(const std::function<void()>& fail) {
        UpdateFilePath.Set(WriteFirmwareFile(dir, CombinedFile(DspImage(2), McuImage(48, 1))));
        CWindowTarget toView(view.get());
        SetViewTarget(&toView);
        FailedUpdate out;
        const QString failed = QStringLiteral("The firmware update failed");
        ScopedModalAnswerer answer([&](const ModalRequest& request) {
            if (request.IsMessageBox()) {
                out.boxes.push_back(request.text);
                return IDOK;
            }
            auto* dlg = dynamic_cast<CUpgradeDlg*>(request.dialog);
            if (dlg == nullptr) return IDCANCEL;
            dlg->OnUpdateButton();
            fail();
            QWidget* tip = dlg->GetDlgItem(CUpgradeDlg::IDC_TIP);
            EXPECT_TRUE(PumpUntil([&] { return ::GetWindowText(tip) == failed; }, 60s));
            out.tip = ::GetWindowText(tip);
            out.firmwareMode = g_nStatus[kStatusFirmwareMode];
            out.connected = view->IsConnected();
            out.linkType = g_nLinkType;
            out.thread = view->GetCommLink().HasThread();
            dlg->OnQuit();
            return IDOK;
        });
        view->OnLinkMessage(WM_COMMAND, CTOLMARView::kCmdFirmwareUpdate, 0);
        QCoreApplication::processEvents();
        SetViewTarget(&recorder);
        return out;
    }
    static int Count(const std::vector<QString>& boxes, const QString& text) {
        return int(std::count(boxes.begin(), boxes.end(), text));
    }
    static void ExpectFailedAndClosed(const FailedUpdate& run) {
        EXPECT_EQ(Count(run.boxes, QStringLiteral("The firmware update failed")), 1);
        // Quit found no update running: it did not ask.
        for (const QString& box : run.boxes)
            EXPECT_FALSE(box.startsWith(QStringLiteral("Update is not completed")));
        EXPECT_EQ(run.tip, QStringLiteral("The firmware update failed"));
        EXPECT_EQ(run.firmwareMode, 0);
        EXPECT_EQ(run.connected, 0);
        EXPECT_EQ(run.linkType, kLinkNone);
        EXPECT_FALSE(run.thread);
    }
};

// The device's WiFi module gone silent, for the view's watch: each ping waits for its whole
// time-out unless it is cut short, and is never answered. Shared with the probe, which the watch
// thread may call until the view goes.
struct SilentWifiModule {
    using Clock = std::chrono::steady_clock;
    static CNet_Socket::Probes Probes(const std::shared_ptr<SilentWifiModule>& module) {
        return {[](const QString&) { return true; },
                [module](const QString&, std::chrono::milliseconds timeout, const CEvent* cancel) {
                    module->deadline = (Clock::now() + timeout).time_since_epoch().count();
                    ++module->underWay;
                    if (cancel != nullptr && cancel->Wait(timeout)) ++module->cut;
                    --module->underWay;
                    return false;
                }};
    }
    Clock::time_point Deadline() const { return Clock::time_point(Clock::duration(deadline)); }

    std::atomic<Clock::rep> deadline{0}; // the end of the last ping's time-out
    std::atomic<int> underWay{0};
    std::atomic<int> cut{0};
};

class ViewUpdateTransportTest : public ViewUpdateTest,
                                public ::testing::WithParamInterface<Transport> {};

} // namespace

TEST_P(ViewUpdateTransportTest, TheFirmwareCommandUpdatesTheDeviceAndLeavesTheViewDisconnected) {
    const Transport transport = GetParam();
    if (transport == Transport::Tcp) {
        // The WiFi device is offered beside the USB device and chosen.
        view->GetNetSocket().SetReachable(1);
        choice = CUpgradeDlg::ID_MENU_NETWORK;
    }
    const auto dsp = DspImage(3);
    const auto mcu = McuImage(100, 8);
    UpdateFilePath.Set(WriteFirmwareFile(dir, CombinedFile(dsp, mcu)));
    // A working connection first: the update closes it before it opens the device for itself.
    ASSERT_TRUE(Connect(transport));
    ASSERT_EQ(view->IsConnected(), 1);

    std::vector<QString> boxes;
    int firmwareModeWhileRunning = -1;
    int viewBarUpper = -1;
    QString tip;
    int dialogBar = -1;
    int dialogBarUpper = -1;
    ScopedModalAnswerer answer([&](const ModalRequest& request) {
        if (request.IsMessageBox()) {
            boxes.push_back(request.text);
            return IDOK;
        }
        auto* dlg = dynamic_cast<CUpgradeDlg*>(request.dialog);
        if (dlg == nullptr) return IDCANCEL;
        EXPECT_EQ(qobject_cast<QLineEdit*>(dlg->GetDlgItem(CUpgradeDlg::IDC_EDIT_FILE))->text(),
                  UpdateFilePath.Get());
        dlg->OnUpdateButton();
        // Over TCP the timer thread opens the link.
        PumpUntil([] { return g_nStatus[kStatusFirmwareMode] == 1; }, 10s);
        firmwareModeWhileRunning = g_nStatus[kStatusFirmwareMode];
        viewBarUpper = view->ProgressBar().GetUpper();
        // The transfer tells the view the update has ended; the view's handler closes the link.
        EXPECT_TRUE(FinishUpdate());
        auto* bar =
            dynamic_cast<CGradientProgressCtrl*>(dlg->GetDlgItem(CUpgradeDlg::IDC_PROGRESS));
        PumpUntil([&] { return bar->GetPos() == bar->GetUpper() && bar->GetUpper() > 0; }, 5s);
        tip = ::GetWindowText(dlg->GetDlgItem(CUpgradeDlg::IDC_TIP));
        dialogBar = bar->GetPos();
        dialogBarUpper = bar->GetUpper();
        dlg->OnQuit();
        return IDOK;
    });
    EXPECT_TRUE(view->OnLinkMessage(WM_COMMAND, CTOLMARView::kCmdFirmwareUpdate, 0));

    // The device holds the file's images and the checksum it was told (over TCP the update ends
    // once HEXEnd is sent; the device takes it a moment later).
    ASSERT_TRUE(WaitUntil([&] {
        const auto requests = device.Requests();
        return std::any_of(requests.begin(), requests.end(), [](const devsim::Request& r) {
            return r.dataClass == 9 && r.channel == kHexEnd;
        });
    }));
    const auto state = device.State();
    ASSERT_GE(state.dspImage.size(), dsp.size());
    EXPECT_TRUE(std::equal(dsp.begin(), dsp.end(), state.dspImage.begin()));
    ASSERT_GE(state.mcuImage.size(), mcu.size());
    EXPECT_TRUE(std::equal(mcu.begin(), mcu.end(), state.mcuImage.begin()));
    EXPECT_EQ(state.endChecksum, McuChecksum(mcu));
    EXPECT_EQ(port->Restarts(), transport == Transport::Hid ? 1 : 0);

    // The run: in firmware mode while it ran, the view's own bar at the run's estimate, the
    // dialog's bar at its end with the success tip, and one box.
    CFirmwareUpdate& update = view->GetFirmwareUpdate();
    EXPECT_EQ(firmwareModeWhileRunning, 1);
    EXPECT_GT(update.ProgressEstimate(), 0);
    EXPECT_EQ(viewBarUpper, update.ProgressEstimate());
    EXPECT_EQ(tip, QStringLiteral("Update successfully"));
    EXPECT_EQ(dialogBarUpper, update.ProgressRange());
    EXPECT_EQ(dialogBar, dialogBarUpper);
    EXPECT_EQ(boxes, std::vector<QString>{QStringLiteral("Update successfully")});

    // The update's end closed the link: the restarted device waits for its arrival to connect
    // it again. Nothing shows the update any more.
    EXPECT_EQ(view->IsConnected(), 0);
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_FALSE(view->GetCommLink().HasThread());
    EXPECT_EQ(view->GetLinkIndicator(), 0);
    EXPECT_EQ(g_nStatus[kStatusFirmwareMode], 0);
    EXPECT_EQ(g_nStatus[kStatusReopenPending], 0);
    EXPECT_FALSE(view->GetUpdateProgress().IsAttached());
    EXPECT_EQ(recorder.Count(kMsgLinkLost), 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, ViewUpdateTransportTest,
                         ::testing::Values(Transport::Hid, Transport::Tcp), TransportName);

// The end of an update starts the view's WiFi watch again, which first stops the watch's pass. A
// pass that waits for a ping of a WiFi module that has gone is cut short: the window goes on long
// before the ping's time-out would have ended it.
TEST_F(ViewUpdateTest, TheEndOfAnUpdateCutsTheWatchsPingShort) {
    LinkTimings timings = ScaledLinkTimings();
    timings.pingTimeout = 60s;
    UseLinkTimings(timings);
    const auto module = std::make_shared<SilentWifiModule>();
    view->GetNetSocket().SetProbes(SilentWifiModule::Probes(module));
    UpdateFilePath.Set(WriteFirmwareFile(dir, CombinedFile(DspImage(2), McuImage(48, 1))));
    // The watch runs from the program's first connection on.
    view->GetReachabilityWatch().StartPolling();

    bool pinging = false, endedBeforeThePingsTimeOut = false;
    ScopedModalAnswerer answer([&](const ModalRequest& request) {
        if (request.IsMessageBox()) return IDOK;
        auto* dlg = dynamic_cast<CUpgradeDlg*>(request.dialog);
        if (dlg == nullptr) return IDCANCEL;
        dlg->OnUpdateButton();
        EXPECT_TRUE(WaitForUpdateEnd());
        pinging = WaitUntil([&] { return module->underWay.load() == 1; }, 20s);
        const auto deadline = module->Deadline();
        HandEndToView();
        endedBeforeThePingsTimeOut = std::chrono::steady_clock::now() < deadline;
        dlg->OnQuit();
        return IDOK;
    });
    view->OnLinkMessage(WM_COMMAND, CTOLMARView::kCmdFirmwareUpdate, 0);
    ASSERT_TRUE(pinging);
    EXPECT_TRUE(endedBeforeThePingsTimeOut);
    EXPECT_EQ(module->cut.load(), 1);
    EXPECT_FALSE(view->GetCommLink().HasThread());
    EXPECT_TRUE(view->GetReachabilityWatch().IsTimerRunning());
}

TEST_F(ViewUpdateTest, QuitDuringTheUpdateAsksAndYesEndsTheLinkWithTheFailureBox) {
    UpdateFilePath.Set(WriteFirmwareFile(dir, CombinedFile(DspImage(2), McuImage(48, 1))));
    // Each image packet is answered a little late, so the whole image takes seconds and the quit
    // always lands inside it, however slowly this thread runs.
    device.SetStandingFault(
        devsim::Fault{devsim::FaultKind::Delay, 2, [](const devsim::Request& r) {
                          return r.dataClass == 9 && r.channel == kIapDspData;
                      }});
    std::vector<QString> boxes;
    int firmwareModeAtQuit = -1;
    ScopedModalAnswerer answer([&](const ModalRequest& request) {
        if (request.IsMessageBox()) {
            boxes.push_back(request.text);
            return request.type == MB_YESNO ? IDYES : IDOK;
        }
        if (auto* dlg = dynamic_cast<CUpgradeDlg*>(request.dialog)) {
            dlg->OnUpdateButton();
            // Quit once the device has taken some packets.
            EXPECT_TRUE(PumpUntil([&] { return GetUpdateProgressPos() > 10; }, 30s));
            firmwareModeAtQuit = g_nStatus[kStatusFirmwareMode];
            dlg->OnQuit();
        }
        return IDOK;
    });
    view->OnLinkMessage(WM_COMMAND, CTOLMARView::kCmdFirmwareUpdate, 0);
    EXPECT_EQ(firmwareModeAtQuit, 1);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Update is not completed")))
        << boxes[0].toStdString();
    EXPECT_EQ(boxes[1], QStringLiteral("The firmware update failed!"));
    EXPECT_EQ(view->IsConnected(), 0);
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_FALSE(view->GetCommLink().HasThread());
    EXPECT_EQ(g_nStatus[kStatusFirmwareMode], 0);
    EXPECT_EQ(g_bUpdateAbort, 0);
    EXPECT_EQ(device.State().endChecksum, -1);
}

TEST_F(ViewUpdateTest, AFileThatCannotBeUsedLeavesTheWorkingLinkAsItWas) {
    const struct {
        const char* name;
        std::optional<std::vector<uint8_t>> bytes; // nothing: no file chosen (an empty path)
    } files[] = {
        {"empty", std::vector<uint8_t>{}},
        // Opens with "WMCU" but is as long as a combined file: refused at load.
        {"refused", McuOnlyFile(McuImage(300000, 1))},
        {"no path", std::nullopt},
    };

    const auto sourceWrites = [](const devsim::Request& r) {
        return r.dataClass == kClassSystem && r.channel == kItemSourceSet;
    };
    ASSERT_TRUE(Connect(Transport::Hid));
    // Refused, not tried: the toolkit says nothing on the terminal.
    static std::mutex messagesLock;
    static QStringList toolkitMessages;
    toolkitMessages.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            const std::lock_guard lock(messagesLock);
            toolkitMessages << text;
        });
    size_t writes = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        UpdateFilePath.Set(file.bytes ? WriteFirmwareFile(dir, *file.bytes) : QString());
        std::vector<QString> boxes;
        bool stillOpen = false;
        ScopedModalAnswerer answer([&](const ModalRequest& request) {
            if (request.IsMessageBox()) {
                boxes.push_back(request.text);
                return IDOK;
            }
            if (auto* dlg = dynamic_cast<CUpgradeDlg*>(request.dialog)) {
                dlg->OnUpdateButton();
                stillOpen = dlg->isVisible();
                dlg->OnQuit();
            }
            return IDOK;
        });
        view->OnLinkMessage(WM_COMMAND, CTOLMARView::kCmdFirmwareUpdate, 0);
        EXPECT_EQ(boxes, std::vector<QString>{QStringLiteral("Update file error!")});
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(view->IsConnected(), 1);
        EXPECT_EQ(g_nLinkType, kLinkUsb);
        EXPECT_EQ(g_nStatus[kStatusFirmwareMode], 0);
        // The link still carries the program's writes to the device.
        view->SendCommand(kItemSourceSet, 0);
        EXPECT_EQ(WaitForDeviceWrites(sourceWrites, ++writes).size(), writes);
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(device.State().restarts, 0);
    const std::lock_guard lock(messagesLock);
    EXPECT_TRUE(toolkitMessages.filter(QStringLiteral("QFSFileEngine")).isEmpty())
        << toolkitMessages.join('\n').toStdString();
}

TEST_F(ViewUpdateFailureTest, ADeviceThatRefusesTheImageEndsTheUpdateAsFailed) {
    // Every DSP image packet is answered 'R'.
    device.SetStandingFault(
        devsim::Fault{devsim::FaultKind::Resend, 0, [](const devsim::Request& r) {
                          return r.dataClass == 9 && r.channel == kIapDspData;
                      }});
    const FailedUpdate run = Run([] {});
    ExpectFailedAndClosed(run);
    EXPECT_EQ(device.State().endChecksum, -1);
}

TEST_F(ViewUpdateFailureTest, AnUnplugDuringTheUpdateEndsItAsFailed) {
    // Each image packet is answered a little late, so that the unplug lands inside the image.
    device.SetStandingFault(
        devsim::Fault{devsim::FaultKind::Delay, 2, [](const devsim::Request& r) {
                          return r.dataClass == 9 && r.channel == kIapDspData;
                      }});
    const FailedUpdate run = Run([&] {
        EXPECT_TRUE(PumpUntil([&] { return GetUpdateProgressPos() > 10; }, 30s));
        const QString path = view->GetUsbDiscovery().UsbPath();
        port->Unplug();
        view->OnDeviceChange(CTOLMARView::kDeviceRemoveComplete, path);
    });
    ExpectFailedAndClosed(run);
    EXPECT_EQ(device.State().endChecksum, -1);
}

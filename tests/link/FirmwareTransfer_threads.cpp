/*
 * Runs whole firmware updates on worker threads against the device emulator, over the in-process
 * HID port or a loopback TCP server. It checks what the device stored, what the dialog and view
 * were told, and how resends, cancels, removals and the reopen timer are handled. Each test, or
 * each loop round, builds a fresh FirmwareRig and points the device address at its server. It then
 * writes and loads an update file and opens the link as the dialog would. Boxes are captured,
 * requests are counted from the emulator's log by firmware code, and recorders wait for posted
 * messages with timeouts.
 */
#include "AfxMessageBox.h"
#include "FirmwareFiles.h"
#include "FirmwareRig.h"
#include "LinkGlobals.h"
#include "MessageRecorder.h"
#include "TransportParam.h"
#include "UpData_Thread.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

// Firmware updates run for real against the device emulator, over the in-process HID port and
// over a loopback TCP port, with the transfer's times scaled down.

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using devsim::FaultKind;
using devsim::Request;

namespace {

// Shortens the link's event, pause, connect, send and receive waits so timeouts and retries end
// well inside the tests' wait limits.
LinkTimings FastLinkTimings() {
    LinkTimings t;
    t.eventWait = 200ms;
    t.noLinkPause = 5ms;
    t.netConnectTimeout = 500ms;
    t.netSendTimeout = 500ms;
    t.netReceiveTimeout = 500ms;
    return t;
}

// A packet of the firmware code.
std::function<bool(const Request&)> Code(int code) {
    // Selects a request by data class 9 and a channel equal to the firmware code; every request
    // count below uses it.
    return [code](const Request& r) { return r.dataClass == 9 && r.channel == code; };
}

class FirmwareTransferTest : public ::testing::Test {
protected:
    // Starts from reset globals, no abort, no last code and English. The handler records each box
    // under boxLock, which Boxes also takes, and always answers IDYES.
    void SetUp() override {
        ResetLinkGlobals();
        g_bUpdateAbort = 0;
        g_nLastHexCode = 0;
        language = g_nLanguage;
        g_nLanguage = 0;
        SetMessageBoxHandler([this](const QString& text, UINT, int helpId) {
            std::lock_guard lock(boxLock);
            boxes.push_back({text, helpId});
            return IDYES;
        });
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        // The rig goes first, while the handler, file path, address and link globals are still
        // set; the saved language is put back.
        rig.reset();
        SetMessageBoxHandler({});
        UpdateFilePath.Set(QString());
        ResetDeviceAddress();
        g_nLinkType = 0;
        g_bNetReady = 0;
        g_bLinkOpen = 0;
        g_nLanguage = language;
        ResetLinkGlobals();
    }

    void Build(double scale) {
        // The scale shrinks the transfer's waits. The server listens on port 0, so the system
        // picks a free port, which becomes the device address with 127.0.0.1.
        rig = std::make_unique<FirmwareRig>(FastLinkTimings(), FirmwareTimings{scale});
        ASSERT_TRUE(rig->server.Start(0));
        g_strDeviceIp.Set(QStringLiteral("127.0.0.1"));
        g_nDevicePort = rig->server.Port();
    }

    // Loads the file and opens the link for the update, as the dialog's start does.
    void Start(Transport transport, const std::vector<uint8_t>& file) {
        UpdateFilePath.Set(WriteFirmwareFile(dir, file));
        // The bar's range is taken from the loaded file, so the load must succeed, returning 1,
        // before SetRange.
        ASSERT_EQ(rig->update.LoadUpdateFile(), 1);
        rig->updateLink.DisconnectDevice();
        rig->progress.SetRange(rig->update.ProgressRange());
        // USB opens the emulator's HID path; TCP first marks the socket reachable, since the retry
        // tests show an unreachable one fails to open.
        if (transport == Transport::Hid) {
            g_nLinkType = kLinkUsb;
            ASSERT_EQ(rig->updateLink.ConnectUsbDeviceForUpdate(devsim::DevsimHidPort::kPath), 1);
        } else {
            g_nLinkType = kLinkWifi;
            rig->socket.SetReachable(1);
            ASSERT_EQ(rig->updateLink.ConnectNetworkForUpdate(), 1);
        }
    }

    int Requests(int code) const {
        const auto requests = rig->device.Requests();
        return static_cast<int>(std::count_if(requests.begin(), requests.end(), Code(code)));
    }

    struct Box {
        QString text;
        int helpId;
    };
    std::vector<Box> Boxes() {
        std::lock_guard lock(boxLock);
        return boxes;
    }

    QTemporaryDir dir;
    int language = 0;
    std::mutex boxLock;
    std::vector<Box> boxes;
    MessageRecorder dialog; // the update dialog (registered first, so the view below wins)
    MessageRecorder view;
    std::unique_ptr<FirmwareRig> rig;
};

class FullUpdateTest : public FirmwareTransferTest,
                       public ::testing::WithParamInterface<Transport> {};

} // namespace

TEST_P(FullUpdateTest, TheDeviceEndsWithTheFilesImagesAndTheBarAtItsEnd) {
    const Transport transport = GetParam();
    Build(0.05);
    // The device restarts after HEXApply and comes back under another path; over TCP its answer
    // to HEXEnd never comes, and the update ends all the same.
    rig->hid.SetRestartOnApply(true, QStringLiteral("devsim:hid-boot"));
    if (transport == Transport::Tcp)
        rig->device.SetStandingFault(devsim::Fault{FaultKind::Silent, 0, Code(kHexEnd)});
    const auto dsp = DspImage(5);
    const auto mcu = McuImage(100, 6);
    Start(transport, CombinedFile(dsp, mcu));

    ASSERT_TRUE(view.WaitFor(kMsgUpdateDone, 1, 60s));
    rig->updateLink.OnUpdateDone(57); // the view's handler

    // Over TCP the update ends once HEXEnd is sent; the device takes it a moment later.
    ASSERT_TRUE(WaitUntil([&] { return Requests(kHexEnd) == 1; }));
    const auto state = rig->device.State();
    ASSERT_GE(state.dspImage.size(), dsp.size());
    EXPECT_TRUE(std::equal(dsp.begin(), dsp.end(), state.dspImage.begin()));
    // The MCU image is 4 + 3 * 48 = 148 bytes. Past the file's bytes, everything from byte 104 on
    // must read 0xFF, and the end checksum must match the file's.
    ASSERT_EQ(state.mcuImage.size(), 4u + 3 * 48);
    EXPECT_TRUE(std::equal(mcu.begin(), mcu.end(), state.mcuImage.begin()));
    EXPECT_TRUE(std::all_of(state.mcuImage.begin() + 104, state.mcuImage.end(),
                            [](uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(state.endChecksum, McuChecksum(mcu));
    EXPECT_EQ(Requests(kHexApply), 1);
    EXPECT_EQ(Requests(kIapDspData), 5958);

    // The bar reaches its end with HEXEnd only; the tip ends on success.
    const auto bar = rig->Bar();
    ASSERT_FALSE(bar.empty());
    EXPECT_EQ(bar.back(), rig->progress.Upper());
    EXPECT_LT(*std::max_element(bar.begin(), bar.end() - 1), rig->progress.Upper());
    const auto tips = rig->Tips();
    EXPECT_EQ(tips.back(), QStringLiteral("Update successfully"));
    EXPECT_NE(std::find(tips.begin(), tips.end(), QStringLiteral("Erasing......")), tips.end());
    const QString handshakeTip = transport == Transport::Hid ? QStringLiteral("Connected Usb")
                                                             : QStringLiteral("Connected NetWork");
    EXPECT_EQ(tips.front(), handshakeTip);

    // The view ended the link and told the user.
    const auto shown = Boxes();
    // After OnUpdateDone(57) there is exactly one box, with help id 2000, firmware mode is off,
    // and the link is closed without a link-lost message.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Update successfully"));
    EXPECT_EQ(shown[0].helpId, 2000);
    EXPECT_EQ(g_nStatus[kStatusFirmwareMode], 0);
    EXPECT_FALSE(rig->link.IsConnected());
    EXPECT_EQ(view.Count(kMsgLinkLost), 0);
    // Over HID the emulator restarted once under the boot path, and the rig's forgotten counter is
    // 1.
    if (transport == Transport::Hid) {
        EXPECT_EQ(rig->hid.Restarts(), 1);
        EXPECT_EQ(rig->forgotten, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, FullUpdateTest,
                         ::testing::Values(Transport::Tcp, Transport::Hid), TransportName);

TEST_F(FirmwareTransferTest, OverUsbTheEraseRequestSurvivesThreeResendsAndFailsOnTheFourth) {
    // Two rounds on fresh rigs. With three resends of the erase request, the fourth copy gets
    // through and the update finishes. With four, the link is lost after the same four requests
    // and no DSP data is sent.
    for (const int resends : {3, 4}) {
        SCOPED_TRACE(resends);
        Build(0.02);
        view.Clear();
        for (int i = 0; i < resends; ++i)
            rig->device.QueueFault({FaultKind::Resend, 0, Code(kIapDspRequestInfo)});
        Start(Transport::Hid, CombinedFile(DspImage(2), std::nullopt));
        if (resends == 3) {
            ASSERT_TRUE(view.WaitFor(kMsgUpdateDone, 1, 60s));
            EXPECT_EQ(Requests(kIapDspRequestInfo), 4);
            EXPECT_EQ(view.Count(kMsgLinkLost), 0);
        } else {
            ASSERT_TRUE(view.WaitFor(kMsgLinkLost, 1, 10s));
            EXPECT_EQ(Requests(kIapDspRequestInfo), 4);
            EXPECT_EQ(Requests(kIapDspData), 0);
            EXPECT_EQ(view.Count(kMsgUpdateDone), 0);
        }
        rig.reset();
    }
}

TEST_F(FirmwareTransferTest, OverUsbAnyOtherPacketFailsOnItsFirstResend) {
    Build(0.02);
    // A resend of HEXStart is not retried: it was asked for once, no HEXData followed, and the
    // link was lost.
    rig->device.QueueFault({FaultKind::Resend, 0, Code(kHexStart)});
    Start(Transport::Hid, McuOnlyFile(McuImage(100, 3)));
    ASSERT_TRUE(view.WaitFor(kMsgLinkLost, 1, 10s));
    EXPECT_EQ(Requests(kHexStart), 1);
    EXPECT_EQ(Requests(kHexData), 0);
    EXPECT_EQ(view.Count(kMsgUpdateDone), 0);
}

TEST_F(FirmwareTransferTest, OverTcpAResendCostsARenewedAttemptAndTheThirdAttemptFails) {
    // Over TCP one resend of HEXStart is survived by renewing the connection, so the server sees
    // at least two connections and two HEXStart requests. With two resends the link is lost after
    // those same two requests.
    for (const int resends : {1, 2}) {
        SCOPED_TRACE(resends);
        Build(0.05);
        view.Clear();
        for (int i = 0; i < resends; ++i)
            rig->device.QueueFault({FaultKind::Resend, 0, Code(kHexStart)});
        Start(Transport::Tcp, McuOnlyFile(McuImage(100, 3)));
        if (resends == 1) {
            ASSERT_TRUE(view.WaitFor(kMsgUpdateDone, 1, 20s));
            EXPECT_EQ(Requests(kHexStart), 2);
            EXPECT_EQ(view.Count(kMsgLinkLost), 0);
            EXPECT_GE(rig->server.Connections(), 2); // the link was renewed
        } else {
            ASSERT_TRUE(view.WaitFor(kMsgLinkLost, 1, 20s));
            EXPECT_EQ(Requests(kHexStart), 2);
            EXPECT_EQ(Requests(kHexData), 0);
        }
        rig.reset();
    }
}

TEST_F(FirmwareTransferTest, CancellingARunningUpdateEndsTheLinkAndSaysTheUpdateFailed) {
    Build(0.05);
    // A slow erase keeps the update busy.
    rig->device.QueueFault({FaultKind::Delay, 1500, Code(kIapDspRequestInfo)});
    Start(Transport::Tcp, CombinedFile(DspImage(1), std::nullopt));
    ASSERT_TRUE(rig->device.WaitForRequests(2, 10s));
    ASSERT_TRUE(rig->server.WaitForBlockedReceives(1, 10s)); // the update waits for the erase
    g_bUpdateAbort = 1;
    // With abort set, CancelUpdateLink returns the handler's IDYES. It must close the link, clear
    // firmware mode and link type, and show the failure box with help id 2001.
    EXPECT_EQ(rig->updateLink.CancelUpdateLink(), IDYES);
    g_bUpdateAbort = 0;
    EXPECT_FALSE(rig->link.IsConnected());
    EXPECT_EQ(g_nStatus[kStatusFirmwareMode], 0);
    EXPECT_EQ(g_nLinkType, kLinkNone);
    const auto shown = Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("The firmware update failed!"));
    EXPECT_EQ(shown[0].helpId, 2001);
    EXPECT_EQ(view.Count(kMsgUpdateDone), 0);
}

// --- The update timer's retries ---------------------------------------------------------------

TEST_F(FirmwareTransferTest, AnUnreachableDeviceGetsTwentyQuietRetriesAndALastTry) {
    // With a 10 period and an unreachable device, twenty quiet attempts run and then a last one.
    // So at least 21 periods pass before the single report, which has wParam 0 and lParam 0, and
    // the timer has stopped by then.
    Build(0.05);
    g_nLinkType = kLinkWifi;
    rig->socket.SetReachable(0);
    g_nStatus[kStatusFirmwareMode] = 1;
    CUpData_Thread timer([this](int quiet) { return rig->updateLink.OpenForUpdate(quiet); });
    timer.SetNotifyWnd(&dialog);
    const auto start = Clock::now();
    timer.StartTimer(10);
    ASSERT_TRUE(dialog.WaitFor(kMsgReopenResult, 1, 10s));
    EXPECT_GE(Clock::now() - start, 21 * 10ms);
    EXPECT_FALSE(timer.IsTimerRunning());
    const auto reports = dialog.Messages();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].wParam, 0u);
    EXPECT_EQ(reports[0].lParam, 0);
    const auto tips = rig->Tips();
    EXPECT_EQ(tips.size(), 20u);
    EXPECT_EQ(std::count(tips.begin(), tips.end(), QStringLiteral("Connected NetWork")), 20);

    // The dialog hands the last try's failure to the view.
    EXPECT_EQ(rig->updateLink.CompleteReconnect(0, 0), 0);
    // CompleteReconnect(0, 0) returns 0, ends on the failure tip, clears firmware mode and posts
    // kMsgUpdateNetFailed, with the link still closed.
    EXPECT_EQ(rig->Tips().back(), QStringLiteral("The firmware update failed"));
    EXPECT_EQ(g_nStatus[kStatusFirmwareMode], 0);
    EXPECT_TRUE(view.WaitFor(kMsgUpdateNetFailed, 1, 1s));
    EXPECT_FALSE(rig->link.IsConnected());
}

TEST_F(FirmwareTransferTest, AUsbDeviceThatReturnsAtTheFifthRetryStartsTheUpdate) {
    Build(0.05);
    g_nLinkType = kLinkUsb;
    rig->hid.Unplug();
    std::atomic<int> attempts{0};
    // The fifth attempt plugs the device back in before opening. That leaves four failed attempts
    // with four "Connected Usb" tips, and at least five periods of 20 pass before the report with
    // lParam 1.
    CUpData_Thread timer([&](int quiet) {
        if (++attempts == 5) rig->hid.Plug();
        return rig->updateLink.OpenForUpdate(quiet);
    });
    timer.SetNotifyWnd(&dialog);
    UpdateFilePath.Set(WriteFirmwareFile(dir, McuOnlyFile(McuImage(10, 1))));
    ASSERT_EQ(rig->update.LoadUpdateFile(), 1);
    const auto start = Clock::now();
    timer.StartTimer(20);
    ASSERT_TRUE(dialog.WaitFor(kMsgReopenResult, 1, 10s));
    EXPECT_GE(Clock::now() - start, 5 * 20ms);
    EXPECT_EQ(attempts, 5);
    EXPECT_EQ(dialog.Messages()[0].lParam, 1);
    EXPECT_FALSE(timer.IsTimerRunning());
    const auto tips = rig->Tips();
    EXPECT_EQ(std::count(tips.begin(), tips.end(), QStringLiteral("Connected Usb")), 4);

    // Only the user-interface thread takes the open link into the update.
    EXPECT_FALSE(rig->link.HasThread());
    // Called here as the user-interface thread, CompleteReconnect(1, 1) takes the open link into
    // the update, sets firmware mode and lets the MCU-only file run to its done message.
    ASSERT_EQ(rig->updateLink.CompleteReconnect(1, 1), 1);
    EXPECT_EQ(g_nStatus[kStatusFirmwareMode], 1);
    EXPECT_TRUE(view.WaitFor(kMsgUpdateDone, 1, 20s));
}

TEST_F(FirmwareTransferTest, AQuitBetweenTheTimersOpenAndItsReportClosesTheOpenedLink) {
    Build(0.05);
    g_nLinkType = kLinkUsb;
    // The HID port is opened as the timer would, and a cancel before the report closes it. The
    // late CompleteReconnect(1, 1) must then return 0, start no thread and leave firmware mode
    // off.
    ASSERT_EQ(rig->updateLink.OpenForUpdate(1), 1);
    EXPECT_TRUE(rig->hid.IsOpen());
    rig->updateLink.CancelUpdateLink();
    EXPECT_FALSE(rig->hid.IsOpen());
    // The late report starts nothing.
    EXPECT_EQ(rig->updateLink.CompleteReconnect(1, 1), 0);
    EXPECT_FALSE(rig->link.HasThread());
    EXPECT_EQ(g_nStatus[kStatusFirmwareMode], 0);
}

TEST_F(FirmwareTransferTest, AnAttemptAtOnceReportsAnOpenLinkOrHandsOverToTheTimer) {
    Build(0.05);
    g_nLinkType = kLinkWifi;
    std::atomic<int> attempts{0};
    CUpData_Thread timer([&](int quiet) {
        ++attempts;
        return rig->updateLink.OpenForUpdate(quiet);
    });
    timer.SetNotifyWnd(&dialog);
    rig->socket.SetReachable(1);
    // Reachable at once, one attempt suffices and the timer never starts. The test then completes,
    // stops the thread and closes the link so the second half starts closed.
    timer.OpenNow(10);
    ASSERT_TRUE(dialog.WaitFor(kMsgReopenResult, 1, 5s));
    EXPECT_EQ(dialog.Messages()[0].lParam, 1);
    EXPECT_EQ(attempts, 1);
    EXPECT_FALSE(timer.IsTimerRunning());
    EXPECT_EQ(rig->updateLink.CompleteReconnect(1, 1), 1);
    rig->link.StopCommThread(1);
    rig->CloseLinkOfCurrentType();

    // Refused: the retries follow, twenty and a last one.
    dialog.Clear();
    attempts = 0;
    g_nLinkType = kLinkWifi;
    rig->socket.SetReachable(0);
    // Refused at once, the immediate attempt is followed by twenty quiet retries and a last one, 1
    // + 21 attempts, with a single report of lParam 0.
    timer.OpenNow(5);
    ASSERT_TRUE(dialog.WaitFor(kMsgReopenResult, 1, 10s));
    EXPECT_EQ(dialog.Messages()[0].lParam, 0);
    EXPECT_EQ(attempts, 1 + 21);
}

TEST_F(FirmwareTransferTest, AnAttemptAskedForDuringAnotherStillGetsItsRetries) {
    Build(0.05);
    g_nLinkType = kLinkWifi;
    std::atomic<int> attempts{0};
    CUpData_Thread* running = nullptr;
    // The first attempt asks for another OpenNow from inside the timer's own call and reports
    // success without opening. The second request must still get its own immediate try plus 21
    // retries: two reports, 1 then 0, and 23 attempts.
    CUpData_Thread timer([&](int quiet) {
        // The first attempt succeeds; the next request comes in before the thread has finished
        // with it, as a quick answer to the first report can.
        if (++attempts == 1) {
            running->OpenNow(5);
            return 1;
        }
        return rig->updateLink.OpenForUpdate(quiet);
    });
    running = &timer;
    timer.SetNotifyWnd(&dialog);
    rig->socket.SetReachable(0);
    timer.OpenNow(5);
    ASSERT_TRUE(dialog.WaitFor(kMsgReopenResult, 2, 10s));
    EXPECT_EQ(dialog.Messages()[0].lParam, 1);
    EXPECT_EQ(dialog.Messages()[1].lParam, 0);
    EXPECT_EQ(attempts, 1 + 1 + 21);
}

TEST_F(FirmwareTransferTest, ARemovalBeforeTheApplyAnswerLeavesTheTransferWaitingForTheUser) {
    Build(0.05);
    // The answer to HEXApply comes late; meanwhile the view learns that the device went away.
    rig->device.QueueFault({FaultKind::Delay, 2000, Code(kHexApply)});
    Start(Transport::Hid, McuOnlyFile(McuImage(48, 1)));
    ASSERT_TRUE(rig->device.WaitForRequests(1, 5s));
    g_bLinkOpen = 0; // the removal handling while the last code is HEXApply
    EXPECT_EQ(g_nLastHexCode, kHexApply);
    std::this_thread::sleep_for(400ms); // beyond the scaled HEXApply wait
    EXPECT_EQ(rig->forgotten, 0);       // no pause and no reopening
    EXPECT_EQ(view.Count(kMsgLinkLost), 0);
    EXPECT_EQ(rig->device.RequestCount(), 1u);
    EXPECT_TRUE(rig->link.IsThreadAlive());
    // The user ends it.
    rig->updateLink.CancelUpdateLink();
    EXPECT_FALSE(rig->link.HasThread());
    EXPECT_EQ(g_nStatus[kStatusFirmwareMode], 0);
}

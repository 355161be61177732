#include "AfxMessageBox.h"
#include "CommThread.h"
#include "DataDefine.h"
#include "Frames.h"
#include "KTV_Data.h"
#include "LinkFixture.h"
#include "MessageRecorder.h"
#include "PtyDevice.h"
#include "SerialPort.h"
#include "ThreadWaits.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// The serial port's worker run for real against the device emulator behind a pseudo-terminal
// pair, with the worker's waits scaled down.

using namespace std::chrono_literals;
using devsim::FaultKind;

namespace {

LinkTimings SerialTimings() {
    LinkTimings t;
    t.serialItemWait = 300ms;
    t.serialBulkWait = 300ms;
    t.serialFirmwareWait = 300ms;
    t.serialWritePause = 1ms;
    t.serialApplyPause = 1ms;
    t.serialPollPause = 1ms;
    t.serialClosePoll = 5ms;
    return t;
}

class SerialPortTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        EnsureCoreApplication();
        ASSERT_TRUE(pty.IsValid());
    }

    int Open() {
        return port.InitPort(&recorder, pty.SlavePath(), kSerialBaud, kSerialParity,
                             kSerialDataBits, kSerialStopBits, kSerialEventMask,
                             kSerialWriteBufferSize);
    }
    // Makes a version request the current serial item as the serial step does, and lets the
    // worker run freely.
    void ExchangeVersionRequest() {
        parser.AddToQueue(BuildReadCommandFrame(kItemVersion, 0));
        ClearCommFlags();
        ASSERT_TRUE(parser.TakeHeadAsSerialItem());
        ASSERT_EQ(Open(), 1);
        ASSERT_EQ(port.StartMonitoring(), 1);
        port.SetEventByIndex(CSerialPort::kEventPassGate);
    }
    size_t VersionRequests() {
        size_t n = 0;
        for (const devsim::Request& r : device.Emulator().Requests())
            n += r.command == kCommandRead && r.channel == kItemVersion;
        return n;
    }

    MessageRecorder recorder;
    CKTVCommand parser;
    PtyPair pty;
    PtyDevice device{pty};
    CSerialPort port{parser, SerialTimings()};
};

TEST_F(SerialPortTest, ExchangesAFrameWithTheDeviceAt57600Baud8N1) {
    parser.SetNotifyWnd(&recorder);
    ExchangeVersionRequest();
    ASSERT_TRUE(WaitUntil([&] { return parser.GetQueueCount() == 0; }));

    const termios line = pty.LineSettings();
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B57600));
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB), 0u);

    EXPECT_EQ(VersionRequests(), 1u);
    EXPECT_TRUE(device.Emulator().Requests().front().valid);
    EXPECT_EQ(parser.GetSerialItem(), nullptr);
    EXPECT_EQ(g_nStatus[kStatusSerialItem], 0);
    EXPECT_TRUE(recorder.WaitFor(kMsgDeviceVersion));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_byDeviceVersion), 11), "WNUS-BV1.00");
    EXPECT_EQ(recorder.Count(kMsgLinkLost), 0);

    EXPECT_EQ(port.ClosePort(), 1);
    EXPECT_EQ(port.IsThreadAlive(), 0);
    EXPECT_FALSE(port.IsOpen());
}

// A reply the device asks to repeat, or one that fails its check, sends the item again.
TEST_F(SerialPortTest, SendsTheItemAgainWhenTheReplyAsksForItOrIsCorrupt) {
    for (FaultKind fault : {FaultKind::Resend, FaultKind::BadCheck}) {
        SCOPED_TRACE(static_cast<int>(fault));
        device.Emulator().ClearRequests();
        device.Emulator().QueueFault(fault);
        ExchangeVersionRequest();
        ASSERT_TRUE(WaitUntil([&] { return parser.GetQueueCount() == 0; }));
        EXPECT_EQ(VersionRequests(), 2u);
        EXPECT_EQ(recorder.Count(kMsgLinkLost), 0);
        port.ClosePort();
    }
}

// A device that never completes a reply loses the link (1178, lParam 3): a silent one after the
// item went out twice (the time-outs then give up), one that keeps asking for the item again or
// keeps sending corrupt replies after four sends. The worker then waits until the port is closed.
TEST_F(SerialPortTest, ADeviceThatNeverAnswersLosesTheLink) {
    const std::pair<FaultKind, size_t> cases[] = {
        {FaultKind::Silent, 2}, {FaultKind::Resend, 4}, {FaultKind::BadCheck, 4}};
    for (const auto& [fault, sends] : cases) {
        SCOPED_TRACE(static_cast<int>(fault));
        recorder.Clear();
        device.Emulator().ClearRequests();
        device.Emulator().SetStandingFault(devsim::Fault{fault, 0, {}});
        ExchangeVersionRequest();
        ASSERT_TRUE(recorder.WaitFor(kMsgLinkLost));
        const auto messages = recorder.Messages();
        EXPECT_EQ(messages.back().wParam, 0u);
        EXPECT_EQ(messages.back().lParam, kSerialLinkLostParam);
        EXPECT_EQ(port.IsStopped(), 1);
        EXPECT_EQ(VersionRequests(), sends);
        EXPECT_EQ(port.IsThreadAlive(), 1); // it waits for the close
        port.ClosePort();
        EXPECT_EQ(port.IsThreadAlive(), 0);
        EXPECT_EQ(recorder.Count(kMsgLinkLost), 1);
        parser.ClearQueue();
    }
}

TEST_F(SerialPortTest, AVanishedPeerLosesTheLink) {
    ExchangeVersionRequest();
    ASSERT_TRUE(WaitUntil([&] { return parser.GetQueueCount() == 0; }));
    parser.AddToQueue(BuildReadCommandFrame(kItemVersion, 0));
    device.Stop();
    pty.CloseMaster();
    ASSERT_TRUE(parser.TakeHeadAsSerialItem());
    EXPECT_TRUE(recorder.WaitFor(kMsgLinkLost));
    port.ClosePort();
}

// Without a current item the worker only waits: nothing goes out, and a close ends it whether it
// waits at its pass gate or not.
TEST_F(SerialPortTest, AnIdleWorkerSendsNothingAndEndsOnClose) {
    ASSERT_EQ(Open(), 1);
    ASSERT_EQ(port.StartMonitoring(), 1);
    EXPECT_EQ(port.StartMonitoring(), 0);                 // one worker at a time
    ASSERT_TRUE(WaitUntilNamedThreadWaits("dsp-serial")); // its pause or its pass gate
    EXPECT_EQ(port.IsThreadAlive(), 1);
    EXPECT_EQ(port.ClosePort(), 1);
    EXPECT_EQ(port.IsThreadAlive(), 0);
    EXPECT_EQ(device.Emulator().RequestCount(), 0u);

    // Opening again stops a running worker first and leaves the port usable.
    ASSERT_EQ(Open(), 1);
    ASSERT_EQ(port.StartMonitoring(), 1);
    port.SetEventByIndex(CSerialPort::kEventPassGate);
    ASSERT_EQ(Open(), 1);
    EXPECT_EQ(port.IsThreadAlive(), 0);
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(SerialPortTest, SettingsAndFailures) {
    QStringList boxes;
    SetMessageBoxHandler([&](const QString& text, UINT, int) {
        boxes.append(text);
        return IDOK;
    });
    // Invalid line settings are reported; the port stays open.
    EXPECT_EQ(port.InitPort(&recorder, pty.SlavePath(), kSerialBaud, 'X', 8, 1, kSerialEventMask,
                            kSerialWriteBufferSize),
              1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front().startsWith("BuildCommDCB()"));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.GetCommEvents(), kSerialEventMask);
    EXPECT_EQ(port.GetWriteBufferSize(), kSerialWriteBufferSize);
    EXPECT_EQ(port.GetPortName(), pty.SlavePath());

    // A port that cannot be opened: 0, nothing open, no box; the program's port name is "NULL".
    EXPECT_EQ(port.InitPort(&recorder, "/dev/no-such-serial-port", kSerialBaud, 'N', 8, 1,
                            kSerialEventMask, kSerialWriteBufferSize),
              0);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.StartMonitoring(), 0);
    EXPECT_EQ(OpenSerialLink(port, &recorder), 0);
    EXPECT_EQ(boxes.size(), 1);
    SetMessageBoxHandler({});
}

// Closing the serial link ends the worker and clears what the other links need cleared, the link
// type included: the connect paths refuse to open another link unless it is 0.
TEST_F(SerialPortTest, ClosingTheLinkResetsTheLinkState) {
    CKTV_Data data;
    ASSERT_EQ(Open(), 1);
    ASSERT_EQ(port.StartMonitoring(), 1);
    g_nLinkType = kLinkSerial;
    g_bAutoSend = 1;
    g_bTransfer = 1;
    g_nStatus[kStatusSystemDataPending] = 1;
    EXPECT_EQ(CloseSerialLink(port, data), 1);
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_EQ(g_bAutoSend, 0);
    EXPECT_EQ(g_bTransfer, 0);
    EXPECT_EQ(g_nStatus[kStatusSystemDataPending], 0);
    EXPECT_EQ(port.IsThreadAlive(), 0);
    EXPECT_FALSE(port.IsOpen());
}

} // namespace

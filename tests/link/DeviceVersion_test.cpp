/*
 * Checks the device-version gate, the refusal of a rejected device, the mismatch warning chosen by
 * major version and language, the mirror socket's closed behaviour and the firmware-mode switch.
 * Every test works on shared globals. SetVersion rewrites the version buffer under the model lock
 * before each check. The mismatch test swaps in its own message-box handler and restores the saved
 * one at its end.
 */
#include "DeviceVersion.h"

#include "AfxMessageBox.h"
#include "ClientSocket.h"
#include "KTVCommand.h"
#include "LinkGlobals.h"
#include "LinkState.h"
#include "SendData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Zeroes the whole buffer first, so a shorter text leaves a zero tail, then copies at most 11
// bytes, the length of each non-empty case below, e.g. "WNUS-BV1.00".
void SetVersion(const char* text) {
    ModelGuard guard(ModelLock());
    std::memset(g_byDeviceVersion, 0, sizeof g_byDeviceVersion);
    std::memcpy(g_byDeviceVersion, text, std::min<size_t>(std::strlen(text), 11));
}

// The cases differ in their first six characters: anything after an exact, case-sensitive "WNUS-B"
// passes, while a lower-case letter in that prefix or another product prefix fails.
TEST(DeviceVersion, OnlyTheExactProductPrefixIsAccepted) {
    const struct {
        const char* version;
        bool accepted;
    } cases[] = {
        {"WNUS-BV1.00", true},  {"WNUS-BV2.37", true},
        {"WNUS-Bxyzab", true},  {"wnus-bV1.00", false},
        {"WNUS-bV1.00", false}, {"WNUS-AV1.00", false},
        {"WTEV-HX1.01", false}, {"", false},
    };
    for (const auto& c : cases) {
        SetVersion(c.version);
        EXPECT_EQ(IsDeviceVersionAccepted(), c.accepted) << c.version;
    }
}

TEST(DeviceVersion, ARefusedDeviceLeavesAnEmptyQueueAndBlankVersion) {
    ResetLinkGlobals();
    SetVersion("wnus-bV1.00");
    CKTVCommand parser;
    parser.AddToQueue(std::make_unique<CSendData>());
    parser.AddToQueue(std::make_unique<CSendData>());
    // Refusal must both drop every queued send, two here, and overwrite each version byte with a
    // space.
    RefuseDeviceVersion(parser);
    EXPECT_EQ(parser.GetQueueCount(), 0);
    for (uint8_t byte : g_byDeviceVersion)
        EXPECT_EQ(byte, ' ');
}

TEST(DeviceVersion, MismatchTextByMajorVersionAndLanguage) {
    struct Box {
        QString text;
        int code = 0;
        int count = 0;
    } box;
    const MessageBoxHandler saved = CurrentMessageBoxHandler();
    // Counts each shown box and keeps the last text and caption code; returning IDOK stands for
    // the user's answer.
    SetMessageBoxHandler([&](const QString& text, UINT, int code) {
        box = {text, code, box.count + 1};
        return IDOK;
    });

    SetVersion("WNUS-BV1.00"); // equal majors: nothing shown
    EXPECT_EQ(ShowVersionMismatch(), 0);
    EXPECT_EQ(box.count, 0);

    SetVersion("WNUS-BV0.50"); // the device's is lower: the software's major in the text
    g_nLanguage = 0;
    ShowVersionMismatch();
    EXPECT_EQ(box.code, kCaptionWarningEnglish);
    EXPECT_EQ(box.text, " If device version is lower than the software version, only the device "
                        "at version, WTEV-HX1.01 to WTEV-HX1.99, can be connected with this "
                        "software.");
    g_nLanguage = 1;
    ShowVersionMismatch();
    EXPECT_EQ(box.code, kCaptionWarningChinese);
    EXPECT_EQ(box.text, QStringLiteral("设备版本比PC软件版本号低，只有版本号为“WTEV-HX1.01到WTEV-"
                                       "HX1.99”之间的设备才能和该版本的PC软件连接。"));

    // The device's major 3 is above the software's, so the text's range follows the device.
    // VersionMismatchText only builds the text, so the count stays at the two boxes shown above.
    SetVersion("WNUS-BV3.00"); // the software's is lower: the device's major in the text
    EXPECT_EQ(VersionMismatchText(1),
              QStringLiteral("PC软件版本比设备版本号低，只有版本号为“QTEV-HX3.01到QTEV-HX3.99”之间"
                             "的PC软件才能和该版本的设备连接。"));
    EXPECT_EQ(VersionMismatchText(0),
              " If software version is lower than the device version, only the software at "
              "version, QTEV-HX3.01 to QTEV-HX3.99, can be connected with this device.");
    EXPECT_EQ(box.count, 2);

    g_nLanguage = 0;
    SetMessageBoxHandler(saved);
}

TEST(ClientSocket, TheMirrorSocketConstructsAndStaysClosed) {
    CClientSocket socket;
    CKTVCommand parser;
    socket.SetParser(&parser);
    // The mirror socket never opens: Receive gives -1 and OnReceive 0, and no message is pending
    // before or after the blocking timer runs.
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_EQ(socket.Receive(), -1);
    EXPECT_EQ(socket.OnReceive(), 0);
    EXPECT_FALSE(socket.OnMessagePending());
    EXPECT_NE(socket.StartBlockingTimer(), 0);
    socket.StopBlockingTimer();
    EXPECT_FALSE(socket.OnMessagePending());
    socket.Mirror(HidReport{});
    socket.Close();
}

} // namespace

#include "FirmwareTransfer.h"
#include "UpdateLink.h"

namespace {
TEST(FirmwareMode, EndingItForgetsTheLastFirmwareCode) {
    // After an update that ended on HEXApply, an unplug in a later session must close the link.
    SetFirmwareMode(1);
    // Leaving firmware mode clears both the status flag and the last code; entering it keeps a
    // code set beforehand.
    g_nLastHexCode = 54;
    SetFirmwareMode(0);
    EXPECT_EQ(g_nStatus[kStatusFirmwareMode].load(), 0);
    EXPECT_EQ(g_nLastHexCode.load(), 0);
    g_nLastHexCode = 54;
    SetFirmwareMode(1); // starting an update keeps it
    EXPECT_EQ(g_nLastHexCode.load(), 54);
    SetFirmwareMode(0);
}
} // namespace

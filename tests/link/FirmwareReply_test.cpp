/*
 * Feeds one reply code at a time into the transfer's reply step and checks the bar position, tips,
 * hex-data counter, done flag and done message that follow. Each case seeds the MCU and abort
 * globals and the rig's bar and parser before the call. A last test takes HEXEnd through the
 * parser's OnUpgradeDone path while an abort is set.
 */
#include "FirmwareRig.h"
#include "LinkFixture.h"
#include "MessageRecorder.h"

#include <optional>

// The reply step of the firmware transfer: how each answer to a numbered packet moves the update
// dialog's tip and bar, and which answers end the update.

namespace {

// One row: the code answered, the state before (counter, bar position, MCU flag, abort flag) and
// what must follow (position, the single tip or none, counter, finished).
struct ReplyCase {
    const char* name;
    int code;
    int hexDataBefore;
    int posBefore;
    bool mcuPresent;
    bool abort;
    int posAfter;
    const char* tip; // nullptr: no tip
    int hexDataAfter;
    bool finished; // update-done and 1175 (0, 57)
};

// The bar's upper bound in every case.
constexpr int kUpper = 10;

// Traced from the rows: a first hex data reply (counter 0) at 9 stays at 9 and sets the counter to
// 1, while a later one at 9 reaches 10. HEXEnd, and DSP end without an MCU, jump straight to
// kUpper and finish. With an MCU present, DSP end only moves 4 to 5. With abort set, nothing
// moves.
const ReplyCase kCases[] = {
    {"HexApply", kHexApply, 1, 3, false, false, 4, "Firmware update begins Do not interrupt", 0,
     false},
    {"HexStart", kHexStart, 1, 3, false, false, 4, nullptr, 0, false},
    {"FirstHexDataStopsShortOfTheEnd", kHexData, 0, 9, false, false, 9,
     "Programming Do not interrupt", 1, false},
    {"LaterHexDataMovesOn", kHexData, 1, 9, false, false, 10, nullptr, 1, false},
    {"HexEndFillsTheBar", kHexEnd, 1, 4, false, false, kUpper, "Update successfully", 0, true},
    {"EraseRequest", kIapDspRequestInfo, 0, 1, false, false, 2, "Programming Do not interrupt", 1,
     false},
    {"DspDataStopsShortOfTheEnd", kIapDspData, 1, 9, false, false, 9,
     "Programming Do not interrupt", 1, false},
    {"DspEndWithoutMcuFinishes", kIapDspEndInf, 1, 4, false, false, kUpper, "Update successfully",
     0, true},
    {"DspEndBeforeMcuMovesOn", kIapDspEndInf, 1, 4, true, false, 5, nullptr, 0, false},
    {"AbortShowsNothing", kIapDspData, 1, 4, false, true, 4, nullptr, 1, false},
};

class FirmwareReplyTest : public LinkTest, public ::testing::WithParamInterface<ReplyCase> {
protected:
    FirmwareRig rig{LinkTimings{}, FirmwareTimings{}};
    MessageRecorder view;
};

} // namespace

TEST_P(FirmwareReplyTest, MovesTipAndBarAsTheCodeSays) {
    const ReplyCase& c = GetParam();
    g_nStatus[kStatusMcuPresent] = c.mcuPresent ? 1 : 0;
    g_bUpdateAbort = c.abort ? 1 : 0;
    rig.progress.SetRange(kUpper);
    rig.progress.SetPos(c.posBefore);
    rig.parser.SetHexData(c.hexDataBefore);
    rig.ClearDisplay();
    CSendData head;
    head.SetCmdCode(c.code);
    head.SetSeq(1);

    rig.transfer.FirmwareReply(head, 'Q');
    // Cleared right after the call so an abort case cannot leak into the next parameter.
    g_bUpdateAbort = 0;

    EXPECT_EQ(rig.progress.Pos(), c.posAfter);
    const auto tips = rig.Tips();
    const std::vector<QString> expected =
        c.tip == nullptr ? std::vector<QString>{} : std::vector<QString>{QString::fromUtf8(c.tip)};
    EXPECT_EQ(tips, expected);
    EXPECT_EQ(rig.parser.GetHexData(), c.hexDataAfter);
    EXPECT_EQ(g_bUpdateDone, c.finished ? 1 : 0);
    EXPECT_EQ(view.Count(kMsgUpdateDone), c.finished ? 1 : 0);
    if (c.finished) {
        // A finished update posts its done message with 57 as lParam.
        EXPECT_EQ(view.Messages().back().lParam, 57);
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, FirmwareReplyTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Over TCP the end arrives through OnUpgradeDone with HEXEnd at the queue head. The abort flag
// does not stop it from filling the bar, showing success, taking the head and posting done.
TEST_F(LinkTest, TheEndOverTcpFillsTheBarAndTakesTheHeadEvenWhileAborting) {
    FirmwareRig rig{LinkTimings{}, FirmwareTimings{}};
    MessageRecorder view;
    rig.progress.SetRange(kUpper);
    auto head = std::make_unique<CSendData>();
    head->SetCmdCode(kHexEnd);
    rig.parser.AddToQueue(std::move(head));
    g_bUpdateAbort = 1;
    rig.parser.OnUpgradeDone();
    g_bUpdateAbort = 0;
    EXPECT_EQ(rig.progress.Pos(), kUpper);
    EXPECT_EQ(rig.Tips().back(), "Update successfully");
    EXPECT_EQ(rig.parser.GetQueueCount(), 0);
    EXPECT_EQ(g_bUpdateDone, 1);
    EXPECT_EQ(view.Count(kMsgUpdateDone), 1);
}

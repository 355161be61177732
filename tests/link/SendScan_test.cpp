/*
 * Tests of the send scan, SendNextChange, driven through ScanTest, which names each returned
 * frame. Pending system items leave first, then marked units of music and output channels in
 * channel order, and with nothing left the scan asks for the device status. A unit send sets
 * g_bChangedSinceRecall. While that flag is set and the preset is not yet "Custom", the scan sends
 * a name frame that renames the image "Custom" and posts kMsgPresetNameCustom to the view once. It
 * clears the stored preset number only after g_bSendPresetName is set.
 */
#include "ScanHarness.h"

#include "ParamSetMarks.h"

#include <gmock/gmock.h>

#include <functional>

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Eq;

namespace {

// The 16-byte name field a name frame carries: the text followed by zeros.
std::vector<uint8_t> NamePayload(const char* name) {
    std::vector<uint8_t> bytes(16, 0);
    std::memcpy(bytes.data(), name, std::strlen(name));
    return bytes;
}

// The eight bytes of a system block, which is the payload of an item frame.
std::vector<uint8_t> Block(const uint8_t* block) {
    return {block, block + 8};
}

} // namespace

TEST_F(ScanTest, WithNothingMarkedTheScanAsksForTheDeviceStatus) {
    g_bAutoSend = 0;
    // With auto-send off the setter changes the value without marking the channel, so the scan has
    // nothing to send.
    data->GetOutData(1)->SetGain(100); // not marked while auto-send is off
    EXPECT_EQ(data->GetOutData(1)->IsGeneralDirty(), 0);

    const ScanFrame f = Next();
    EXPECT_EQ(f.What(), "status");
    EXPECT_EQ(f.command, kCommandRead);
    EXPECT_EQ(f.unit, 0);
    EXPECT_EQ(f.link, 0);
    EXPECT_EQ(f.payload.size(), 8u);
    EXPECT_THAT(Scan(3), Each(Eq("status")));
    EXPECT_EQ(g_bChangedSinceRecall.load(), 0);
    EXPECT_EQ(view.Count(kMsgPresetNameCustom), 0);
}

// An idle scan does not walk the channels; a unit marked afterwards, whatever marks it, is found
// by the next scan all the same, and so is every unit marked while others are waiting.
TEST_F(ScanTest, UnitsMarkedAfterAnIdleScanAreFoundByTheNext) {
    // SettlePresetName is called first so that no name frames mix into the sequences checked
    // below.
    SettlePresetName();
    g_bAutoSend = 1;
    ASSERT_EQ(Next().What(), "status");
    EXPECT_EQ(g_bUnitsMarked.load(), 0) << "nothing marked: the walk is skipped from now on";
    CKTV_OutData& out = *data->GetOutData(4);
    const std::function<void()> marks[] = {
        [&] { out.SetGain(321); },
        [&] { out.SetLimiterDirty(1); },
        [&] { out.GetBand(7)->SetChanged(1); },
        [&] { data->GetMusicInData(2)->SetLevelDirty(1); },
    };
    for (const auto& mark : marks) {
        mark();
        const auto seen = ScanUntilIdle();
        ASSERT_FALSE(seen.empty());
        EXPECT_NE(seen.front(), "status");
    }
    // The marks are made as gain, band 3, limiter but are expected as u31, u35, u3, so the scan's
    // own unit order decides, not the order of marking.
    out.SetGain(322);
    out.GetBand(3)->SetChanged(1);
    out.SetLimiterDirty(1);
    EXPECT_THAT(ScanUntilIdle(), ElementsAre("out4.u31", "out4.u35", "out4.u3", "status"));
}

// Every one of an output's 31 bands leaves, the last (unit 30) as well as the first, on the first
// and the last output.
TEST_F(ScanTest, TheFirstAndTheLastBandOfAnOutputLeave) {
    constexpr int kLastBand = 30; // the 31st
    SettlePresetName();
    for (const int output : {0, kOutCount - 1}) {
        for (const int band : {0, kLastBand}) {
            SCOPED_TRACE(testing::Message() << "output " << output << ", band " << band);
            data->GetOutData(output)->GetBand(band)->SetGainIndex(250);
            const std::string unit = "out" + std::to_string(output) + ".u" + std::to_string(band);
            const ScanFrame f = Next();
            EXPECT_EQ(f.What(), unit);
            EXPECT_EQ(f.payload, ImageUnit(kClassOutput, output, band));
            // After each band frame the scan is idle again, so one mark sends exactly one frame.
            EXPECT_THAT(ScanUntilIdle(), ElementsAre("status"));
        }
    }
}

TEST_F(ScanTest, SystemRequestsGoFirstAndAUnitSendArmsTheNameFixup) {
    // With two system items pending and one band marked, the expected order is item 5, item 2, the
    // unit, and then the name frame.
    NameImage("Rock");
    g_nStatus[kStatusSystemDataPending] = 1;
    g_nStatus[kStatusSourceSetPending] = 1;
    data->GetOutData(0)->GetBand(4)->SetGainIndex(260);

    ScanFrame f = Next();
    EXPECT_EQ(f.What(), "item5");
    EXPECT_EQ(f.payload, Block(system_data));
    f = Next();
    EXPECT_EQ(f.What(), "item2");
    EXPECT_EQ(f.payload, Block(pc_source_set));
    EXPECT_EQ(g_bChangedSinceRecall.load(), 0) << "system items do not set the modified flag";

    f = Next();
    EXPECT_EQ(f.What(), "out0.u4");
    EXPECT_EQ(f.payload, ImageUnit(kClassOutput, 0, 4));
    EXPECT_EQ(g_bChangedSinceRecall.load(), 1);

    // The first change of a loaded preset renames it "Custom", in the image and in the device.
    f = Next();
    EXPECT_EQ(f.What(), "item0");
    EXPECT_EQ(f.payload, NamePayload("Custom"));
    EXPECT_EQ(ImageName(), "Custom");
    // Only the image is renamed; the data model still reports "Rock".
    EXPECT_EQ(data->GetPresetName(), "Rock");
    const auto messages = view.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].msg, kMsgPresetNameCustom);
    EXPECT_EQ(messages[0].wParam, 0u);
    EXPECT_EQ(messages[0].lParam, 0);
    EXPECT_FALSE(messages[0].sent);

    // Sending the two items cleared their pending flags.
    EXPECT_EQ(g_nStatus[kStatusSystemDataPending].load(), 0);
    EXPECT_EQ(g_nStatus[kStatusSourceSetPending].load(), 0);
}

TEST_F(ScanTest, UnitsLeaveInChannelOrderAndTheScanOrderPlacesTheCrossover) {
    // The expected order goes music 1, then outputs 1, 2 and 3, so units leave by channel. Within
    // output 2, only units 32 to 34 depend on g_nOutputScanOrder: order 0 sends them as 32, 33, 34
    // and order 1 as 33, 34, 32, both between unit 35 and unit 0.
    const std::vector<std::string> before = {"music1.u31", "music1.u33", "music1.u3", "out1.u31",
                                             "out2.u36",   "out2.u31",   "out2.u35"};
    const std::vector<std::string> after = {"out2.u0", "out2.u5", "out3.u35", "status"};
    struct Case {
        int order;
        std::vector<std::string> middle;
    };
    for (const Case& c : {Case{0, {"out2.u32", "out2.u33", "out2.u34"}},
                          Case{1, {"out2.u33", "out2.u34", "out2.u32"}}}) {
        SCOPED_TRACE(c.order);
        SettlePresetName();
        g_nOutputScanOrder = c.order;
        CMusic_InData& music = *data->GetMusicInData(1);
        music.SetGain(500);
        music.SetGate(50);
        music.GetBand(3)->SetGainIndex(230);
        data->GetOutData(3)->SetThreshold(300 + c.order);
        data->GetOutData(1)->SetGain(100);
        CKTV_OutData& out = *data->GetOutData(2);
        out.SetName("Door");
        out.SetDelay(5);
        out.SetRelease(30 + c.order);
        out.GetHPF()->SetSlope(3, 1);
        out.SetMixA(0, 50 + c.order);
        out.SetMixB(7, 20 + c.order);
        out.GetBand(5)->SetGainIndex(230);
        out.GetBand(0)->SetBwIndex(100);
        // Units the scan leaves alone: whole-record sends carry them.
        data->GetMicInData(0)->SetGain(300);
        data->GetEffectData()->SetEchoBalance(60);
        data->GetMusicInData(0)->SetName("Aux");
        data->GetMusicInData(0)->SetLimiterThreshold(320);
        data->GetMusicInData(0)->GetHPF()->SetSlope(3, 1);
        data->GetOutData(4)->SetInputLeftMute(1);

        std::vector<std::string> expected = before;
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        expected.insert(expected.end(), after.begin(), after.end());
        std::vector<std::string> seen;
        for (size_t i = 0; i < expected.size(); ++i) {
            const ScanFrame f = Next();
            seen.push_back(f.What());
            if (f.dataClass == kClassOutput || f.dataClass == kClassMusic) {
                EXPECT_EQ(f.payload, ImageUnit(f.dataClass, f.channel, f.unit)) << f.What();
            }
        }
        EXPECT_THAT(seen, ElementsAreArray(expected));
        // The channels the scan skipped keep their marks, which ParamSetMarks lists by name.
        EXPECT_THAT(ParamSetMarks(*data),
                    ElementsAre("effect.echo", "mic0.level", "music0.name", "music0.limiter",
                                "music0.band31", "out4.level"));
        EXPECT_EQ(view.Count(kMsgPresetNameCustom), 0);
        // Reset(0) runs before the next case, so that case's edits are made on a freshly reset
        // set.
        data->Reset(0);
    }
}

TEST_F(ScanTest, AMovedFrequencyLeavesOncePerReferenceStepAndOnceMore) {
    SettlePresetName();
    struct Case {
        const char* name;
        int output, unit;
        std::function<void(CKTV_OutData&)> edit;
        std::vector<int> freqs; // frequency word of each frame, in order
    };
    // In these cases each frame moves the frequency by at most one doubling or halving toward the
    // target. A move of several steps ends with the target sent twice: 1000 to 4000 Hz gives 2000,
    // 4000, 4000, and the high-pass from 70 to 300 Hz gives 140, 280, 300, 300. A move within an
    // octave or a gain-only change leaves in one frame.
    const Case cases[] = {
        {"band 1000 -> 4000 Hz",
         6,
         17,
         [](CKTV_OutData& o) { o.GetBand(17)->SetFreq(4000, 1); },
         {2000, 4000, 4000}},
        {"band 1000 -> 250 Hz",
         7,
         17,
         [](CKTV_OutData& o) { o.GetBand(17)->SetFreq(250, 1); },
         {500, 250, 250}},
        {"band within an octave",
         8,
         17,
         [](CKTV_OutData& o) { o.GetBand(17)->SetFreq(1500, 1); },
         {1500}},
        {"gain only", 9, 17, [](CKTV_OutData& o) { o.GetBand(17)->SetGainIndex(250); }, {1000}},
        {"high-pass 70 -> 300 Hz",
         2,
         32,
         [](CKTV_OutData& o) { o.GetHPF()->SetFreq(300, 1); },
         {140, 280, 300, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit(*data->GetOutData(c.output));
        const std::string unit = "out" + std::to_string(c.output) + ".u" + std::to_string(c.unit);
        std::vector<int> freqs;
        // The loop stops at the status request or after ten frames, so a scan that never settles
        // fails instead of hanging.
        for (ScanFrame f = Next(); f.What() != "status" && freqs.size() < 10; f = Next()) {
            EXPECT_EQ(f.What(), unit);
            freqs.push_back(f.Word(0));
        }
        EXPECT_EQ(freqs, c.freqs);
        // The image ends up holding the target frequency, which is the last word sent.
        EXPECT_EQ(ReadWord(ImageUnit(kClassOutput, c.output, c.unit).data()), c.freqs.back());
    }
}

TEST_F(ScanTest, TheNameFixupRunsWhenTheCurrentPresetIsNotYetCustom) {
    struct Case {
        const char* imageName;
        int presetNumber;
        const char* remembered;
        int modified;
        bool fixes;
    };
    // The name frame comes only when the modified flag is set and the preset is not yet "Custom"
    // in some way: an image name other than "Custom", a stored preset number other than 0, or a
    // remembered name other than "Custom". The last case is unmodified and leaves even "Rock"
    // alone.
    for (const Case& c : {Case{"Rock", 0, "Custom", 1, true}, Case{"Custom", 3, "Custom", 1, true},
                          Case{"Custom", 0, "", 1, true}, Case{"Custom", 0, "Custom", 1, false},
                          Case{"Rock", 2, "", 0, false}}) {
        SCOPED_TRACE(std::string(c.imageName) + " " + std::to_string(c.presetNumber) + " " +
                     c.remembered + " " + std::to_string(c.modified));
        // The set is rebuilt with auto-send off for each case, as SetUp does.
        g_bAutoSend = 0;
        data = std::make_unique<CKTV_Data>();
        g_bAutoSend = 1;
        view.Clear();
        NameImage(c.imageName);
        {
            ModelGuard lock(ModelLock());
            g_byPresetNumber[0] = uint8_t(c.presetNumber);
            g_strShownPresetName = QString::fromLatin1(c.remembered);
        }
        g_bChangedSinceRecall = c.modified;

        const ScanFrame f = Next();
        EXPECT_EQ(f.What(), c.fixes ? "item0" : "status");
        EXPECT_EQ(view.Count(kMsgPresetNameCustom), c.fixes ? 1 : 0);
        if (c.fixes) {
            EXPECT_EQ(f.payload, NamePayload("Custom"));
            EXPECT_EQ(ImageName(), "Custom");
        } else {
            EXPECT_EQ(ImageName(), c.imageName);
        }
        EXPECT_EQ(g_byPresetNumber[0], c.presetNumber) << "only the name-send request resets it";
        EXPECT_EQ(g_bChangedSinceRecall.load(), c.modified);
    }
}

// The view answers the message on its own thread, maybe much later: until then the scan must go
// on with the units rather than post and resend the name on every pass.
TEST_F(ScanTest, TheFixupPostsOnceAndWaitsForTheNameSendRequest) {
    {
        ModelGuard lock(ModelLock());
        StringToBuffer(PresetImage(3), kNameSize, QStringLiteral("Rock"));
        StringToBuffer(g_byCurImage, kNameSize, QStringLiteral("Rock"));
        g_byPresetNumber[0] = 3; // stored preset 3 is selected
    }
    g_bChangedSinceRecall = 1;
    data->GetOutData(0)->SetGain(10);

    // The modified flag is already set, so the name frame comes before the marked unit. The post
    // goes out once, and the next pass sends the unit instead of posting again.
    EXPECT_THAT(Scan(3), ElementsAre("item0", "out0.u31", "status"));
    EXPECT_EQ(view.Count(kMsgPresetNameCustom), 1);
    EXPECT_EQ(g_byPresetNumber[0], 3);

    g_bSendPresetName = 1; // the view has shown "Custom"
    const ScanFrame f = Next();
    EXPECT_EQ(f.What(), "item0");
    EXPECT_EQ(f.payload, NamePayload("Custom"));
    // The name-send request clears the stored preset number and then its own flag.
    EXPECT_EQ(g_byPresetNumber[0], 0);
    EXPECT_EQ(g_bSendPresetName.load(), 0);

    // "Custom" is not yet the remembered name: one more round, again posted once.
    EXPECT_THAT(Scan(2), ElementsAre("item0", "status"));
    EXPECT_EQ(view.Count(kMsgPresetNameCustom), 2);
    g_bSendPresetName = 1;
    // With the second request handled, the scan turns idle and posts no third message.
    EXPECT_THAT(Scan(3), ElementsAre("item0", "status", "status"));
    EXPECT_EQ(view.Count(kMsgPresetNameCustom), 2);
    EXPECT_EQ(data->GetPresetName(), "Custom");
}

// A post that finds no view (none registered yet) does not latch the fix-up: the next pass tries
// again and reaches the view once it is there.
TEST_F(ScanTest, AFixupWhosePostFailedTriesAgain) {
    {
        ModelGuard lock(ModelLock());
        StringToBuffer(g_byCurImage, kNameSize, QStringLiteral("Rock"));
        g_byPresetNumber[0] = 3;
    }
    g_bChangedSinceRecall = 1;
    // With no view target the name frame still leaves, but the failed post is not counted as made.
    SetViewTarget(nullptr);
    EXPECT_EQ(Next().What(), "item0");
    SetViewTarget(&view);
    EXPECT_EQ(view.Count(kMsgPresetNameCustom), 0);

    // The rename is still pending, so the next pass sends the name again and this time reaches the
    // view.
    EXPECT_EQ(Next().What(), "item0");
    EXPECT_EQ(view.Count(kMsgPresetNameCustom), 1);
    EXPECT_THAT(Scan(2), ElementsAre("status", "status")); // posted: now it waits for the view
    EXPECT_EQ(view.Count(kMsgPresetNameCustom), 1);
}

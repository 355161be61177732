/*
 * Unit tests of CMusic_InData, a music input channel, built on the shared input fixture. They
 * cover the defaults after set-up, setters and their per-unit marks, writers that fill the
 * channel's record in g_byCurImage, loading from an image or an archive, the bypass and crossover
 * marks, copying, the drawn EQ curve and the display texts. Most tests build a fresh input with
 * MakeInput, change it, then compare image bytes, archive bytes or getter values. g_bAutoSend
 * decides whether a setter marks its unit. A writer's argument decides whether it also returns a
 * frame from the fake frame builders.
 */
#include "InputFixture.h"
#include "Music_InData.h"

#include <functional>
#include <memory>

namespace {

// Graph rectangle size given to SetGraphRect in the curve tests, so expected x and y positions can
// be worked out with the same width and height.
constexpr int kMusicWidth = 600;
constexpr int kMusicHeight = 240;

// Adds to InputTest a factory of ready inputs and the address of a music channel's record inside
// the current image.
class MusicInDataTest : public InputTest {
protected:
    // Input `channel` as the route array makes it.
    static std::unique_ptr<CMusic_InData> MakeInput(int channel = 0) {
        auto in = std::make_unique<CMusic_InData>();
        in->SetChannel(channel);
        // Names are 1-based: channel 0 becomes "Music 1" and channel 1 "Music 2", which the copy
        // test relies on.
        in->SetName(QString::asprintf("Music %d", channel + 1));
        // With these arguments the bank holds 33 filters: the 31 peaking bands plus a high-pass
        // and a low-pass crossover, the low-pass at 20000, as the defaults test checks.
        in->InitEQ(30, 32, 20000);
        return in;
    }
    // Offsets used below (249, 254, 280 and so on) are relative to this record start, so they hold
    // for any channel.
    static uint8_t* Record(int channel) { return g_byCurImage + RecordBase(kClassMusic, channel); }
};

// The unit numbers 31, 33, 34 and 35 are the ones the level, gate, limiter and name writers report
// in their frames (unit 32 is the crossover block). No unit starts marked.
TEST_F(MusicInDataTest, NewInputHasTheDefaults) {
    auto in = MakeInput();
    EXPECT_EQ(in->GetOn(), 1);
    EXPECT_EQ(in->GetPhase(), 0);
    EXPECT_EQ(in->GetGain(), 600);
    EXPECT_EQ(in->GetMuted(), 0);
    EXPECT_EQ(in->GetDelay(), 0);
    EXPECT_EQ(in->GetEqFixedFreq(), 1);
    EXPECT_EQ(in->GetGate(), 40);
    EXPECT_EQ(in->GetLimiterThreshold(), 500);
    EXPECT_EQ(in->GetLimiterAttack(), 0);
    EXPECT_EQ(in->GetLimiterRelease(), 0);
    EXPECT_EQ(in->GetLevelUnit(), 31);
    EXPECT_EQ(in->GetGateUnit(), 33);
    EXPECT_EQ(in->GetLimiterUnit(), 34);
    EXPECT_EQ(in->GetNameUnit(), 35);
    EXPECT_EQ(in->GetBandCount(), 31);
    // 33 filters = 31 band count + the two crossovers.
    ASSERT_EQ(in->GetEQ().GetSize(), 33);
    EXPECT_EQ(in->GetHPF()->GetType(), kFilterHighPass);
    EXPECT_EQ(in->GetLPF()->GetType(), kFilterLowPass);
    EXPECT_EQ(in->GetLPF()->GetFreq(), 20000);
    EXPECT_EQ(in->GetBand(15)->GetFreq(), 630);
    for (int flag :
         {in->GetLevelDirty(), in->GetNameDirty(), in->GetGateDirty(), in->GetLimiterDirty()})
        EXPECT_EQ(flag, 0);
}

// Every setter stores its value unchanged and copies the auto-send flag into its unit's flag.
TEST_F(MusicInDataTest, SettersStoreAndMarkWithTheAutoSendFlag) {
    using In = CMusic_InData;
    // One row per setter: how to change the value, how to read it back, the value expected, and
    // which unit mark the change must set.
    struct Case {
        const char* name;
        std::function<void(In&)> set;
        std::function<int(const In&)> value;
        int expected;
        std::function<int(const In&)> flag;
    };
    // Gain, on, phase, delay and fixed frequency all share the level unit's mark.
    const auto level = &In::GetLevelDirty;
    // Threshold 70000 is past 16 bits and delay -3 is negative, so the rows also show values are
    // stored without clamping.
    const std::vector<Case> cases = {
        {"gain", [](In& m) { m.SetGain(500); }, &In::GetGain, 500, level},
        {"on", [](In& m) { m.SetOn(0); }, &In::GetOn, 0, level},
        {"phase", [](In& m) { m.SetPhase(1); }, &In::GetPhase, 1, level},
        {"delay", [](In& m) { m.SetDelay(-3); }, &In::GetDelay, -3, level},
        {"fixed", [](In& m) { m.SetEqFixedFreq(0); }, &In::GetEqFixedFreq, 0, level},
        {"gate", [](In& m) { m.SetGate(300); }, &In::GetGate, 300, &In::GetGateDirty},
        {"threshold", [](In& m) { m.SetLimiterThreshold(70000); }, &In::GetLimiterThreshold, 70000,
         &In::GetLimiterDirty},
        {"attack", [](In& m) { m.SetLimiterAttack(9); }, &In::GetLimiterAttack, 9,
         &In::GetLimiterDirty},
        {"release", [](In& m) { m.SetLimiterRelease(4); }, &In::GetLimiterRelease, 4,
         &In::GetLimiterDirty},
        {"name", [](In& m) { m.SetName("Piano"); },
         [](const In& m) { return m.GetName() == "Piano" ? 1 : 0; }, 1, &In::GetNameDirty},
    };
    // Each row gets a fresh input so a mark left by an earlier row cannot make a later one pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto in = MakeInput();
        // With auto-send on, the setter must copy 1 into the unit's mark.
        g_bAutoSend = 1;
        c.set(*in);
        EXPECT_EQ(c.value(*in), c.expected);
        EXPECT_EQ(c.flag(*in), 1);
        g_bAutoSend = 0; // an edit while live sending is off clears the older mark
        c.set(*in);
        EXPECT_EQ(c.flag(*in), 0);
    }
}

// The fixed-frequency value goes to the 31 peaking bands only; the high-pass crossover keeps 0
// even after the value is set back to 1.
TEST_F(MusicInDataTest, FixedFrequencyValueReachesEveryPeakingBand) {
    auto in = MakeInput();
    in->SetEqFixedFreq(0);
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(in->GetBand(i)->GetFixedFreq(), 0) << i;
    in->SetEqFixedFreq(1);
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(in->GetBand(i)->GetFixedFreq(), 1) << i;
    EXPECT_EQ(in->GetHPF()->GetFixedFreq(), 0);
}

// A muted flag loaded from an archive with gain 0 must not keep the device at gain 0 after the
// user sets a new gain.
TEST_F(MusicInDataTest, NewGainClearsTheMutedFlagOfALoadedArchive) {
    // Gain 0 is what makes the archived input come back muted, so the loaded effective gain is 0.
    auto source = MakeInput();
    source->SetGain(0);
    const QByteArray archive = Store(*source);

    auto in = MakeInput(1);
    Load(*in, archive);
    EXPECT_EQ(in->GetMuted(), 1);
    EXPECT_EQ(in->GetEffectiveGain(), 0);
    // Filling bytes 254..255 with 0x77 first proves the write below really stores 0, not that the
    // bytes were left alone.
    std::memset(Record(1) + 254, 0x77, 2);
    // Argument 0 writes the image without building a frame.
    in->WriteLevelBlock(0);
    EXPECT_EQ(ReadWord(Record(1) + 254), 0);

    // Setting a non-zero gain clears the loaded muted flag, so the effective gain and the image
    // word at 254 both follow it.
    in->SetGain(500);
    EXPECT_EQ(in->GetMuted(), 0);
    EXPECT_EQ(in->GetEffectiveGain(), 500);
    in->WriteLevelBlock(0);
    EXPECT_EQ(ReadWord(Record(1) + 254), 500);
}

// Each writer changes exactly its own bytes of its own record and returns the frame of its unit.
TEST_F(MusicInDataTest, WritersChangeOnlyTheirBytesAndReturnTheirUnitFrame) {
    // Each row names a writer, the unit its frame must carry, and the first and last record
    // offsets, inclusive, it may change.
    struct Case {
        const char* name;
        std::function<SendDataPtr(CMusic_InData&)> write;
        int unit, first, last;
    };
    // Units are 8-byte slots and the unit is offset / 8. Band 30 covers 30 * 8 = 240..247, the
    // name 35 * 8 = 280..287, and the level block starts at 249, skipping byte 248 of unit 31.
    const std::vector<Case> cases = {
        {"level", [](CMusic_InData& m) { return m.WriteLevelBlock(1); }, 31, 249, 255},
        {"crossover", [](CMusic_InData& m) { return m.WriteCrossoverBlock(1); }, 32, 256, 263},
        {"gate", [](CMusic_InData& m) { return m.WriteGateBlock(1); }, 33, 264, 264},
        {"limiter", [](CMusic_InData& m) { return m.WriteLimiterBlock(1); }, 34, 272, 275},
        {"name", [](CMusic_InData& m) { return m.SendName(); }, 35, 280, 287},
        {"band 0", [](CMusic_InData& m) { return m.SendBand(0, 0); }, 0, 0, 7},
        {"band 30", [](CMusic_InData& m) { return m.SendBand(30, 30); }, 30, 240, 247},
    };
    const int channel = 2;
    auto in = MakeInput(channel);
    // Non-zero values for the written fields, so every byte a writer stores differs from the 0xEE
    // fill.
    in->SetPhase(1);
    in->SetDelay(0x123);
    in->SetGain(0x245);
    in->SetGate(0x41);
    in->SetLimiterAttack(3);
    in->SetLimiterRelease(4);
    const int base = RecordBase(kClassMusic, channel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refill before each row makes every row compare against the same untouched image.
        std::memset(g_byCurImage, 0xEE, kImageSize); // differs from every byte the writers write
        const Bytes before = Image();
        const SendDataPtr frame = c.write(*in);
        std::vector<int> expected;
        for (int i = c.first; i <= c.last; ++i)
            expected.push_back(base + i);
        // Changed lists the image indexes that differ, so an extra or missing byte anywhere in the
        // image fails the row.
        EXPECT_EQ(Changed(before, Image()), expected);
        ASSERT_TRUE(frame);
        // A 'P' frame carries class, channel and unit in a, b and c.
        const FakeFrame& f = FakeFrameBuilders::Of(frame);
        EXPECT_EQ(f.kind, 'P');
        EXPECT_EQ(f.a, kClassMusic);
        EXPECT_EQ(f.b, channel);
        EXPECT_EQ(f.c, c.unit);
    }
}

// Pins the byte layout of the level, crossover, gate and limiter blocks in record 0.
TEST_F(MusicInDataTest, UnitContentsFollowTheRecordLayout) {
    auto in = MakeInput();
    in->SetPhase(1);
    in->SetEqFixedFreq(0);
    in->SetOn(1);
    in->SetDelay(1234);
    in->SetGain(450);
    in->SetGate(77);
    in->SetLimiterThreshold(-20);
    in->SetLimiterAttack(5);
    in->SetLimiterRelease(6);
    in->GetHPF()->SetFreq(80, 0);
    in->GetHPF()->SetSlope(3, 0);
    EXPECT_FALSE(in->WriteLevelBlock(0)); // no frame without the send flag
    EXPECT_FALSE(in->WriteCrossoverBlock(0));
    EXPECT_FALSE(in->WriteGateBlock(0));
    EXPECT_FALSE(in->WriteLimiterBlock(0));
    // Bytes 249 and 251 carry on and phase (both 1 here) and byte 250 the fixed-frequency value 0.
    // Delay 1234 = 0x04D2 and gain 450 = 0x01C2 follow, low byte first.
    EXPECT_EQ(At(Record(0) + 249, 7), (Bytes{1, 0, 1, 0xD2, 0x04, 0xC2, 0x01}));
    // High-pass 80 at 256..257 with slope 3 in byte 259, and low-pass 20000 = 0x4E20 at 260..261,
    // low byte first.
    EXPECT_EQ(At(Record(0) + 256, 8), (Bytes{80, 0, 2, 3, 0x20, 0x4E, 2, 0}));
    EXPECT_EQ(Record(0)[264], 77);
    // Threshold -20 is stored as the 16-bit two's complement 0xFFEC, then attack 5 and release 6
    // one byte each.
    EXPECT_EQ(At(Record(0) + 272, 4), (Bytes{0xEC, 0xFF, 5, 6}));
}

// WriteToImage fills every byte the input owns in record 0 and none outside it. SendWholeRecord
// then frames the record.
TEST_F(MusicInDataTest, WholeRecordStaysInsideItsOwnRecord) {
    auto in = MakeInput(0);
    std::memset(g_byCurImage, 0xEE, kImageSize);
    const Bytes before = Image();
    EXPECT_TRUE(in->WriteToImage());
    // Bytes 248, 265..271 and 276..279 are not the input's.
    std::vector<int> expected;
    // The four ranges are the bands, the level-to-gate run, the limiter and the name.
    for (const auto& [first, last] : {std::pair{0, 247}, {249, 264}, {272, 275}, {280, 287}})
        for (int i : Range(first, last))
            expected.push_back(kMusicBase + i);
    EXPECT_EQ(Changed(before, Image()), expected);

    // A 'B' frame carries the argument, the class and the channel in a, b and c.
    const SendDataPtr frame = in->SendWholeRecord(3);
    ASSERT_TRUE(frame);
    const FakeFrame& f = FakeFrameBuilders::Of(frame);
    EXPECT_EQ(f.kind, 'B');
    EXPECT_EQ(f.a, 3);
    EXPECT_EQ(f.b, kClassMusic);
    EXPECT_EQ(f.c, 0);
}

// The name slot is 8 bytes, so a name must leave room for a closing zero.
TEST_F(MusicInDataTest, NameIsWrittenAsItsBytesAndALongNameIsRefused) {
    auto in = MakeInput(0);
    ASSERT_TRUE(in->WriteToImage());
    // "Music 1" is 7 characters plus its zero, exactly filling the slot.
    EXPECT_EQ(At(Record(0) + 280, 8), (Bytes{'M', 'u', 's', 'i', 'c', ' ', '1', 0}));
    EXPECT_TRUE(boxes.empty());

    in->SetName("Music 10"); // 8 bytes: no room for the closing zero
    in->SetGain(321);
    // A name that is too long makes WriteToImage fail and leaves the old name bytes in place.
    EXPECT_FALSE(in->WriteToImage());
    EXPECT_EQ(At(Record(0) + 280, 8), (Bytes{'M', 'u', 's', 'i', 'c', ' ', '1', 0}));
    EXPECT_EQ(ReadWord(Record(0) + 254), 321); // the rest of the record is still written
    // boxes collects the message texts shown, here exactly one.
    EXPECT_EQ(boxes, std::vector<QString>{"Char len error!"});
    EXPECT_FALSE(in->SendName());
}

// Channels 0..3 are the only music inputs. With channel 4 every writer returns no frame and the
// image stays as it was.
TEST_F(MusicInDataTest, ChannelOutsideTheFourInputsWritesNothing) {
    auto in = MakeInput();
    in->SetChannel(4);
    const Bytes before = Image();
    EXPECT_FALSE(in->WriteLevelBlock(1));
    EXPECT_FALSE(in->SendBand(0, 0));
    EXPECT_FALSE(in->WriteToImage());
    EXPECT_FALSE(in->SendWholeRecord(1));
    EXPECT_EQ(Image(), before);
}

TEST_F(MusicInDataTest, LoadFromAFreshImage) {
    // FreshRecord gives the record as a freshly set-up image holds it: gain 0, zero crossovers and
    // 1000 Hz band units.
    const Bytes fresh = FreshRecord(kClassMusic, 0, kMusicSize);
    auto in = MakeInput();
    in->LoadFromImage(fresh.data());
    EXPECT_EQ(in->GetOn(), 0);
    EXPECT_EQ(in->GetGain(), 0);
    // Loaded gain 0 sets the muted flag.
    EXPECT_EQ(in->GetMuted(), 1);
    EXPECT_EQ(in->GetGate(), 0);
    EXPECT_EQ(in->GetEqFixedFreq(), 1);
    EXPECT_EQ(in->GetName(), "Music 1"); // the name is not part of what is read
    EXPECT_EQ(in->GetBand(7)->GetFreq(), 1000);
    EXPECT_EQ(in->GetHPF()->GetFreq(), 0);
    EXPECT_EQ(in->GetLPF()->GetFreq(), 0);
    // Loading leaves no filter marked as changed.
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(in->GetBand(i)->IsChanged(), 0) << i;
    in->SetGraphRect(QRect(0, 0, kMusicWidth, kMusicHeight));
    // Zero crossover frequencies must still give a finite curve.
    EXPECT_TRUE(CurveFinite(*in));
}

// Byte 250 of the record is the EQ fixed-frequency value of all 31 peaking bands.
TEST_F(MusicInDataTest, LoadGivesTheFixedFrequencyByteToAllBands) {
    // Each value starts from its opposite, so only the load can bring every band to it.
    for (int value : {0, 1}) {
        SCOPED_TRACE(value);
        auto in = MakeInput();
        in->SetEqFixedFreq(1 - value);
        Bytes record = FreshRecord(kClassMusic, 0, kMusicSize);
        // Record byte 250 is unit 31, byte 2, as the defaults test also shows.
        record[250] = uint8_t(value);
        in->LoadFromImage(record.data());
        EXPECT_EQ(in->GetEqFixedFreq(), value);
        for (int i = 0; i < 31; ++i)
            EXPECT_EQ(in->GetBand(i)->GetFixedFreq(), value) << i;
    }
}

TEST_F(MusicInDataTest, WriteThenLoadRestoresTheRecordFields) {
    auto in = MakeInput(1);
    in->SetOn(0);
    in->SetPhase(1);
    in->SetDelay(150);
    in->SetGain(640);
    in->SetGate(90);
    in->SetLimiterThreshold(420);
    in->SetLimiterAttack(7);
    in->SetLimiterRelease(2);
    in->GetBand(4)->SetGainIndex(260);
    in->GetLPF()->SetFreq(8000, 0);
    in->GetLPF()->SetFamily(1, 0);
    // The values are then read back from the record this write filled.
    ASSERT_TRUE(in->WriteToImage());

    auto back = MakeInput(1);
    back->LoadFromImage(Record(1));
    EXPECT_EQ(back->GetOn(), 0);
    EXPECT_EQ(back->GetPhase(), 1);
    EXPECT_EQ(back->GetDelay(), 150);
    EXPECT_EQ(back->GetGain(), 640);
    EXPECT_EQ(back->GetGate(), 90);
    EXPECT_EQ(back->GetLimiterThreshold(), 420);
    EXPECT_EQ(back->GetLimiterAttack(), 7);
    EXPECT_EQ(back->GetLimiterRelease(), 2);
    // The bank is compared through its packed band and crossover data, not filter by filter.
    EXPECT_EQ(back->GetEQ().GetBandData(4), in->GetEQ().GetBandData(4));
    EXPECT_EQ(back->GetEQ().GetCrossoverData(1), in->GetEQ().GetCrossoverData(1));
}

// Round trip through Store and Load.
TEST_F(MusicInDataTest, ArchiveRoundTripRestoresTheArchivedFields) {
    auto in = MakeInput();
    in->SetName("Guitar");
    in->SetOn(0);
    in->SetPhase(1);
    in->SetGain(512);
    in->SetDelay(140);
    in->SetGate(66);
    in->SetLimiterThreshold(333);
    in->SetLimiterAttack(4);
    in->SetLimiterRelease(5);
    in->SetEqFixedFreq(0);
    in->GetBand(9)->SetGainIndex(300);
    const QByteArray archive = Store(*in);

    auto back = MakeInput(2);
    Load(*back, archive);
    EXPECT_EQ(back->GetName(), "Guitar");
    EXPECT_EQ(back->GetOn(), 0);
    EXPECT_EQ(back->GetPhase(), 1);
    EXPECT_EQ(back->GetGain(), 512);
    // Gain 512 is non-zero, so the loaded input is not muted.
    EXPECT_EQ(back->GetMuted(), 0);
    EXPECT_EQ(back->GetDelay(), 140);
    EXPECT_EQ(back->GetGate(), 66);
    EXPECT_EQ(back->GetLimiterThreshold(), 333);
    EXPECT_EQ(back->GetLimiterAttack(), 4);
    EXPECT_EQ(back->GetLimiterRelease(), 5);
    EXPECT_EQ(back->GetEQ().GetBandData(9), in->GetEQ().GetBandData(9));
    EXPECT_EQ(back->GetEqFixedFreq(), 1); // not archived
    // The channel is not archived, so the target keeps its own channel 2.
    EXPECT_EQ(back->GetChannel(), 2);
    // Storing the loaded input gives the same bytes, so nothing archived is lost or changed on the
    // way.
    EXPECT_EQ(Store(*back), archive);
}

// Name, on/off, phase, gain, delay, gate, threshold, attack, release (32 bits each), then the 33
// filters of the bank.
TEST_F(MusicInDataTest, ArchiveStoresTheFieldsInOrderThenTheBank) {
    auto in = MakeInput();
    in->SetName("Gt");
    in->SetOn(0x11);
    in->SetPhase(0x12);
    in->SetGain(0x0113);
    in->SetDelay(0x0114);
    in->SetGate(0x15);
    in->SetLimiterThreshold(0x0116);
    in->SetLimiterAttack(0x17);
    in->SetLimiterRelease(0x18);
    in->SetEqFixedFreq(0); // not archived
    // Each value is 32 bits, low byte first: 0x0113 becomes 13 01 00 00. The name is a length byte
    // (2) followed by its bytes. The bank's 33 filters follow.
    ExpectFieldsThenBank(Store(*in),
                         "024774"    // name, length-prefixed
                         "11000000"  // on/off
                         "12000000"  // phase
                         "13010000"  // gain
                         "14010000"  // delay
                         "15000000"  // gate
                         "16010000"  // limiter threshold
                         "17000000"  // limiter attack
                         "18000000", // limiter release
                         33);
}

// An archive that ends early, in the values or in the bank, changes nothing.
TEST_F(MusicInDataTest, TruncatedArchiveThrowsAndKeepsTheValues) {
    auto source = MakeInput();
    source->SetGain(100);
    source->GetBand(30)->SetGainIndex(250);
    const QByteArray archive = Store(*source);
    auto in = MakeInput();
    const QByteArray before = Store(*in);
    // A cut at 12 bytes falls inside the values and one byte short of the end falls inside the
    // bank.
    for (const qsizetype cut : {qsizetype(12), archive.size() - 1}) {
        EXPECT_THROW(Load(*in, archive.left(cut)), CArchiveException) << cut;
        // An unchanged store shows the failed load left the input untouched.
        EXPECT_EQ(Store(*in), before) << cut;
    }
    // 600 is the default gain from MakeInput.
    EXPECT_EQ(in->GetGain(), 600);
}

// Clearing the marks never drops a band whose reference has not yet reached its frequency.
TEST_F(MusicInDataTest, SetAllDirtyKeepsBandsOnTheirWayMarked) {
    auto in = MakeInput();
    g_bAutoSend = 1;
    in->SetGain(1);
    in->SetName("x");
    in->SetGate(1);
    in->SetLimiterAttack(1);
    in->GetBand(17)->SetFreq(8000, 1); // three octaves away: the reference follows step by step
    // The reference frequency is noted before the clear, to show the clear does not move it.
    const int ref = in->GetBand(17)->GetRefFreq();
    ASSERT_NE(ref, 8000);
    // Clearing drops all four unit marks and every band mark except band 17, whose reference has
    // not yet reached 8000.
    in->SetAllDirty(0);
    for (int flag :
         {in->GetLevelDirty(), in->GetNameDirty(), in->GetGateDirty(), in->GetLimiterDirty()})
        EXPECT_EQ(flag, 0);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(in->GetBand(i)->IsChanged(), i == 17 ? 1 : 0) << i;
    EXPECT_EQ(in->GetBand(17)->GetRefFreq(), ref);

    // Setting marks every unit and all 33 filters, the crossovers included.
    in->SetAllDirty(1);
    for (int flag :
         {in->GetLevelDirty(), in->GetNameDirty(), in->GetGateDirty(), in->GetLimiterDirty()})
        EXPECT_EQ(flag, 1);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(in->GetBand(i)->IsChanged(), 1) << i;
}

TEST_F(MusicInDataTest, BypassAndCrossoverMarksWorkOverTheirElements) {
    auto in = MakeInput();
    EXPECT_EQ(in->UpdateEqBypass(), 1); // all bands flat
    in->GetBand(30)->SetGainIndex(250);
    EXPECT_EQ(in->UpdateEqBypass(), 0);
    // Bypassing all bands counts as bypass even with band 30 raised.
    in->SetAllBandsBypass(1);
    EXPECT_EQ(in->UpdateEqBypass(), 1);
    EXPECT_EQ(in->GetHPF()->GetBypass(), 0); // crossovers are not bands
    in->SetAllBandsBypass(0);
    EXPECT_EQ(in->UpdateEqBypass(), 0);

    // Nothing is marked before any crossover change.
    EXPECT_FALSE(in->TakeCrossoverChanged());
    g_bAutoSend = 1;
    // Auto-send is on, so the change marks the low-pass.
    in->GetLPF()->SetFreq(16000, 1);
    EXPECT_TRUE(in->TakeCrossoverChanged()); // the reference steps onto the frequency
    EXPECT_EQ(in->GetLPF()->GetRefFreq(), 16000);
    EXPECT_TRUE(in->TakeCrossoverChanged()); // and leaves once more from there
    // The mark lasts one more call after the reference arrives at 16000; the third call finds
    // nothing.
    EXPECT_FALSE(in->TakeCrossoverChanged());
}

// CopyFrom takes gain, limiter, on, phase, delay and bands. It keeps its own name, gate, fixed
// frequency and channel.
TEST_F(MusicInDataTest, CopyTakesTheListedValuesOnly) {
    auto source = MakeInput(1);
    source->SetGain(0);
    source->SetLimiterThreshold(111);
    source->SetLimiterAttack(2);
    source->SetLimiterRelease(3);
    source->SetOn(0);
    source->SetPhase(1);
    source->SetDelay(42);
    source->SetGate(99);
    source->SetEqFixedFreq(0);
    source->GetBand(3)->SetGainIndex(320);
    auto in = MakeInput(0);
    in->CopyFrom(*source);
    EXPECT_EQ(in->GetName(), "Music 2");
    EXPECT_EQ(in->GetGain(), 0);
    // The copied gain 0 also sets the effective gain to 0.
    EXPECT_EQ(in->GetEffectiveGain(), 0);
    EXPECT_EQ(in->GetLimiterThreshold(), 111);
    EXPECT_EQ(in->GetLimiterAttack(), 2);
    EXPECT_EQ(in->GetLimiterRelease(), 3);
    EXPECT_EQ(in->GetOn(), 0);
    EXPECT_EQ(in->GetPhase(), 1);
    EXPECT_EQ(in->GetDelay(), 42);
    EXPECT_EQ(in->GetBand(3)->GetGainIndex(), 320);
    EXPECT_EQ(in->GetGate(), 40);
    EXPECT_EQ(in->GetEqFixedFreq(), 1);
    EXPECT_EQ(in->GetChannel(), 0);
}

// Curve points are the bank's curve placed on the graph: x shifted by 40 and y offset by 10, so
// the 0 dB baseline is DbToY(0) + 10.
TEST_F(MusicInDataTest, CurveFollowsTheBankOnTheGraph) {
    auto in = MakeInput();
    in->GetBand(17)->SetGainIndex(320); // +12 dB at 1000 Hz
    in->SetGraphRect(QRect(0, 0, kMusicWidth, kMusicHeight));
    EXPECT_EQ(in->GetGraphWidth(), kMusicWidth);
    EXPECT_EQ(in->GetGraphHeight(), kMusicHeight);
    EXPECT_EQ(in->GetBaseline(), DbToY(0, kMusicHeight) + 10);
    const auto& pts = in->GetCurvePoints();
    const auto& ptsF = in->GetCurvePointsF();
    for (int i = 0; i < kCurvePoints; ++i) {
        EXPECT_EQ(pts[i].x(), FreqToGraphX(g_dDisplayFreqs[i], kMusicWidth) + 40);
        // The y values are taken from the bank's own curve points unchanged.
        EXPECT_EQ(pts[i].y(), in->GetEQ().GetCurvePoints()[i].y());
        EXPECT_DOUBLE_EQ(ptsF[i].x(), FreqToGraphXF(g_dDisplayFreqs[i], kMusicWidth) + 40.0);
    }
    EXPECT_NEAR(pts[136].y(), DbToY(12, kMusicHeight) + 10, 1); // 1000 Hz
    EXPECT_NEAR(ptsF[136].y(), DbToYF(12, kMusicHeight) + 10, 1);

    // Index 200 is flat at 0 dB and index 320 is +12 dB, so 120 index steps span 12 dB here.
    in->GetBand(17)->SetGainIndex(200);
    // RecalcCurve refreshes both the integer and the floating-point points.
    in->RecalcCurve();
    EXPECT_NEAR(in->GetCurvePoints()[136].y(), in->GetBaseline(), 1);
    EXPECT_NEAR(in->GetCurvePointsF()[136].y(), in->GetBaseline(), 1);

    in->GetBand(17)->SetGainIndex(320);
    in->RecalcBandCurve(17); // the band alone, integer points only
    EXPECT_EQ(in->GetCurvePoints()[136].y(), DbToY(12, kMusicHeight) + 10);
}

// Cases run in order on one input, each setting only the value its text reads.
TEST_F(MusicInDataTest, Texts) {
    auto in = MakeInput();
    struct Case {
        std::function<void(CMusic_InData&)> set;
        std::function<QString(const CMusic_InData&)> text;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {[](CMusic_InData& m) { m.SetGain(600); }, &CMusic_InData::GetGainText, "520dB"},
        {[](CMusic_InData& m) { m.SetGain(70); }, &CMusic_InData::GetGainText, "-10dB"},
        {[](CMusic_InData& m) { m.SetOn(1); }, &CMusic_InData::GetOnText, "On"},
        {[](CMusic_InData& m) { m.SetOn(0); }, &CMusic_InData::GetOnText, "OFF"},
        {[](CMusic_InData& m) { m.SetGate(0); }, &CMusic_InData::GetGateText, "OFF"},
        {[](CMusic_InData& m) { m.SetGate(40); }, &CMusic_InData::GetGateText, "-80.0dBu"},
        {[](CMusic_InData& m) { m.SetPhase(0); }, &CMusic_InData::GetPhaseText, "Pol+"},
        {[](CMusic_InData& m) { m.SetPhase(2); }, &CMusic_InData::GetPhaseText, "Pol-"},
        {[](CMusic_InData& m) { m.SetDelay(99); }, &CMusic_InData::GetDelayText, "9.9ms"},
        {[](CMusic_InData& m) { m.SetDelay(100); }, &CMusic_InData::GetDelayText, "10.0ms"},
        {[](CMusic_InData& m) { m.SetDelay(101); }, &CMusic_InData::GetDelayText, "11.0ms"},
        {[](CMusic_InData& m) { m.SetLimiterThreshold(500); },
         &CMusic_InData::GetLimiterThresholdText, "20.0"},
        {[](CMusic_InData& m) { m.SetLimiterThreshold(0); },
         &CMusic_InData::GetLimiterThresholdText, "-30.0"},
    };
    for (const Case& c : cases) {
        c.set(*in);
        EXPECT_EQ(c.text(*in), QString::fromUtf8(c.expected));
    }
    // With g_nLanguage 1, the phase text is returned in the other language.
    g_nLanguage = 1;
    in->SetPhase(0);
    EXPECT_EQ(in->GetPhaseText(), QString::fromUtf8("正相"));
    in->SetPhase(1);
    EXPECT_EQ(in->GetPhaseText(), QString::fromUtf8("反相"));
}

} // namespace

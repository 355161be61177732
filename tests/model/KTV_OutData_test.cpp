/*
 * Tests one output channel on its own. It covers defaults and unit numbers, the setters and the
 * dirty marks they leave under auto-send, and the 296-byte record each output holds in the global
 * image. It also covers the frames its writers return, linked edits of limiter, general and level
 * values across one group, copying, the drawn response curve, and the display texts. Record(n)
 * points at output n's record, and FakeFrameBuilders::Of shows what a returned frame holds. Many
 * checks depend on g_bAutoSend, which a test sets before its edits.
 */
#include "OutDataFixture.h"

#include <functional>
#include <string>

using Bytes8 = std::vector<uint8_t>;

TEST_F(OutDataTest, NewOutputHasTheDefaultValuesAndNoMarks) {
    CKTV_OutData out;
    // After InitBands the bank holds 33 filters, with the high-pass at index 31 and the low-pass
    // at 32, so GetBand(33) is past the end.
    out.InitBands(30, 32, 11, 20, 20000);
    EXPECT_EQ(out.GetOn(), 1);
    EXPECT_EQ(out.GetGain(), 600);
    EXPECT_EQ(out.GetDelay(), 0);
    EXPECT_EQ(out.GetPolarity(), 0);
    EXPECT_EQ(out.GetThreshold(), 420);
    EXPECT_EQ(out.GetAttack(), 20);
    EXPECT_EQ(out.GetRelease(), 20);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(out.GetMixA(k), 100);
        EXPECT_EQ(out.GetMixB(k), 100);
    }
    // Units are 8-byte blocks of the record, starting at byte 8 * unit: bands 0..30, general 31,
    // crossover 32, mix A 33, mix B 34, limiter 35 and name 36. For example, the name begins at 8
    // * 36 = 288, and 37 units make 296 bytes.
    EXPECT_EQ(out.GetNameUnit(), 36);
    EXPECT_EQ(out.GetGeneralUnit(), 31);
    EXPECT_EQ(out.GetLimiterUnit(), 35);
    EXPECT_EQ(out.GetMixAUnit(), 33);
    EXPECT_EQ(out.GetMixBUnit(), 34);
    EXPECT_EQ(out.GetEQ().GetSize(), 33);
    EXPECT_EQ(out.GetHPFIndex(), 31);
    EXPECT_EQ(out.GetLPFIndex(), 32);
    EXPECT_EQ(out.GetHPF()->GetType(), kFilterHighPass);
    EXPECT_EQ(out.GetLPF()->GetType(), kFilterLowPass);
    EXPECT_EQ(out.GetBand(33), nullptr);
    EXPECT_EQ(out.IsNameDirty() | out.IsGeneralDirty() | out.IsLimiterDirty() | out.IsMixADirty() |
                  out.IsMixBDirty() | out.IsLevelDirty(),
              0);
    EXPECT_EQ(out.GetCompLevel() | out.GetCompAttack() | out.GetCompRelease(), 0);
}

TEST_F(OutDataTest, SetIndexOpensTheInputLevelOfItsSide) {
    struct Case {
        int index, leftMute, inputLeft, rightMute, inputRight;
    };
    // Outputs 0 and 4 open the left input (level 1, unmuted) and mute the right. Output 3 opens
    // the right. Outputs 6 and 11 keep both sides muted at 50.
    for (const Case& c : {Case{0, 0, 1, 1, 50}, Case{3, 1, 50, 0, 1}, Case{4, 0, 1, 1, 50},
                          Case{6, 1, 50, 1, 50}, Case{11, 1, 50, 1, 50}}) {
        CKTV_OutData out;
        out.SetIndex(c.index);
        SCOPED_TRACE(c.index);
        EXPECT_EQ(out.GetChannel(), c.index);
        EXPECT_EQ(out.GetLeftMute(), c.leftMute);
        EXPECT_EQ(out.GetInputLeft(), c.inputLeft);
        EXPECT_EQ(out.GetRightMute(), c.rightMute);
        EXPECT_EQ(out.GetInputRight(), c.inputRight);
    }
    // An index outside the twelve outputs would address memory beyond the image: refused.
    CKTV_OutData out;
    out.SetIndex(5);
    out.SetIndex(12);
    out.SetIndex(-1);
    // Index 5 is taken and both refused indexes leave it in place.
    EXPECT_EQ(out.GetChannel(), 5);
}

TEST_F(OutDataTest, GainZeroMutesWritesWordZeroAndReadsBackZero) {
    CKTV_OutData& out = MakeOutput(2);
    out.SetGain(0);
    EXPECT_EQ(out.IsMuted(), 1);
    EXPECT_EQ(out.GetGain(), 0);
    out.WriteGeneralBlock(0);
    // Gain is the little-endian word at byte 250 of the record, and a muted output writes zero
    // there.
    EXPECT_EQ(Bytes(Record(2) + 250, 2), (Bytes8{0, 0}));
    // Gain 0 formats as the bottom of the scale, -60.0 dB.
    EXPECT_EQ(out.FormatGain(), "-60.0dB");

    out.SetGain(0x10000); // only the low 16 bits count
    EXPECT_EQ(out.IsMuted(), 1);
    out.SetGain(600);
    EXPECT_EQ(out.IsMuted(), 0);
    EXPECT_EQ(out.GetGain(), 600);
}

// Which setters mark their unit again when given the value the output already holds.
TEST_F(OutDataTest, SettersMarkTheirUnitAndOnlyLimiterAndMixCompare) {
    struct Case {
        const char* name;
        std::function<void(CKTV_OutData&)> set;
        std::function<int(const CKTV_OutData&)> flag;
        bool marksAgain;
    };
    // Each case gives a setter, the flag it should raise, and whether it marks again on an
    // unchanged value.
    const auto general = [](const CKTV_OutData& o) { return o.IsGeneralDirty(); };
    const auto limiter = [](const CKTV_OutData& o) { return o.IsLimiterDirty(); };
    const auto level = [](const CKTV_OutData& o) { return o.IsLevelDirty(); };
    const std::vector<Case> cases = {
        {"name", [](CKTV_OutData& o) { o.SetName("Door"); },
         [](const CKTV_OutData& o) { return o.IsNameDirty(); }, true},
        {"gain", [](CKTV_OutData& o) { o.SetGain(450); }, general, true},
        {"delay", [](CKTV_OutData& o) { o.SetDelay(96); }, general, true},
        {"on", [](CKTV_OutData& o) { o.SetOn(0); }, general, true},
        {"polarity", [](CKTV_OutData& o) { o.SetPolarity(1); }, general, true},
        {"fixed frequency", [](CKTV_OutData& o) { o.SetEqFixedFreq(1); }, general, true},
        {"left mute", [](CKTV_OutData& o) { o.SetInputLeftMute(1); }, level, true},
        {"right mute", [](CKTV_OutData& o) { o.SetInputRightMute(1); }, level, true},
        {"threshold", [](CKTV_OutData& o) { o.SetThreshold(300); }, limiter, false},
        {"attack", [](CKTV_OutData& o) { o.SetAttack(30); }, limiter, false},
        {"release", [](CKTV_OutData& o) { o.SetRelease(40); }, limiter, false},
        {"mix A", [](CKTV_OutData& o) { o.SetMixA5(0x132); },
         [](const CKTV_OutData& o) { return o.IsMixADirty(); }, false},
        {"mix B", [](CKTV_OutData& o) { o.SetMixB7(7); },
         [](const CKTV_OutData& o) { return o.IsMixBDirty(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKTV_OutData& out = MakeOutput(1);
        g_bAutoSend = 1;
        c.set(out);
        EXPECT_EQ(c.flag(out), 1);
        // The name flag needs its own clear, because SetAllDirty(0) keeps it set.
        out.SetAllDirty(0);
        out.SetNameDirty(0);
        c.set(out); // the same value again
        // Name, general and level setters mark even when the value is the same. Limiter and mix
        // setters compare first and leave the flag clear.
        EXPECT_EQ(c.flag(out), c.marksAgain ? 1 : 0);
        // With auto-send off an edit clears a pending mark.
        out.SetAllDirty(1);
        out.SetNameDirty(1);
        g_bAutoSend = 0;
        c.set(out);
        // With auto-send off, the marking setters clear the flag. The comparing setters see the
        // same value, change nothing, and the flag stays set.
        EXPECT_EQ(c.flag(out), c.marksAgain ? 0 : 1);
    }
}

TEST_F(OutDataTest, MixSettersKeepTheLowByteAndIgnoreOtherIndexes) {
    CKTV_OutData& out = MakeOutput(0);
    out.SetMixA5(0x132);
    out.SetMixB(8, 5);
    out.SetMixA(-1, 5);
    // 0x132 is cut to its low byte 0x32. Indexes 8 and -1 write nothing, and GetMixB(8) reads 0.
    EXPECT_EQ(out.GetMixA5(), 0x32);
    EXPECT_EQ(out.GetMixB(8), 0);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(out.GetMixB(k), 100);
}

TEST_F(OutDataTest, FixedFrequencyReachesThePeakingBandsOnly) {
    CKTV_OutData& out = MakeOutput(0);
    out.SetEqFixedFreq(1);
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(out.GetBand(i)->GetFixedFreq(), 1) << i;
    // Bands 0..30 take the fixed frequency. The high-pass and low-pass at 31 and 32 keep 0.
    EXPECT_EQ(out.GetHPF()->GetFixedFreq(), 0);
    EXPECT_EQ(out.GetLPF()->GetFixedFreq(), 0);
}

TEST_F(OutDataTest, SpeakerTypeSetsTheCrossoverDefaultsOfEveryType) {
    struct Expect {
        int hp, lp, variant;
    };
    const Expect none{20, 20000, 12}, tw{3400, 20000, 11}, mid{600, 1900, 12}, wf{70, 320, 12},
        mt{600, 20000, 12}, mw{70, 1900, 12}, sub{27, 55, 12}, full{70, 20000, 12};
    // The tweeter rows 1, 7, 13, 16 and 19 give a 3400 Hz high-pass with drag variant 11. Every
    // other row uses variant 12, and rows 22..24 give the 27/55 Hz pair.
    const std::array<Expect, 25> table{none, tw, mid, wf,   mt,  mw,  full, tw, mid,
                                       wf,   mt, mw,  full, tw,  wf,  full, tw, wf,
                                       full, tw, wf,  full, sub, sub, sub};
    CKTV_OutData& out = MakeOutput(4);
    g_bAutoSend = 1;
    for (int t = 0; t < 25; ++t) {
        SCOPED_TRACE(t);
        // The changed flags are cleared before each type, so the check shows SetSpeakerType
        // marking both crossover filters every time.
        out.GetHPF()->SetChanged(0);
        out.GetLPF()->SetChanged(0);
        ASSERT_TRUE(out.SetSpeakerType(t));
        EXPECT_EQ(out.GetSpeakerType(), t);
        for (auto [f, freq] : {std::pair{out.GetHPF(), table[size_t(t)].hp},
                               std::pair{out.GetLPF(), table[size_t(t)].lp}}) {
            EXPECT_EQ(f->GetFreq(), freq);
            EXPECT_EQ(f->GetFamily(), kFamilyBessel);
            EXPECT_EQ(f->GetSlope(), 1);
            EXPECT_EQ(f->IsChanged(), 1);
        }
        EXPECT_EQ(out.GetHPF()->GetDragVariant(), table[size_t(t)].variant);
    }
    // Neither setter marks the general unit.
    EXPECT_EQ(out.IsGeneralDirty(), 0);

    // A type outside the table changes nothing.
    EXPECT_FALSE(out.SetSpeakerType(25));
    EXPECT_FALSE(out.SetSpeakerType(-1));
    EXPECT_EQ(out.GetSpeakerType(), 24);
    EXPECT_EQ(out.GetHPF()->GetFreq(), 27);
}

TEST_F(OutDataTest, SpeakerTypeKeepFreqsSetsOnlyTheTypeAndTheDragVariant) {
    CKTV_OutData& out = MakeOutput(0, 14); // 70 / 320 Hz
    // Type 14 starts at 70/320 Hz. Types 19 and 16 set drag variant 11 and type 3 sets 12, while
    // both frequencies stay and the general unit stays unmarked.
    for (auto [type, variant] : {std::pair{19, 11}, std::pair{3, 12}, std::pair{16, 11}}) {
        out.SetSpeakerTypeKeepFreqs(type);
        EXPECT_EQ(out.GetSpeakerType(), type);
        EXPECT_EQ(out.GetHPF()->GetDragVariant(), variant);
        EXPECT_EQ(out.GetHPF()->GetFreq(), 70);
        EXPECT_EQ(out.GetLPF()->GetFreq(), 320);
    }
    EXPECT_EQ(out.IsGeneralDirty(), 0);
}

// Every field of the 296-byte record, written by WriteAllToImage and read back by LoadFromImage.
TEST_F(OutDataTest, RecordLayoutIsByteExact) {
    CKTV_OutData& out = MakeOutput(3);
    out.SetOn(0);
    out.SetPolarity(1);
    out.SetGain(0x0155);
    out.SetDelay(0x0203);
    out.SetEqFixedFreq(1);
    out.SetSpeakerTypeKeepFreqs(17);
    // The read-back below shows bytes 0..1 and 4..5 holding the little-endian high- and low-pass
    // frequencies, and bytes 3 and 7 their slopes 3 and 8.
    const uint8_t crossover[8] = {0x46, 0x00, 0x01, 0x03, 0x40, 0x01, 0x02, 0x08};
    out.SetCrossover(crossover);
    for (int k = 0; k < 8; ++k) {
        out.SetMixA(k, k + 1);
        out.SetMixB(k, k + 11);
    }
    out.SetThreshold(0x0102);
    out.SetAttack(0x0304);
    out.SetRelease(0x0506);
    out.GetBand(3)->SetGainIndex(320); // +12 dB at 40 Hz

    // The 0xEE fill shows which bytes WriteAllToImage leaves alone.
    std::memset(Record(3), 0xEE, kOutSize);
    out.WriteAllToImage();

    struct Field {
        const char* name;
        int offset;
        Bytes8 bytes;
    };
    // A band's gain word is its index plus 400: flat index 200 writes 0x258 (600), and index 320
    // writes 0x2D0 (720). The frequency word comes first, so 20000 Hz is 0x20 0x4E.
    const std::vector<Field> fields = {
        {"band 0", 0, {20, 0, 0x58, 0x02, 60, 0, 2, 0}},
        {"band 3", 24, {40, 0, 0xD0, 0x02, 60, 0, 2, 0}},
        {"band 30", 240, {0x20, 0x4E, 0x58, 0x02, 60, 0, 2, 0}},
        {"on, polarity", 248, {0, 1}},
        {"gain", 250, {0x55, 0x01}},
        {"delay", 252, {0x03, 0x02}},
        {"fixed frequency, speaker type", 254, {1, 17}},
        {"crossover", 256, Bytes8(crossover, crossover + 8)},
        {"mix A", 264, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"mix B", 272, {11, 12, 13, 14, 15, 16, 17, 18}},
        {"limiter", 280, {0x02, 0x01, 0x04, 0x03, 0x06, 0x05}},
        {"limiter bytes 6..7 and the name unit stay", 286, Bytes8(10, 0xEE)},
    };
    for (const Field& f : fields)
        EXPECT_EQ(Bytes(Record(3) + f.offset, int(f.bytes.size())), f.bytes) << f.name;

    // Reading the record back gives the same record.
    CKTV_OutData& copy = MakeOutput(3);
    copy.LoadFromImage(Record(3));
    const Bytes8 written = Bytes(Record(3), kOutSize);
    copy.WriteAllToImage();
    EXPECT_EQ(Bytes(Record(3), kOutSize), written);
    EXPECT_EQ(copy.GetGain(), 0x155);
    EXPECT_EQ(copy.GetBand(3)->GetGain(), 12.0);
    EXPECT_EQ(copy.GetHPF()->GetSlope(), 3);
    EXPECT_EQ(copy.GetLPF()->GetSlope(), 8);
    EXPECT_EQ(copy.GetBand(17)->GetFixedFreq(), 1);
}

TEST_F(OutDataTest, LoadMarksNothingAndOutputZeroNeverTakesTheLockBytesAsName) {
    CKTV_OutData& out0 = MakeOutput(0);
    CKTV_OutData& out5 = MakeOutput(5);
    out0.SetName("FL");
    out5.SetName("ULF");
    g_bAutoSend = 1;
    out5.SetNameDirty(1);
    out5.SetLimiterDirty(1);

    uint8_t record[kOutSize] = {};
    // These eight bytes fill the name unit at byte 288 for both outputs.
    const uint8_t lock[8] = {0x21, 0x01, '1', '2', '3', '4', '5', '6'};
    std::memcpy(record + 288, lock, 8);
    WriteWord(record + 250, 0); // gain word 0: muted
    WriteWord(record + 280, 300);
    // Output 0 skips bytes 288..295 on load, so its name stays FL. Output 5 takes all eight bytes
    // as its name.
    out0.LoadFromImage(record);
    out5.LoadFromImage(record);

    EXPECT_EQ(out0.GetName(), "FL");
    EXPECT_EQ(out5.GetName(), QString::fromLatin1("!\x01"
                                                  "123456"));
    EXPECT_EQ(out5.IsMuted(), 1);
    EXPECT_EQ(out5.GetThreshold(), 300);
    // Load keeps the marks that were already set and adds none, not even for the general unit or
    // the changed bands.
    EXPECT_EQ(out5.IsNameDirty(), 1);
    EXPECT_EQ(out5.IsLimiterDirty(), 1);
    EXPECT_EQ(out5.IsGeneralDirty(), 0);
    for (int i = 0; i < out5.GetEQ().GetSize(); ++i)
        EXPECT_EQ(out5.GetBand(i)->IsChanged(), 0) << i;

    // Trimmed text of the 8 bytes up to the first NUL.
    const uint8_t name[8] = {' ', 'R', 'e', 'a', 'r', ' ', 0, 'x'};
    std::memcpy(record + 288, name, 8);
    out5.LoadFromImage(record);
    EXPECT_EQ(out5.GetName(), "Rear");
}

TEST_F(OutDataTest, WritersReturnTheFrameOfTheirUnitBuiltAfterTheWrite) {
    struct Case {
        const char* name;
        std::function<SendDataPtr(CKTV_OutData&, int)> write;
        int unit;
    };
    const std::vector<Case> cases = {
        {"general", [](CKTV_OutData& o, int s) { return o.WriteGeneralBlock(s); }, 31},
        {"crossover", [](CKTV_OutData& o, int s) { return o.WriteCrossoverBlock(s); }, 32},
        {"mix A", [](CKTV_OutData& o, int s) { return o.WriteMixABlock(s); }, 33},
        {"mix B", [](CKTV_OutData& o, int s) { return o.WriteMixBBlock(s); }, 34},
        {"limiter", [](CKTV_OutData& o, int s) { return o.WriteLimiterBlock(s); }, 35},
    };
    CKTV_OutData& out = MakeOutput(7, 14);
    out.SetGain(321);
    out.SetMixA2(7);
    out.SetMixB6(9);
    out.SetRelease(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(Record(7), 0, kOutSize);
        // With send 0, a writer only writes its unit into the record and returns nullptr.
        EXPECT_EQ(c.write(out, 0), nullptr);
        // The limiter writes 6 bytes, since bytes 286 and 287 of its unit are kept. The other
        // units write all 8.
        const Bytes8 unit = Bytes(Record(7) + 8 * c.unit, c.unit == 35 ? 6 : 8);
        EXPECT_NE(unit, Bytes8(unit.size(), 0));
        std::memset(Record(7), 0, kOutSize);
        // With send 1, the frame is of kind 'P', addressed by output class, channel and unit, and
        // carries the unit bytes just written.
        const SendDataPtr frame = c.write(out, 1);
        ASSERT_NE(frame, nullptr);
        const FakeFrame& f = FakeFrameBuilders::Of(frame);
        EXPECT_EQ(f.kind, 'P');
        EXPECT_EQ(f.a, kClassOutput);
        EXPECT_EQ(f.b, 7);
        EXPECT_EQ(f.c, c.unit);
        EXPECT_EQ(Bytes8(f.unit.begin(), f.unit.begin() + long(unit.size())), unit);
    }
    // The level block returns no frame even when asked to send.
    EXPECT_EQ(out.WriteLevelBlock(1), nullptr);
}

TEST_F(OutDataTest, LimiterBlockKeepsBytes286And287) {
    CKTV_OutData& out = MakeOutput(9);
    Record(9)[286] = 0xAB;
    Record(9)[287] = 0xCD;
    out.WriteLimiterBlock(0);
    // 420 is 0xA4 0x01, followed by attack and release words of 20 each, then the two kept bytes.
    EXPECT_EQ(Bytes(Record(9) + 280, 8), (Bytes8{0xA4, 0x01, 20, 0, 20, 0, 0xAB, 0xCD}));
}

TEST_F(OutDataTest, WholeRecordWritesTouchOnlyTheirOwnRecord) {
    CKTV_OutData& out = MakeOutput(6);
    for (int i = 0; i < kImageSize; ++i)
        g_byCurImage[i] = uint8_t(i * 7 + 3);
    const Bytes8 before = Bytes(g_byCurImage, kImageSize);
    // The 'B' frame carries 2 first, then the output class and channel 6.
    const SendDataPtr frame = out.SendWholeRecord(2);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(FakeFrameBuilders::Of(frame).kind, 'B');
    EXPECT_EQ(FakeFrameBuilders::Of(frame).a, 2);
    EXPECT_EQ(FakeFrameBuilders::Of(frame).b, kClassOutput);
    EXPECT_EQ(FakeFrameBuilders::Of(frame).c, 6);
    const int begin = RecordBase(kClassOutput, 6);
    for (int i = 0; i < kImageSize; ++i) {
        // Bytes 0..285 of output 6's record may change. Everything else, including its name unit
        // and the other records, must stay as before.
        if (i >= begin && i < begin + 286) continue; // units 0..35 of its own record
        EXPECT_EQ(g_byCurImage[i], before[size_t(i)]) << "byte " << i;
    }
}

TEST_F(OutDataTest, SendNameSendsTheNameUnitAsItStandsInTheImage) {
    CKTV_OutData& out = MakeOutput(4);
    std::memcpy(Record(4) + 288, kDefaultNameUnit, 8);
    // SetName alone changes neither what SendName sends nor the record's name bytes: both stay the
    // unit already in the image.
    out.SetName("Centre");
    const SendDataPtr frame = out.SendName();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(FakeFrameBuilders::Of(frame).c, 36);
    EXPECT_EQ(
        Bytes8(FakeFrameBuilders::Of(frame).unit.begin(), FakeFrameBuilders::Of(frame).unit.end()),
        Bytes8(kDefaultNameUnit, kDefaultNameUnit + 8));
    EXPECT_EQ(Bytes(Record(4) + 288, 8), Bytes8(kDefaultNameUnit, kDefaultNameUnit + 8));
}

TEST_F(OutDataTest, SendBandWritesBandIAndSendsTheGivenUnit) {
    CKTV_OutData& out = MakeOutput(1);
    out.GetBand(17)->SetGainIndex(260); // +6 dB at 1000 Hz
    const SendDataPtr frame = out.SendBand(17, 17);
    ASSERT_NE(frame, nullptr);
    // Band 17 lands at 17 * 8 = 136. 0x3E8 is 1000 Hz, and 0x294 is index 260 plus 400.
    const Bytes8 expected{0xE8, 0x03, 0x94, 0x02, 60, 0, 2, 0};
    EXPECT_EQ(Bytes(Record(1) + 17 * 8, 8), expected);
    EXPECT_EQ(FakeFrameBuilders::Of(frame).c, 17);
    EXPECT_EQ(
        Bytes8(FakeFrameBuilders::Of(frame).unit.begin(), FakeFrameBuilders::Of(frame).unit.end()),
        expected);

    // A crossover index is no band: the general and crossover units stay untouched.
    std::memset(Record(1) + 248, 0x5A, 16);
    // Index 31 is the high-pass, not a band, so bytes 248..263 keep their 0x5A fill.
    out.SendBand(31, 31);
    EXPECT_EQ(Bytes(Record(1) + 248, 16), Bytes8(16, 0x5A));
}

TEST_F(OutDataTest, CrossoverMarksLeaveByReferenceSteps) {
    CKTV_OutData& out = MakeOutput(2);
    g_bAutoSend = 1;
    out.GetHPF()->SetFreq(320, 1); // four octaves above the reference of 20 Hz
    ASSERT_EQ(out.GetHPF()->GetRefFreq(), 20);
    // The high-pass is marked while its reference lags at 20 Hz. Each TakeCrossoverDirty moves the
    // reference one octave, here from 20 to 40 Hz, and WriteCrossoverBlock writes that reference
    // rather than the target.
    EXPECT_TRUE(out.TakeCrossoverDirty());
    EXPECT_EQ(out.GetHPF()->GetRefFreq(), 40);
    out.WriteCrossoverBlock(0);
    EXPECT_EQ(ReadWord(Record(2) + 256), 40);

    // SendCrossover sends the frequencies themselves and leaves both filters unmarked.
    const SendDataPtr frame = out.SendCrossover();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(FakeFrameBuilders::Of(frame).c, 32);
    EXPECT_EQ(ReadWord(FakeFrameBuilders::Of(frame).unit.data()), 320);
    // SendCrossover sets the reference straight to 320 Hz and clears the mark, so
    // TakeCrossoverDirty finds nothing left.
    EXPECT_EQ(out.GetHPF()->GetRefFreq(), 320);
    EXPECT_EQ(out.GetHPF()->IsChanged(), 0);
    EXPECT_FALSE(out.TakeCrossoverDirty());
    uint8_t record[8];
    out.GetCrossover(record);
    // GetCrossover gives the same 8 bytes that the send wrote into the record.
    EXPECT_EQ(Bytes(record, 8), Bytes(Record(2) + 256, 8));
}

// Clearing the marks never drops a band whose reference has not yet reached its frequency.
TEST_F(OutDataTest, SetAllDirtyKeepsBandsOnTheirWayMarked) {
    CKTV_OutData& out = MakeOutput(0);
    g_bAutoSend = 1;
    out.SetName("x");
    out.SetGain(1);
    out.SetThreshold(1);
    out.SetMixA0(1);
    out.SetMixB0(1);
    out.SetInputLeftMute(1);
    out.GetBand(5)->SetFreq(1000, 1); // 63 Hz -> 1000 Hz: the reference lags
    const int ref = out.GetBand(5)->GetRefFreq();
    ASSERT_NE(ref, 1000);

    // The five unit flags clear, but the name flag does not. Band 5 stays marked because its
    // reference has not reached 1000 Hz, and clearing does not move that reference.
    out.SetAllDirty(0);
    EXPECT_EQ(out.IsGeneralDirty() | out.IsLimiterDirty() | out.IsMixADirty() | out.IsMixBDirty() |
                  out.IsLevelDirty(),
              0);
    EXPECT_EQ(out.IsNameDirty(), 1);
    for (int i = 0; i < out.GetEQ().GetSize(); ++i)
        EXPECT_EQ(out.GetBand(i)->IsChanged(), i == 5 ? 1 : 0) << i;
    EXPECT_EQ(out.GetBand(5)->GetRefFreq(), ref); // moves only when a step is sent

    // SetAllDirty(1) marks every filter in the bank.
    out.SetAllDirty(1);
    for (int i = 0; i < out.GetEQ().GetSize(); ++i)
        EXPECT_EQ(out.GetBand(i)->IsChanged(), 1) << i;
}

TEST_F(OutDataTest, LimiterEditsReachTheLinkedOutputsWithoutFurtherCopies) {
    CKTV_OutData& out0 = MakeOutput(0);
    CKTV_OutData& out1 = MakeOutput(1);
    CKTV_OutData& out2 = MakeOutput(2);
    CKTV_OutData& out3 = MakeOutput(3);
    // Outputs 0..2 share group 7, and output 3 stays in its own group.
    for (int i : {0, 1, 2})
        OutputLinkTable.group[i] = 7;
    out1.SetLimiter(350, 25, 20); // outside the setters: the others still hold 420 / 20 / 20
    g_bAutoSend = 1;

    // A release edit copies all three limiter values to the other members of the group and marks
    // each of them, the editing output included.
    out1.SetRelease(40);
    for (CKTV_OutData* o : {&out0, &out1, &out2}) {
        EXPECT_EQ(o->GetRelease(), 40);
        EXPECT_EQ(o->GetThreshold(), 350);
        EXPECT_EQ(o->GetAttack(), 25);
        EXPECT_EQ(o->IsLimiterDirty(), 1);
    }
    // Output 3 is outside the group, so it keeps its default release and no mark.
    EXPECT_EQ(out3.GetRelease(), 20);
    EXPECT_EQ(out3.IsLimiterDirty(), 0);

    // The attack follows the group as threshold and release do.
    for (CKTV_OutData* o : {&out0, &out1, &out2})
        o->SetLimiterDirty(0);
    out2.SetAttack(33);
    for (CKTV_OutData* o : {&out0, &out1, &out2}) {
        EXPECT_EQ(o->GetAttack(), 33);
        EXPECT_EQ(o->IsLimiterDirty(), 1);
    }
    EXPECT_EQ(out3.GetAttack(), 20);

    // A copy writes the fields directly: a linked output's own setter would compare, find the
    // value unchanged and leave its flag clear.
    out0.SetLimiterDirty(0);
    out2.SetThreshold(351);
    EXPECT_EQ(out0.GetThreshold(), 351);
    EXPECT_EQ(out0.IsLimiterDirty(), 1);

    // A copy never starts further copies. out3 takes the group's copies through slot 5 but links
    // by its own channel to group 8, where out4 is: only a further copy from out3 reaches out4.
    CKTV_OutData& out4 = MakeOutput(4);
    OutputLinkTable.group[3] = 8;
    OutputLinkTable.group[4] = 8;
    OutputLinkTable.group[5] = 7;
    OutputLinkTable.out[5] = &out3;
    out1.SetThreshold(300);
    EXPECT_EQ(out3.GetThreshold(), 300);
    EXPECT_EQ(out3.IsLimiterDirty(), 1);
    EXPECT_EQ(out4.GetThreshold(), 420);
    EXPECT_EQ(out4.IsLimiterDirty(), 0);
}

TEST_F(OutDataTest, GeneralAndInputLevelCopiesReachTheLinkedOutputs) {
    CKTV_OutData& out0 = MakeOutput(0);
    CKTV_OutData& out1 = MakeOutput(1);
    CKTV_OutData& out2 = MakeOutput(2);
    // Output 1 joins output 0's group 0, and output 2 stays alone.
    OutputLinkTable.group[1] = 0;
    g_bAutoSend = 1;

    out0.SetEqFixedFreq(1);
    out0.SetGain(0);
    // Output 0's own mark is cleared first, so the checks show that PropagateGeneral marks only
    // the linked output.
    out0.SetGeneralDirty(0);
    // Gain 0 with its mute and the fixed frequency, down to band 30, reach output 1, and its
    // general unit is marked.
    out0.PropagateGeneral();
    EXPECT_EQ(out1.GetGain(), 0);
    EXPECT_EQ(out1.IsMuted(), 1);
    EXPECT_EQ(out1.GetEqFixedFreq(), 1);
    EXPECT_EQ(out1.GetBand(30)->GetFixedFreq(), 1);
    EXPECT_EQ(out1.IsGeneralDirty(), 1);
    EXPECT_EQ(out0.IsGeneralDirty(), 0);
    EXPECT_EQ(out2.GetGain(), 600);

    out1.SetThirdLevel(12);
    out1.SetLevel(30); // the level itself stays with the output
    // The third level reaches output 0, and both outputs' level units are marked. Output 0's right
    // input stays 1 and its level stays 50.
    EXPECT_EQ(out0.GetThirdLevel(), 12);
    EXPECT_EQ(out0.GetInputRight(), 1);
    EXPECT_EQ(out0.GetLevel(), 50);
    EXPECT_EQ(out0.IsLevelDirty(), 1);
    EXPECT_EQ(out1.IsLevelDirty(), 1);
    EXPECT_EQ(out2.IsLevelDirty(), 0);
}

TEST_F(OutDataTest, EqBypassCopyAndFurtherSetters) {
    CKTV_OutData& a = MakeOutput(0);
    CKTV_OutData& b = MakeOutput(1);
    // UpdateEqBypass gives 1 while all filters are flat or all are bypassed, and 0 once band 4 has
    // gain and nothing is bypassed.
    EXPECT_EQ(a.UpdateEqBypass(), 1); // every element flat
    a.GetBand(4)->SetGainIndex(230);
    EXPECT_EQ(a.UpdateEqBypass(), 0);
    // SetAllBandsBypass returns 33, the size of the bank.
    EXPECT_EQ(a.SetAllBandsBypass(1), 33);
    EXPECT_EQ(a.UpdateEqBypass(), 1);
    a.SetAllBandsBypass(0);
    EXPECT_EQ(a.UpdateEqBypass(), 0);
    EXPECT_EQ(a.IsEqBypassed(), 0);

    a.SetEqFixedFreq(1);
    b.SetGain(0);
    b.SetMuted(0);
    // b takes a's band gains and fixed frequency. b reads muted again after the copy, matching its
    // gain of 0, although SetMuted(0) had cleared the flag.
    b.CopyEqFrom(a);
    EXPECT_EQ(b.GetBand(4)->GetGain(), 3.0);
    EXPECT_EQ(b.IsMuted(), 1);
    EXPECT_EQ(b.GetEqFixedFreq(), 1);
    EXPECT_EQ(b.GetBand(0)->GetFixedFreq(), 1);

    uint8_t record[8] = {100, 0, 1, 4, 0x10, 0x27, 0, 3};
    g_bAutoSend = 1;
    // The record gives 100 Hz and 0x2710 = 10000 Hz with low-pass slope 3. The filters are marked
    // but the general unit is not; SetSpeakerTypeMarkGeneral marks it and refuses type 30.
    EXPECT_TRUE(b.SetSpeakerTypeWithCrossover(2, record));
    EXPECT_EQ(b.GetSpeakerType(), 2);
    EXPECT_EQ(b.GetHPF()->GetFreq(), 100);
    EXPECT_EQ(b.GetLPF()->GetFreq(), 10000);
    EXPECT_EQ(b.GetLPF()->GetSlope(), 3);
    EXPECT_EQ(b.GetHPF()->IsChanged(), 1);
    EXPECT_EQ(b.IsGeneralDirty(), 0);
    EXPECT_TRUE(b.SetSpeakerTypeMarkGeneral(5));
    EXPECT_EQ(b.IsGeneralDirty(), 1);
    EXPECT_FALSE(b.SetSpeakerTypeMarkGeneral(30));
    EXPECT_EQ(b.GetSpeakerType(), 5);
}

TEST_F(OutDataTest, CopyFromTakesNameGeneralLimiterLevelsBankAndSixMixLevels) {
    CKTV_OutData& a = MakeOutput(0);
    CKTV_OutData& b = MakeOutput(1);
    a.SetName("Sub");
    a.SetGain(123);
    a.SetDelay(45);
    a.SetPolarity(1);
    a.SetThreshold(100);
    a.SetInputLeft(9);
    a.SetThirdLevel(11);
    a.SetLevel(13);
    a.SetInputLevel3(77);
    for (int k = 0; k < 8; ++k)
        a.SetMixA(k, k);
    a.GetBand(10)->SetGainIndex(150);

    // CopyFrom takes the name, general, limiter and level fields and the bank, but only mix A
    // levels 0..5. Levels 6 and 7 keep 100, and b keeps its own channel 1.
    b.CopyFrom(a);
    EXPECT_EQ(b.GetName(), "Sub");
    EXPECT_EQ(b.GetGain(), 123);
    EXPECT_EQ(b.GetDelay(), 45);
    EXPECT_EQ(b.GetPolarity(), 1);
    EXPECT_EQ(b.GetThreshold(), 100);
    EXPECT_EQ(b.GetInputLeft(), 9);
    EXPECT_EQ(b.GetLeftMute(), 0);
    EXPECT_EQ(b.GetThirdLevel(), 11);
    EXPECT_EQ(b.GetLevel(), 13);
    // Input level 3 is not copied: 50 is b's own value, not a's 77.
    EXPECT_EQ(b.GetInputLevel3(), 50);
    // Index 150 is 5 steps of 10 below flat 200, so -5.0 dB.
    EXPECT_EQ(b.GetBand(10)->GetGain(), -5.0);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(b.GetMixA(k), k);
    EXPECT_EQ(b.GetMixA6(), 100);
    EXPECT_EQ(b.GetMixA7(), 100);
    EXPECT_EQ(b.GetChannel(), 1);
}

TEST_F(OutDataTest, CurveInTheCoordinatesOfA600By240Graph) {
    CKTV_OutData& out = MakeOutput(0);
    out.GetBand(17)->SetGainIndex(260); // +6 dB at 1000 Hz
    out.SetGain(100);
    out.SetGraphRect(QRect(0, 0, 600, 240));
    EXPECT_EQ(out.GetGraphWidth(), 600);
    EXPECT_EQ(out.GetGraphHeight(), 240);
    // The 0 dB row of a 240-high graph is y 120, and the curve is drawn 10 pixels lower, so the
    // baseline is 130. X is shifted 40 pixels the same way.
    EXPECT_EQ(out.GetBaseline(), DbToY(0.0, 240) + 10);
    EXPECT_EQ(out.GetBaseline(), 130);

    const Response& sum = out.GetEQ().GetSum();
    for (int i = 0; i < kCurvePoints; ++i) {
        const double f = g_dDisplayFreqs[size_t(i)];
        EXPECT_EQ(out.GetCurvePoints()[size_t(i)], QPoint(FreqToGraphX(f, 600) + 40, 120));
        EXPECT_DOUBLE_EQ(out.GetCurvePointsF()[size_t(i)].x(), FreqToGraphXF(f, 600) + 40.0);
        EXPECT_DOUBLE_EQ(out.GetCurvePointsF()[size_t(i)].y(), DbToYF(sum[size_t(i)], 240) + 10);
    }
    EXPECT_EQ(out.GetCurvePoints()[0].x(), 39); // 19.7 Hz lies just left of 20 Hz
    EXPECT_EQ(out.GetCurvePoints()[240].x(), 640);
    // y 70 is 60 pixels above the baseline of 130 for +6 dB, which is 10 pixels per dB.
    EXPECT_NEAR(out.GetCurvePointsF()[136].y(), 70.0, 0.5); // 1000 Hz at +6 dB

    // The float curve is stale after an edit until RecalcCurve runs.
    out.GetBand(17)->SetGainIndex(200);
    EXPECT_NEAR(out.GetCurvePointsF()[136].y(), 70.0, 0.5);
    out.RecalcCurve();
    // Index 200 is flat, so once RecalcCurve runs, the 1000 Hz point is back on the baseline.
    EXPECT_NEAR(out.GetCurvePointsF()[136].y(), 130.0, 0.5);

    // The integer curve of one band alone.
    out.GetBand(17)->SetGainIndex(320); // +12 dB
    out.RecalcBandCurve(17);
    // At 10 pixels per dB, +12 dB puts the 1000 Hz point at 130 - 120 = 10, while point 0 at 19.7
    // Hz stays on the baseline.
    EXPECT_EQ(out.GetCurvePoints()[136].y(), 10);
    EXPECT_EQ(out.GetCurvePoints()[0].y(), 130);
}

TEST_F(OutDataTest, Texts) {
    CKTV_OutData& out = MakeOutput(0);
    struct Case {
        std::function<void(CKTV_OutData&)> set;
        std::function<QString(const CKTV_OutData&)> text;
        const char* expected;
    };
    const auto attack = [](const CKTV_OutData& o) { return o.FormatAttack(); };
    const auto release = [](const CKTV_OutData& o) { return o.FormatRelease(); };
    const auto delay = [](const CKTV_OutData& o) { return o.FormatDelay(); };
    const auto gain = [](const CKTV_OutData& o) { return o.FormatGain(); };
    // The cases run in order on one output, so each sees what the earlier ones set. Gain is tenths
    // of a dB above -60: 455 gives (455 - 600) / 10 = -14.5 dB. Any polarity that is not zero
    // reads Pol-. Attack shows tenths of a millisecond up to 6 and whole milliseconds from 7.
    // Release 0..5 doubles from Atk * 2 to Atk * 32, and other values give empty text.
    const std::vector<Case> cases = {
        {[](CKTV_OutData& o) { o.SetGain(600); }, gain, "0.0dB"},
        {[](CKTV_OutData& o) { o.SetGain(455); }, gain, "-14.5dB"},
        {[](CKTV_OutData& o) { o.SetGain(0); }, gain, "-60.0dB"},
        {[](CKTV_OutData& o) { o.SetPolarity(0); }, [](auto& o) { return o.FormatPolarity(); },
         "Pol+"},
        {[](CKTV_OutData& o) { o.SetPolarity(2); }, [](auto& o) { return o.FormatPolarity(); },
         "Pol-"},
        {[](CKTV_OutData& o) { o.SetOn(1); }, [](auto& o) { return o.FormatOn(); }, "On"},
        {[](CKTV_OutData& o) { o.SetOn(0); }, [](auto& o) { return o.FormatOn(); }, "OFF"},
        {[](CKTV_OutData& o) { o.SetDelay(99); }, delay, "9.9ms"},
        {[](CKTV_OutData& o) { o.SetDelay(100); }, delay, "10.0ms"},
        {[](CKTV_OutData& o) { o.SetDelay(1920); }, delay, "1830.0ms"},
        {[](CKTV_OutData& o) { o.SetThreshold(420); }, [](auto& o) { return o.FormatThreshold(); },
         "12.0dBu"},
        {[](CKTV_OutData& o) { o.SetAttack(0); }, attack, "0.3ms"},
        {[](CKTV_OutData& o) { o.SetAttack(6); }, attack, "0.9ms"},
        {[](CKTV_OutData& o) { o.SetAttack(7); }, attack, "1ms"},
        {[](CKTV_OutData& o) { o.SetAttack(200); }, attack, "194ms"},
        {[](CKTV_OutData& o) { o.SetRelease(0); }, release, "Atk * 2"},
        {[](CKTV_OutData& o) { o.SetRelease(4); }, release, "Atk * 16"},
        {[](CKTV_OutData& o) { o.SetRelease(5); }, release, "Atk * 32"},
        {[](CKTV_OutData& o) { o.SetRelease(6); }, release, ""},
        {[](CKTV_OutData& o) { o.SetRelease(-1); }, release, ""},
        {[](CKTV_OutData& o) { o.SetSwitchBits(0x11); },
         [](auto& o) { return o.FormatSwitchBitText(4) + o.FormatSwitchBitText(1); }, "OnOFF"},
        {[](CKTV_OutData& o) { o.SetInputLeft(30); },
         [](auto& o) { return o.FormatInputLeftText(); }, "30%"},
        {[](CKTV_OutData& o) { o.SetInputLeftMute(1); },
         [](auto& o) { return o.FormatInputLeftText() + o.FormatInputLeftOnText(); }, "0%OFF"},
        {[](CKTV_OutData& o) { o.SetInputRightMute(0); },
         [](auto& o) { return o.FormatInputRightText() + o.FormatInputRightOnText(); }, "1%ON"},
        {[](CKTV_OutData&) {},
         [](auto& o) { return o.FormatInputLevel3Text() + o.FormatInputLevel4Text(); }, "50%40%"},
        {[](CKTV_OutData& o) { o.SetThirdLevelMute(1); },
         [](auto& o) { return o.FormatThirdLevelText(); }, "0%"},
        {[](CKTV_OutData& o) { o.SetThirdLevelMute(0); },
         [](auto& o) { return o.FormatThirdLevelText(); }, "80%"},
        {[](CKTV_OutData& o) { o.SetLevel(30); }, [](auto& o) { return o.FormatBalanceText(); },
         "30%:70%"},
        {[](CKTV_OutData&) {},
         [](auto& o) { return o.FormatHpfTypeText() + o.FormatLpfTypeText(); }, ""},
    };
    for (const Case& c : cases) {
        c.set(out);
        EXPECT_EQ(c.text(out), QString::fromUtf8(c.expected));
    }
    // Language 1 switches the polarity texts from Pol+/Pol- to the second language's words.
    g_nLanguage = 1;
    out.SetPolarity(0);
    EXPECT_EQ(out.FormatPolarity(), QString::fromUtf8("正相"));
    out.SetPolarity(1);
    EXPECT_EQ(out.FormatPolarity(), QString::fromUtf8("反相"));
}

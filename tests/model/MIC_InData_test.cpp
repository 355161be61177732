/*
 * Tests CMIC_InData, the model of one microphone input, against the record it keeps at kMicBase in
 * the shared image g_byCurImage and against its archive form. Setters store a value and set the
 * mark of the unit it belongs to from g_bAutoSend. The unit writers copy that unit's bytes into
 * the record and return a 'P' frame, or none when the level writer or SendName is passed 0.
 * WriteToImage and LoadFromImage move the whole record, and Store and Load move the archive. Each
 * test or case builds its own microphone with MakeMic, and several set g_bAutoSend before the
 * calls whose marks they check.
 */
#include "DataDefine.h"
#include "InputFixture.h"
#include "MIC_InData.h"

#include <functional>
#include <memory>

namespace {

// Adds a builder for a microphone set up like the route array's and a pointer to its record, so
// every test starts from the same known values.
class MicInDataTest : public InputTest {
protected:
    // The microphone as the route array makes it.
    static std::unique_ptr<CMIC_InData> MakeMic() {
        auto mic = std::make_unique<CMIC_InData>();
        mic->SetName("Mic 1");
        mic->SetCurveColor(MakeColorRef(255, 128, 51));
        mic->SetCurveArgb(ProgramColor(ColorMicCurve));
        mic->SetChannel(0);
        // The defaults test checks what this call gives: 11 elements, band 8 a high shelf at 1035,
        // the HPF at 20 and the LPF, element 10, at 20000.
        mic->InitEQ(8, 10, 20000);
        return mic;
    }
    // Every record offset in these tests, such as 78 for the gain or 104 for the name, counts from
    // this start.
    static uint8_t* Record() { return g_byCurImage + kMicBase; }
};

TEST_F(MicInDataTest, NewMicrophoneHasTheDefaults) {
    // Without InitEQ the microphone has no EQ elements and an empty name.
    CMIC_InData bare;
    EXPECT_EQ(bare.GetName(), "");
    EXPECT_EQ(bare.GetEQ().GetSize(), 0);

    auto mic = MakeMic();
    EXPECT_EQ(mic->GetName(), "Mic 1");
    EXPECT_EQ(mic->GetLevel(), 0);
    EXPECT_EQ(mic->GetOn(), 1);
    EXPECT_EQ(mic->GetEqFixedFreq(), 1);
    EXPECT_EQ(mic->GetPhase(), 0);
    EXPECT_EQ(mic->GetDelay(), 0);
    EXPECT_EQ(mic->GetGain(), 400);
    EXPECT_EQ(mic->GetMuted(), 0);
    EXPECT_EQ(mic->GetGate(), 40);
    EXPECT_EQ(mic->GetLimiterThreshold(), 500);
    EXPECT_EQ(mic->GetLimiterAttack(), 0);
    EXPECT_EQ(mic->GetLimiterRelease(), 0);
    EXPECT_EQ(mic->GetLevelUnit(), 9);
    EXPECT_EQ(mic->GetGateUnit(), 11);
    EXPECT_EQ(mic->GetLimiterUnit(), 12);
    EXPECT_EQ(mic->GetNameUnit(), 13);
    // MakeColorRef(255, 128, 51) puts red in the low byte: 0xFF | 0x80 << 8 | 0x33 << 16 gives
    // 0x3380FF.
    EXPECT_EQ(mic->GetCurveColor(), 0x3380FFu);
    EXPECT_EQ(mic->GetBandCount(), 11);
    EXPECT_EQ(mic->GetBand(0)->GetType(), kFilterLowShelf);
    EXPECT_EQ(mic->GetBand(8)->GetType(), kFilterHighShelf);
    EXPECT_EQ(mic->GetBand(8)->GetFreq(), 1035);
    EXPECT_EQ(mic->GetHPF()->GetFreq(), 20);
    EXPECT_EQ(mic->GetLPF()->GetFreq(), 20000);
    EXPECT_EQ(mic->GetLPF()->GetBandIndex(), 10);
}

// Each case calls its setter a second time with g_bAutoSend 0 and expects the mark back at 0, so a
// setter writes the flag into the mark rather than only raising it.
TEST_F(MicInDataTest, SettersStoreAndMarkWithTheAutoSendFlag) {
    using Mic = CMIC_InData;
    struct Case {
        const char* name;
        std::function<void(Mic&)> set;
        std::function<int(const Mic&)> value;
        int expected;
        std::function<int(const Mic&)> flag;
    };
    // Seven of the fields share the level mark and three share the limiter mark; gate and name
    // have marks of their own.
    const auto level = &Mic::GetLevelDirty;
    const auto limiter = &Mic::GetLimiterDirty;
    // The threshold keeps 16 bits, so 70000 reads back as 70000 - 65536 = 4464.
    const std::vector<Case> cases = {
        {"level", [](Mic& m) { m.SetLevel(3); }, &Mic::GetLevel, 3, level},
        {"gain", [](Mic& m) { m.SetGain(380); }, &Mic::GetGain, 380, level},
        {"muted", [](Mic& m) { m.SetMuted(1); }, &Mic::GetMuted, 1, level},
        {"delay", [](Mic& m) { m.SetDelay(120); }, &Mic::GetDelay, 120, level},
        {"on", [](Mic& m) { m.SetOn(0); }, &Mic::GetOn, 0, level},
        {"phase", [](Mic& m) { m.SetPhase(1); }, &Mic::GetPhase, 1, level},
        {"fixed", [](Mic& m) { m.SetEqFixedFreq(0); }, &Mic::GetEqFixedFreq, 0, level},
        {"gate", [](Mic& m) { m.SetGate(60); }, &Mic::GetGate, 60, &Mic::GetGateDirty},
        {"threshold", [](Mic& m) { m.SetLimiterThreshold(70000); }, &Mic::GetLimiterThreshold,
         70000 - 65536, limiter}, // kept as 16 bits
        {"attack", [](Mic& m) { m.SetLimiterAttack(8); }, &Mic::GetLimiterAttack, 8, limiter},
        {"release", [](Mic& m) { m.SetLimiterRelease(2); }, &Mic::GetLimiterRelease, 2, limiter},
        {"name", [](Mic& m) { m.SetName("Vox"); },
         [](const Mic& m) { return m.GetName() == "Vox" ? 1 : 0; }, 1, &Mic::GetNameDirty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh microphone per case, so no mark from an earlier case carries into the next.
        auto mic = MakeMic();
        g_bAutoSend = 1;
        c.set(*mic);
        EXPECT_EQ(c.value(*mic), c.expected);
        EXPECT_EQ(c.flag(*mic), 1);
        g_bAutoSend = 0;
        c.set(*mic);
        EXPECT_EQ(c.flag(*mic), 0);
    }
}

// Gain 0 and muting are tied: setting gain 0 mutes and setting it back unmutes, while muting by
// hand keeps the stored gain and only the effective gain, which the level unit sends at byte 78,
// drops to 0.
TEST_F(MicInDataTest, GainZeroMutesAndTheRecordCarriesZero) {
    auto mic = MakeMic();
    mic->SetGain(0);
    EXPECT_EQ(mic->GetMuted(), 1);
    // Filling the two gain bytes with 0x55 first shows the 0 is written by the call, not left over
    // in the image.
    std::memset(Record() + 78, 0x55, 2);
    // Passed 0, the writer still updates the image but returns no frame, as the end of the next
    // test checks.
    mic->WriteLevelBlock(0);
    EXPECT_EQ(ReadWord(Record() + 78), 0);
    mic->SetGain(400);
    EXPECT_EQ(mic->GetMuted(), 0);
    mic->WriteLevelBlock(0);
    EXPECT_EQ(ReadWord(Record() + 78), 400);
    mic->SetMuted(1); // muting by hand keeps the gain but sends 0
    EXPECT_EQ(mic->GetGain(), 400);
    EXPECT_EQ(mic->GetEffectiveGain(), 0);
    mic->WriteLevelBlock(0);
    EXPECT_EQ(ReadWord(Record() + 78), 0);
}

// Each unit u owns bytes 8u to 8u+7 of the record, for example level unit 9 at 72..79 and name
// unit 13 at 104..111, though gate writes only byte 88 and the limiter 96..99; each writer must
// touch no other byte and return a 'P' frame for the microphone class, index 0 and its unit.
TEST_F(MicInDataTest, WritersChangeOnlyTheirBytesAndReturnTheirUnitFrame) {
    struct Case {
        const char* name;
        std::function<SendDataPtr(CMIC_InData&)> write;
        int unit, first, last;
    };
    const std::vector<Case> cases = {
        {"level", [](CMIC_InData& m) { return m.WriteLevelBlock(1); }, 9, 72, 79},
        {"crossover", [](CMIC_InData& m) { return m.WriteCrossoverBlock(1); }, 10, 80, 87},
        {"gate", [](CMIC_InData& m) { return m.WriteGateBlock(1); }, 11, 88, 88},
        {"limiter", [](CMIC_InData& m) { return m.WriteLimiterBlock(1); }, 12, 96, 99},
        {"name", [](CMIC_InData& m) { return m.SendName(1); }, 13, 104, 111},
        {"band 8", [](CMIC_InData& m) { return m.SendBand(8, 8); }, 8, 64, 71},
    };
    auto mic = MakeMic();
    // Non-zero values for several units, so their written bytes differ from the 0xEE fill.
    mic->SetLevel(2);
    mic->SetPhase(1);
    mic->SetDelay(0x101);
    mic->SetGate(0x30);
    mic->SetLimiterAttack(1);
    mic->SetLimiterRelease(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refilling the whole image before each case makes Changed report only the bytes that case
        // wrote.
        std::memset(g_byCurImage, 0xEE, kImageSize);
        const Bytes before = Image();
        const SendDataPtr frame = c.write(*mic);
        std::vector<int> expected;
        for (int i = c.first; i <= c.last; ++i)
            expected.push_back(kMicBase + i);
        EXPECT_EQ(Changed(before, Image()), expected);
        ASSERT_TRUE(frame);
        const FakeFrame& f = FakeFrameBuilders::Of(frame);
        EXPECT_EQ(f.kind, 'P');
        EXPECT_EQ(f.a, kClassMic);
        EXPECT_EQ(f.b, 0);
        EXPECT_EQ(f.c, c.unit);
    }
    // Passed 0, these writers return no frame.
    EXPECT_FALSE(mic->WriteLevelBlock(0));
    EXPECT_FALSE(mic->SendName(0));
}

// WriteToImage covers every unit's used bytes and leaves the unused tails of the gate and limiter
// units untouched; SendWholeRecord then wraps the record in a 'B' frame carrying its argument and
// the microphone class.
TEST_F(MicInDataTest, WholeRecordStaysInsideItsOwnRecord) {
    auto mic = MakeMic();
    mic->SetLimiterAttack(9);
    mic->SetLimiterRelease(7);
    std::memset(g_byCurImage, 0xEE, kImageSize);
    const Bytes before = Image();
    EXPECT_TRUE(mic->WriteToImage());
    // Bytes 89..95 and 100..103 are not the input's.
    std::vector<int> expected;
    for (const auto& [first, last] : {std::pair{0, 88}, {96, 99}, {104, 111}})
        for (int i : Range(first, last))
            expected.push_back(kMicBase + i);
    EXPECT_EQ(Changed(before, Image()), expected);
    // Attack and release are the last two limiter bytes, 98 and 99.
    EXPECT_EQ(Record()[98], 9);
    EXPECT_EQ(Record()[99], 7);
    // The name is padded with zero bytes to fill its 8-byte unit.
    EXPECT_EQ(At(Record() + 104, 8), (Bytes{'M', 'i', 'c', ' ', '1', 0, 0, 0}));

    const SendDataPtr frame = mic->SendWholeRecord(2);
    ASSERT_TRUE(frame);
    const FakeFrame& f = FakeFrameBuilders::Of(frame);
    EXPECT_EQ(f.kind, 'B');
    EXPECT_EQ(f.a, 2);
    EXPECT_EQ(f.b, kClassMic);
}

// The name keeps 8 bytes of whole characters; the name unit has room for 7.
TEST_F(MicInDataTest, OverLongNameIsKeptShortAndRefusedForTheUnit) {
    auto mic = MakeMic();
    ASSERT_TRUE(mic->WriteToImage());
    const Bytes unit = At(Record() + 104, 8);

    // Ten characters are cut to the first 8 when stored.
    mic->SetName("ABCDEFGHIJ");
    EXPECT_EQ(mic->GetName(), "ABCDEFGH");
    mic->SetGate(17);
    // WriteToImage returns false yet still writes the other units; the refusal shows one message
    // box, recorded in boxes.
    EXPECT_FALSE(mic->WriteToImage());
    EXPECT_EQ(At(Record() + 104, 8), unit); // unchanged
    EXPECT_EQ(Record()[88], 17);            // the other units are still written
    EXPECT_EQ(boxes, std::vector<QString>{"Char len error!"});
    // SendName refuses the same name, returning no frame and leaving the unit as it was.
    EXPECT_FALSE(mic->SendName(1));
    EXPECT_EQ(At(Record() + 104, 8), unit);

    // Five two-byte characters make 10 bytes; only the first four fit in 8 bytes, so the name is
    // cut at a whole character and its buffer matches the device encoding of those four.
    mic->SetName(QString::fromUtf8("话筒一二三")); // two bytes a character
    EXPECT_EQ(mic->GetName(), QString::fromUtf8("话筒一二"));
    const auto buffer = mic->GetNameBuffer();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer.data()), 8),
              EncodeDeviceText(QString::fromUtf8("话筒一二")));
}

// A fresh record loads as gain 0, which also mutes, with on, gate and HPF frequency at 0 and no
// band marked; the curve must still give finite values with the HPF at 0 once a graph area is set.
TEST_F(MicInDataTest, LoadFromAFreshImage) {
    const Bytes fresh = FreshRecord(kClassMic, 0, kMicSize);
    auto mic = MakeMic();
    mic->LoadFromImage(fresh.data());
    EXPECT_EQ(mic->GetGain(), 0);
    EXPECT_EQ(mic->GetMuted(), 1);
    EXPECT_EQ(mic->GetOn(), 0);
    EXPECT_EQ(mic->GetGate(), 0);
    EXPECT_EQ(mic->GetName(), "");
    EXPECT_EQ(mic->GetHPF()->GetFreq(), 0);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(mic->GetBand(i)->IsChanged(), 0) << i;
    mic->SetGraphRect(QRect(0, 0, 600, 240));
    EXPECT_TRUE(CurveFinite(*mic));
}

// Every field written by WriteToImage comes back through LoadFromImage on a second microphone,
// including the negative delay and limiter threshold.
TEST_F(MicInDataTest, WriteThenLoadRestoresEveryField) {
    auto mic = MakeMic();
    g_bAutoSend = 1; // loading must end with nothing marked, also while live sending is on
    mic->SetName("Voice");
    mic->SetLevel(4);
    mic->SetPhase(1);
    mic->SetEqFixedFreq(0);
    mic->SetOn(0);
    mic->SetDelay(-7);
    mic->SetGain(455);
    mic->SetGate(70);
    mic->SetLimiterThreshold(-300);
    mic->SetLimiterAttack(6);
    mic->SetLimiterRelease(3);
    mic->GetBand(2)->SetGainIndex(150);
    mic->GetHPF()->SetFreq(120, 0);
    mic->GetLPF()->SetSlope(1, 0);
    ASSERT_TRUE(mic->WriteToImage());

    auto back = MakeMic();
    back->LoadFromImage(Record());
    EXPECT_EQ(back->GetName(), "Voice");
    EXPECT_EQ(back->GetLevel(), 4);
    EXPECT_EQ(back->GetPhase(), 1);
    EXPECT_EQ(back->GetEqFixedFreq(), 0);
    EXPECT_EQ(back->GetOn(), 0);
    EXPECT_EQ(back->GetDelay(), -7);
    EXPECT_EQ(back->GetGain(), 455);
    EXPECT_EQ(back->GetMuted(), 0);
    EXPECT_EQ(back->GetGate(), 70);
    EXPECT_EQ(back->GetLimiterThreshold(), -300);
    EXPECT_EQ(back->GetLimiterAttack(), 6);
    EXPECT_EQ(back->GetLimiterRelease(), 3);
    EXPECT_EQ(back->GetEQ().GetBandData(2), mic->GetEQ().GetBandData(2));
    EXPECT_EQ(back->GetEQ().GetCrossoverData(0), mic->GetEQ().GetCrossoverData(1));
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(back->GetBand(i)->IsChanged(), 0) << i;

    // The single-unit readers read the same bytes.
    auto units = MakeMic();
    // Each reader fills only its own unit; no name reader runs, so the name stays the one MakeMic
    // gave.
    units->ReadLevelUnit(Record());
    units->ReadCrossoverUnit(Record());
    units->ReadGateUnit(Record());
    units->ReadLimiterUnit(Record());
    EXPECT_EQ(units->GetLevel(), 4);
    EXPECT_EQ(units->GetGain(), 455);
    EXPECT_EQ(units->GetGate(), 70);
    EXPECT_EQ(units->GetLimiterRelease(), 3);
    EXPECT_EQ(units->GetEQ().GetCrossoverData(1), mic->GetEQ().GetCrossoverData(1));
    EXPECT_EQ(units->GetName(), "Mic 1");
}

// Store writes the archive and Load reads it into a second microphone; storing that microphone
// again must give the same bytes.
TEST_F(MicInDataTest, ArchiveRoundTripRestoresTheArchivedFields) {
    auto mic = MakeMic();
    mic->SetName("Lead");
    mic->SetLevel(2);
    mic->SetOn(0);
    mic->SetPhase(1);
    mic->SetEqFixedFreq(0);
    // Gain 0 is expected back as muted after Load, though the muted flag is not among the archived
    // fields listed for the next test.
    mic->SetGain(0);
    mic->SetDelay(33);
    mic->SetGate(12);
    mic->SetLimiterThreshold(-5);
    mic->SetLimiterAttack(7);
    mic->SetLimiterRelease(1);
    mic->GetBand(6)->SetGainIndex(240);
    // UpdateEqBypass sets the bypass state that Store writes; with band 6 at 240 it is expected to
    // read back as 0.
    mic->UpdateEqBypass();
    const QByteArray archive = Store(*mic);

    auto back = MakeMic();
    Load(*back, archive);
    EXPECT_EQ(back->GetName(), "Lead");
    EXPECT_EQ(back->GetLevel(), 2);
    EXPECT_EQ(back->GetOn(), 0);
    EXPECT_EQ(back->GetPhase(), 1);
    EXPECT_EQ(back->GetEqFixedFreq(), 0);
    EXPECT_EQ(back->GetGain(), 0);
    EXPECT_EQ(back->GetMuted(), 1);
    EXPECT_EQ(back->GetDelay(), 33);
    EXPECT_EQ(back->GetGate(), 12);
    EXPECT_EQ(back->GetLimiterThreshold(), -5);
    EXPECT_EQ(back->GetLimiterAttack(), 7);
    EXPECT_EQ(back->GetLimiterRelease(), 1);
    EXPECT_EQ(back->GetEqBypassed(), 0);
    EXPECT_EQ(back->GetEQ().GetBandData(6), mic->GetEQ().GetBandData(6));
    EXPECT_EQ(Store(*back), archive);

    // An archive that ends early, in the values or in the bank, changes nothing.
    auto kept = MakeMic();
    const QByteArray before = Store(*kept);
    // Cut 20 ends inside the values and size - 1 inside the filter bank; both must throw
    // CArchiveException and leave kept storing the same bytes as before.
    for (const qsizetype cut : {qsizetype(20), archive.size() - 1}) {
        EXPECT_THROW(Load(*kept, archive.left(cut)), CArchiveException) << cut;
        EXPECT_EQ(Store(*kept), before) << cut;
    }
    EXPECT_EQ(kept->GetName(), "Mic 1");
}

// Name, level, on/off, phase, EQ fixed-frequency, gain, delay, gate (32 bits each), the limiter
// threshold (16 bits), attack, release, EQ bypassed (32 bits each), then the 11 filters.
TEST_F(MicInDataTest, ArchiveStoresTheFieldsInOrderThenTheBank) {
    auto mic = MakeMic();
    mic->SetName("Mc");
    mic->SetLevel(0x21);
    mic->SetOn(0x22);
    mic->SetPhase(0x23);
    mic->SetEqFixedFreq(0x24);
    // Values above 0xFF show the byte order: gain 0x0125 is written 25 01 00 00, low byte first.
    mic->SetGain(0x0125);
    mic->SetDelay(0x0126);
    mic->SetGate(0x27);
    // The threshold takes only two bytes, 0x0128 becoming 28 01.
    mic->SetLimiterThreshold(0x0128);
    mic->SetLimiterAttack(0x29);
    mic->SetLimiterRelease(0x2A);
    // Bypassing every band makes UpdateEqBypass return 1, stored as the last value before the
    // bank.
    mic->SetAllBandsBypass(1);
    ASSERT_EQ(mic->UpdateEqBypass(), 1);
    // The name comes first as a length byte, 02, then its two characters; the final 11 is the
    // number of filters expected after the fields.
    ExpectFieldsThenBank(Store(*mic),
                         "024d63"    // name, length-prefixed
                         "21000000"  // level
                         "22000000"  // on/off
                         "23000000"  // phase
                         "24000000"  // EQ fixed-frequency
                         "25010000"  // gain
                         "26010000"  // delay
                         "27000000"  // gate
                         "2801"      // limiter threshold, 16 bits
                         "29000000"  // limiter attack
                         "2a000000"  // limiter release
                         "01000000", // EQ bypassed
                         11);
}

// SetAllDirty(0) clears every mark except that of a filter whose reference frequency has not
// reached its frequency; SetAllBandsBypass reaches the HPF and LPF too; TakeCrossoverChanged
// reports a crossover change.
TEST_F(MicInDataTest, GroupOperationsCoverAllElevenElements) {
    auto mic = MakeMic();
    g_bAutoSend = 1;
    mic->SetGain(1);
    mic->GetHPF()->SetFreq(200, 1); // over three octaves: the reference lags
    const int ref = mic->GetHPF()->GetRefFreq();
    mic->SetAllDirty(0);
    EXPECT_EQ(mic->GetLevelDirty(), 0);
    EXPECT_EQ(mic->GetHPF()->IsChanged(), 1); // still on its way to 200 Hz
    // The clear also leaves the lagging reference where it was.
    EXPECT_EQ(mic->GetHPF()->GetRefFreq(), ref);
    EXPECT_EQ(mic->GetLPF()->IsChanged(), 0);
    mic->GetHPF()->SetFreq(200, 0); // the reference arrives: the next clear takes the mark
    mic->SetAllDirty(0);
    EXPECT_EQ(mic->GetHPF()->IsChanged(), 0);

    EXPECT_EQ(mic->UpdateEqBypass(), 1);
    mic->GetLPF()->SetFreq(10000, 0);
    mic->SetAllBandsBypass(1);
    EXPECT_EQ(mic->GetLPF()->GetBypass(), 1); // crossovers are bypassed too
    EXPECT_EQ(mic->UpdateEqBypass(), 1);
    mic->SetAllBandsBypass(0);
    EXPECT_EQ(mic->GetLPF()->GetBypass(), 0);

    // Right after the second clear no crossover change is reported; moving the HPF with 1 as
    // second argument makes one.
    EXPECT_FALSE(mic->TakeCrossoverChanged());
    mic->GetHPF()->SetFreq(25, 1);
    EXPECT_TRUE(mic->TakeCrossoverChanged());
}

// CopyFrom takes name, gain, delay and bands, and with the gain of 0 its muting, but leaves the
// level at this microphone's own 0.
TEST_F(MicInDataTest, CopyTakesNameGainDelayAndBands) {
    auto source = MakeMic();
    source->SetName("Other");
    source->SetGain(0);
    source->SetDelay(5);
    source->SetLevel(3);
    source->GetBand(1)->SetGainIndex(222);
    auto mic = MakeMic();
    mic->CopyFrom(*source);
    EXPECT_EQ(mic->GetName(), "Other");
    EXPECT_EQ(mic->GetGain(), 0);
    EXPECT_EQ(mic->GetEffectiveGain(), 0);
    EXPECT_EQ(mic->GetDelay(), 5);
    EXPECT_EQ(mic->GetBand(1)->GetGainIndex(), 222);
    EXPECT_EQ(mic->GetLevel(), 0);
}

// MakeMic's gain 400, gate 40 and limiter threshold 500 show as 320dB, -80.0dBu and 20.0; gate 0
// shows OFF, and g_nLanguage 1 switches level and phase to their Chinese texts.
TEST_F(MicInDataTest, Texts) {
    auto mic = MakeMic();
    EXPECT_EQ(mic->FormatLevel(), " OFF ");
    mic->SetLevel(3);
    EXPECT_EQ(mic->FormatLevel(), " 3Level");
    EXPECT_EQ(mic->FormatGain(), "320dB");
    EXPECT_EQ(mic->FormatSwitch(), "On");
    EXPECT_EQ(mic->FormatThreshold(), "-80.0dBu");
    EXPECT_EQ(mic->FormatPhase(), "Pol+");
    EXPECT_EQ(mic->FormatDelay(), "0.0ms");
    EXPECT_EQ(mic->FormatLimiterThreshold(), "20.0");
    mic->SetGate(0);
    EXPECT_EQ(mic->FormatThreshold(), "OFF");
    g_nLanguage = 1;
    EXPECT_EQ(mic->FormatLevel(), QString::fromUtf8(" 3级"));
    mic->SetLevel(0);
    EXPECT_EQ(mic->FormatLevel(), QString::fromUtf8(" 关 "));
    mic->SetPhase(1);
    EXPECT_EQ(mic->FormatPhase(), QString::fromUtf8("反相"));
}

} // namespace

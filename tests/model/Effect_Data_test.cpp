/*
 * Tests the effect block model: its defaults and texts, setters that store any value and mark the
 * echo, reverb or name group by the auto-send flag, writers that copy fields into the effect
 * record of the shared image and build a frame for the unit holding them, loading back from a
 * record, and the archive layout and round trip. Writer tests blot the image with 0xEE and list
 * the changed bytes with Changed, so each writer is held to its own bytes. The frame builders copy
 * the unit from the image when called, so a frame shows what had been written by then.
 */
#include "Effect_Data.h"
#include "InputFixture.h"

#include <functional>

namespace {

class EffectDataTest : public InputTest {
protected:
    // Start of the effect record in g_byCurImage; record byte b lies in unit b / 8, as the writer
    // test checks.
    static uint8_t* Record() { return g_byCurImage + kEffectBase; }
};

TEST_F(EffectDataTest, NewBlockHasTheDefaults) {
    CEffect_Data fx;
    EXPECT_EQ(fx.GetName(), "Effect");
    // The frame units of the groups are the record units that hold them.
    EXPECT_EQ(fx.GetNameUnit(), 18);
    EXPECT_EQ(fx.GetEchoUnit(), 16);
    EXPECT_EQ(fx.GetReverbUnit(), 17);
    const std::vector<std::pair<int, int>> values = {
        {fx.GetEchoBalance(), 20},  {fx.GetEchoDelay(), 84},   {fx.GetEchoParam3(), 50},
        {fx.GetEchoParam4(), 68},   {fx.GetEchoParam5(), 0},   {fx.GetReverbTime(), 18},
        {fx.GetReverbParam2(), 50}, {fx.GetReverbParam3(), 0}, {fx.GetReverbParam4(), 40},
        {fx.GetReverbParam5(), 50}, {fx.GetReverbDelay(), 0},  {fx.GetChannel(), 0},
        {fx.GetNameDirty(), 0},     {fx.GetEchoDirty(), 0},    {fx.GetReverbDirty(), 0},
    };
    for (const auto& [value, expected] : values)
        EXPECT_EQ(value, expected);
    EXPECT_EQ(fx.GetCurveColor(), MakeColorRef(255, 0, 0));
    EXPECT_EQ(fx.GetCurveArgb(), ProgramColor(ColorEffectCurve));
    // The bank holds five filters; bands 0 to 2 start at the frequencies in g_nEffectBandFreqs,
    // and the low-pass starts at 20000 with band index 8.
    ASSERT_EQ(fx.GetBandCount(), 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fx.GetBand(i)->GetFreq(), g_nEffectBandFreqs[size_t(i)]);
    EXPECT_EQ(fx.GetHPF()->GetFreq(), 20);
    EXPECT_EQ(fx.GetLPF()->GetFreq(), 20000);
    EXPECT_EQ(fx.GetLPF()->GetBandIndex(), 8);
    // The default texts.
    EXPECT_EQ(fx.FormatEchoBalanceText(), "R_80%");
    EXPECT_EQ(fx.FormatEchoDelayText(), "168ms");
    EXPECT_EQ(fx.FormatEchoParam4Text(), "68%");
    EXPECT_EQ(fx.FormatEchoParam3Text(), "50%");
    EXPECT_EQ(fx.FormatEchoParam5Text(), "0");
    EXPECT_EQ(fx.FormatReverbTimeText(), "1.8s");
    EXPECT_EQ(fx.FormatReverbParam2Text(), "50%");
    EXPECT_EQ(fx.FormatReverbParam3Text(), "0");
    EXPECT_EQ(fx.FormatReverbParam4Text(), "40%");
    EXPECT_EQ(fx.FormatReverbParam5Text(), "50%");
    EXPECT_EQ(fx.FormatReverbDelayText(), "0ms");
}

// Balance 100 reads OFF; below it the text is R_ with 100 - balance, above it L_ with balance -
// 100, e.g. 20 gives R_80% and 195 gives L_95%. Outside 0..195 the text is empty.
TEST_F(EffectDataTest, EchoBalanceText) {
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "R_100%"},  {99, "R_1%"}, {100, "OFF"}, {101, "L_1%"},
        {195, "L_95%"}, {196, ""},    {-1, ""},
    };
    CEffect_Data fx;
    for (const auto& [balance, text] : cases) {
        fx.SetEchoBalance(balance);
        EXPECT_EQ(fx.FormatEchoBalanceText(), text) << balance;
    }
}

// Each setter runs once with auto-send on and once off: 300 is stored unchanged, and the group
// flag follows g_bAutoSend, so the second call with auto-send off clears the mark the first one
// left.
TEST_F(EffectDataTest, SettersStoreAndMarkTheirGroup) {
    using Fx = CEffect_Data;
    struct Case {
        std::function<void(Fx&, int)> set;
        std::function<int(const Fx&)> get;
        std::function<int(const Fx&)> flag;
    };
    const auto echo = &Fx::GetEchoDirty;
    const auto reverb = &Fx::GetReverbDirty;
    const std::vector<Case> cases = {
        {&Fx::SetEchoBalance, &Fx::GetEchoBalance, echo},
        {&Fx::SetEchoDelay, &Fx::GetEchoDelay, echo},
        {&Fx::SetEchoParam3, &Fx::GetEchoParam3, echo},
        {&Fx::SetEchoParam4, &Fx::GetEchoParam4, echo},
        {&Fx::SetEchoParam5, &Fx::GetEchoParam5, echo},
        {&Fx::SetReverbTime, &Fx::GetReverbTime, reverb},
        {&Fx::SetReverbParam2, &Fx::GetReverbParam2, reverb},
        {&Fx::SetReverbParam3, &Fx::GetReverbParam3, reverb},
        {&Fx::SetReverbParam4, &Fx::GetReverbParam4, reverb},
        {&Fx::SetReverbParam5, &Fx::GetReverbParam5, reverb},
        {&Fx::SetReverbDelay, &Fx::GetReverbDelay, reverb},
        {[](Fx& f, int v) { f.SetName(QString::number(v)); },
         [](const Fx& f) { return f.GetName().toInt(); }, &Fx::GetNameDirty},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        CEffect_Data fx;
        g_bAutoSend = 1;
        c.set(fx, 300); // any value, stored as it is
        EXPECT_EQ(c.get(fx), 300);
        EXPECT_EQ(c.flag(fx), 1);
        g_bAutoSend = 0;
        c.set(fx, 7);
        EXPECT_EQ(c.flag(fx), 0);
    }
}

// Field -> record bytes: each writer changes exactly its own bytes of the effect record, and its
// frame carries the unit that holds them.
TEST_F(EffectDataTest, WritersChangeOnlyTheirBytes) {
    struct Case {
        const char* name;
        std::function<SendDataPtr(CEffect_Data&)> write;
        int unit;
        std::vector<int> bytes;
    };
    const std::vector<Case> cases = {
        {"echo", [](CEffect_Data& f) { return f.SendEchoGroup(); }, 16, {128, 129, 130, 131, 134}},
        {"reverb",
         [](CEffect_Data& f) { return f.SendReverbGroup(); },
         17,
         {136, 137, 138, 139, 140, 143}},
        {"crossover", [](CEffect_Data& f) { return f.SendCrossover(1); }, 15, Range(120, 127)},
        {"name", [](CEffect_Data& f) { return f.SendName(); }, 18, Range(144, 151)},
        {"band 2", [](CEffect_Data& f) { return f.SendBand(2, 2); }, 2, Range(16, 23)},
    };
    CEffect_Data fx;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 0xEE blot makes every byte a writer sets to a field value show up in Changed, which
        // is compared with the exact byte list of the case.
        std::memset(g_byCurImage, 0xEE, kImageSize);
        const Bytes before = Image();
        const SendDataPtr frame = c.write(fx);
        std::vector<int> expected;
        for (int b : c.bytes)
            expected.push_back(kEffectBase + b);
        EXPECT_EQ(Changed(before, Image()), expected);
        ASSERT_TRUE(frame);
        const FakeFrame& f = FakeFrameBuilders::Of(frame);
        EXPECT_EQ(f.kind, 'P');
        EXPECT_EQ(f.a, kClassEffect);
        EXPECT_EQ(f.c, c.unit);
        // The builder copies the unit when it runs, so the frame matches the record only if the
        // writer stores its bytes before building the frame.
        EXPECT_EQ(Bytes(f.unit.begin(), f.unit.end()), At(Record() + 8 * c.unit, 8));
        for (int b : c.bytes)
            EXPECT_EQ(b / 8, c.unit) << "byte " << b << " lies outside the frame's unit";
    }
    // Crossover index 0 builds no frame; only index 1 is written above.
    EXPECT_FALSE(fx.SendCrossover(0));

    std::memset(g_byCurImage, 0xEE, kImageSize);
    const Bytes before = Image();
    // WriteToImage writes the bands, the crossover, echo, reverb and name together, leaving bytes
    // 132, 133, 135, 141 and 142 at 0xEE.
    EXPECT_TRUE(fx.WriteToImage());
    std::vector<int> expected;
    for (const auto& [first, last] :
         {std::pair{0, 23}, {120, 131}, {134, 134}, {136, 140}, {143, 151}})
        for (int i : Range(first, last))
            expected.push_back(kEffectBase + i);
    EXPECT_EQ(Changed(before, Image()), expected);
    // Echo balance to parameter 4 sit at bytes 128 to 131 and parameter 5 at 134; reverb time to
    // parameter 5 sit at 136 to 140 and reverb delay at 143; the 6-letter name is zero-filled to 8
    // bytes.
    EXPECT_EQ(At(Record() + 128, 8), (Bytes{20, 84, 50, 68, 0xEE, 0xEE, 0, 0xEE}));
    EXPECT_EQ(At(Record() + 136, 8), (Bytes{18, 50, 0, 40, 50, 0xEE, 0xEE, 0}));
    EXPECT_EQ(At(Record() + 144, 8), (Bytes{'E', 'f', 'f', 'e', 'c', 't', 0, 0}));

    // A whole-record frame carries the slot as its first value and names the effect class.
    const SendDataPtr block = fx.SendWholeRecord(4);
    ASSERT_TRUE(block);
    EXPECT_EQ(FakeFrameBuilders::Of(block).kind, 'B');
    EXPECT_EQ(FakeFrameBuilders::Of(block).a, 4);
    EXPECT_EQ(FakeFrameBuilders::Of(block).b, kClassEffect);
}

// An 8-letter name leaves no room for a NUL in the 8-byte name field: the old name bytes stay, the
// other groups are still written, one box is shown, and SendName then builds no frame.
TEST_F(EffectDataTest, LongNameIsRefusedAndTheRestIsWritten) {
    CEffect_Data fx;
    ASSERT_TRUE(fx.WriteToImage());
    const Bytes name = At(Record() + 144, 8);
    fx.SetName("Reverb 1");
    fx.SetEchoDelay(33);
    EXPECT_FALSE(fx.WriteToImage());
    EXPECT_EQ(At(Record() + 144, 8), name);
    EXPECT_EQ(Record()[129], 33);
    EXPECT_EQ(boxes, std::vector<QString>{"Char len error!"});
    EXPECT_FALSE(fx.SendName());
}

// Every scalar field, a band gain, the high-pass frequency and the low-pass slope are written to
// the record and loaded into a fresh object.
TEST_F(EffectDataTest, WriteThenLoadRestoresEveryField) {
    CEffect_Data fx;
    fx.SetName("Hall");
    const std::vector<std::pair<void (CEffect_Data::*)(int), int (CEffect_Data::*)() const>>
        fields = {
            {&CEffect_Data::SetEchoBalance, &CEffect_Data::GetEchoBalance},
            {&CEffect_Data::SetEchoDelay, &CEffect_Data::GetEchoDelay},
            {&CEffect_Data::SetEchoParam3, &CEffect_Data::GetEchoParam3},
            {&CEffect_Data::SetEchoParam4, &CEffect_Data::GetEchoParam4},
            {&CEffect_Data::SetEchoParam5, &CEffect_Data::GetEchoParam5},
            {&CEffect_Data::SetReverbTime, &CEffect_Data::GetReverbTime},
            {&CEffect_Data::SetReverbParam2, &CEffect_Data::GetReverbParam2},
            {&CEffect_Data::SetReverbParam3, &CEffect_Data::GetReverbParam3},
            {&CEffect_Data::SetReverbParam4, &CEffect_Data::GetReverbParam4},
            {&CEffect_Data::SetReverbParam5, &CEffect_Data::GetReverbParam5},
            {&CEffect_Data::SetReverbDelay, &CEffect_Data::GetReverbDelay},
        };
    for (size_t i = 0; i < fields.size(); ++i)
        (fx.*fields[i].first)(int(200 + i)); // above 127: read back unsigned
    fx.GetBand(1)->SetGainIndex(270);
    fx.GetHPF()->SetFreq(90, 0);
    fx.GetLPF()->SetSlope(5, 0);
    ASSERT_TRUE(fx.WriteToImage());

    CEffect_Data back;
    back.LoadFromRecord(Record());
    EXPECT_EQ(back.GetName(), "Hall");
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ((back.*fields[i].second)(), int(200 + i)) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back.GetEQ().GetBandData(i), fx.GetEQ().GetBandData(i)) << i;
    EXPECT_EQ(back.GetEQ().GetCrossoverData(0), fx.GetEQ().GetCrossoverData(1));
    // No band is marked changed after a load.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(back.GetBand(i)->IsChanged(), 0) << i;
}

// A record from FreshRecord loads as an empty name, zero values, bands at 1000 and crossover
// frequencies of 0, and the curve must still be finite on a 600 by 240 graph.
TEST_F(EffectDataTest, LoadFromAFreshImage) {
    const Bytes fresh = FreshRecord(kClassEffect, 0, kEffectSize);
    CEffect_Data fx;
    fx.LoadFromRecord(fresh.data());
    EXPECT_EQ(fx.GetName(), "");
    EXPECT_EQ(fx.GetEchoBalance(), 0);
    EXPECT_EQ(fx.GetReverbTime(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fx.GetBand(i)->GetFreq(), 1000) << i;
    EXPECT_EQ(fx.GetHPF()->GetFreq(), 0);
    EXPECT_EQ(fx.GetLPF()->GetFreq(), 0);
    fx.SetGraphRect(QRect(0, 0, 600, 240));
    EXPECT_TRUE(CurveFinite(fx));
}

// Name, echo balance, echo delay, echo parameters 3..5, reverb time, reverb parameters 2..4,
// reverb delay, EQ bypassed (32 bits each; reverb parameter 5 is not archived), then the 5
// filters.
TEST_F(EffectDataTest, ArchiveStoresTheFieldsInOrderThenTheBank) {
    CEffect_Data fx;
    fx.SetName("Fx");
    fx.SetEchoBalance(0x31);
    fx.SetEchoDelay(0x32);
    fx.SetEchoParam3(0x33);
    fx.SetEchoParam4(0x34);
    fx.SetEchoParam5(0x35);
    fx.SetReverbTime(0x36);
    fx.SetReverbParam2(0x37);
    fx.SetReverbParam3(0x38);
    fx.SetReverbParam4(0x39);
    fx.SetReverbParam5(0x3B);
    fx.SetReverbDelay(0x013A);
    fx.SetAllBandsBypass(1);
    // UpdateEqBypass returns 1 once every band is bypassed, and that value is what the last field
    // stores.
    ASSERT_EQ(fx.UpdateEqBypass(), 1);
    // Fields are little-endian 32-bit values, e.g. reverb delay 0x013A as 3a010000; 02 is the
    // length of "Fx", and parameter 5's 0x3B appears nowhere in the head.
    ExpectFieldsThenBank(Store(fx),
                         "024678"    // name, length-prefixed
                         "31000000"  // echo balance
                         "32000000"  // echo delay
                         "33000000"  // echo parameter 3
                         "34000000"  // echo parameter 4
                         "35000000"  // echo parameter 5
                         "36000000"  // reverb time
                         "37000000"  // reverb parameter 2
                         "38000000"  // reverb parameter 3
                         "39000000"  // reverb parameter 4
                         "3a010000"  // reverb delay
                         "01000000", // EQ bypassed
                         5);
}

TEST_F(EffectDataTest, ArchiveRoundTripKeepsReverbParameter5) {
    CEffect_Data fx;
    fx.SetName("Room");
    fx.SetEchoBalance(150);
    fx.SetEchoDelay(11);
    fx.SetEchoParam3(12);
    fx.SetEchoParam4(13);
    fx.SetEchoParam5(14);
    fx.SetReverbTime(25);
    fx.SetReverbParam2(16);
    fx.SetReverbParam3(17);
    fx.SetReverbParam4(18);
    fx.SetReverbParam5(19);
    fx.SetReverbDelay(20);
    fx.GetBand(0)->SetGainIndex(180);
    fx.UpdateEqBypass();
    const QByteArray archive = Store(fx);

    CEffect_Data back;
    // The loading object's parameter 5 is set to 77 beforehand, so the check shows the load leaves
    // it untouched.
    back.SetReverbParam5(77);
    Load(back, archive);
    EXPECT_EQ(back.GetName(), "Room");
    EXPECT_EQ(back.GetEchoBalance(), 150);
    EXPECT_EQ(back.GetEchoDelay(), 11);
    EXPECT_EQ(back.GetEchoParam3(), 12);
    EXPECT_EQ(back.GetEchoParam4(), 13);
    EXPECT_EQ(back.GetEchoParam5(), 14);
    EXPECT_EQ(back.GetReverbTime(), 25);
    EXPECT_EQ(back.GetReverbParam2(), 16);
    EXPECT_EQ(back.GetReverbParam3(), 17);
    EXPECT_EQ(back.GetReverbParam4(), 18);
    EXPECT_EQ(back.GetReverbDelay(), 20);
    EXPECT_EQ(back.GetEqBypassed(), 0);
    EXPECT_EQ(back.GetReverbParam5(), 77); // not archived
    EXPECT_EQ(back.GetEQ().GetBandData(0), fx.GetEQ().GetBandData(0));

    // An archive that ends early, in the values or in the bank, changes nothing.
    CEffect_Data kept;
    const QByteArray before = Store(kept);
    // A cut at 30 ends inside the values and size - 1 inside the last filter; each load throws
    // CArchiveException, and the object must store exactly as before, so a load may change nothing
    // until the whole archive has been read.
    for (const qsizetype cut : {qsizetype(30), archive.size() - 1}) {
        EXPECT_THROW(Load(kept, archive.left(cut)), CArchiveException) << cut;
        EXPECT_EQ(Store(kept), before) << cut;
    }
    // After both failed loads kept still holds the default balance 20.
    EXPECT_EQ(kept.GetEchoBalance(), 20);
}

TEST_F(EffectDataTest, GroupOperationsAndCurve) {
    CEffect_Data fx;
    g_bAutoSend = 1;
    fx.SetEchoDelay(1);
    fx.SetReverbTime(1);
    fx.SetName("a");
    fx.GetBand(0)->SetFreq(1600, 1); // four octaves: the reference lags
    const int ref = fx.GetBand(0)->GetRefFreq();
    // SetAllDirty(0) clears the three group flags and every band flag but band 0's, which a
    // pending move keeps set.
    fx.SetAllDirty(0);
    EXPECT_EQ(fx.GetEchoDirty() + fx.GetReverbDirty() + fx.GetNameDirty(), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(fx.GetBand(i)->IsChanged(), i == 0 ? 1 : 0) << i; // band 0 is on its way
    EXPECT_EQ(fx.GetBand(0)->GetRefFreq(), ref);                    // moves only when sent
    fx.SetAllDirty(1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(fx.GetBand(i)->IsChanged(), 1) << i;
    fx.SetAllDirty(0);

    // Bypassing all bands also bypasses the high-pass; after clearing bypass, setting band 2's
    // gain index to 260 makes UpdateEqBypass report 0.
    fx.SetAllBandsBypass(1);
    EXPECT_EQ(fx.GetHPF()->GetBypass(), 1);
    EXPECT_EQ(fx.UpdateEqBypass(), 1);
    fx.SetAllBandsBypass(0);
    fx.GetBand(2)->SetGainIndex(260);
    EXPECT_EQ(fx.UpdateEqBypass(), 0);

    // No crossover change is reported until the high-pass frequency is moved with a second
    // argument of 1.
    EXPECT_FALSE(fx.TakeCrossoverChanged());
    fx.GetHPF()->SetFreq(30, 1);
    EXPECT_TRUE(fx.TakeCrossoverChanged());

    fx.SetGraphRect(QRect(0, 0, 450, 120));
    EXPECT_EQ(fx.GetGraphWidth(), 450);
    EXPECT_EQ(fx.GetGraphHeight(), 120);
    // Curve x values are the display frequencies placed on a 450-pixel graph and moved 40 pixels
    // right, while y values are the EQ's own, in integer and floating form.
    for (int i = 0; i < kCurvePoints; ++i) {
        EXPECT_EQ(fx.GetCurvePoints()[i].x(), FreqToGraphX(g_dDisplayFreqs[i], 450) + 40);
        EXPECT_EQ(fx.GetCurvePoints()[i].y(), fx.GetEQ().GetCurvePoints()[i].y());
        EXPECT_DOUBLE_EQ(fx.GetCurvePointsF()[i].y(), fx.GetEQ().GetCurvePointsF()[i].y());
    }
}

} // namespace

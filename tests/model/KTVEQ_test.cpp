/*
 * Tests for CKTVEQ filter banks: the builders for each channel kind, the 8-byte band and crossover
 * records in both directions, the summed response curve, copying and archiving, and indexes
 * outside the bank. Each test builds its own bank, drives it through the bank's indexer or the
 * high- and low-pass accessors, and reads back fields, records or curve points. ExpectFilter
 * compares one filter against a row of expected values, and Bytes packs literal bytes into a
 * record. The fixture turns auto-send off, so every reference frequency starts equal to its
 * frequency.
 */
#include "FilterFixture.h"
#include "KTVEQ.h"
#include "ParamImage.h"

#include <QBuffer>

#include <cmath>

namespace {

// Fields follow the order of the brace rows below, so {0, freq, i, 0, 2, 0, 1, 0} reads as type 0,
// band index i, family 0, slope 2 and graph mode 1.
struct ExpectedFilter {
    int type, freq, bandIndex, family, slope, slopeMode, graphMode, variant;
};

// Besides the row, every freshly built filter must have its reference equal to its frequency, be
// bypassed or flat, and carry no pending change.
void ExpectFilter(const CFilter& f, const ExpectedFilter& e, const char* bank, int i) {
    SCOPED_TRACE(testing::Message() << bank << " element " << i);
    EXPECT_EQ(f.GetType(), e.type);
    EXPECT_EQ(f.GetFreq(), e.freq);
    EXPECT_EQ(f.GetRefFreq(), e.freq);
    EXPECT_EQ(f.GetBandIndex(), e.bandIndex);
    EXPECT_EQ(f.GetFamily(), e.family);
    EXPECT_EQ(f.GetSlope(), e.slope);
    EXPECT_EQ(f.GetSlopeMode(), e.slopeMode);
    EXPECT_EQ(f.GetGraphMode(), e.graphMode);
    EXPECT_EQ(f.GetDragVariant(), e.variant);
    EXPECT_EQ(f.IsBypassedOrFlat(), 1);
    EXPECT_EQ(f.IsChanged(), 0);
}

// Values fill the record from byte 0 upward and are cut to a byte each. A shorter list leaves the
// remaining bytes zero because the record starts value-initialised.
UnitRecord Bytes(std::initializer_list<int> values) {
    UnitRecord r{};
    int i = 0;
    for (int v : values)
        r[size_t(i++)] = uint8_t(v);
    return r;
}

} // namespace

// Banks are built at start-up, while auto-send is off, so every reference starts at its frequency.
class KTVEQTest : public FilterTest {
protected:
    void SetUp() override {
        FilterTest::SetUp();
        // With auto-send off, a tracked frequency move takes the reference along with it, which
        // the builder checks depend on.
        g_bAutoSend = 0;
    }
};

TEST_F(KTVEQTest, BuildersMakeTheBandSetOfEachChannelKind) {
    CKTVEQ out, mic, music, effect;
    out.InitOutputBands(30, 32, 11, 20, 20000);
    mic.InitMicBands(8, 10, 20000);
    music.InitMusicBands(30, 32, 20000);
    effect.InitEffectBands(2, 8, 20000);

    // The first builder argument acts as the last band index: 30 gives 31 bands, 8 gives 9 and 2
    // gives 3, and the high and low pass always follow. The second argument becomes the
    // crossovers' band index (32, 10, 32, 8), and the output builder's third argument gives the
    // variants 11 and 12.
    ASSERT_EQ(out.GetSize(), 33);
    for (int i = 0; i < 31; ++i)
        ExpectFilter(*out[i], {0, g_nIsoBandFreqs[size_t(i)], i, 0, 2, 0, 1, 0}, "output", i);
    ExpectFilter(*out[31], {3, 20, 32, 0, 2, 0, 0, 11}, "output", 31);
    ExpectFilter(*out[32], {4, 20000, 32, 0, 2, 0, 0, 12}, "output", 32);
    EXPECT_EQ(out.GetHighPass(), out[31]);
    EXPECT_EQ(out.GetLowPass(), out[32]);

    ASSERT_EQ(mic.GetSize(), 11);
    ExpectFilter(*mic[0], {1, 20, 0, 0, 0, 0, 1, 0}, "mic", 0);
    for (int i = 1; i < 8; ++i)
        ExpectFilter(*mic[i], {0, g_nMusicBandFreqs[size_t(i)], i, 0, 2, 0, 1, 0}, "mic", i);
    ExpectFilter(*mic[8], {2, 1035, 8, 0, 0, 0, 1, 0}, "mic", 8);
    ExpectFilter(*mic[9], {3, 20, 10, 2, 0, 1, 0, 0}, "mic", 9);
    ExpectFilter(*mic[10], {4, 20000, 10, 2, 0, 1, 0, 0}, "mic", 10);

    ASSERT_EQ(music.GetSize(), 33);
    EXPECT_EQ(music[14]->GetFreq(), 20000);
    EXPECT_EQ(music[15]->GetFreq(), 630);
    EXPECT_EQ(music[30]->GetFreq(), 20000);
    ExpectFilter(*music[31], {3, 20, 32, 2, 0, 1, 0, 0}, "music", 31);
    ExpectFilter(*music[32], {4, 20000, 32, 2, 0, 1, 0, 0}, "music", 32);

    ASSERT_EQ(effect.GetSize(), 5);
    for (int i = 0; i < 3; ++i)
        ExpectFilter(*effect[i], {0, g_nEffectBandFreqs[size_t(i)], i, 0, 2, 0, 1, 0}, "effect", i);
    ExpectFilter(*effect[3], {3, 20, 8, 2, 2, 1, 0, 8}, "effect", 3);
    ExpectFilter(*effect[4], {4, 20000, 8, 2, 2, 1, 0, 8}, "effect", 4);
}

TEST_F(KTVEQTest, BandRecordEncoding) {
    CKTVEQ eq;
    eq.InitOutputBands(30, 32, 9, 20, 20000);
    // Band 17 sits at 1 kHz. Bytes 0-1 hold the frequency word 1000, bytes 2-3 the gain word 600,
    // bytes 4-5 the bandwidth index 60, byte 6 the slope and byte 7 the type.
    EXPECT_EQ(eq.GetBandData(17), Bytes({0xE8, 0x03, 0x58, 0x02, 0x3C, 0x00, 0x02, 0x00}));
    // The gain word is 400 plus the gain index, so index 200 (word 600) is 0 dB and each step is
    // 0.1 dB: 205 gives 605, which is +0.5 dB.
    const struct { int gainIndex, word; } gains[] = {{320, 720}, {0, 400}, {200, 600}, {205, 605}};
    for (const auto& g : gains) {
        eq[17]->SetGainIndex(g.gainIndex);
        const UnitRecord r = eq.GetBandData(17);
        EXPECT_EQ(ReadWord(&r[2]), g.word) << g.gainIndex;
    }
    eq[17]->SetGlobalBypass(1);
    EXPECT_EQ(ReadWord(&eq.GetBandData(17)[2]), 600); // bypassed: 0 dB
    // The record carries the reference frequency, which trails a tracked move.
    g_bAutoSend = 1;
    // With auto-send on, a tracked move leaves the reference at band 3's old 40 Hz, and the record
    // reports that reference.
    eq[3]->SetFreq(400, 1);
    EXPECT_EQ(ReadWord(&eq.GetBandData(3)[0]), 40);
    EXPECT_EQ(eq.GetBandData(33), UnitRecord{}); // outside the bank
}

TEST_F(KTVEQTest, BandRecordLoading) {
    CKTVEQ eq;
    eq.InitOutputBands(30, 32, 9, 20, 20000);
    const UnitRecord flat = Bytes({0xE8, 0x03, 0x58, 0x02, 0x3C, 0x00, 0x02, 0x00});
    const UnitRecord half = Bytes({0xD0, 0x07, 0x5D, 0x02, 0x5F, 0x00, 0x01, 0x02});
    eq[5]->SetGainIndex(300);
    eq[5]->SetGlobalBypass(1);
    // Loading a flat record clears an earlier gain and bypass: word 600 sets the gain index back
    // to 200.
    eq.SetBandData(flat.data(), 5);
    EXPECT_EQ(eq[5]->GetFlat(), 1);
    EXPECT_EQ(eq[5]->GetGainIndex(), 200);
    // Word 605 becomes gain index 205, byte 4 becomes bandwidth index 95, byte 6 becomes slope 1
    // and byte 7 becomes type 2.
    eq.SetBandData(half.data(), 6); // 605: +0.5 dB, 2000 Hz, bandwidth 1.0, 12 dB/Oct high shelf
    CFilter& f = *eq[6];
    EXPECT_NEAR(f.GetGain(), 0.5, 1e-9);
    EXPECT_EQ(f.IsBypassedOrFlat(), 0);
    EXPECT_EQ(f.GetFreq(), 2000);
    EXPECT_EQ(f.GetRefFreq(), 2000);
    EXPECT_EQ(f.GetBwIndex(), 95);
    EXPECT_EQ(f.GetSlope(), 1);
    EXPECT_EQ(f.GetType(), 2);
    EXPECT_EQ(f.IsChanged(), 0); // a loaded band is not sent back
    EXPECT_EQ(eq.GetBandData(6), half);
    // The test only requires that this call does nothing harmful to the bank.
    eq.SetBandData(half.data(), 40); // outside the bank: ignored
}

TEST_F(KTVEQTest, RecordsWithWildValuesRoundTripAndDrawFinite) {
    // Bandwidth index 400, negative frequencies, gain words far outside 400..800, unknown types
    // and slopes: stored as they came, drawn without NaN or infinity.
    const UnitRecord records[] = {
        Bytes({0xE8, 0x03, 0x58, 0x02, 0x90, 0x01, 0x02, 0x00}), // bandwidth 400
        Bytes({0xFB, 0xFF, 0x84, 0x03, 0x3C, 0x00, 0x02, 0x00}), // -5 Hz, +30 dB
        Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}), // zeros: 0 Hz, -60 dB
        Bytes({0x10, 0x27, 0xFF, 0xFF, 0xFB, 0xFF, 0x07, 0x01}), // gain word -1, bandwidth -5
        Bytes({0x00, 0x80, 0x00, 0x80, 0xFF, 0x7F, 0xC8, 0x09}), // extremes, type 9, slope 200
        Bytes({0xE8, 0x03, 0x84, 0x03, 0x3C, 0x00, 0x05, 0x01}), // shelf slope 5
    };
    CKTVEQ eq;
    eq.InitOutputBands(30, 32, 9, 20, 20000);
    eq.CalcCurvePoints(QRect(0, 0, 600, 240));
    for (const UnitRecord& r : records) {
        // Every record goes into the same band 4, so each pass also covers replacing the wild
        // values left by the previous record.
        eq.SetBandData(r.data(), 4);
        EXPECT_EQ(eq.GetBandData(4), r);
        EXPECT_TRUE(AllFinite(*eq[4]));
        eq.CalcCurve();
        for (int i = 0; i < kCurvePoints; ++i)
            ASSERT_TRUE(std::isfinite(eq.GetCurvePointsF()[size_t(i)].y()));
    }
}

TEST_F(KTVEQTest, CrossoverRecords) {
    const CrossoverRecord c{80, 2, 1, 5000, 0, 8};
    const UnitRecord bytes = Bytes({0x50, 0x00, 0x02, 0x01, 0x88, 0x13, 0x00, 0x08});
    // Read back through the bank, byte 2 becomes the high-pass family and byte 7 the low-pass
    // slope. The frequencies 80 and 5000 sit as little-endian words at bytes 0-1 and 4-5.
    EXPECT_EQ(c.Encode(), bytes);
    EXPECT_EQ(CrossoverRecord::Decode(bytes.data()), c);

    CKTVEQ eq;
    eq.InitOutputBands(30, 32, 9, 20, 20000);
    eq.SetCrossoverData(bytes.data());
    EXPECT_EQ(eq.GetHighPass()->GetFreq(), 80);
    EXPECT_EQ(eq.GetHighPass()->GetFamily(), 2);
    EXPECT_EQ(eq.GetLowPass()->GetSlope(), 8);
    // Crossover data that has been loaded is not marked as changed, just like a loaded band.
    EXPECT_EQ(eq.GetHighPass()->IsChanged(), 0);
    EXPECT_EQ(eq.GetCrossoverData(0), bytes);

    g_bAutoSend = 1;
    eq.GetHighPass()->SetFreq(400, 1); // tracked: the reference stays behind
    // Argument 0 returns the current frequency (400) and argument 1 returns the reference (80).
    // The send scan reads argument 1.
    EXPECT_EQ(ReadWord(&eq.GetCrossoverData(0)[0]), 400);
    EXPECT_EQ(ReadWord(&eq.GetCrossoverData(1)[0]), 80);
}

TEST_F(KTVEQTest, FreshImageCrossoversAndUnknownFamiliesStayFiniteAndRoundTrip) {
    // A fresh image holds all-zero crossover units for the inputs and the effect: 0 Hz filters.
    const UnitRecord records[] = {UnitRecord{},
                                  Bytes({0xE8, 0x03, 0x07, 0x03, 0xFB, 0xFF, 0x07, 0x09})};
    for (const UnitRecord& r : records) {
        CKTVEQ mic;
        mic.InitMicBands(8, 10, 20000);
        mic.CalcCurvePoints(QRect(0, 0, 600, 240));
        mic.SetCrossoverData(r.data());
        mic.CalcCurve();
        EXPECT_EQ(mic.GetCrossoverData(1), r);
        EXPECT_TRUE(AllZero(mic.GetHighPass()->GetResponse()));
        EXPECT_TRUE(AllZero(mic.GetLowPass()->GetResponse()));
        for (const QPoint& p : mic.GetCurvePoints())
            EXPECT_EQ(p.y(), 130);
    }
}

TEST_F(KTVEQTest, ChannelCurveIsThePlainSumOfTheResponses) {
    CKTVEQ eq;
    eq.InitOutputBands(30, 32, 9, 20, 20000);
    eq.CalcCurvePoints(QRect(0, 0, 600, 240));
    // This is checked right after CalcCurvePoints and before any CalcCurve.
    EXPECT_EQ(eq.GetCurvePoints()[136], QPoint(40 + 339, 120));

    eq[17]->SetGainIndex(260);          // +6 dB at 1 kHz
    eq[26]->SetGainIndex(80);           // -12 dB at 8 kHz
    eq.GetHighPass()->SetSlope(1, 1);   // 12 dB/Oct Linkwitz-Riley
    eq.GetHighPass()->SetFreq(100, 1);  //   at 100 Hz
    eq.GetLowPass()->SetFreq(20000, 1); // off at 20 kHz
    eq.CalcCurve();
    for (int i = 0; i < kCurvePoints; ++i) {
        double sum = 0;
        for (int k = 0; k < eq.GetSize(); ++k)
            sum += eq[k]->GetResponse()[size_t(i)];
        // Each curve value is the plain sum of every filter's response, with no weighting. Integer
        // points go through DbToY, real points through DbToYF, and both are offset by 10.
        ASSERT_DOUBLE_EQ(eq.GetSum()[size_t(i)], sum) << i;
        ASSERT_EQ(eq.GetCurvePoints()[size_t(i)].y(), DbToY(sum, 240) + 10) << i;
        ASSERT_DOUBLE_EQ(eq.GetCurvePointsF()[size_t(i)].y(), DbToYF(sum, 240) + 10) << i;
        ASSERT_EQ(eq.GetCurvePointsF()[size_t(i)].x(), 0.0);
    }

    // One band's own curve.
    eq.CalcBandCurve(26);
    EXPECT_EQ(eq.GetCurvePoints()[208].y(), DbToY(eq[26]->GetResponse()[208], 240) + 10);

    // RecalcAll refreshes the real-valued curve only.
    eq[17]->SetGainIndex(200);
    eq.RecalcAll();
    // With band 17 back at 0 dB, only the high pass and band 26 contribute at point 136. Point 208
    // still holds band 26's own curve, which shows that RecalcAll left the integer points alone.
    const double sum = eq.GetHighPass()->GetResponse()[136] + eq[26]->GetResponse()[136];
    EXPECT_DOUBLE_EQ(eq.GetCurvePointsF()[136].y(), DbToYF(sum, 240) + 10);
    EXPECT_EQ(eq.GetCurvePoints()[208].y(), DbToY(eq[26]->GetResponse()[208], 240) + 10);
}

TEST_F(KTVEQTest, CopyAndArchive) {
    CKTVEQ a, b;
    a.InitMusicBands(30, 32, 20000);
    b.InitMusicBands(30, 32, 20000);
    a[3]->SetGainIndex(250);
    a[3]->SetFreq(60, 0);
    a.GetHighPass()->SetSlope(2, 1);
    a.GetHighPass()->SetFreq(120, 0);
    // CopyFrom also carries over the computed responses, not only the settings.
    b.CopyFrom(a);
    EXPECT_EQ(b[3]->GetGainIndex(), 250);
    EXPECT_EQ(b[3]->GetFreq(), 60);
    EXPECT_EQ(b.GetHighPass()->GetFreq(), 120);
    EXPECT_EQ(b.GetHighPass()->GetResponse(), a.GetHighPass()->GetResponse());

    a[10]->SetBwIndex(150);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        CArchive ar(buffer, CArchive::store);
        a.Serialize(ar);
    }
    // Each of the 33 filters takes 48 bytes in the archive.
    EXPECT_EQ(buffer.size(), 33 * 48);
    buffer.seek(0);
    CKTVEQ c;
    c.InitMusicBands(30, 32, 20000);
    CArchive in(buffer, CArchive::load);
    c.Serialize(in);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(c.GetBandData(i), a.GetBandData(i)) << i;
    EXPECT_EQ(c.GetCrossoverData(1), a.GetCrossoverData(1));

    CKTVEQ small; // banks of different sizes copy what both hold
    small.InitEffectBands(2, 8, 20000);
    // Only the filters both banks hold are copied, so index 2 matches while the music bank's extra
    // bands are skipped.
    small.CopyFrom(a);
    EXPECT_EQ(small[2]->GetFreq(), a[2]->GetFreq());
}

TEST_F(KTVEQTest, IndexesOutsideTheBank) {
    CKTVEQ eq;
    // An empty bank has no crossovers: the setter ignores the record and the getter returns all
    // zeros.
    EXPECT_EQ(eq.GetHighPass(), nullptr);
    eq.SetCrossoverData(UnitRecord{}.data());
    EXPECT_EQ(eq.GetCrossoverData(0), UnitRecord{});
    eq.InitEffectBands(2, 8, 20000);
    EXPECT_EQ(eq.GetAt(-1), nullptr);
    EXPECT_EQ(eq.GetAt(5), nullptr);
    // Index 4 of the effect bank is its low pass, which carries band index 8. Index 9 is outside
    // the bank and reads as 0.
    EXPECT_EQ(eq.GetBandIndexByte(4), 8);
    EXPECT_EQ(eq.GetBandIndexByte(9), 0);
    eq.CalcBandCurve(7);

    CKTVEQ none; // a builder asked for no bands still builds the crossovers
    // A last index of -1 builds no bands, so the high pass lands at index 0.
    none.InitMicBands(-1, 10, 20000);
    ASSERT_EQ(none.GetSize(), 2);
    EXPECT_EQ(none[0]->GetType(), 3);
}

/*
 * Exercises the whole KTV parameter set of one effect block, one mic input, four music inputs and
 * twelve outputs. It checks their start values, loading from and storing to the global image
 * g_byCurImage, the archive order, what Reset does to marks and status requests, and the output
 * link and crossover tables the set fills. The fixture keeps a copy of the start-up image and
 * turns auto-send off so that edits leave no marks. It also records every message-box text.
 * TearDown clears the two pending status flags, restores auto-send, rebuilds the data and expects
 * that no box was shown.
 */
#include "KTV_Data.h"

#include "AfxMessageBox.h"
#include "ArchiveRoundTrip.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "ParamSetMarks.h"
#include "SpeakerType.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Image = std::vector<uint8_t>;

// Copies the whole global image into a vector so that a test can compare it byte for byte before
// and after an operation.
Image CurrentImage() {
    return Image(g_byCurImage, g_byCurImage + kImageSize);
}

// Overwrites the global image with a saved copy. memcpy reads kImageSize bytes, so the vector must
// hold at least that many.
void SetCurrentImage(const Image& image) {
    std::memcpy(g_byCurImage, image.data(), kImageSize);
}

// Changes values in every kind of channel, with auto-send off so that nothing is marked.
void EditEverything(CKTV_Data& data) {
    CEffect_Data& effect = *data.GetEffectData();
    effect.SetEchoBalance(70);
    effect.SetReverbTime(30);
    effect.GetBand(1)->SetGainIndex(250);
    CMIC_InData& mic = *data.GetMicInData(0);
    mic.SetGain(321);
    mic.SetDelay(12);
    mic.GetBand(3)->SetGainIndex(140);
    CMusic_InData& music = *data.GetMusicInData(2);
    music.SetGain(500);
    music.SetGate(60);
    music.GetBand(7)->SetFreq(3150, 0);
    // Music input 0 also gets an edit, so a second music channel differs from its defaults in the
    // stored image.
    data.GetMusicInData(0)->SetLimiterThreshold(310);
    CKTV_OutData& out = *data.GetOutData(5);
    out.SetGain(123);
    out.SetDelay(77);
    out.SetPolarity(1);
    out.SetThreshold(300);
    out.SetMixA(3, 42);
    out.SetMixB(6, 7);
    out.GetBand(12)->SetGainIndex(260);
    out.GetBand(12)->SetBwIndex(120);
    // Output 9 carries the crossover edits (high-pass frequency, low-pass slope), while output 5
    // carries general, mix, limiter and band edits, so both kinds of unit take part in the round
    // trips.
    data.GetOutData(9)->GetHPF()->SetFreq(150, 1);
    data.GetOutData(9)->GetLPF()->SetSlope(3, 1);
}

class KTVDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept so that TearDown can give the global auto-send flag back to later tests.
        m_autoSend = g_bAutoSend.load();
        InitAllData();
        // The start-up image is the baseline that edited images are compared with and reset to.
        m_defaults = CurrentImage();
        g_bAutoSend = 0; // the set is built at start-up, before a device is connected
        // Each box text is stored and answered with IDOK. TearDown expects the list to be empty,
        // so any test that raises a box fails.
        SetMessageBoxHandler([this](const QString& text, UINT, int) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler({});
        // These status flags are globals that the Reset test sets. Clearing them keeps one test's
        // state from reaching the next.
        g_nStatus[kStatusSystemDataPending] = 0;
        g_nStatus[kStatusSourceSetPending] = 0;
        g_bAutoSend = m_autoSend;
        // InitAllData runs again after auto-send is restored, so the next test starts from the
        // same state SetUp saw.
        InitAllData();
        EXPECT_THAT(boxes, IsEmpty());
    }

    Image m_defaults;
    std::vector<QString> boxes;

private:
    int m_autoSend = 0;
};

} // namespace

TEST_F(KTVDataTest, FreshSetHoldsTheChannelsAsTheRoutesBuildThem) {
    CKTV_Data data;

    // The routes decide how many channels exist. An index past the count, or a negative output
    // index, gives nullptr.
    ASSERT_EQ(data.GetMicRoute().GetCount(), 1);
    const CMIC_InData& mic = *data.GetMicInData(0);
    EXPECT_EQ(mic.GetName(), "Mic 1");
    EXPECT_EQ(mic.GetChannel(), 0);
    EXPECT_EQ(mic.GetCurveColor(), MakeColorRef(0xFF, 0x80, 0x33));
    // The ARGB form has alpha 255 and the same red, green and blue bytes as the COLORREF.
    EXPECT_EQ(mic.GetCurveArgb(), (ArgbColor{255, 0xFF, 0x80, 0x33}));
    EXPECT_EQ(mic.GetEQ().GetSize(), 11);
    EXPECT_EQ(data.GetMicInData(1), nullptr);

    struct Music {
        const char* name;
        int gain;
        COLORREF curve;
    };
    const Music music[] = {{"Music 1", 450, MakeColorRef(0x00, 0xFF, 0xFF)},
                           {"Music 2", 600, MakeColorRef(0xDF, 0x12, 0x7B)},
                           {"Music 3", 600, MakeColorRef(0x02, 0x7B, 0xC0)},
                           {"Music 4", 600, MakeColorRef(0xFF, 0xFF, 0x00)}};
    ASSERT_EQ(data.GetMusicRoute().GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CMusic_InData& in = *data.GetMusicInData(i);
        EXPECT_EQ(in.GetName(), music[i].name);
        EXPECT_EQ(in.GetGain(), music[i].gain);
        EXPECT_EQ(in.GetChannel(), i);
        EXPECT_EQ(in.GetCurveColor(), music[i].curve);
        // The red byte sits lowest, then green, then blue. So shifts of 0, 8 and 16 take them out:
        // Music 2's MakeColorRef(0xDF, 0x12, 0x7B) becomes ARGB {255, 0xDF, 0x12, 0x7B}.
        const COLORREF c = music[i].curve;
        EXPECT_EQ(in.GetCurveArgb(),
                  (ArgbColor{255, uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)}));
        EXPECT_EQ(in.GetEQ().GetSize(), 33);
    }
    EXPECT_EQ(data.GetMusicInData(4), nullptr);

    // The outputs take the start channel types of the speaker-type table and their crossovers;
    // the tweeter types also give the high-pass handle its wide drag range.
    struct Output {
        const char* name;
        COLORREF curve;
        ArgbColor argb;
        int type, hpFreq, lpFreq, hpVariant;
    };
    // Outputs 0..5 carry names and the rest are empty. Outputs 6 and 7 have a 3400 Hz high-pass
    // with drag variant 11, and outputs 9..11 take type 0 with the 20/20000 Hz full range.
    const Output outputs[] = {
        {"FL", MakeColorRef(0xFF, 0, 0), {255, 0x00, 0xAA, 0xF6}, 22, 27, 55, 12},
        {"FR", MakeColorRef(0, 0xC0, 0), {255, 0xA1, 0xDD, 0xFF}, 23, 27, 55, 12},
        {"SL", MakeColorRef(0x80, 0x80, 0xC0), {255, 0x00, 0xBE, 0x4E}, 6, 70, 20000, 12},
        {"SR", MakeColorRef(0xFF, 0x40, 0xFF), {255, 0x9C, 0xB4, 0x13}, 12, 70, 20000, 12},
        {"Center", MakeColorRef(0, 0xC0, 0xC0), {255, 0xFF, 0x97, 0x1C}, 14, 70, 320, 12},
        {"ULF", MakeColorRef(0xC0, 0xA8, 0), {255, 0xFF, 0xC2, 0xA2}, 17, 70, 320, 12},
        {"", MakeColorRef(0x7D, 0x80, 0), {255, 0xEA, 0x2F, 0x94}, 13, 3400, 20000, 11},
        {"", MakeColorRef(0, 0, 0xFF), {255, 0xFA, 0x9E, 0x4C}, 16, 3400, 20000, 11},
        {"", MakeColorRef(0x7D, 0x80, 0), {255, 0x00, 0xD3, 0xB3}, 21, 70, 20000, 12},
        {"", MakeColorRef(0, 0, 0xFF), {255, 0x00, 0x70, 0xED}, 0, 20, 20000, 12},
        {"", MakeColorRef(0, 0x28, 0xC8), {255, 0xA2, 0x2A, 0xDC}, 0, 20, 20000, 12},
        {"", MakeColorRef(0x28, 0, 0x96), {255, 0xEE, 0x6D, 0xA6}, 0, 20, 20000, 12},
    };
    ASSERT_EQ(data.GetOutRoute().GetCount(), 12);
    for (int j = 0; j < 12; ++j) {
        SCOPED_TRACE(j);
        const Output& o = outputs[j];
        const CKTV_OutData& out = *data.GetOutData(j);
        EXPECT_EQ(out.GetName(), o.name);
        EXPECT_EQ(out.GetChannel(), j);
        EXPECT_EQ(out.GetCurveColor(), o.curve);
        EXPECT_EQ(out.GetCurveArgb(), o.argb);
        EXPECT_EQ(out.GetSpeakerType(), o.type);
        EXPECT_EQ(out.GetHPF()->GetFreq(), o.hpFreq);
        EXPECT_EQ(out.GetLPF()->GetFreq(), o.lpFreq);
        EXPECT_EQ(out.GetHPF()->GetFamily(), kFamilyBessel);
        EXPECT_EQ(out.GetHPF()->GetDragVariant(), o.hpVariant);
        EXPECT_EQ(out.GetEQ().GetSize(), 33);
        // Every output is its own link group, and the table points at the set's outputs.
        EXPECT_EQ(OutputLinkTable.group[j].load(), j);
        EXPECT_EQ(OutputLinkTable.out[j].load(), data.GetOutData(j));
    }
    EXPECT_EQ(data.GetOutData(12), nullptr);
    EXPECT_EQ(data.GetOutData(-1), nullptr);

    // A freshly built set has nothing marked for sending and no preset name.
    EXPECT_THAT(ParamSetMarks(data), IsEmpty());
    EXPECT_EQ(data.GetPresetName(), "");
}

TEST_F(KTVDataTest, StoreThenLoadRoundTripsTheWholeTreeWithoutMarking) {
    CKTV_Data source;
    EditEverything(source);
    source.StoreToImage();
    // The edited tree is stored into the global image first. That image is then put aside while
    // the start-up image is restored for a second tree to load into.
    const Image stored = CurrentImage();
    ASSERT_NE(stored, m_defaults);

    SetCurrentImage(m_defaults);
    CKTV_Data loaded;
    g_bAutoSend = 1; // loading never marks, whatever auto-send says
    loaded.LoadFromImage(stored.data(), 0);
    EXPECT_THAT(ParamSetMarks(loaded), IsEmpty());
    // Spot checks reach one general field, one crossover field, one music field and one effect
    // field, one from each kind of block.
    EXPECT_EQ(loaded.GetOutData(5)->GetGain(), 123);
    EXPECT_EQ(loaded.GetOutData(9)->GetHPF()->GetFreq(), 150);
    EXPECT_EQ(loaded.GetMusicInData(2)->GetGate(), 60);
    EXPECT_EQ(loaded.GetEffectData()->GetEchoBalance(), 70);

    // Storing the loaded tree over the start-up image gives back every byte that was stored.
    SetCurrentImage(m_defaults);
    loaded.StoreToImage();
    EXPECT_EQ(CurrentImage(), stored);
}

TEST_F(KTVDataTest, LoadModeDecidesWhetherTheEffectBlockIsLoaded) {
    CKTV_Data source;
    EditEverything(source);
    source.StoreToImage();
    const Image stored = CurrentImage();

    struct Case {
        int mode;
        bool loadsEffect;
    };
    // Modes -1 and 3 skip the effect block, so its defaults of echo balance 20 and reverb time 18
    // stay. Modes 0 and 6 load it. Mic, music and output values load in all four modes.
    for (const Case c : {Case{-1, false}, Case{0, true}, Case{3, false}, Case{6, true}}) {
        SCOPED_TRACE(c.mode);
        CKTV_Data data;
        data.LoadFromImage(stored.data(), c.mode);
        EXPECT_EQ(data.GetEffectData()->GetEchoBalance(), c.loadsEffect ? 70 : 20);
        EXPECT_EQ(data.GetEffectData()->GetReverbTime(), c.loadsEffect ? 30 : 18);
        EXPECT_EQ(data.GetMicInData(0)->GetGain(), 321);
        EXPECT_EQ(data.GetMusicInData(2)->GetGain(), 500);
        EXPECT_EQ(data.GetOutData(5)->GetThreshold(), 300);
    }
}

TEST_F(KTVDataTest, ResetClearsTheMarksAndSetsTheSystemRequestsButKeepsEveryValue) {
    // Flag is the value Reset must leave in the system-data pending status. That status starts at
    // 1 - flag, so the test sees Reset write it.
    for (const int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        CKTV_Data data;
        g_bAutoSend = 1;
        EditEverything(data);
        data.GetEffectData()->SetName("Hall");
        data.GetMicInData(0)->SetLimiterThreshold(333);
        data.GetMusicInData(1)->SetName("Aux");
        for (int j = 0; j < 12; ++j)
            data.GetOutData(j)->SetGain(200 + j);
        data.GetOutData(2)->SetName("Door");
        CFilter& band = *data.GetOutData(4)->GetBand(17);
        band.SetFreq(4000, 1); // more than an octave from its reference: the reference waits
        ASSERT_EQ(band.GetRefFreq(), 1000);
        g_nStatus[kStatusSystemDataPending] = 1 - flag;
        g_nStatus[kStatusSourceSetPending] = 1;
        // With auto-send on, every edit above marks its unit, so more than twenty marks wait
        // before Reset.
        ASSERT_GT(ParamSetMarks(data).size(), 20u);
        const Image before = CurrentImage();

        data.Reset(flag);

        // Only the outputs' name flags survive a reset, and the filters whose reference is still
        // on its way to their frequency (a band and a high-pass): their last steps must not be
        // lost.
        EXPECT_THAT(ParamSetMarks(data), ElementsAre("out2.name", "out4.band17", "out9.band31"));
        // Reset writes its argument into the system-data pending status and clears the source-set
        // pending status.
        EXPECT_EQ(g_nStatus[kStatusSystemDataPending].load(), flag);
        EXPECT_EQ(g_nStatus[kStatusSourceSetPending].load(), 0);
        // Nothing is restored, moved or written: the band's reference waits for its next send.
        EXPECT_EQ(band.GetFreq(), 4000);
        EXPECT_EQ(band.GetRefFreq(), 1000);
        EXPECT_EQ(data.GetOutData(5)->GetThreshold(), 300);
        EXPECT_EQ(data.GetOutData(11)->GetGain(), 211);
        EXPECT_EQ(data.GetEffectData()->GetEchoBalance(), 70);
        // The image bytes are untouched: Reset changes marks and status only.
        EXPECT_EQ(CurrentImage(), before);
        g_bAutoSend = 0;
    }
}

TEST_F(KTVDataTest, ArchiveHoldsTheChannelsInOrderWithoutCountsAndLoadsBack) {
    CKTV_Data source;
    EditEverything(source);
    // The set's archive is the plain concatenation of its channels' archives, in the order effect,
    // mic, four music inputs, twelve outputs, with no count before any group.
    const QByteArray archive = Store(source);

    QByteArray expected = Store(*source.GetEffectData());
    expected += Store(*source.GetMicInData(0));
    for (int i = 0; i < 4; ++i)
        expected += Store(*source.GetMusicInData(i));
    for (int j = 0; j < 12; ++j)
        expected += Store(*source.GetOutData(j));
    EXPECT_EQ(archive, expected);

    CKTV_Data loaded;
    Load(loaded, archive);
    // Storing the loaded set must give the same bytes, so nothing is lost or reordered on the way
    // in.
    EXPECT_EQ(Store(loaded), archive);
    EXPECT_EQ(loaded.GetOutData(5)->GetGain(), 123);
    EXPECT_EQ(loaded.GetMusicInData(2)->GetGate(), 60);
    // Dropping the last byte leaves the final output's archive short, and Load throws
    // CArchiveException.
    EXPECT_THROW(Load(loaded, archive.left(archive.size() - 1)), CArchiveException);
}

TEST_F(KTVDataTest, InitLinkTableMakesOwnGroupsAndReadsTheLinkModeFromTheImage) {
    CKTV_Data data;
    for (const int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        for (int j = 0; j < 12; ++j)
            OutputLinkTable.group[j] = 0;
        // The image byte is set to mode and g_nLinkMode to the opposite value, so the check below
        // passes only if InitLinkTable reads that byte. The groups start all at zero and must come
        // back as one group per output.
        g_byCurImage[1737] = uint8_t(mode);
        g_nLinkMode = 1 - mode;
        data.InitLinkTable();
        for (int j = 0; j < 12; ++j)
            EXPECT_EQ(OutputLinkTable.group[j].load(), j);
        EXPECT_EQ(g_nLinkMode.load(), mode);
        // With each output in its own group, output 3 reports no link.
        EXPECT_EQ(IsOutputLinked(3), 0);
    }
}

TEST_F(KTVDataTest, DestroyedSetLeavesNoPointerToItsOutputsInTheLinkTable) {
    auto data = std::make_unique<CKTV_Data>();
    // Destroying the set must clear all twelve out pointers, so no address of a freed set stays in
    // the link table.
    data.reset();
    for (int j = 0; j < 12; ++j)
        EXPECT_EQ(OutputLinkTable.out[j].load(), nullptr);
}

TEST_F(KTVDataTest, CrossoverTableTakesEveryOutputsCrossoverRecord) {
    CKTV_Data data;
    const uint8_t record[8] = {0x96, 0x00, 1, 3, 0x10, 0x27, 0, 2}; // 150 Hz / 10000 Hz
    data.GetOutData(4)->SetCrossover(record);
    // The 0xEE fill makes the check fail for any row that SaveCrossoversToTable does not write.
    std::memset(g_byCrossoverTable, 0xEE, sizeof g_byCrossoverTable);
    data.SaveCrossoversToTable();
    for (int j = 0; j < 12; ++j) {
        SCOPED_TRACE(j);
        uint8_t own[8];
        data.GetOutData(j)->GetCrossover(own);
        EXPECT_EQ(0, std::memcmp(g_byCrossoverTable[j], own, 8));
    }
    // Output 4's row is the exact record given to SetCrossover, so the table holds it unchanged.
    EXPECT_EQ(0, std::memcmp(g_byCrossoverTable[4], record, 8));
}

TEST_F(KTVDataTest, GraphRectsReachTheirOwnChannelsOnly) {
    CKTV_Data data;
    // SetOutputsGraphRect reaches the outputs only, and SetMusicGraphRect the music inputs only.
    // SetGraphRect then reaches both kinds.
    data.SetOutputsGraphRect(QRect(0, 0, 600, 240));
    for (int j = 0; j < 12; ++j) {
        EXPECT_EQ(data.GetOutData(j)->GetGraphWidth(), 600);
        EXPECT_EQ(data.GetOutData(j)->GetGraphHeight(), 240);
    }
    EXPECT_EQ(data.GetMusicInData(0)->GetGraphWidth(), 0);
    data.SetMusicGraphRect(QRect(0, 0, 300, 120));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(data.GetMusicInData(i)->GetGraphWidth(), 300);
    EXPECT_EQ(data.GetOutData(0)->GetGraphWidth(), 600);

    data.SetGraphRect(QRect(0, 0, 500, 200));
    EXPECT_EQ(data.GetOutData(11)->GetGraphHeight(), 200);
    EXPECT_EQ(data.GetMusicInData(3)->GetGraphHeight(), 200);
}

// The view's first load reads the output names from the name units of the start-up image, which
// hold none; output 0's unit holds the data-lock bytes and is never read as a name.
TEST_F(KTVDataTest, StartUpLoadTakesTheOutputNamesFromTheNameUnits) {
    CKTV_Data data;
    Image image = CurrentImage();
    const char rear[8] = {' ', 'R', 'e', 'a', 'r', 0, 0, 0};
    // Only output 3's name unit gets text, at byte 288 of its record. The leading space is trimmed
    // on load, so it reads "Rear".
    std::memcpy(image.data() + RecordBase(kClassOutput, 3) + 288, rear, 8);
    data.LoadFromImage(image.data(), 0);
    for (int j = 0; j < 12; ++j)
        EXPECT_EQ(data.GetOutData(j)->GetName(), j == 0 ? "FL" : j == 3 ? "Rear" : "") << j;
    EXPECT_THAT(ParamSetMarks(data), IsEmpty());
}

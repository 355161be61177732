#include "ScanHarness.h"

#include "ParamSetMarks.h"

#include <gmock/gmock.h>

#include <atomic>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <tuple>

using ::testing::IsEmpty;

// The communication thread scans while the user-interface thread edits: when the edits stop and
// the scan has nothing left, every output's last values are in the image and in the last frame of
// their unit, and no mark is left behind.
TEST_F(ScanTest, ScanOnTheLinkThreadLosesNoEditOfTheUserInterface) {
    SettlePresetName();
    OutputLinkTable.group[3] = 2; // a limiter edit on output 2 or 3 also marks the other one
    using Unit = std::tuple<int, int, int>;
    std::map<Unit, std::vector<uint8_t>> lastFrame;
    std::atomic<bool> editsDone{false};
    int frames = 0;

    std::thread link([&] {
        for (;;) {
            const bool done = editsDone.load();
            const ScanFrame f = DecodeFrame(data->SendNextChange());
            ++frames;
            if (f.What() != "status") {
                lastFrame[{f.dataClass, f.channel, f.unit}] = f.payload;
            } else if (done) {
                break; // nothing was marked after the last edit
            } else {
                std::this_thread::yield();
            }
        }
    });

    const int outputs[] = {0, 2, 3, 5};
    std::set<std::pair<int, int>> bandsEdited;
    std::mt19937 rng(7);
    constexpr int kEdits = 4000;
    for (int k = 0; k < kEdits; ++k) {
        const int j = outputs[k % 4];
        CKTV_OutData& out = *data->GetOutData(j);
        switch (k % 3) {
        case 0:
            out.SetGain(int(rng() % 601));
            break;
        case 1: {
            const int band = int(rng() % 31);
            out.GetBand(band)->SetFreq(20 + int(rng() % 19981), 1);
            bandsEdited.insert({j, band});
            break;
        }
        default:
            out.SetThreshold(int(rng() % 600));
            break;
        }
    }
    editsDone = true;
    link.join();

    EXPECT_GT(frames, 100);
    EXPECT_THAT(ParamSetMarks(*data), IsEmpty());
    EXPECT_EQ(data->GetOutData(2)->GetThreshold(), data->GetOutData(3)->GetThreshold());
    for (const int j : outputs) {
        SCOPED_TRACE(j);
        const CKTV_OutData& out = *data->GetOutData(j);
        const auto general = ImageUnit(kClassOutput, j, CKTV_OutData::kGeneralUnit);
        EXPECT_EQ(ReadWord(general.data() + 2), out.GetGain());
        EXPECT_EQ((lastFrame[{kClassOutput, j, CKTV_OutData::kGeneralUnit}]), general);
        const auto limiter = ImageUnit(kClassOutput, j, CKTV_OutData::kLimiterUnit);
        EXPECT_EQ(ReadWord(limiter.data()), out.GetThreshold());
        EXPECT_EQ((lastFrame[{kClassOutput, j, CKTV_OutData::kLimiterUnit}]), limiter);
        for (int b = 0; b < CKTV_OutData::kPeakingBands; ++b) {
            const CFilter& band = *out.GetBand(b);
            const auto unit = ImageUnit(kClassOutput, j, b);
            EXPECT_EQ(band.GetRefFreq(), band.GetFreq()) << "band " << b;
            EXPECT_EQ(ReadWord(unit.data()), band.GetFreq()) << "band " << b;
            if (bandsEdited.count({j, b})) {
                EXPECT_EQ((lastFrame[{kClassOutput, j, b}]), unit) << "band " << b;
            }
        }
    }
}

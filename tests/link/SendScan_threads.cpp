#include "ScanHarness.h"

#include "ParamSetMarks.h"

#include <gmock/gmock.h>

#include <array>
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

// Loads run on the user-interface thread while the scan runs on the link thread, with auto-send
// on (a read-back, a preset file, the default data): a loaded unit is never sent back, and no
// frame carries a half-loaded band. Two images that differ in every band of the music inputs and
// the outputs are loaded in turn; the scan must find nothing to send but status requests.
TEST_F(ScanTest, LoadsBesideTheScanSendNothing) {
    SettlePresetName();
    g_bChangedSinceRecall = 0;
    std::array<std::vector<uint8_t>, 2> images;
    for (int k = 0; k < 2; ++k) {
        images[size_t(k)].assign(g_byCurImage, g_byCurImage + kImageSize);
        uint8_t* image = images[size_t(k)].data();
        const auto setBands = [&](int dataClass, int channel, int count) {
            for (int b = 0; b < count; ++b) {
                uint8_t* unit = image + UnitOffset(dataClass, channel, b);
                WriteWord(unit, k ? 5000 : 100);    // frequency
                WriteWord(unit + 2, k ? 700 : 500); // gain index + 400: +10 dB / -10 dB
                WriteWord(unit + 4, k ? 100 : 40);  // bandwidth index
                unit[6] = uint8_t(k);               // slope
                unit[7] = uint8_t(k ? kFilterLowShelf : kFilterPeaking);
            }
        };
        for (int i = 0; i < kMusicCount; ++i)
            setBands(kClassMusic, i, data->GetMusicInData(i)->GetBandCount());
        for (int j = 0; j < kOutCount; ++j)
            setBands(kClassOutput, j, CKTV_OutData::kPeakingBands);
    }

    std::atomic<bool> loadsDone{false};
    std::atomic<int> unitFrames{0};
    std::vector<std::string> sent;
    std::thread link([&] {
        while (!loadsDone.load()) {
            const ScanFrame f = DecodeFrame(data->SendNextChange());
            if (f.What() == "status") continue;
            if (unitFrames++ < 10) sent.push_back(f.What());
        }
    });
    for (int k = 0; k < 40; ++k)
        data->LoadFromImage(images[size_t(k % 2)].data(), -1);
    loadsDone = true;
    link.join();

    EXPECT_EQ(unitFrames.load(), 0) << "first frames: " << ::testing::PrintToString(sent);
    EXPECT_THAT(ParamSetMarks(*data), IsEmpty());
}

#include "InputFixture.h"
#include "Music_InData.h"

#include <atomic>
#include <thread>

namespace {

using MusicInDataThreads = InputTest;

// The user-interface thread edits the level unit while the send scan's side takes its mark and
// writes the unit: every value reaches the image whole, and the last edit is the one that stays.
TEST_F(MusicInDataThreads, LevelEditsAndUnitWritesRunConcurrently) {
    CMusic_InData in;
    in.SetChannel(1);
    in.InitEQ(30, 32, 20000);
    g_bAutoSend = 1;
    uint8_t* gain = g_byCurImage + RecordBase(kClassMusic, 1) + 254;
    constexpr int kEdits = 2000;

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread scan([&] {
        for (;;) {
            const bool finished = done.load();
            if (in.TakeLevelDirty()) {
                in.WriteLevelBlock(0);
                ModelGuard lock(ModelLock());
                const int g = ReadWord(gain);
                const int delay = ReadWord(gain - 2);
                if (delay != g + 1) ++torn; // written from one consistent set of values
            } else if (finished) {
                break;
            }
        }
    });
    for (int k = 1; k <= kEdits; ++k) {
        ModelGuard lock(ModelLock()); // the page's edit of both values is one step
        in.SetGain(k);
        in.SetDelay(k + 1);
    }
    done = true;
    scan.join();

    EXPECT_EQ(torn.load(), 0);
    ModelGuard lock(ModelLock());
    EXPECT_EQ(ReadWord(gain), kEdits);
    EXPECT_EQ(in.GetLevelDirty(), 0);
}

} // namespace

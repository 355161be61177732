#include "OutDataFixture.h"

#include <thread>

// The user-interface thread edits two linked outputs while the communication thread takes their
// marks and writes the units into the image, as the send scan does. Once both are done, one last
// write of every marked unit must leave the image holding the final values.
TEST_F(OutDataTest, EditsAndUnitWritesRunOnTwoThreads) {
    CKTV_OutData& a = MakeOutput(0);
    CKTV_OutData& b = MakeOutput(1);
    OutputLinkTable.group[1] = 0;
    g_bAutoSend = 1;
    constexpr int kEdits = 2000;
    std::atomic<bool> done{false};

    const auto scan = [&] {
        int frames = 0;
        for (CKTV_OutData* o : {&a, &b}) {
            if (o->IsGeneralDirty()) {
                o->SetGeneralDirty(0);
                frames += o->WriteGeneralBlock(1) != nullptr;
            }
            if (o->IsLimiterDirty()) {
                o->SetLimiterDirty(0);
                frames += o->WriteLimiterBlock(1) != nullptr;
            }
            if (o->TakeCrossoverDirty()) frames += o->WriteCrossoverBlock(1) != nullptr;
            for (int i = 0; i < 31; ++i) {
                CFilter* f = o->GetBand(i);
                if (!f->IsChanged()) continue;
                f->TrackRefFreq(0);
                frames += o->SendBand(i, i) != nullptr;
                break;
            }
        }
        return frames;
    };
    std::thread comm([&] {
        while (!done.load())
            scan();
    });
    for (int i = 1; i <= kEdits; ++i) {
        a.SetGain(i % 600);
        a.SetRelease(20 + i % 50);
        a.SetThreshold(300 + i % 100);
        a.GetBand(i % 31)->SetGainIndex(i % 400);
        if (i % 100 == 0) a.SetSpeakerType(i / 100 % 25);
    }
    done = true;
    comm.join();
    for (int pass = 0; pass < 64 && scan() != 0; ++pass) {}

    const uint8_t* rec = Record(0);
    EXPECT_EQ(ReadWord(rec + 250), kEdits % 600);
    EXPECT_EQ(ReadWord(rec + 280), 300 + kEdits % 100);
    EXPECT_EQ(ReadWord(Record(1) + 284), 20 + kEdits % 50);
    EXPECT_EQ(ReadWord(rec + 256), a.GetHPF()->GetFreq());
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(ReadWord(rec + 8 * i + 2), a.GetBand(i)->GetGainIndex() + 400) << i;
}

// The send scan steps references and reads band records on the communication thread while the
// user-interface thread keeps editing the same bands.

#include "FilterFixture.h"
#include "KTVEQ.h"

#include <atomic>
#include <thread>

TEST_F(FilterTest, EditsAndTheSendScanShareTheBands) {
    CKTVEQ eq;
    eq.InitOutputBands(30, 32, 9, 20, 20000);
    // Auto-send on makes a tracked SetFreq leave the reference behind, so the scan has references
    // to step forward.
    g_bAutoSend = 1;

    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    // Each call handles at most one changed filter. It steps that filter's reference, reads its
    // band record (or crossover reference for index 31 and up) and returns true, or returns false
    // when none is changed.
    const auto scanOnce = [&eq, &sent] {
        for (int i = 0; i < eq.GetSize(); ++i) {
            CFilter* f = eq[i];
            if (!f->IsChanged()) continue;
            f->TrackRefFreq(0);
            const UnitRecord r = i < 31 ? eq.GetBandData(i) : eq.GetCrossoverData(1);
            // OR-ing in 1 makes every send add at least 1, so a zero low byte still counts.
            sent += r[0] | 1;
            return true;
        }
        return false;
    };
    std::thread comm([&] {
        while (!stop)
            scanOnce();
    });

    for (int n = 0; n < 3000; ++n) {
        const int band = n % 31;
        eq[band]->SetFreq(g_nIsoBandFreqs[size_t((n * 7) % 31)], 1);
        eq[band]->SetGainIndex(100 + n % 200);
        eq[band]->SetBwIndex(n % 296);
        if (n % 50 == 0) {
            eq.GetHighPass()->SetFreq(20 + n % 400, 1);
            eq.CalcCurve();
        }
    }
    stop = true;
    comm.join();

    // Draining after the join lets the checks require every reference to have caught up with its
    // frequency.
    while (scanOnce()) {}
    for (int i = 0; i < eq.GetSize(); ++i) {
        EXPECT_EQ(eq[i]->IsChanged(), 0) << i;
        EXPECT_EQ(eq[i]->GetRefFreq(), eq[i]->GetFreq()) << i;
    }
    EXPECT_GT(sent.load(), 0);
}

#include "ControlGrab.h"
#include "GradientProgressCtrl.h"
#include "WidgetApplication.h"

#include <atomic>
#include <thread>

namespace {

// A transfer reports its progress from a worker thread while the user-interface thread keeps
// painting; the bar follows without the worker touching the widget.
TEST(GradientProgressThreads, WorkerSetsRangeAndPositionWhileTheBarPaints) {
    CGradientProgressCtrl bar;
    bar.resize(255, 20);
    bar.show();
    constexpr int kTotal = 2'000'000;
    std::atomic<bool> painting{false};
    std::atomic<bool> done{false};
    std::atomic<int> badReads{0};
    std::thread worker([&] {
        while (!painting.load())
            std::this_thread::yield();
        bar.SetRange(0, kTotal);
        for (int pos = 0; pos <= kTotal; pos += 4'000) {
            bar.SetPos(pos);
            const int seen = bar.GetPos();
            if (seen < 0 || seen > bar.GetUpper()) badReads.fetch_add(1);
            std::this_thread::yield();
        }
        bar.SetPos(kTotal);
        done.store(true);
    });
    int paints = 0;
    // The bar paints from its stored values while the worker writes them; the repaints the worker
    // posted are delivered once it has finished.
    do {
        bar.repaint();
        ++paints;
        painting.store(true);
    } while (!done.load());
    worker.join();
    EXPECT_EQ(badReads.load(), 0);
    EXPECT_GT(paints, 0);
    EXPECT_EQ(bar.GetPos(), kTotal);
    EXPECT_EQ(bar.GetUpper(), kTotal);
    const QImage image = GrabControl(bar, "progress_threads");
    EXPECT_EQ(PixelAt(image, 254, 10), QColor(1, 0, 254));
}

} // namespace

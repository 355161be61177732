#include "DeviceFrame.h"
#include "Frames.h"
#include "KTVCommand.h"
#include "LinkFixture.h"
#include "MessageRecorder.h"

#include <atomic>
#include <thread>

// The user-interface thread appends while the communication thread sends the head, parses the
// replies and pops: every message leaves the queue once, in order, and the image the parser
// writes is read by the builders without a race.

TEST(SendQueueThreads, AppendsAndPopsFromTwoThreads) {
    ResetLinkGlobals();
    MessageRecorder recorder;
    CKTVCommand parser;
    constexpr int kMessages = 2000;
    std::atomic<bool> appended{false};

    std::thread ui([&] {
        for (int i = 1; i <= kMessages; ++i) {
            // Builders read the image the parser is writing on the other thread.
            auto m = i % 2 ? BuildBlockFrame(0, 4, i % 12, 1, 1) : BuildParamFrame(4, i % 12, 3);
            m->SetSeq(i);
            parser.AddToQueue(std::move(m));
        }
        appended = true;
    });

    std::vector<int> popped;
    auto ack = devsim::MakeFrame('S', 0, 4, 5, 0x77, std::vector<uint8_t>(296, 0x5A));
    while (!appended || parser.GetQueueCount() > 0) {
        CSendData* head = parser.GetQueueHead();
        if (head == nullptr) {
            std::this_thread::yield();
            continue;
        }
        HidReport report;
        while (head->NextReport(report)) {}
        popped.push_back(head->GetSeq());
        auto bytes = ack;
        ASSERT_EQ(parser.OnNetworkData(bytes.data(), static_cast<int>(bytes.size())), 1);
    }
    ui.join();

    ASSERT_EQ(popped.size(), static_cast<size_t>(kMessages));
    for (int i = 0; i < kMessages; ++i)
        ASSERT_EQ(popped[static_cast<size_t>(i)], i + 1);
    ResetLinkGlobals();
}

/*
 * Posts 200 messages from a std::thread to a recorder window and checks that they arrive in
 * posting order with their wParam and negative lParam intact.
 */
#include "WidgetApplication.h"
#include "WindowRecorder.h"

#include <thread>

namespace {

TEST(PostMessageThreads, PostsFromAStdThreadArriveInOrder) {
    WindowRecorder parent;
    constexpr int kCount = 200;
    std::thread worker([&parent] {
        for (int i = 0; i < kCount; ++i)
            PostMessage(&parent, 1134, static_cast<WPARAM>(i), -i);
    });
    worker.join();
    // The worker is joined first, so every post is already queued before WaitFor runs the loop.
    ASSERT_TRUE(parent.WaitFor(1134, kCount));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(parent.messages[static_cast<size_t>(i)].wParam, static_cast<WPARAM>(i));
        EXPECT_EQ(parent.messages[static_cast<size_t>(i)].lParam, -i);
    }
}

} // namespace

/*
 * Exercises the message layer that carries window-style messages between Qt objects. SendMessage
 * calls the receiver's OnMessage at once and returns its result. PostMessage queues the message,
 * and it arrives only when the event loop runs. The Window helper records each message it gets and
 * answers with the message number plus one, so each test can check both order and return values.
 * Other tests cover refused targets, the registered view target, a window target that outlives its
 * window, and dropping queued messages for one receiver and number.
 */
#include "MessageRecorder.h"
#include "WinMessage.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
// Receiver that logs each message in arrival order and returns msg + 1, so sending 1186 gives back
// 1187.
class Window : public CMessageObject {
public:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        received.push_back({msg, wParam, lParam});
        return static_cast<LRESULT>(msg) + 1;
    }
    struct Got {
        UINT msg;
        WPARAM w;
        LPARAM l;
    };
    std::vector<Got> received;
};

// Kept at namespace scope because QCoreApplication holds on to argc and argv for its whole life,
// and each test that needs an event loop builds its own application from them.
int argc = 1;
char arg0[] = "platform_tests";
char* argv[] = {arg0, nullptr};
} // namespace

TEST(WinMessage, PostQueuesUntilTheEventLoopRunsSendDeliversAtOnce) {
    QCoreApplication app(argc, argv);
    Window w;
    EXPECT_EQ(SendMessage(&w, 1186, 1, -2), 1187);
    ASSERT_EQ(w.received.size(), 1u);

    EXPECT_TRUE(PostMessage(&w, 1178, 0, 2));
    // Still one entry: the post stays queued until processEvents runs.
    EXPECT_EQ(w.received.size(), 1u);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.received.size(), 2u);
    EXPECT_EQ(w.received[1].msg, 1178u);
    EXPECT_EQ(w.received[1].l, 2);

    // From another thread: delivered on the window's thread in posting order.
    std::unique_ptr<QThread> poster(QThread::create([&w] {
        for (UINT m = 1; m <= 3; ++m)
            PostMessage(&w, m, m, 0);
    }));
    poster->start();
    poster->wait();
    QCoreApplication::processEvents();
    // Two earlier messages plus three from the thread make five, and the last one delivered is
    // number 3, so posting order held across threads.
    ASSERT_EQ(w.received.size(), 5u);
    EXPECT_EQ(w.received[4].msg, 3u);
}

TEST(WinMessage, NullOrNonReceivingTargetsAreRefused) {
    QObject plain;
    // A null target and a QObject that is not a CMessageObject are both refused: posting returns
    // false and sending returns 0.
    EXPECT_FALSE(PostMessage(nullptr, 1));
    EXPECT_FALSE(PostMessage(&plain, 1));
    EXPECT_EQ(SendMessage(&plain, 1), 0);
}

TEST(WinMessage, ViewMessagesReachTheRegisteredTarget) {
    // With nothing registered as the view target the post fails. The recorder counts the message
    // while it is in scope, with no event loop, and leaves no target behind when it is destroyed.
    EXPECT_FALSE(PostViewMessage(1186));
    {
        MessageRecorder recorder;
        EXPECT_TRUE(PostViewMessage(1186, 0, 0));
        EXPECT_EQ(recorder.Count(1186), 1);
    }
    EXPECT_EQ(ViewTarget(), nullptr);
}

TEST(WinMessage, WindowTargetReachesItsWindowWhileTheWindowLives) {
    QCoreApplication app(argc, argv);
    auto w = std::make_unique<Window>();
    CWindowTarget target(w.get());
    SetViewTarget(&target);
    EXPECT_TRUE(PostViewMessage(1186, 0, 0));
    // Send runs at once, so the sent 1134 lands before the queued 1186 even though it was issued
    // later.
    EXPECT_EQ(target.Send(1134, 3, 0), 1135);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->received.size(), 2u);
    EXPECT_EQ(w->received[0].msg, 1134u);
    EXPECT_EQ(w->received[1].msg, 1186u);

    // A message still queued when the window goes is dropped; later ones go nowhere.
    EXPECT_TRUE(PostViewMessage(1186, 0, 0));
    // The window is destroyed while 1186 is still queued. The test expects that message to be
    // dropped, later posts through the target to go nowhere, and sends to return 0.
    w.reset();
    QCoreApplication::processEvents();
    target.Post(1186, 0, 0);
    EXPECT_EQ(target.Send(1134, 0, 0), 0);
    // Clears the global target so it never points at this local once the test ends.
    SetViewTarget(nullptr);
}

TEST(WinMessage, DroppingRemovesOnlyTheWaitingMessagesOfOneNumberToOneReceiver) {
    QCoreApplication app(argc, argv);
    Window a, b;
    PostMessage(&a, 1137, 1, 0);
    PostMessage(&a, 1136, 2, 0);
    PostMessage(&b, 1137, 3, 0);
    PostMessage(&a, 1137, 4, 0);
    // Removes a's queued 1137 posts (wParam 1 and 4) but keeps a's 1136 (2) and b's 1137 (3), so a
    // ends with {2, 5} and b with {3}.
    DropPostedMessages(&a, 1137);
    PostMessage(&a, 1137, 5, 0); // after the drop: delivered
    QCoreApplication::processEvents();
    std::vector<WPARAM> gotA, gotB;
    for (const auto& m : a.received)
        gotA.push_back(m.w);
    for (const auto& m : b.received)
        gotB.push_back(m.w);
    EXPECT_EQ(gotA, (std::vector<WPARAM>{2, 5}));
    EXPECT_EQ(gotB, (std::vector<WPARAM>{3}));
    // The record is spent: later posts arrive.
    PostMessage(&a, 1137, 6, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(a.received.back().w, 6u);
}

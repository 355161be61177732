/*
 * Tests the CWnd layer that gives Qt widgets Windows-style control ids, styles, window text,
 * timers, hover and leave tracking, and parent notification. TimedWindow records the timer, hover
 * and leave callbacks. EventSpy counts raw Qt events of one type. SpinUntil and Spin run the event
 * loop in 5 ms slices so the timing tests can wait without blocking.
 */
#include "WidgetApplication.h"
#include "WindowRecorder.h"
#include "Wnd.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class TimedWindow : public CWnd<QWidget> {
public:
    std::vector<UINT> ticks;
    int hovers = 0;
    int leaves = 0;

protected:
    void OnTimer(UINT id) override { ticks.push_back(id); }
    void OnMouseHover(const QPoint&) override { ++hovers; }
    void OnMouseLeave() override { ++leaves; }
};

// Runs the event loop until done() or 3 s have passed; returns done().
// Counts the events of one type that reach a window.
class EventSpy : public QObject {
public:
    // Installs itself as an event filter on target; count is held by reference and must outlive
    // the spy.
    EventSpy(QObject& target, QEvent::Type type, int& count) : m_type(type), m_count(count) {
        target.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == m_type) ++m_count;
        // Returning false lets the event go on to the target, so counting never changes what the
        // window sees.
        return false;
    }

private:
    QEvent::Type m_type;
    int& m_count;
};

// Runs the loop until done() holds or 3 s pass, then checks done() once more so the result
// reflects the final state.
template <class Done> bool SpinUntil(Done done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void Spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(Wnd, IdStyleAndTextLiveOnAnyWidget) {
    QWidget parent;
    auto* label = new QLabel(&parent);
    auto* inner = new QWidget(&parent);
    auto* edit = new QLineEdit(inner);
    SetDlgCtrlID(label, 3581);
    SetDlgCtrlID(edit, 2817);
    SetWindowStyle(label, WS_CHILD | SS_NOTIFY | SS_BITMAP, WS_EX_TRANSPARENT);
    EXPECT_EQ(GetDlgCtrlID(label), 3581);
    // inner never got an id, so it reads 0.
    EXPECT_EQ(GetDlgCtrlID(inner), 0);
    // The lookup reaches below the direct children: edit sits inside inner and is still found.
    EXPECT_EQ(GetDlgItem(&parent, 2817), edit);
    EXPECT_EQ(GetDlgItem(&parent, 1), nullptr);
    EXPECT_EQ(GetStyle(label) & SS_TYPEMASK, SS_BITMAP);
    EXPECT_TRUE(GetStyle(label) & SS_NOTIFY);
    EXPECT_EQ(GetExStyle(label), WS_EX_TRANSPARENT);
    // The second argument is removed and the third added, so SS_NOTIFY goes and WS_DISABLED comes.
    ModifyStyle(label, SS_NOTIFY, WS_DISABLED);
    EXPECT_FALSE(GetStyle(label) & SS_NOTIFY);
    EXPECT_TRUE(GetStyle(label) & WS_DISABLED);

    SetWindowText(label, "OFF");
    SetWindowText(inner, "关闭");
    EXPECT_EQ(label->text(), "OFF");
    // Text set on a widget with no text property of its own reads back through GetWindowText.
    EXPECT_EQ(GetWindowText(inner), "关闭");
    EXPECT_EQ(GetWindowText(nullptr), QString());
}

TEST(Wnd, TimersTickByIdAndResettingRestarts) {
    TimedWindow w;
    auto count = [&w](UINT id) { return std::count(w.ticks.begin(), w.ticks.end(), id); };
    w.SetTimer(5, 20);
    // A 60 s period that cannot elapse during the test, showing that killing one id leaves other
    // ids running.
    w.SetTimer(550, 60000);
    EXPECT_TRUE(SpinUntil([&] { return count(5) >= 3; }));
    w.KillTimer(5);
    EXPECT_EQ(count(550), 0);
    EXPECT_FALSE(w.IsTimerRunning(5));
    EXPECT_TRUE(w.IsTimerRunning(550));
    const auto fives = count(5);
    Spin(60);
    EXPECT_EQ(count(5), fives) << "a killed timer is silent";

    // Re-setting a running id restarts its period: set it again every 20 ms, it never fires.
    w.SetTimer(7, 300);
    for (int i = 0; i < 6; ++i) {
        Spin(20);
        // Each reset restarts the 300 ms period, so six resets 20 ms apart keep timer 7 from ever
        // firing.
        w.SetTimer(7, 300);
    }
    EXPECT_EQ(count(7), 0);
    EXPECT_TRUE(SpinUntil([&] { return count(7) >= 1; }));
}

// A timer that nothing handles runs as far as anyone can ask, but never wakes the window; set
// again as an ordinary timer it fires, and killing either kind stops it.
TEST(Wnd, AnUnhandledTimerRunsWithoutFiring) {
    TimedWindow w;
    auto count = [&w](UINT id) { return std::count(w.ticks.begin(), w.ticks.end(), id); };
    int timerEvents = 0;
    EventSpy spy(w, QEvent::Timer, timerEvents);
    w.SetUnhandledTimer(5, 10);
    EXPECT_TRUE(w.IsTimerRunning(5));
    Spin(80);
    // No QEvent::Timer reached the window in 80 ms, although the timer counts as running.
    EXPECT_EQ(timerEvents, 0);
    w.SetTimer(5, 10);
    EXPECT_TRUE(SpinUntil([&] { return count(5) >= 2; }));
    // Switching back to unhandled silences the id again while it keeps running.
    w.SetUnhandledTimer(5, 10);
    const auto fives = count(5);
    Spin(60);
    EXPECT_EQ(count(5), fives);
    w.KillTimer(5);
    EXPECT_FALSE(w.IsTimerRunning(5));
}

TEST(Wnd, HoverFiresOnceAfterRestingAndLeaveEndsTracking) {
    TimedWindow w;
    w.resize(50, 20);
    w.show();
    QTest::mouseMove(&w, QPoint(10, 10));
    // Asks for a hover report after 30 ms of rest, with the pointer already inside at (10, 10).
    w.TrackMouseEvent(30);
    EXPECT_TRUE(SpinUntil([&] { return w.hovers >= 1; }));
    Spin(100);
    EXPECT_EQ(w.hovers, 1) << "a hover report ends hover tracking";
    // Leave tracking stays armed after the hover report.
    EXPECT_TRUE(w.IsLeavePending());

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&w, &leave);
    EXPECT_EQ(w.leaves, 1);
    // The second leave is ignored because the first report ended leave tracking.
    QCoreApplication::sendEvent(&w, &leave);
    EXPECT_EQ(w.leaves, 1) << "a leave report ends leave tracking";

    // A pointer that keeps moving never hovers.
    w.TrackMouseEvent(400);
    for (int i = 0; i < 8; ++i) {
        // Alternates the pointer between x 5 and x 25 every 20 ms.
        QTest::mouseMove(&w, QPoint(5 + (i % 2) * 20, 10));
        Spin(20);
    }
    EXPECT_EQ(w.hovers, 1);
    // Cancelling clears the pending hover, so no late report arrives.
    w.CancelMouseTracking();
    Spin(60);
    EXPECT_EQ(w.hovers, 1);
    EXPECT_FALSE(w.IsHoverPending());
}

TEST(Wnd, NotifyParentSendsCommandWithTheIdAndCodeZero) {
    WindowRecorder parent;
    // Owned by parent after setParent, which deletes it.
    auto* child = new TimedWindow;
    child->setParent(&parent);
    child->SetDlgCtrlID(5200);
    child->NotifyParent();
    ASSERT_EQ(parent.messages.size(), 1u);
    EXPECT_EQ(parent.messages[0].msg, WM_COMMAND);
    // wParam packs the control id in the low word and notification code 0 in the high word.
    EXPECT_EQ(LOWORD(parent.messages[0].wParam), 5200u);
    EXPECT_EQ(HIWORD(parent.messages[0].wParam), 0u);
    EXPECT_EQ(parent.messages[0].lParam, 0);
}

} // namespace

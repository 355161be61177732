#include "WinMessage.h"

#include <QCoreApplication>
#include <QEvent>
#include <map>
#include <mutex>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define DSP_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DSP_THREAD_SANITIZER 1
#endif
#endif
#ifdef DSP_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
// The sanitizer's run-time has these on every compiler; not every compiler's header declares them.
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace {
std::atomic<CMessageTarget*> g_viewTarget{nullptr};

// Every posted message takes the next number. A drop records, per receiver and message number,
// the last number posted so far: a message at or below it is discarded when it comes out of the
// queue. Qt keeps one receiver's posted events in order, so the first later message of the pair
// ends the record.
std::atomic<std::uint64_t> g_postSequence{0};
std::mutex g_dropMutex;
std::map<std::pair<const void*, UINT>, std::uint64_t> g_dropped;
std::atomic<bool> g_anyDropped{false};

// True when the message must be discarded; forgets a record the message has passed.
bool TakeDropped(const void* receiver, UINT msg, std::uint64_t sequence) {
    if (!g_anyDropped.load()) return false;
    std::lock_guard lock(g_dropMutex);
    const auto it = g_dropped.find({receiver, msg});
    if (it == g_dropped.end()) return false;
    if (sequence <= it->second) return true;
    g_dropped.erase(it);
    g_anyDropped = !g_dropped.empty();
    return false;
}

CMessageReceiver* ReceiverOf(QObject* target) {
    return target ? dynamic_cast<CMessageReceiver*>(target) : nullptr;
}

QEvent::Type PostedMessageType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// A queued message: written by the poster, read once by the receiver's thread.
class PostedMessageEvent : public QEvent {
public:
    PostedMessageEvent(UINT msg, WPARAM wParam, LPARAM lParam)
        : QEvent(PostedMessageType()), sequence(++g_postSequence), msg(msg), wParam(wParam),
          lParam(lParam) {}
    const std::uint64_t sequence;
    const UINT msg;
    const WPARAM wParam;
    const LPARAM lParam;
};

// A posted event travels through Qt's locked queue, which the thread sanitizer cannot see into
// (Qt is not built with it). The event is written unobserved, so that the receiving thread may
// look at any event before it knows which one it holds; the poster then releases it, and the
// receiver acquires it before handling it, so that everything the poster did before posting is
// seen as done before the handling.
QEvent* NewPostedMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
#ifdef DSP_THREAD_SANITIZER
    __tsan_ignore_thread_begin();
    QEvent* event = new PostedMessageEvent(msg, wParam, lParam);
    __tsan_ignore_thread_end();
    __tsan_release(event);
    return event;
#else
    return new PostedMessageEvent(msg, wParam, lParam);
#endif
}

void AcquireFromQueue(QEvent* event) {
#ifdef DSP_THREAD_SANITIZER
    __tsan_acquire(event);
#else
    (void)event;
#endif
}
} // namespace

bool PostMessage(QObject* target, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!ReceiverOf(target)) return false;
    // Qt delivers the event on the target's thread, and drops it if the target is destroyed first.
    QCoreApplication::postEvent(target, NewPostedMessage(msg, wParam, lParam)); // the queue owns it
    return true;
}

bool DeliverPostedMessage(CMessageReceiver& receiver, QEvent* event) {
    AcquireFromQueue(event);
    if (event->type() != PostedMessageType()) return false;
    const auto* posted = static_cast<const PostedMessageEvent*>(event);
    if (TakeDropped(&receiver, posted->msg, posted->sequence)) return true;
    receiver.OnMessage(posted->msg, posted->wParam, posted->lParam);
    return true;
}

void DropPostedMessages(QObject* target, UINT msg) {
    CMessageReceiver* receiver = ReceiverOf(target);
    if (!receiver) return;
    std::lock_guard lock(g_dropMutex);
    g_dropped[{receiver, msg}] = g_postSequence.load();
    g_anyDropped = true;
}

LRESULT SendMessage(QObject* target, UINT msg, WPARAM wParam, LPARAM lParam) {
    CMessageReceiver* receiver = ReceiverOf(target);
    return receiver ? receiver->OnMessage(msg, wParam, lParam) : 0;
}

void CWindowTarget::Post(UINT msg, WPARAM wParam, LPARAM lParam) {
    PostMessage(m_window.data(), msg, wParam, lParam);
}

LRESULT CWindowTarget::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendMessage(m_window.data(), msg, wParam, lParam);
}

void SetViewTarget(CMessageTarget* target) {
    g_viewTarget.store(target);
}

CMessageTarget* ViewTarget() {
    return g_viewTarget.load();
}

bool PostViewMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    CMessageTarget* target = g_viewTarget.load();
    if (!target) return false;
    target->Post(msg, wParam, lParam);
    return true;
}

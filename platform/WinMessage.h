#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <cstdint>

// Numbered window messages: windows talk to each other by a message number with two arguments,
// delivered either queued (PostMessage, from any thread) or at once (SendMessage, on the
// receiver's own thread). A window implements CMessageReceiver next to its QObject base, and its
// event() hands events to DeliverPostedMessage (CWnd and CMessageObject do both).

using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

class CMessageReceiver {
public:
    virtual ~CMessageReceiver() = default;
    virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};

// Queues the message to the target's thread. Thread safe. Returns false when the target is null
// or does not implement CMessageReceiver; a target destroyed before delivery gets nothing.
bool PostMessage(QObject* target, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

// Drops the messages numbered msg that were posted to target and are still waiting; the target's
// other messages, and any msg posted afterwards, arrive as usual. Thread safe.
void DropPostedMessages(QObject* target, UINT msg);

// The receiving end of PostMessage: a receiver's event() passes every event here first. Delivers
// a posted message to the receiver and returns true; returns false for any other event.
bool DeliverPostedMessage(CMessageReceiver& receiver, QEvent* event);

// A plain (windowless) object that receives numbered messages.
class CMessageObject : public QObject, public CMessageReceiver {
public:
    using QObject::QObject;

protected:
    bool event(QEvent* event) override {
        return DeliverPostedMessage(*this, event) || QObject::event(event);
    }
};

// Delivers the message at once on the calling thread, which must be the target's thread.
// Returns the receiver's result, or 0 when the target cannot receive.
LRESULT SendMessage(QObject* target, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

// Where the model and the link send what they have to tell the main view. The view registers a
// CWindowTarget of itself at start; tests register a recorder.
class CMessageTarget {
public:
    virtual ~CMessageTarget() = default;
    // Queues the message; any thread.
    virtual void Post(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // Delivers at once; the receiver's own thread only.
    virtual LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};

// A CMessageTarget for a window: posts and sends through the functions above.
class CWindowTarget : public CMessageTarget {
public:
    explicit CWindowTarget(QObject* window) : m_window(window) {}
    void Post(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    QPointer<QObject> m_window;
};

// The registered main-view target (not owned); nullptr when none is registered.
void SetViewTarget(CMessageTarget* target);
CMessageTarget* ViewTarget();

// Posts to the registered main-view target; false when none is registered.
bool PostViewMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

#include "WinMessage.h"

#include <QMetaObject>

namespace {
std::atomic<CMessageTarget*> g_viewTarget{nullptr};

CMessageReceiver* ReceiverOf(QObject* target) {
    return target ? dynamic_cast<CMessageReceiver*>(target) : nullptr;
}
} // namespace

bool PostMessage(QObject* target, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!ReceiverOf(target)) return false;
    // The target is the context object: Qt drops the call if it is destroyed first, and runs it
    // on the target's thread otherwise.
    QPointer<QObject> guard(target);
    return QMetaObject::invokeMethod(
        target,
        [guard, msg, wParam, lParam] {
            if (CMessageReceiver* receiver = ReceiverOf(guard.data()))
                receiver->OnMessage(msg, wParam, lParam);
        },
        Qt::QueuedConnection);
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

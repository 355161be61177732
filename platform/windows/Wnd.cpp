/*
 * Keeps Win32-style control id, style bits and window text as dynamic Qt properties on any
 * QWidget. It also implements the per-window timer table and the hover/leave tracker that the CWnd
 * mixin drives from its event handlers. The timer table maps window timer ids to Qt timer ids,
 * with 0 marking a timer that never fires. The tracker owns one Qt timer for hover and a flag for
 * leave. Observe must see every event, so that the last pointer position and the hover anchor stay
 * current.
 */
#include "Wnd.h"

#include <QMouseEvent>
#include <QVariant>

namespace {
constexpr char kIdProperty[] = "dspCtrlId";
constexpr char kStyleProperty[] = "dspStyle";
constexpr char kExStyleProperty[] = "dspExStyle";
constexpr char kTextProperty[] = "dspWindowText";

DWORD StyleProperty(const QWidget* window, const char* name) {
    // A widget without the property yields an invalid QVariant, which converts to 0.
    return window ? window->property(name).value<DWORD>() : 0;
}

bool HasTextProperty(const QWidget* window) {
    // Only properties declared on the class count; a dynamic property named "text" is not found
    // here.
    return window->metaObject()->indexOfProperty("text") >= 0;
}

// Half the side of the square the pointer may wander in while it hovers.
constexpr int kHoverSlack = 2;
} // namespace

void SetDlgCtrlID(QWidget* window, int id) {
    if (window) window->setProperty(kIdProperty, id);
}

int GetDlgCtrlID(const QWidget* window) {
    return window ? window->property(kIdProperty).toInt() : 0;
}

QWidget* GetDlgItem(const QWidget* parent, int id) {
    if (!parent) return nullptr;
    // A window's own control comes before a control of the same id in a child dialog.
    for (const auto options : {Qt::FindDirectChildrenOnly, Qt::FindChildrenRecursively})
        for (QWidget* child : parent->findChildren<QWidget*>(options))
            if (GetDlgCtrlID(child) == id) return child;
    return nullptr;
}

void SetWindowStyle(QWidget* window, DWORD style, DWORD exStyle) {
    if (!window) return;
    window->setProperty(kStyleProperty, QVariant::fromValue(style));
    window->setProperty(kExStyleProperty, QVariant::fromValue(exStyle));
}

DWORD GetStyle(const QWidget* window) {
    return StyleProperty(window, kStyleProperty);
}

DWORD GetExStyle(const QWidget* window) {
    return StyleProperty(window, kExStyleProperty);
}

void ModifyStyle(QWidget* window, DWORD remove, DWORD add) {
    // The extended style is kept. For example, style 0x0F with remove 0x03 and add 0x10 becomes
    // 0x1C.
    if (window) SetWindowStyle(window, (GetStyle(window) & ~remove) | add, GetExStyle(window));
}

void SetWindowText(QWidget* window, const QString& text) {
    if (!window) return;
    if (HasTextProperty(window))
        window->setProperty("text", text);
    else
        window->setProperty(kTextProperty, text);
}

QString GetWindowText(const QWidget* window) {
    if (!window) return {};
    return window->property(HasTextProperty(window) ? "text" : kTextProperty).toString();
}

QRect GetRectInParent(const QWidget* window) {
    if (!window) return {};
    return window->isWindow() ? window->frameGeometry() : window->geometry();
}

// --- CWindowTimers --------------------------------------------------------------------------

void CWindowTimers::Set(QObject* owner, UINT id, int ms, bool fires) {
    // Killing first makes a re-set restart the period and drops the old entry, whether it fires or
    // not.
    Kill(owner, id);
    if (!fires) {
        // The 0 entry keeps IsRunning true and Kill working, with no Qt timer behind it.
        m_qtIds[id] = 0;
        return;
    }
    // A negative period is clamped to 0. startTimer returns 0 when it fails, and then the id stays
    // absent, so IsRunning reports false.
    const int qtId = owner->startTimer(std::max(ms, 0), Qt::PreciseTimer);
    if (qtId != 0) m_qtIds[id] = qtId;
}

void CWindowTimers::Kill(QObject* owner, UINT id) {
    if (auto it = m_qtIds.find(id); it != m_qtIds.end()) {
        if (it->second != 0) owner->killTimer(it->second);
        m_qtIds.erase(it);
    }
}

void CWindowTimers::KillAll(QObject* owner) {
    for (const auto& [id, qtId] : m_qtIds)
        if (qtId != 0) owner->killTimer(qtId);
    m_qtIds.clear();
}

bool CWindowTimers::Find(int qtTimerId, UINT& id) const {
    // This is a linear scan over all window timers for the Qt id.
    for (const auto& [windowId, qtId] : m_qtIds)
        if (qtId == qtTimerId) {
            id = windowId;
            return true;
        }
    return false;
}

// --- CMouseTracker --------------------------------------------------------------------------

void CMouseTracker::Track(QObject* owner, int hoverMs) {
    // Cancel stops any earlier hover timer and clears the leave flag before both are armed again.
    Cancel(owner);
    m_leave = true;
    // For a leave-only track, m_hoverTimer stays 0, so HoverPending is false.
    if (hoverMs < 0) return;
    m_hoverMs = hoverMs;
    // The hover square is centred on the last position Observe recorded, not on a fresh pointer
    // query.
    m_anchor = m_last;
    m_hoverTimer = owner->startTimer(hoverMs, Qt::PreciseTimer);
}

void CMouseTracker::Cancel(QObject* owner) {
    if (m_hoverTimer != 0) owner->killTimer(m_hoverTimer);
    m_hoverTimer = 0;
    m_leave = false;
}

CMouseTracker::Report CMouseTracker::Observe(QObject* owner, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove: {
        m_last = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QPoint moved = m_last - m_anchor;
        if (m_hoverTimer != 0 &&
            (std::abs(moved.x()) > kHoverSlack || std::abs(moved.y()) > kHoverSlack)) {
            owner->killTimer(m_hoverTimer);
            m_anchor = m_last;
            m_hoverTimer = owner->startTimer(m_hoverMs, Qt::PreciseTimer);
        }
        return Report::None;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        m_last = static_cast<QMouseEvent*>(event)->position().toPoint();
        return Report::None;
    case QEvent::Timer:
        // Timer events for other timers, such as window timers, are ignored here.
        if (m_hoverTimer == 0 || static_cast<QTimerEvent*>(event)->timerId() != m_hoverTimer)
            return Report::None;
        // The hover is reported once; the leave flag stays set, so a leave can still follow.
        owner->killTimer(m_hoverTimer);
        m_hoverTimer = 0;
        return Report::Hover;
    case QEvent::Leave:
        // A Leave without Track is ignored; a tracked leave also stops any pending hover.
        if (!m_leave) return Report::None;
        Cancel(owner);
        return Report::Leave;
    default:
        return Report::None;
    }
}

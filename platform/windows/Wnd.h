#pragma once

#include "WinDefs.h"

#include <QEvent>
#include <QPoint>
#include <QString>
#include <QTimerEvent>
#include <QWidget>
#include <map>
#include <utility>

// What every window and control of the program carries beyond its Qt widget: the numeric control
// id by which its parent addresses it and by which it reports, the template style bits
// (WS_/BS_/SS_/ES_ of WinDefs.h) from which the controls derive behaviour, window timers by id,
// and hover and leave tracking.
//
// Id, style and window text are stored on the QWidget itself, so they work on any widget (the
// standard controls a dialog template creates as well as the program's own controls). The
// CWnd<Base> mixin adds timers, mouse tracking and the message receiver to a widget class:
//
//     class CMyButton : public CWnd<QAbstractButton> { ... };
//     class CMyPanel : public CWnd<QWidget> { ... };

// --- Identity -------------------------------------------------------------------------------

// The control id; 0 when none was given.
void SetDlgCtrlID(QWidget* window, int id);
int GetDlgCtrlID(const QWidget* window);

// The first child (at any depth) of parent with the given control id; nullptr when none.
QWidget* GetDlgItem(const QWidget* parent, int id);

// The style and extended style bits; 0 when none were given. Setting them does not change the
// widget: each control reads the bits it cares about.
void SetWindowStyle(QWidget* window, DWORD style, DWORD exStyle = 0);
DWORD GetStyle(const QWidget* window);
DWORD GetExStyle(const QWidget* window);
// Clears the bits of `remove`, then sets those of `add`.
void ModifyStyle(QWidget* window, DWORD remove, DWORD add);

// The window text: the widget's "text" property when it has one (labels, buttons, line edits),
// else a text stored on the widget that the widget's own painting shows.
void SetWindowText(QWidget* window, const QString& text);
QString GetWindowText(const QWidget* window);

// The window's area in its parent's client coordinates (the Win32 "window rect converted to the
// parent"): the widget's geometry; for a top-level window its frame geometry.
QRect GetRectInParent(const QWidget* window);

// --- Timers ---------------------------------------------------------------------------------

// Window timers by id for one QObject: Set starts id with the period ms (restarting it when it
// runs), Kill stops it. The owner's timerEvent asks Take() which window timer fired. A timer set
// with fires = false runs for IsRunning and Kill alike but never fires: it is for a timer that
// nothing handles, which then never wakes the thread.
class CWindowTimers {
public:
    void Set(QObject* owner, UINT id, int ms, bool fires = true);
    void Kill(QObject* owner, UINT id);
    void KillAll(QObject* owner);
    bool IsRunning(UINT id) const { return m_qtIds.count(id) != 0; }
    // The window timer id of a Qt timer id, if it is one of ours.
    bool Find(int qtTimerId, UINT& id) const;

private:
    std::map<UINT, int> m_qtIds; // 0: a timer that never fires
};

// --- Hover and leave tracking ---------------------------------------------------------------

// TrackMouseEvent with TME_HOVER | TME_LEAVE: after Track(hoverMs) the window is told once when
// the pointer has rested for hoverMs within a 4 x 4 pixel square (a move out of the square
// restarts the wait) and once when the pointer leaves the window; each report ends its tracking.
class CMouseTracker {
public:
    // Starts (or restarts) both trackings from the last pointer position the window saw. A
    // negative hoverMs tracks the leave only.
    void Track(QObject* owner, int hoverMs);
    void Cancel(QObject* owner);
    bool HoverPending() const { return m_hoverTimer != 0; }
    bool LeavePending() const { return m_leave; }
    QPoint LastPoint() const { return m_last; }

    // Called by the window for each event: remembers the pointer and returns what happened.
    enum class Report { None, Hover, Leave };
    Report Observe(QObject* owner, QEvent* event);

private:
    QPoint m_last;
    QPoint m_anchor;
    int m_hoverMs = 0;
    int m_hoverTimer = 0;
    bool m_leave = false;
};

// --- The window mixin -----------------------------------------------------------------------

template <class Base> class CWnd : public Base, public CMessageReceiver {
public:
    template <class... Args> explicit CWnd(Args&&... args) : Base(std::forward<Args>(args)...) {
        // Windows always see mouse moves, pressed button or not.
        this->setMouseTracking(true);
    }

    int GetDlgCtrlID() const { return ::GetDlgCtrlID(this); }
    void SetDlgCtrlID(int id) { ::SetDlgCtrlID(this, id); }
    DWORD GetStyle() const { return ::GetStyle(this); }
    DWORD GetExStyle() const { return ::GetExStyle(this); }
    void ModifyStyle(DWORD remove, DWORD add) { ::ModifyStyle(this, remove, add); }
    QString GetWindowText() const { return ::GetWindowText(this); }
    void SetWindowText(const QString& text) { ::SetWindowText(this, text); }

    // Window timers: OnTimer(id) every ms milliseconds until KillTimer(id); re-setting restarts.
    void SetTimer(UINT id, int ms) { m_timers.Set(this, id, ms); }
    // A timer that the window does not handle: it runs as far as IsTimerRunning, KillTimer and a
    // restart can tell, but it has nothing to do and so never fires.
    void SetUnhandledTimer(UINT id, int ms) { m_timers.Set(this, id, ms, false); }
    void KillTimer(UINT id) { m_timers.Kill(this, id); }
    bool IsTimerRunning(UINT id) const { return m_timers.IsRunning(id); }

    // Hover and leave tracking (CMouseTracker): OnMouseHover once after the pointer rests for
    // hoverMs, OnMouseLeave once when it leaves the window.
    void TrackMouseEvent(int hoverMs) { m_tracker.Track(this, hoverMs); }
    void CancelMouseTracking() { m_tracker.Cancel(this); }
    bool IsHoverPending() const { return m_tracker.HoverPending(); }
    bool IsLeavePending() const { return m_tracker.LeavePending(); }

    // Numbered messages addressed to this window; the default handles none and returns 0.
    LRESULT OnMessage(UINT, WPARAM, LPARAM) override { return 0; }

    // The parent window and messages to it (nothing happens without a parent).
    QWidget* GetParent() const { return this->parentWidget(); }
    LRESULT SendToParent(UINT msg, WPARAM wParam, LPARAM lParam) {
        return ::SendMessage(GetParent(), msg, wParam, lParam);
    }
    bool PostToParent(UINT msg, WPARAM wParam, LPARAM lParam) {
        return ::PostMessage(GetParent(), msg, wParam, lParam);
    }
    // WM_COMMAND (this control's id, code) sent to the parent; lParam is 0, receivers use the id.
    LRESULT NotifyParent(unsigned code = BN_CLICKED) {
        return SendToParent(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), 0);
    }

protected:
    virtual void OnTimer(UINT /*id*/) {}
    virtual void OnMouseHover(const QPoint& /*point*/) {}
    virtual void OnMouseLeave() {}

    void timerEvent(QTimerEvent* event) override {
        UINT id = 0;
        if (m_timers.Find(event->timerId(), id)) {
            OnTimer(id);
            return;
        }
        if (m_tracker.Observe(this, event) == CMouseTracker::Report::Hover) {
            OnMouseHover(m_tracker.LastPoint());
            return;
        }
        Base::timerEvent(event);
    }

    bool event(QEvent* event) override {
        if (DeliverPostedMessage(*this, event)) return true;
        if (event->type() != QEvent::Timer &&
            m_tracker.Observe(this, event) == CMouseTracker::Report::Leave)
            OnMouseLeave();
        return Base::event(event);
    }

private:
    CWindowTimers m_timers;
    CMouseTracker m_tracker;
};

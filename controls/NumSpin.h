#pragma once

#include "Wnd.h"

#include <QElapsedTimer>
#include <QPointer>

class CNumEdit;

// One load of a window's fields from the model. A value outside a spin's range asks the restore
// question at most once per load: once it is answered, every further such value of that load is
// clamped and shown without a question. A load is what runs while a CSpinLoad lives (loads nest,
// the outermost one counts) or, without one, what runs until the event loop takes over again, so
// that a panel loading its spins in one go asks once even when it opens no CSpinLoad. UI thread.
class CSpinLoad {
public:
    CSpinLoad();
    ~CSpinLoad();
    CSpinLoad(const CSpinLoad&) = delete;
    CSpinLoad& operator=(const CSpinLoad&) = delete;

    static bool IsOpen() { return s_depth > 0; }
    static bool WasAsked() { return s_asked; }
    // The question was answered: the rest of the load asks nothing.
    static void MarkAsked();

private:
    static inline int s_depth = 0;
    static inline bool s_asked = false;
    static inline unsigned s_generation = 0; // a load without a CSpinLoad ends at the event loop
};

// The up-down control beside a numeric field (its buddy). A step changes the buddy's value at
// once; the parent hears WM_COMMAND (the spin's id, code 0, lParam 0), while the mouse button is
// held at most once per throttle interval (timer 550, 400 ms) and once more at release. The
// stepping type, copied from the buddy's value type by SetRange32 or set by SetValueType, chooses
// the rule: 4, 8, 9 step through the display frequency table, 40 accelerates (ratios), 2 steps a
// delay in the buddy's unit (in cm and inch to the next value the buddy shows differently,
// StepShownDelay) and then posts 2124.
class CNumSpin : public CWnd<QWidget> {
public:
    static constexpr UINT kThrottleTimer = 550;
    static constexpr UINT kRepeatTimer = 551; // the arrows' own auto-repeat
    static constexpr UINT kMsgDelayStepped = 2124;
    static constexpr int kThrottleMs = 400;
    static constexpr int kRepeatDelayMs = 500; // first repeat of a held arrow
    static constexpr int kRepeatMs = 50;       // later repeats

    explicit CNumSpin(QWidget* parent = nullptr);

    virtual CNumEdit* SetBuddy(CNumEdit* buddy);
    virtual CNumEdit* GetBuddy() const;
    virtual void GetRange32(int& lower, int& upper) const;
    // Stores the range, gives it to the buddy (whose value becomes lower) and copies the buddy's
    // value type as the stepping type.
    virtual void SetRange32(int lower, int upper);
    // The buddy's value (read back first when it was edited).
    virtual int GetPos();
    // Outside the range, asks whether to restore the default data (within a load only for the
    // first such value, CSpinLoad) and clamps; then stores the position and shows it in the
    // buddy. False when the user answered Yes.
    virtual bool SetPos(int pos);
    virtual bool IsBuddyModified() const;

    void SetValueType(int type) { m_nType = type; }
    int GetValueType() const { return m_nType; }
    void SetTag(int tag) { m_nTag = tag; }
    int GetTag() const { return m_nTag; }
    int GetBuddyValueType() const;
    int GetBuddyDelayValue();
    int Position() const { return m_nPos; }
    bool IsButtonHeld() const { return m_bHeld; }
    bool IsChangePending() const { return m_bPending; }

    // One step from the overlay button (no acceleration, no frequency table).
    void StepBy(int delta);
    // One step of the arrows by delta (positive up), as the up-down control reports it.
    void OnDeltaPos(int delta);

    // WM_COMMAND (id, 0) sent to the parent.
    void NotifyChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnTimer(UINT id) override;

private:
    int StartValue();
    int NextValue(int a, int delta) const;
    void StepThroughFrequencyTable();
    void Finish(int a, int delta);
    int ArrowDelta() const;
    int ArrowAt(const QPoint& point) const;

    QPointer<CNumEdit> m_pBuddy;
    int m_nPos = 0;
    int m_nLower = 0;
    int m_nUpper = 0;
    bool m_bHeld = false;
    bool m_bPending = false;
    int m_nType = 0;
    int m_nTag = -1;
    // The arrow held (+1 up, -1 down, 0 none) and how long it is held.
    int m_nArrow = 0;
    QElapsedTimer m_heldClock;
};

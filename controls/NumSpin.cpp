/*
 * Implements the up-down control beside a numeric field, and the load scope that limits the
 * out-of-range restore question. A step comes from a mouse press and its auto-repeat timer, from
 * the buddy's Up/Down keys or from StepBy; it computes a clamped position and writes it to the
 * buddy. While the button is held, telling the parent is deferred through m_bPending to the
 * throttle timer or to the release; otherwise the parent is told at once. SetPos is the path for
 * loaded values: it asks the restore question at most once per load, then clamps. The stepping
 * type picks the frequency-table, type 40 ratio or delay rules.
 */
#include "NumSpin.h"

#include "AfxMessageBox.h"
#include "LinkState.h"
#include "NumEdit.h"
#include "ValueTables.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {
constexpr const char16_t* kRestoreQuestionChinese = u"数据异常,是否恢复默认数据?";
constexpr const char16_t* kRestoreQuestionEnglish =
    u"Data exception, do you want to restore the default data?";

// The arrows' acceleration while held: from 2 s on 5 per repeat, from 5 s on 20.
int Acceleration(qint64 heldMs) {
    // ArrowDelta multiplies this by the held arrow, so a down arrow held for 6 s steps by -20 per
    // repeat.
    if (heldMs >= 5000) return 20;
    if (heldMs >= 2000) return 5;
    return 1;
}

int FrequencyEntry(int index) {
    // The entry before the first is never read: indexes are held to 1..240.
    index = std::clamp(index, 1, kCurvePoints - 1);
    // The table holds doubles; the entry is cut toward zero to become an int position.
    return static_cast<int>(g_dDisplayFreqs[static_cast<size_t>(index)]);
}
} // namespace

CSpinLoad::CSpinLoad() {
    // Only the outermost load clears the answered flag, so a new outer load may ask again while
    // nested loads share one answer.
    if (s_depth++ == 0) s_asked = false;
}

CSpinLoad::~CSpinLoad() {
    // Only closing the outermost load clears the flag; an inner load ending keeps the answer for
    // the rest of the outer one.
    if (--s_depth == 0) s_asked = false;
}

void CSpinLoad::MarkAsked() {
    s_asked = true;
    // Only the newest MarkAsked's deferred reset acts: an older queued lambda sees a larger
    // generation and does nothing.
    const unsigned generation = ++s_generation;
    if (IsOpen() || !QCoreApplication::instance()) return;
    // No load is open: the one running ends when the event loop takes over again.
    QTimer::singleShot(0, QCoreApplication::instance(), [generation] {
        // When a CSpinLoad opened in the meantime, the reset is left to that load's destructor.
        if (generation == s_generation && !IsOpen()) s_asked = false;
    });
}

CNumSpin::CNumSpin(QWidget* parent) : CWnd<QWidget>(parent) {
    // Clicking the arrows leaves the keyboard focus where it is, for example in the buddy.
    setFocusPolicy(Qt::NoFocus);
}

CNumEdit* CNumSpin::SetBuddy(CNumEdit* buddy) {
    CNumEdit* previous = m_pBuddy;
    // The key filter moves from the old buddy to the new one; passing null only detaches and
    // returns the old buddy.
    if (previous) previous->removeEventFilter(this);
    m_pBuddy = buddy;
    if (buddy) buddy->installEventFilter(this);
    return previous;
}

CNumEdit* CNumSpin::GetBuddy() const {
    return m_pBuddy;
}

void CNumSpin::GetRange32(int& lower, int& upper) const {
    lower = m_nLower;
    upper = m_nUpper;
}

void CNumSpin::SetRange32(int lower, int upper) {
    m_nLower = lower;
    m_nUpper = upper;
    if (m_pBuddy) {
        m_pBuddy->SetRange(lower, upper);
        // Without a buddy m_nType keeps its previous value; SetValueType can set it directly.
        m_nType = m_pBuddy->GetValueType();
    }
}

int CNumSpin::GetPos() {
    // The buddy is read each time, so a value typed into it is seen; without a buddy the last
    // stored position is returned.
    if (m_pBuddy) m_nPos = m_pBuddy->GetValue();
    return m_nPos;
}

bool CNumSpin::SetPos(int pos) {
    bool result = true;
    // The question comes only for an out-of-range value and only while no answer is recorded for
    // the current load; MarkAsked records any answer, Yes or No.
    if ((pos > m_nUpper || pos < m_nLower) && !CSpinLoad::WasAsked()) {
        const bool chinese = g_nLanguage.load() == 1;
        const QString question =
            QString::fromUtf16(chinese ? kRestoreQuestionChinese : kRestoreQuestionEnglish);
        const int answer = AfxMessageBox(question, MB_YESNO,
                                         chinese ? kCaptionPromptChinese : kCaptionPromptEnglish);
        result = answer != IDYES;
        CSpinLoad::MarkAsked();
    }
    // std::max guards an inverted range: with lower 10 and upper 5 the position becomes 10 and
    // std::clamp never gets a high bound below its low bound.
    pos = std::clamp(pos, m_nLower, std::max(m_nLower, m_nUpper));
    m_nPos = pos;
    if (m_pBuddy) m_pBuddy->SetValue(pos);
    return result;
}

bool CNumSpin::IsBuddyModified() const {
    return m_pBuddy && m_pBuddy->GetModify();
}

int CNumSpin::GetBuddyValueType() const {
    return m_pBuddy ? m_pBuddy->GetValueType() : 0;
}

int CNumSpin::GetBuddyDelayValue() {
    if (m_pBuddy) m_nPos = m_pBuddy->GetDelayValue();
    return m_nPos;
}

void CNumSpin::NotifyChange() {
    if (GetParent()) NotifyParent(0);
}

// --- Stepping -------------------------------------------------------------------------------

int CNumSpin::StartValue() {
    // An edited buddy is read back first, so a step starts from the typed number rather than the
    // stale m_nPos.
    return IsBuddyModified() ? GetPos() : m_nPos;
}

int CNumSpin::NextValue(int a, int delta) const {
    // Type 40 ignores the size of delta. Up from 10 gives 11 and from 11 gives 16; down from 10
    // gives 9, from 11 gives 6, from 0 gives -5 before the clamp.
    if (m_nType != 40) return a + delta;
    if (delta > 0) return a > 10 ? a + 5 : a + 1;
    if (delta < 0) return a >= 1 && a <= 10 ? a - 1 : a - 5;
    return a;
}

void CNumSpin::StepThroughFrequencyTable() {
    // m_nPos already holds the stepped position while the buddy still shows the old one, so their
    // order gives the direction; equal values mean the clamp stopped the step, and without a buddy
    // nothing happens.
    const int b = m_pBuddy ? m_pBuddy->GetValue() : m_nPos;
    int p = m_nPos;
    if (p == b) return;
    const int index = FreqToCurveIndex(p);
    if (p > b)
        p = std::min(FrequencyEntry(index + 1), m_nUpper);
    else
        p = std::max(FrequencyEntry(index - 1), m_nLower);
    // SetPos also writes the buddy, so it shows the table value.
    SetPos(p);
}

void CNumSpin::OnDeltaPos(int delta) {
    const int a = StartValue();
    const int b = std::clamp(NextValue(a, delta), m_nLower, std::max(m_nLower, m_nUpper));
    if (b != m_nPos) {
        m_nPos = b;
        // m_bPending marks a change the parent has not heard yet; the throttle timer or the
        // release delivers it.
        m_bPending = true;
    }
    if (m_nType == 4 || m_nType == 8 || m_nType == 9) StepThroughFrequencyTable();
    // While the button is held only the buddy is updated; the parent hears of the change later.
    if (m_bHeld) {
        if (m_pBuddy) m_pBuddy->SetValue(m_nPos);
        return;
    }
    Finish(a, delta);
}

void CNumSpin::StepBy(int delta) {
    // Unlike OnDeltaPos, the buddy is always read back, and delta is added plainly, with no type
    // 40 ratios and no frequency table.
    const int a = GetPos();
    m_nPos = a;
    const int b = std::clamp(a + delta, m_nLower, std::max(m_nLower, m_nUpper));
    if (b != m_nPos) {
        m_nPos = b;
        m_bPending = true;
    }
    if (m_bHeld) return;
    Finish(a, delta);
}

// A step made without a held mouse button reaches the buddy and the parent at once.
void CNumSpin::Finish(int a, int delta) {
    // Only stepping type 2 has its own rule; every other type writes the buddy and notifies.
    if (m_nType != 2) {
        if (m_pBuddy) m_pBuddy->SetValue(m_nPos);
        NotifyChange();
        return;
    }
    // The buddy's own value type decides: 0 (ms) keeps the plain step, 1 and 2 redo the step from
    // the start value a with StepShownDelay, and any other value leaves the buddy unchanged yet
    // still notifies and posts.
    switch (m_pBuddy ? m_pBuddy->GetValueType() : -1) {
    case 0:
        m_pBuddy->SetValue(m_nPos);
        break;
    case 1:
    case 2: // centimetres and inches: to the next value the field shows differently
        m_nPos = std::clamp(StepShownDelay(m_pBuddy->Fields(), a, delta), m_nLower,
                            std::max(m_nLower, m_nUpper));
        m_pBuddy->SetValue(m_nPos);
        break;
    default:
        break;
    }
    NotifyChange();
    // The parent also receives the delay message, carrying the spin's id and the signed delta.
    PostToParent(kMsgDelayStepped, static_cast<WPARAM>(GetDlgCtrlID()), delta);
}

// --- Mouse and timers -----------------------------------------------------------------------

int CNumSpin::ArrowAt(const QPoint& point) const {
    // Horizontal: the right half steps up. Vertical: the top half steps up.
    if (GetStyle() & UDS_HORZ) return point.x() >= width() / 2 ? +1 : -1;
    return point.y() < height() / 2 ? +1 : -1;
}

int CNumSpin::ArrowDelta() const {
    return m_nArrow * Acceleration(m_heldClock.elapsed());
}

void CNumSpin::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The throttle timer starts before the first step, so pending changes reach the parent every
    // 400 ms while held.
    SetTimer(kThrottleTimer, kThrottleMs);
    m_bHeld = true;
    // The up-down control's own click: one step now, then auto-repeat while held.
    m_nArrow = ArrowAt(event->position().toPoint());
    m_heldClock.start();
    update();
    OnDeltaPos(m_nArrow);
    // The first repeat waits kRepeatDelayMs; OnTimer then re-arms the timer at kRepeatMs.
    SetTimer(kRepeatTimer, kRepeatDelayMs);
}

void CNumSpin::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_bHeld = false;
    KillTimer(kThrottleTimer);
    // A change still pending at release is delivered once, so the parent hears the final value.
    if (m_bPending) {
        m_bPending = false;
        NotifyChange();
    }
    KillTimer(kRepeatTimer);
    m_nArrow = 0;
    update();
}

void CNumSpin::OnTimer(UINT id) {
    if (id == kThrottleTimer) {
        if (m_bPending && GetParent()) {
            m_bPending = false;
            NotifyChange();
        }
        return;
    }
    if (id == kRepeatTimer && m_bHeld && m_nArrow != 0) {
        // Re-arming at kRepeatMs after the first firing turns the 500 ms delay into 50 ms repeats.
        if (IsTimerRunning(kRepeatTimer)) SetTimer(kRepeatTimer, kRepeatMs);
        OnDeltaPos(ArrowDelta());
    }
}

bool CNumSpin::eventFilter(QObject* watched, QEvent* event) {
    // With UDS_ARROWKEYS the Up and Down keys in the buddy step the spin.
    // (The event type is checked first: a buddy being destroyed is no CNumEdit any more.)
    if (event->type() == QEvent::KeyPress && (GetStyle() & UDS_ARROWKEYS) && watched == m_pBuddy) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // A key step goes through OnDeltaPos like a click; m_bHeld is false, so the step
            // finishes and the parent is told at once. The key is consumed, so the buddy does not
            // handle it too.
            OnDeltaPos(key == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return CWnd<QWidget>::eventFilter(watched, event);
}

// --- Drawing --------------------------------------------------------------------------------

void CNumSpin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool horizontal = GetStyle() & UDS_HORZ;
    // The half-pixel inset keeps the one-pixel antialiased edges inside the widget.
    const QRectF all = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QRectF up = horizontal
                          ? QRectF(all.center().x(), all.top(), all.width() / 2, all.height())
                          : QRectF(all.left(), all.top(), all.width(), all.height() / 2);
    const QRectF down = horizontal
                            ? QRectF(all.left(), all.top(), all.width() / 2, all.height())
                            : QRectF(all.left(), all.center().y(), all.width(), all.height() / 2);
    const QColor face(48, 52, 61), pressed(91, 139, 208), edge(74, 80, 92);
    const QColor arrow = isEnabled() ? QColor(200, 206, 216) : QColor(110, 115, 125);
    for (int dir : {+1, -1}) {
        const QRectF half = dir > 0 ? up : down;
        p.setPen(edge);
        // The half under the held arrow is filled with the pressed colour.
        p.setBrush(m_bHeld && m_nArrow == dir ? pressed : face);
        p.drawRoundedRect(half, 2, 2);
        const QPointF c = half.center();
        // Each triangle spans a quarter of the half's shorter side around its centre, with the tip
        // pointing in dir's direction (up or right for +1).
        const double s = std::min(half.width(), half.height()) / 4.0;
        QPainterPath tri;
        if (horizontal) {
            tri.moveTo(c.x() + dir * s, c.y());
            tri.lineTo(c.x() - dir * s, c.y() - s);
            tri.lineTo(c.x() - dir * s, c.y() + s);
        } else {
            tri.moveTo(c.x(), c.y() - dir * s);
            tri.lineTo(c.x() - s, c.y() + dir * s);
            tri.lineTo(c.x() + s, c.y() + dir * s);
        }
        tri.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(arrow);
        p.drawPath(tri);
    }
}

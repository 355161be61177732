#include "OutputDlg.h"

#include "PointerSeam.h"
#include "WinMessage.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>

// The page's keyboard: Enter, Tab and the arrows move between the numeric fields, the band of
// the focused field is highlighted, and the focus leaves the page for the gain strip at either
// end of the order.

PointerSeam& Pointer() {
    static PointerSeam seam;
    return seam;
}

QPoint PointerPos() {
    return Pointer().pos ? Pointer().pos() : QCursor::pos();
}

void SetPointerPos(const QPoint& point) {
    if (Pointer().setPos)
        Pointer().setPos(point);
    else
        QCursor::setPos(point);
}

namespace {

constexpr int kBack = 37;
constexpr int kForward = 39;
constexpr int kLast = COutputDlg::kBands - 1;

// Field ids of the page and the gain strip's field outside it.
constexpr int kHighPass = 1004, kLowPass = 1005, kGain = 2827, kDelay = 2817, kStripField = 2812;
constexpr int kFreq = 5200, kBw = 4500, kBandGain = 5000;

// One step of the focus order: the field to go to, the band to highlight (-1: none) and what
// else the step does to the highlights.
struct Step {
    enum Extra { None, ClearFirst, GraphLowPass, GraphHighPass };
    int target = 0; // 0: no move
    int band = -1;
    Extra extra = None;
};

bool IsField(const QWidget* widget) {
    return widget && widget->inherits("QLineEdit");
}

// Band a of the column that starts at base, or -1.
int BandOf(int id, int base) {
    const int a = id - base;
    return a >= 0 && a < COutputDlg::kBands ? a : -1;
}

Step ForwardStep(int id, bool graphic) {
    switch (id) {
    case kHighPass:
        return {kLowPass, -1, Step::GraphLowPass};
    case kLowPass:
        return {kGain, -1, Step::ClearFirst};
    case kGain:
        return {graphic ? kBandGain : kFreq};
    case kFreq - 1: // the first band field in parametric mode, without a band highlight
        return {kFreq};
    case kBandGain - 1: // the first band field in graphic mode
        return {kBandGain, 0};
    case kDelay:
        return {kStripField};
    default:
        break;
    }
    for (const int base : {kFreq, kBw, kBandGain}) {
        const int a = BandOf(id, base);
        if (a < 0) continue;
        if (a < kLast) return {id + 1, a + 1};
        if (base == kFreq) return {kBw, 0};
        if (base == kBw) return {kBandGain, 0};
        return {kDelay};
    }
    return {};
}

Step BackStep(int id, bool graphic) {
    switch (id) {
    case kDelay:
        return {kBandGain + kLast, kLast};
    case kBandGain:
        return graphic ? Step{kGain} : Step{kBw + kLast, kLast};
    case kBw:
        return {kFreq + kLast, kLast};
    case kFreq:
        return {kGain};
    case kGain:
        return {kLowPass};
    case kLowPass:
        return {kHighPass, -1, Step::GraphHighPass};
    case kHighPass:
        return {kStripField, -1, Step::ClearFirst};
    default:
        break;
    }
    for (const int base : {kFreq, kBw, kBandGain}) {
        const int a = BandOf(id, base);
        if (a > 0) return {id - 1, a - 1};
    }
    return {};
}

// Enter in parametric mode walks down a band's column and on to the next band; no target: the
// field moves as forward.
Step EnterStep(int id) {
    if (const int a = BandOf(id, kFreq); a >= 0) return {kBw + a, a};
    if (const int a = BandOf(id, kBw); a >= 0) return {kBandGain + a, a};
    if (const int a = BandOf(id, kBandGain); a >= 0 && a < kLast) return {kFreq + a + 1, a + 1};
    return {};
}

} // namespace

// Enter and the arrows go on to the field after the move is posted; Tab never runs the
// dialog's own tab order, and Esc gives the page the focus, so the field commits its text.
bool COutputDlg::PreTranslateKey(QWidget* focus, int key) {
    const bool field = IsField(focus);
    const auto id = WPARAM(field ? ::GetDlgCtrlID(focus) : 0);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!field) return false;
        if (m_btnGraphicEq.GetChecked())
            ::PostMessage(this, kMsgNavigate, id, kForward);
        else
            ::PostMessage(this, kMsgEnterKey, id, 0);
        return false;
    case Qt::Key_Tab:
        if (field) ::PostMessage(this, kMsgNavigate, id, kForward);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Left:
        // On a button or an icon the arrows move nothing, not even along the dialog's controls.
        if (!field) return true;
        ::PostMessage(this, kMsgNavigate, id, key == Qt::Key_Left ? kBack : kForward);
        return false;
    case Qt::Key_Escape:
        setFocus(Qt::OtherFocusReason);
        return true;
    default:
        return false;
    }
}

void COutputDlg::MoveFocusTo(int id) {
    if (id == kStripField) {
        if (m_pView) m_pView->FocusGainStripField();
        return;
    }
    if (QWidget* target = GetDlgItem(id)) target->setFocus(Qt::OtherFocusReason);
}

void COutputDlg::OnNavigate(int id, int direction) {
    if (direction == kForward || direction == kBack) {
        const bool graphic = m_btnGraphicEq.GetChecked() != 0;
        const Step step = direction == kForward ? ForwardStep(id, graphic) : BackStep(id, graphic);
        if (step.target != 0) {
            if (step.extra == Step::ClearFirst) ClearHighlights();
            MoveFocusTo(step.target);
            if (step.band >= 0) HighlightBandAndLabel(step.band);
            if (step.extra == Step::GraphLowPass) m_graph.HighlightBand(kBands + 1);
            if (step.extra == Step::GraphHighPass) m_graph.HighlightBand(kBands);
        }
    }
    MovePointerToGraphCorner();
}

void COutputDlg::OnEnterKey(int id) {
    if (id == kDelay) {
        // The focus goes to the view (the page itself without one): the field commits.
        if (m_pView) m_pView->FocusView();
        if (m_edDelay.hasFocus()) setFocus(Qt::OtherFocusReason);
        return;
    }
    const Step step = EnterStep(id);
    if (step.target == 0) {
        OnNavigate(id, kForward);
        return;
    }
    MoveFocusTo(step.target);
    HighlightBandAndLabel(step.band);
}

// While the pointer lies over the graph it goes to the graph's bottom-left corner, so that it
// leaves no hover highlight on a band the keyboard has left.
void COutputDlg::MovePointerToGraphCorner() {
    const QRect window(m_graph.mapToGlobal(QPoint(0, 0)), m_graph.size());
    if (!window.contains(PointerPos())) return;
    const QRect client = m_graph.GetClientRect();
    SetPointerPos(m_graph.mapToGlobal(QPoint(client.left(), client.bottom())));
}

void COutputDlg::FocusFirstBandEdit() {
    if (IsField(QApplication::focusWidget())) return;
    const bool graphic = m_btnGraphicEq.GetChecked() != 0;
    ::PostMessage(this, kMsgNavigate, WPARAM(graphic ? kBandGain - 1 : kFreq - 1), kForward);
    HighlightField(0, 0, false);
}

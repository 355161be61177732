/*
 * Runs the overlay spin button of a numeric field. PreSubclassWindow picks the drawing mode from
 * the style bits. SetBitmaps sizes the button from the idle bitmap and splits its width into three
 * strips. SetActive turns strip tracking and stepping on or off. While active, mouse moves set
 * m_state to the strip under the pointer. A press sets m_bDown and arms hover tracking, and the
 * hover callback starts the repeat timer, whose ticks call Step to move the bound spin by -1 or
 * +1. Release or leaving stops it. m_bClicked, set by a press and cleared when focus is lost,
 * decides whether wheel events pass to the parent.
 */
#include "SpinBtn.h"

#include "ControlFaces.h"
#include "DrawTextFlags.h"
#include "NumSpin.h"
#include "SysColors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWheelEvent>

CSpinBtn::CSpinBtn(QWidget* parent) : CWnd<QWidget>(parent) {
    RegisterControlFaces();
    setFocusPolicy(Qt::NoFocus); // the press takes the focus itself
    setCursor(Qt::ArrowCursor);
}

void CSpinBtn::PreSubclassWindow() {
    const DWORD style = GetStyle();
    // The 0x3 test comes first, so a style matching both masks is drawn standard.
    if ((style & 0x3) == 0x3)
        m_drawMode = DrawStandard;
    else if ((style & 0x9) == 0x9)
        m_drawMode = DrawNone;
    else
        m_drawMode = DrawOwner;
    update();
}

void CSpinBtn::SetBitmaps(UINT idle, UINT left, UINT active, UINT right) {
    m_bitmaps = {idle, left, active, right};
    QImage image;
    // Only a loadable idle bitmap resizes the button; otherwise the strips come from the current
    // size.
    if (LoadControlBitmap(idle, image)) resize(image.size());
    ComputeStrips();
}

void CSpinBtn::ComputeStrips() {
    const QRect client = rect();
    // The fractional margin is truncated. Width 100 gives a margin of about 18.18, so leftEnd is
    // 18 and rightStart is 81, giving strips 18, 63 and 19 pixels wide.
    const double margin = client.width() / 5.5;
    const int l = client.left(), r = client.left() + client.width();
    const int leftEnd = static_cast<int>(l + margin);
    const int rightStart = static_cast<int>(r - margin);
    m_strips[0] = QRect(l, client.top(), leftEnd - l, client.height());
    m_strips[1] = QRect(leftEnd, client.top(), rightStart - leftEnd, client.height());
    m_strips[2] = QRect(rightStart, client.top(), r - rightStart, client.height());
}

CSpinBtn::State CSpinBtn::StripAt(const QPoint& point) const {
    // Only x is compared, so points outside the widget still map to the nearest side strip.
    if (point.x() < m_strips[1].left()) return StateLeft;
    if (point.x() < m_strips[2].left()) return StateActive;
    return StateRight;
}

void CSpinBtn::SetActive(bool on) {
    m_bActive = on;
    // Any strip state is discarded: active shows state 2, inactive state 0.
    m_state = on ? StateActive : StateIdle;
    update();
}

void CSpinBtn::BindSpin(UINT, CNumSpin* spin) {
    m_pSpin = spin;
}

void CSpinBtn::Step() {
    // Only an active button with a bound spin steps.
    if (!m_bActive || !m_pSpin) return;
    // The idle and middle states step nothing.
    if (m_state == StateLeft) m_pSpin->StepBy(-1);
    if (m_state == StateRight) m_pSpin->StepBy(+1);
}

// --- Drawing --------------------------------------------------------------------------------

void CSpinBtn::DrawFace(QPainter& painter, UINT bitmap) {
    QImage image;
    if (bitmap == 0) {
        // Bitmap id 0 fills with the system button face instead of loading.
        painter.fillRect(rect(), GetSysColor(COLOR_BTNFACE));
    } else if (LoadControlBitmap(bitmap, image)) {
        // A bitmap of another size resizes the button during painting.
        if (image.size() != size()) resize(image.size());
        painter.drawImage(rect(), image);
    } else {
        DrawMissingBitmap(painter, rect());
    }
}

void CSpinBtn::paintEvent(QPaintEvent*) {
    if (m_drawMode == DrawNone) return;
    if (m_drawMode == DrawStandard) {
        QStylePainter painter(this);
        QStyleOptionButton option;
        option.initFrom(this);
        option.text = GetWindowText();
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    QPainter painter(this);
    const QString text = GetWindowText();
    if (!isEnabled()) {
        DrawFace(painter, m_disabledBitmap);
        painter.setPen(m_disabledTextColour);
        // A disabled button draws its text centred on the whole face, whatever the state.
        DrawText(painter, text, rect(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    DrawFace(painter, m_bitmaps[static_cast<size_t>(m_state)]);
    if (text.isEmpty()) return;
    painter.setPen(m_textColour);
    // Shrinking the bottom by 5 pixels raises the enabled text above centre.
    DrawText(painter, text, rect().adjusted(0, 0, 0, -5), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// --- Mouse ----------------------------------------------------------------------------------

void CSpinBtn::mouseMoveEvent(QMouseEvent* event) {
    if (m_bActive) {
        const State strip = StripAt(event->position().toPoint());
        if (strip != m_state) {
            m_state = strip;
            update();
        }
        TrackMouseEvent(1);
    } else {
        // When inactive, every move drops back to the idle face.
        m_state = StateIdle;
        update();
    }
}

void CSpinBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    m_bClicked = true;
    m_bDown = true;
    // Only an active button arms hover tracking, so an inactive press never starts the repeat.
    if (m_bActive) TrackMouseEvent(1000);
    // The field handles it as a click in itself, which gives it the focus back.
    PostToParent(WM_LBUTTONDOWN, 0, 0);
}

void CSpinBtn::OnMouseHover(const QPoint&) {
    // Repeating starts only if the button is still held when the hover arrives.
    if (m_bDown) SetTimer(kRepeatTimer, kRepeatMs);
}

void CSpinBtn::OnTimer(UINT id) {
    if (id == kRepeatTimer) Step();
}

void CSpinBtn::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click gives one extra step by the current strip.
    if (event->button() == Qt::LeftButton) Step();
}

void CSpinBtn::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_bDown = false;
        // Releasing the left button stops the repeat.
        KillTimer(kRepeatTimer);
    }
}

void CSpinBtn::OnMouseLeave() {
    // Leaving cancels the hold and restores the non-strip state.
    m_bDown = false;
    m_state = m_bActive ? StateActive : StateIdle;
    update();
}

// --- Focus, keys, wheel ---------------------------------------------------------------------

void CSpinBtn::focusOutEvent(QFocusEvent* event) {
    // Clearing m_bClicked makes the wheel be swallowed again until the next press.
    m_bClicked = false;
    m_state = StateIdle;
    CWnd<QWidget>::focusOutEvent(event);
}

void CSpinBtn::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Right) {
        // Up or Right first hands the focus to the parent field, then the base class handles the
        // key.
        if (QWidget* edit = parentWidget()) edit->setFocus(Qt::OtherFocusReason);
    }
    CWnd<QWidget>::keyPressEvent(event);
}

void CSpinBtn::wheelEvent(QWheelEvent* event) {
    if (!m_bClicked) {
        event->accept(); // swallowed before the first click and after the focus was lost
        return;
    }
    event->ignore(); // handed on to the parent
}

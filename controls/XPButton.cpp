/*
 * Implements the six-face latching button. Most setters store their value and call RebuildFace.
 * RebuildFace asks CurrentFaceId for the face that the disabled, locked, on, hover and pressed
 * flags select, passes it to m_face.Choose, takes the returned size and repaints. The mouse
 * handlers only change hover and pressed and then rebuild. A click reaches the parent as
 * BN_CLICKED, and a held button with auto-repeat posts a counted message on each timer tick.
 */
#include "XPButton.h"

#include "FontRequest.h"
#include "HandCursor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr UINT kXpRepeatTimer = 7;
constexpr int kXpRepeatMs = 80;

} // namespace

CXPButton::CXPButton(QWidget* parent)
    : CWnd<QAbstractButton>(parent), m_font(FontFromRequest({QStringLiteral("Arial"), 15, 700})) {
    setCursor(HandCursor());
    // The button is not checkable: m_on changes only through SetChecked, so a click never toggles
    // it.
    setCheckable(false);
    connect(this, &QAbstractButton::clicked, this, [this] { NotifyParent(BN_CLICKED); });
}

void CXPButton::SetBitmaps(UINT onNormal, UINT onHover, UINT onPressed, UINT offNormal,
                           UINT offHover, UINT offPressed) {
    m_onFaces = {onNormal, onHover, onPressed};
    m_offFaces = {offNormal, offHover, offPressed};
    RebuildFace();
}

void CXPButton::SetChecked(int on) {
    m_on = on;
    RebuildFace();
}

void CXPButton::SetTextColor(QColor color) {
    m_textColor = color;
    RebuildFace();
}

void CXPButton::SetExtraColor(QColor color) {
    m_extraColor = color;
    RebuildFace();
}

void CXPButton::SetHoverTextColor(QColor color) {
    m_hoverTextColor = color;
    RebuildFace();
}

// Like SetLockBitmaps, this only stores the ids, so they appear at the next call that rebuilds the
// face.
void CXPButton::SetDisabledBitmaps(UINT on, UINT off) {
    m_disabledFaces = {on, off};
}

void CXPButton::SetDisabled(bool disabled) {
    m_disabled = disabled;
    RebuildFace();
    if (!disabled) setEnabled(true);
}

void CXPButton::SetLockBitmaps(UINT on, UINT off) {
    m_lockedFaces = {on, off};
}

void CXPButton::SetLocked(bool locked) {
    // An unchanged lock state returns early, with no rebuild or repaint.
    if (m_locked == locked) return;
    m_locked = locked;
    RebuildFace();
}

void CXPButton::SetSound(int mode, const QString& name) {
    m_soundMode = mode;
    m_soundName = name;
}

void CXPButton::SetHandCursorEnabled(bool on) {
    m_handCursor = on;
    setCursor(on ? HandCursor() : QCursor(Qt::ArrowCursor));
}

UINT CXPButton::CurrentFaceId() const {
    // Disabled outranks locked, and locked outranks hover and pressed; each picks its on or off
    // entry by m_on. For example, with on-faces {10, 11, 12}, a button that is on, hovered and
    // pressed gives 12; with a hover id of 0 the same state gives 0.
    const bool on = m_on != 0;
    if (m_disabled) return m_disabledFaces[on ? 0 : 1];
    if (m_locked) return m_lockedFaces[on ? 0 : 1];
    const auto& faces = on ? m_onFaces : m_offFaces;
    if (!m_hover) return faces[0];
    // The pressed face is reached through the hover face: no hover face, no face at all.
    if (faces[1] == 0 || !m_pressed) return faces[1];
    return faces[2];
}

void CXPButton::RebuildFace() {
    const QSize faceSize = m_face.Choose(CurrentFaceId());
    // When Choose returns an invalid size, the button keeps its current size.
    if (faceSize.isValid() && size() != faceSize) resize(faceSize);
    update();
    if (m_label) m_label->update();
}

void CXPButton::changeEvent(QEvent* event) {
    // A worded face is drawn in the current language: a language switch draws it anew.
    if (event->type() == QEvent::LanguageChange) RebuildFace();
    CWnd<QAbstractButton>::changeEvent(event);
}

void CXPButton::paintEvent(QPaintEvent*) {
    const QImage& face = m_face.Image();
    if (face.isNull()) return; // the window's own picture shows through
    QPainter painter(this);
    DrawFace(painter, rect(), face);
}

void CXPButton::PlayEnterSound() {
    if (m_soundMode == 0) return;
    // The program carries no sound of its own: a named sound finds nothing to play.
    if (m_soundName.isEmpty()) QApplication::beep();
}

void CXPButton::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (!rect().contains(point)) {
        if (m_hover) OnMouseLeave(); // dragged off while pressed
    } else if (!m_hover) {
        m_hover = true;
        RebuildFace();
        TrackMouseEvent(-1);
        if (m_soundEnabled) PlayEnterSound();
        if (m_moveNotice.Take(point))
            SendToParent(kMsgMouseMoveNotify, MouseKeyFlags(event), GetDlgCtrlID());
    }
    CWnd<QAbstractButton>::mouseMoveEvent(event);
}

void CXPButton::OnMouseLeave() {
    m_hover = false;
    RebuildFace();
}

void CXPButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        if (m_autoRepeat) {
            // The count restarts at each press, so the first tick posts 1.
            m_repeatCount = 0;
            SetTimer(kXpRepeatTimer, kXpRepeatMs);
        }
        RebuildFace();
    }
    CWnd<QAbstractButton>::mousePressEvent(event);
}

void CXPButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        if (m_autoRepeat) {
            KillTimer(kXpRepeatTimer);
            m_repeatCount = 0;
        }
        RebuildFace();
    }
    CWnd<QAbstractButton>::mouseReleaseEvent(event);
}

void CXPButton::OnTimer(UINT id) {
    if (id != kXpRepeatTimer) return;
    // The count rises by one on each tick, so one hold posts 1, 2, 3 and so on; the release stops
    // the timer and zeroes the count.
    PostToParent(kMsgXPRepeat, GetDlgCtrlID(), ++m_repeatCount);
}

/*
 * Shows a cell's full text over the cell and holds the input until it closes. Create must run
 * first, because Show and Hide do nothing before it. Show measures the padded text and returns
 * when it fits; otherwise it places the tip, grabs the mouse and filters every event of the
 * application. The mouse handlers and the filter hide the tip and repost the input to the window
 * beneath it.
 */
#include "TitleTip.h"

#include "SysColors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
} // namespace

CTitleTip::CTitleTip() : CWnd<QWidget>(nullptr) {
    // The tip is shown without activation, so keyboard focus stays where it was while the tip is
    // open.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

CTitleTip::~CTitleTip() {
    Hide();
}

bool CTitleTip::Create(QWidget* parent) {
    if (parent == nullptr) return false;
    m_pParentWnd = parent;
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    SetWindowStyle(this, WS_BORDER | WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    m_created = true;
    return true;
}

void CTitleTip::Show(const QRect& rectTitle, const QString& text, int xOffset, const QRect* hover,
                     const QFont* font) {
    if (!m_created || !m_pParentWnd || rectTitle.isEmpty()) return;
    // A second Show while the tip is visible is ignored, and so is any Show while no widget has
    // focus.
    if (isVisible() || QApplication::focusWidget() == nullptr) return;

    // The text area is shifted left by xOffset + 1 and up by 1. For example, a 100x20 cell with
    // xOffset 4 gives (-5,-1) to (95,20).
    m_rectTitle = QRect(QPoint(-xOffset - 1, -1),
                        QPoint(rectTitle.width() - xOffset - 1, rectTitle.height()));
    const QRect screenTitle(m_pParentWnd->mapToGlobal(rectTitle.topLeft()), rectTitle.size());

    m_font = font != nullptr ? *font : m_pParentWnd->font();
    m_text = QStringLiteral(" ") + text + QStringLiteral(" ");
    const int textWidth = QFontMetrics(m_font).horizontalAdvance(m_text);

    // The tip starts xOffset right of the cell's left edge and is textWidth + xOffset wide. For a
    // cell from screen x 200 to 299 with xOffset 4 and textWidth 120, it spans 204 to 327, which
    // is past 295, so it shows. A textWidth of 80 ends at 287, and Show returns.
    QRect display = screenTitle;
    display.setLeft(screenTitle.left() + xOffset);
    display.setWidth(textWidth + xOffset);
    // Only a text that does not fit in its cell is shown.
    if (display.right() <= screenTitle.right() - xOffset) return;

    setGeometry(display);
    // The hover area is kept in the tip's coordinates at the place it is shown.
    const QRect hoverArea = hover != nullptr ? *hover : rectTitle;
    m_rectHover =
        QRect(m_pParentWnd->mapToGlobal(hoverArea.topLeft()) - display.topLeft(), hoverArea.size());
    show();
    raise();
    update();
    // The grab brings every mouse event here, even outside the tip, and the filter sees each event
    // of the application, keys included.
    grabMouse();
    qApp->installEventFilter(this);
}

void CTitleTip::Hide() {
    if (!m_created) return;
    qApp->removeEventFilter(this);
    // The grab is released only when this tip holds it, so calling Hide while the tip is hidden,
    // or from the destructor, leaves another widget's grab alone.
    if (QWidget::mouseGrabber() == this) releaseMouse();
    hide();
}

void CTitleTip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), GetSysColor(COLOR_INFOBK));
    painter.setPen(GetSysColor(COLOR_WINDOWFRAME));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(m_font);
    painter.setPen(GetSysColor(COLOR_INFOTEXT));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

QWidget* CTitleTip::WindowUnder(const QPoint& global) const {
    QWidget* under = QApplication::widgetAt(global);
    if (under == nullptr || under == this) return m_pParentWnd;
    return under;
}

void CTitleTip::Forward(QWidget* target, const QMouseEvent* event) {
    if (target == nullptr) return;
    // The copy is posted, so the target handles it after the tip has hidden and released the grab.
    const QPointF global = event->globalPosition();
    QCoreApplication::postEvent(
        target, new QMouseEvent(event->type(), target->mapFromGlobal(global), global,
                                event->button(), event->buttons(), event->modifiers()));
}

void CTitleTip::mouseMoveEvent(QMouseEvent* event) {
    if (m_rectHover.contains(event->position().toPoint())) return;
    Hide();
    Forward(WindowUnder(event->globalPosition().toPoint()), event);
}

void CTitleTip::mousePressEvent(QMouseEvent* event) {
    // The tip goes first, so that the click is delivered to the window under it, only there.
    Hide();
    m_clickTarget = WindowUnder(event->globalPosition().toPoint());
    Forward(m_clickTarget, event);
}

void CTitleTip::mouseReleaseEvent(QMouseEvent* event) {
    // The release goes to the press's target even if the pointer has moved. With no recorded
    // target, Forward drops it.
    Forward(m_clickTarget, event);
    m_clickTarget = nullptr;
}

void CTitleTip::mouseDoubleClickEvent(QMouseEvent* event) {
    Hide();
    Forward(WindowUnder(event->globalPosition().toPoint()), event);
}

bool CTitleTip::eventFilter(QObject* watched, QEvent* event) {
    // A key press hides the tip, is reposted to the parent and is consumed here. Any other event,
    // on an object other than the tip while no widget has focus, hides the tip and passes on.
    if (!isVisible()) return false;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        Hide();
        if (m_pParentWnd)
            QCoreApplication::postEvent(
                m_pParentWnd, new QKeyEvent(QEvent::KeyPress, key->key(), key->modifiers(),
                                            key->text(), key->isAutoRepeat(), key->count()));
        return true;
    }
    if (watched != this && QApplication::focusWidget() == nullptr) Hide();
    return false;
}

#pragma once

#include "Wnd.h"

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>

// A borderless pop-up that shows a cell's whole text over a cell too narrow for it. It stays
// hidden until shown for a text that does not fit, then holds the mouse: a move out of its hover
// area, a click, a key or the loss of focus hides it, and that input goes on to the window
// underneath (the grid), once.
class CTitleTip : public CWnd<QWidget> {
public:
    CTitleTip();
    ~CTitleTip() override;

    // Makes the tip a frameless topmost tool window for the parent's cells; false without one.
    bool Create(QWidget* parent);
    bool IsCreated() const { return m_created; }

    // rectTitle is the cell area in the parent's client coordinates; the text is shown only when
    // it is wider than that area less xOffset. hover, in the parent's client coordinates, is the
    // area in which the mouse keeps the tip open (the title area when not given). font replaces
    // the parent's font.
    void Show(const QRect& rectTitle, const QString& text, int xOffset = 0,
              const QRect* hover = nullptr, const QFont* font = nullptr);
    void Hide();

    QWidget* ParentWnd() const { return m_pParentWnd; }
    // The text area and the hover area in the tip's own coordinates.
    QRect TitleRect() const { return m_rectTitle; }
    QRect HoverRect() const { return m_rectHover; }
    QString Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window under a screen point that input on the tip belongs to (the parent when it is
    // the tip itself or none).
    QWidget* WindowUnder(const QPoint& global) const;
    // Posts a copy of a mouse event, in the target's coordinates.
    static void Forward(QWidget* target, const QMouseEvent* event);

    QPointer<QWidget> m_pParentWnd;
    QRect m_rectTitle;
    QRect m_rectHover;
    QString m_text;
    QFont m_font;
    bool m_created = false;
    // The window that got the click that hid the tip: the rest of that click goes there too.
    QPointer<QWidget> m_clickTarget;
};

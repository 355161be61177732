#pragma once

#include "Wnd.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <array>

class CNumSpin;

// The overlay button of a read-only numeric field: drawn from four state bitmaps with the field's
// text, and divided into three strips. Held in the left strip it steps the bound spin down, in
// the right strip up, every 100 ms; the middle strip only shows the value. It steps only while
// active (its field has the focus) and only when a spin is bound.
class CSpinBtn : public CWnd<QWidget> {
public:
    enum State { StateIdle = 0, StateLeft = 1, StateActive = 2, StateRight = 3 };
    enum DrawMode { DrawOwner = 0, DrawStandard = 2, DrawNone = 4 };
    static constexpr UINT kRepeatTimer = 2;
    static constexpr int kRepeatMs = 100;

    explicit CSpinBtn(QWidget* parent = nullptr);

    // Chooses the drawing mode from the style bits (call after they are set): an automatic check
    // box keeps the standard look, an automatic radio button is not drawn, anything else is drawn
    // by the class.
    void PreSubclassWindow();
    DrawMode GetDrawMode() const { return m_drawMode; }

    // The bitmaps of the idle, left, active and right states; sizes the button to the idle
    // bitmap and computes the strips.
    void SetBitmaps(UINT idle, UINT left, UINT active, UINT right);
    void SetDisabledBitmap(UINT id) { m_disabledBitmap = id; }
    // Active: tracks the strips and steps; state 2. Inactive: state 0.
    void SetActive(bool on);
    bool IsActive() const { return m_bActive; }
    void BindSpin(UINT id, CNumSpin* spin);

    State GetState() const { return m_state; }
    bool IsButtonDown() const { return m_bDown; }
    bool IsClicked() const { return m_bClicked; }
    QRect LeftStrip() const { return m_strips[0]; }
    QRect MiddleStrip() const { return m_strips[1]; }
    QRect RightStrip() const { return m_strips[2]; }
    // The strip state (1, 2 or 3) of a point.
    State StripAt(const QPoint& point) const;

    void SetTextColor(const QColor& colour) { m_textColour = colour; }
    void SetDisabledTextColor(const QColor& colour) { m_disabledTextColour = colour; }

    // One step by the current state (the repeat timer and a double click).
    void Step();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void OnTimer(UINT id) override;
    void OnMouseHover(const QPoint& point) override;
    void OnMouseLeave() override;

private:
    void ComputeStrips();
    void DrawFace(QPainter& painter, UINT bitmap);

    std::array<UINT, 4> m_bitmaps{};
    UINT m_disabledBitmap = 0;
    QColor m_textColour{255, 255, 255};
    QColor m_disabledTextColour{155, 155, 155};
    DrawMode m_drawMode = DrawOwner;
    bool m_bClicked = false;
    bool m_bActive = false;
    bool m_bDown = false;
    State m_state = StateIdle;
    std::array<QRect, 3> m_strips{};
    QPointer<CNumSpin> m_pSpin;
};

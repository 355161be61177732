#pragma once

#include "SkinCommon.h"
#include "Wnd.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QRegion>

// A push, check or radio button drawn from skin bitmaps (normal, pressed, hover, disabled, focus),
// whose outline can follow a mask: the mask's pixels that are not white make the button's window
// region. Without skins it draws a flat face in the button colour with its caption, a raised or
// sunken edge and a hover colour for the caption. Check and radio kinds keep their own check
// state; a radio button that becomes checked unchecks the other buttons of its dialog group.
class CxSkinButton : public CWnd<QAbstractButton> {
public:
    explicit CxSkinButton(QWidget* parent = nullptr);

    void PreSubclassWindow();

    // Skins by bitmap id (0 none; a disabled id of 0 takes the normal skin), draw mode (0 plain,
    // 1 stretched, 2 tiled), border (non-zero draws a 3-D edge), focus margin in pixels.
    void SetSkin(UINT normal, UINT pressed, UINT hover, UINT disabled, UINT focus, UINT mask,
                 int drawMode = 1, int border = 1, int focusMargin = 0);
    QColor SetTextColor(QColor color);
    void SetToolTipText(const QString& text);
    void SetToolTipColors(QColor text, QColor background);
    // While held, posts 0x52C (control id, value) every 200 ms.
    void SetAutoRepeat(int value);
    void ResetCheck();
    void CancelTracking();

    // BM_SETCHECK / BM_GETCHECK. A push button stays unchecked.
    void SetCheck(int check);
    int GetCheck() const { return m_checked ? 1 : 0; }
    int Kind() const { return m_kind; }
    bool IsHover() const { return m_hover; }
    bool IsTracking() const { return m_tracking; }

    // The region of a mask: every run of pixels that differ from `transparent` in a row. No
    // region for a null mask.
    static QRegion MakeRegionFromMask(const QImage& mask, QColor transparent);
    const QRegion& WindowRegion() const { return m_region; }
    bool HasWindowRegion() const { return m_hasRegion; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    void OnMouseLeave() override;
    void OnTimer(UINT id) override;

private:
    enum Skin : int { kSkinNormal, kSkinPressed, kSkinHover, kSkinDisabled, kSkinFocus, kSkinMask };

    void DrawBitmap(QPainter& painter, const QImage& skin, const QRect& rect) const;
    void PaintFace(QPainter& painter, QRect& textRect);
    void UncheckGroupSiblings();

    QImage m_skins[6];
    int m_kind = kKindSkin;
    bool m_subclassed = false;
    bool m_checked = false;
    bool m_hover = false;
    bool m_tracking = false;
    int m_focusMargin = 0;
    QColor m_textColor{0, 0, 0};
    QColor m_hoverTextColor{255, 0, 0};
    QRegion m_region;
    bool m_hasRegion = false;
    int m_border = 1;
    int m_drawMode = 1;
    QFont m_font;
    bool m_autoRepeat = false;
    int m_repeatValue = 0;
    QColor m_tipText, m_tipBackground;
};

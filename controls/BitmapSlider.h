#pragma once

#include "Wnd.h"

#include <QImage>
#include <QPointer>

class CNumEdit;

// A slider drawn from bitmaps: a channel (with an optional active channel filling it up to the
// thumb), a thumb, an active thumb shown while dragged or focused, and a disabled thumb. It keeps
// an integer position, maps model values to positions by a mode, and reports to its parent only
// by messages carrying its control id:
//   10449 (posted, id, position): focus gained; at most once per 50 ms while dragged and moved;
//   10450 (posted, id, position): button released, navigation key, every wheel message;
//   1626 (sent, MK_ key flags, id): the pointer moved, with the move notification on.
class CBitmapSlider : public CWnd<QWidget> {
public:
    static constexpr UINT kMsgMoving = 10449;
    static constexpr UINT kMsgMoved = 10450;
    static constexpr UINT kMsgMouseMove = 1626;
    static constexpr UINT kMsgTakeFocus = 1225;
    static constexpr UINT kDragTimer = 5;
    static constexpr int kDragTimerMs = 50;
    // The colour argument that means "the bitmap's own pixel at (x, y)".
    static constexpr unsigned kColourFromPixel = 0xFF000000;

    explicit CBitmapSlider(QWidget* parent = nullptr);

    // --- Range and position ----------------------------------------------------------------
    void SetRange(int min, int max, bool redraw = false);
    void SetRangeMax(int max, bool redraw = false);
    // The minimum stays 0 whatever is passed.
    void SetRangeMin(int min, bool redraw = false);
    int GetRangeMin() const { return m_nMin; }
    int GetRangeMax() const { return m_nMax; }
    // Clamped to the range.
    void SetPos(int pos);
    int GetPos() const { return m_nPos; }
    // Position from a model value by the mode (not clamped): 10 max - v + 80, 33 v, 34 v - 20,
    // any other max - v.
    void SetPosByMode(int value);
    int GetPosByMode() const;
    // Frequency modes 1 and 2 only; then clamps and repaints in every mode.
    void SetPosFromFrequency(int frequency);
    int GetFrequency() const;
    int GetInvertedPos() const { return m_nMax - m_nPos; }
    void SetInvertedPos(int value);
    int SetPageSize(int page);
    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    void SetVertical(bool vertical) { m_bVertical = vertical; }
    bool IsVertical() const { return m_bVertical; }
    void SetMargin(int left, int top, int right, int bottom);
    void SetMarginLeft(int m) { m_nMarginLeft = m; }
    void SetMarginTop(int m) { m_nMarginTop = m; }
    void SetMarginRight(int m) { m_nMarginRight = m; }
    void SetMarginBottom(int m) { m_nMarginBottom = m; }

    // --- Bitmaps ---------------------------------------------------------------------------
    // Channel and active channel; sizes the slider to the channel. Id 0 removes the channel.
    // False when a bitmap does not load (nothing changes then).
    bool SetBitmapChannel(UINT channel, UINT active = 0, bool transparent = false,
                          unsigned colour = kColourFromPixel, int x = 0, int y = 0);
    // Thumb and active thumb. The loaded thumb id again does nothing; id 0 removes the thumb.
    bool SetBitmapThumb(UINT thumb, UINT active = 0, bool transparent = false,
                        unsigned colour = kColourFromPixel, int x = 0, int y = 0);
    // The disabled thumb; its transparent pixels (those of its pixel at 0, 0) become the mask of
    // every thumb.
    void SetBitmapThumbDisabled(UINT id);

    // --- State and partners ----------------------------------------------------------------
    // Disabling during a drag ends the drag.
    void Enable(bool enable);
    bool IsSliderEnabled() const { return m_bEnable; }
    void SetDrawFocusRect(bool draw, bool redraw = false);
    void EnableMoveNotify(bool on) { m_bMoveNotify = on; }
    void SetBuddyEdit(CNumEdit* edit);
    CNumEdit* GetBuddyEdit() const;
    void SetFocusLook(bool on);
    bool GetFocusLook() const { return m_bFocusLook; }
    bool IsDragging() const { return m_bDragging; }

    // The pixel of the thumb centre along the track, and the position at a pixel.
    int PosToPixel(int pos) const;
    int PixelToPos(int pixel) const;
    // Where the thumb is drawn (a stored position outside the range is drawn at its end).
    QRect ThumbRect() const;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void OnTimer(UINT id) override;

private:
    struct Track {
        int lead, trail, extent, length;
        int Length() const { return length - lead - trail - extent; }
        int Low() const { return lead + extent / 2; }
        int High() const { return length - trail - extent / 2; }
    };
    Track GetTrack() const;
    int Along(const QPoint& point) const { return m_bVertical ? point.y() : point.x(); }
    bool CanMove() const;
    void Post(UINT msg);
    void DrawChannel(QPainter& painter);
    void DrawThumb(QPainter& painter);

    int m_nMax = 100;
    int m_nMin = 0;
    int m_nPos = 0;
    int m_nPage = 13;
    int m_nMode = 0;
    int m_nChannelWidth = 0, m_nChannelHeight = 0;
    int m_nThumbWidth = 0, m_nThumbHeight = 0;
    int m_nMarginLeft = 0, m_nMarginRight = 0, m_nMarginTop = 0, m_nMarginBottom = 0;
    bool m_bVertical = true;

    QImage m_channel, m_channelMask, m_channelActive, m_channelActiveMask;
    QImage m_thumb, m_thumbMask, m_thumbActive, m_thumbActiveMask, m_thumbDisabled;
    int m_nThumbId = -1;

    bool m_bChannel = false, m_bChannelActive = false, m_bTransparentChannel = false;
    bool m_bThumb = false, m_bThumbActive = false, m_bTransparentThumb = false;
    bool m_bDragging = false, m_bMoved = false, m_bFocusLook = false, m_bEnable = true;
    bool m_bDrawFocusRect = true;
    int m_nMouseOffset = 0;
    bool m_bMoveNotify = false;
    QPoint m_lastNotified{-1, -1};
    QPointer<CNumEdit> m_pBuddy;
};

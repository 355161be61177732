#pragma once

#include "Wnd.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <atomic>

// A progress bar whose filled part is a slice of one red-to-blue gradient spanning the whole
// width, so that the colour at the bar's end tells how far it has got; it can print the percentage
// over it. Range and position are kept by the control itself and may be set from any thread: the
// setters store atomically and post PBM_SETPOS to the control, whose handler repaints on the
// user-interface thread. The worker never touches the widget.
class CGradientProgressCtrl : public CWnd<QWidget> {
public:
    static constexpr UINT PBM_SETPOS = WM_USER + 2;
    // Style bit: the bar fills from the top down.
    static constexpr DWORD PBS_VERTICAL = 0x04;

    explicit CGradientProgressCtrl(QWidget* parent = nullptr);

    // Any thread. The position becomes the lower bound.
    void SetRange(int nLower, int nUpper);
    void SetRange32(int nLower, int nUpper) { SetRange(nLower, nUpper); }
    // Any thread. The position is clamped to [lower, upper].
    void SetPos(int nPos);
    int GetPos() const { return m_nPos.load(); }
    int GetLower() const { return m_nLower.load(); }
    int GetUpper() const { return m_nUpper.load(); }
    // Any thread: the step, and position += step (clamped).
    void SetStep(int nStep) { m_nStep.store(nStep); }
    void StepIt();

    // User-interface thread.
    void SetBkColour(const QColor& colour) { m_clrBkGround = colour; }
    void ShowPercent(bool bShow) { m_bShowPercent = bShow; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The percentage text of a position: "%3.0f %%" at the upper bound, "%3.2f %%" below it.
    static QString PercentText(int nLower, int nUpper, int nPos);
    // The fill extent in pixels over a length: the position's share of the span, truncated; 0 for
    // an empty span.
    static int FillExtent(int nLower, int nUpper, int nPos, int nLength);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void StorePos(int nPos);
    bool IsVertical() const { return GetStyle() & PBS_VERTICAL; }
    void DrawGradient(QPainter& painter, const QRect& client, int nExtent) const;

    std::atomic<int> m_nLower{0};
    std::atomic<int> m_nUpper{100};
    std::atomic<int> m_nStep{10};
    std::atomic<int> m_nPos{0};
    QColor m_clrStart{255, 0, 0};
    QColor m_clrEnd{0, 0, 255};
    QColor m_clrBkGround;
    QColor m_clrText{0, 0, 0};
    bool m_bShowPercent = false;
};

#pragma once

#include "Wnd.h"

#include <QColor>
#include <QString>

// A label with its own text colour, height, alignment, optional background fill and blinking. It
// draws its window text in "Arial" and leaves the parent's background showing unless the fill is
// on.
class CFontStatic : public CWnd<QWidget> {
public:
    static constexpr UINT kBlinkTimer = 1001;
    static constexpr int kBlinkPeriodMs = 1000;
    // Alignment bits of SetFont's flags.
    static constexpr UINT FS_CENTER = 0x20;
    static constexpr UINT FS_LEFT = 0x40;
    static constexpr UINT FS_RIGHT = 0x80;

    explicit CFontStatic(QWidget* parent = nullptr);

    // Stores the height (the face is not used). Only when the colour differs from the current
    // text colour: stores it, takes the alignment from flags and repaints.
    void SetFont(const QString& face, int nHeight, const QColor& colour, UINT flags);
    void SetTextColor(const QColor& colour);
    void SetBackgroundColor(const QColor& colour);
    void SetText(const QString& text);
    void SetLeftAlign(bool bLeft) { m_bLeft = bLeft; }
    void SetRightAlign(bool bRight) { m_bRight = bRight; }
    void SetFontHeight(int nHeight);
    void StartBlink();
    void StopBlink();
    // The numeric form: SetValue shows value - offset followed by the suffix.
    void SetValueFormat(int nMin, int nMax, int nOffset, const QString& suffix);
    void SetValue(int nValue);

    QColor GetTextColor() const { return m_crText; }
    int GetFontHeight() const { return m_nHeight; }
    bool IsLeftAligned() const { return m_bLeft; }
    bool IsRightAligned() const { return m_bRight; }
    bool IsBlinking() const { return m_bBlink; }
    // The DT_ format the label draws with.
    UINT TextFormat() const;
    // The colour the text is drawn in now.
    QColor DrawnTextColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void OnTimer(UINT id) override;
    bool event(QEvent* event) override;

private:
    void InvalidateInParent();
    void RedrawNow();

    QColor m_crText{0, 0, 0};
    int m_nHeight = 14;
    bool m_bLeft = false;
    bool m_bRight = false;
    bool m_bFill = false;
    QColor m_crBack;
    bool m_bBlink = false;
    int m_nPhase = 0;
    int m_nMin = 0;
    int m_nMax = 0;
    int m_nOffset = 0;
    QString m_strSuffix;
};

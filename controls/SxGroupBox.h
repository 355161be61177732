#pragma once

#include "FontRequest.h"
#include "Wnd.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

// A group box that draws its own frame (etched, flat or double line) and its caption in its own
// font and colours. A disabled box draws its frame in the default colours and no caption.
class CSxGroupBox : public CWnd<QWidget> {
public:
    static constexpr int kFrameDouble = 0x0C;
    static constexpr int kFrameEtched = 0x0B;

    explicit CSxGroupBox(QWidget* parent = nullptr);

    void SetCaption(const QString& caption, bool bRedraw = true);
    QString GetCaption() const { return GetWindowText(); }
    // An invalid colour restores that colour's default.
    void SetColors(const QColor& colour1, const QColor& colour2, bool bRedraw = true);
    void GetColors(QColor& colour1, QColor& colour2) const;
    void SetTextColor(const QColor& colour, bool bRedraw = true);
    // The caption font; no request gives 8-point "MS Sans Serif".
    void SetFont(const std::optional<FontRequest>& request);
    // BS_LEFT, BS_RIGHT or BS_CENTER; anything else is BS_LEFT.
    void SetAlignment(DWORD alignment);
    void SetTextOffsets(int nHorizontal, int nVertical);
    // BS_FLAT, kFrameEtched or kFrameDouble; anything else is etched.
    void SetFrameStyle(int nStyle);

    // The frame rectangle (exclusive right and bottom) within the control.
    QRect FrameRect() const;
    // The caption's extent along the top line: [first, second).
    std::pair<int, int> CaptionSpan() const;
    // The y of the frame's top line.
    int TopLineY() const;
    const QFont& CaptionFont() const { return m_font; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    DWORD Alignment() const;
    int FrameStyle() const;
    bool CaptionHidden() const;
    void DrawFrame(QPainter& painter, int xs, int xe, int y0) const;

    QColor m_crDefault1;
    QColor m_crDefault2;
    QColor m_crColour1;
    QColor m_crColour2;
    QColor m_crText{0, 0, 0};
    QFont m_font;
    std::optional<DWORD> m_alignment; // from the style until set
    std::optional<int> m_nFrameStyle; // from the style until set
    int m_nOffsetX = 8;
    int m_nOffsetY = 0;
    int m_nThickness = 1;
};

#pragma once

#include "Wnd.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <array>

// A twelve-segment level lamp: nine green segments for the level, then yellow, orange and red
// segments switched by their own bits. Only segments whose state changed cause a redraw.
class CSLamp : public CWnd<QWidget> {
public:
    static constexpr int kSegments = 12;

    explicit CSLamp(QWidget* parent = nullptr);

    // Takes the segment size and the first segment from the client area; call once the lamp has
    // its size.
    void InitLayout();
    // Bits 0x40, 0x20, 0x10 switch segments 9, 10, 11; the low four bits n (0..9) light segments
    // 0..n-1 and clear n..8, while 10..15 leave segments 0..8 as they are.
    void SetLevel(unsigned flags);
    void Reset();

    bool IsSegmentOn(int i) const { return m_drawn[size_t(i)] != 0; }
    QRect SegmentRect(int i) const;
    static QColor SegmentColor(int i, bool bOn);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<unsigned char, kSegments> m_wanted;
    std::array<unsigned char, kSegments> m_drawn;
    bool m_bChanged = true;
    QRect m_rcClient;
    QSize m_segment;
    QRect m_rcFirst;
};

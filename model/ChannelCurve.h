#pragma once

#include "KTVEQ.h"
#include "ValueTables.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <array>
#include <cstdint>

// Curve storage shared by the channel classes (outputs and inputs): a channel's response curve in
// the control coordinates of the frequency-response graph, whose plotting area starts at (40, 10).

// A plain RGB colour in the Windows layout 0x00BBGGRR, the channels' list and curve colour.
using COLORREF = std::uint32_t;
constexpr COLORREF MakeColorRef(int red, int green, int blue) {
    return COLORREF(red & 0xFF) | COLORREF(green & 0xFF) << 8 | COLORREF(blue & 0xFF) << 16;
}

struct CChannelCurve {
    // Integer points: x at the display frequency, y as the channel sets it.
    std::array<QPoint, kCurvePoints> points{};
    // Real-valued points for anti-aliased drawing.
    std::array<QPointF, kCurvePoints> pointsF{};
    int baseline = 0; // y of 0 dB plus the top margin
    int height = 0;   // size of the plotting rectangle last laid out
    int width = 0;

    // Takes the rectangle's size; integer point i := (FreqToGraphX (f_i) + 40, height / 2), the
    // x of real point i := FreqToGraphXF (f_i) + 40.
    void SetGraphRect(const QRect& rect);
    // y of 0 dB in control coordinates.
    int ZeroY() const { return DbToY(0.0, height) + 10; }
    void CalcBaseline() { baseline = ZeroY(); }
    // y of every real point := baseline + the bank's real y - ZeroY (the bank's own y while the
    // baseline sits at 0 dB).
    void TakeRealY(const CKTVEQ& eq);
    // The same for the integer points from the bank's integer curve.
    void TakeIntY(const CKTVEQ& eq);
};

/*
 * Keeps a channel's response curve in graph control coordinates. SetGraphRect lays out the x
 * positions and the size; TakeIntY and TakeRealY then copy the bank's y values shifted by baseline
 * minus ZeroY. CalcBaseline must therefore run after the rectangle is set.
 */
#include "ChannelCurve.h"

void CChannelCurve::SetGraphRect(const QRect& rect) {
    height = rect.height();
    width = rect.width();
    for (int i = 0; i < kCurvePoints; ++i) {
        points[i] = QPoint(DisplayFreqToGraphX(i, width) + 40, height / 2);
        pointsF[i].setX(DisplayFreqToGraphXF(i, width) + 40.0);
    }
}

void CChannelCurve::TakeRealY(const CKTVEQ& eq) {
    const double shift = baseline - ZeroY();
    const auto& src = eq.GetCurvePointsF();
    for (int i = 0; i < kCurvePoints; ++i)
        pointsF[i].setY(shift + src[i].y());
}

void CChannelCurve::TakeIntY(const CKTVEQ& eq) {
    const int shift = baseline - ZeroY();
    const auto& src = eq.GetCurvePoints();
    for (int i = 0; i < kCurvePoints; ++i)
        points[i].setY(shift + src[i].y());
}

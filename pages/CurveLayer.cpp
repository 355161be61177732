/*
 * Render keeps one image together with the plot rectangle, pen width, colours and points it was
 * drawn from. On each call it compares the requested curves with that record. On a match it
 * returns the kept image untouched; otherwise it redraws every curve into a fresh transparent
 * image and increments the draw count.
 */
#include "CurveLayer.h"

#include "GraphPaint.h"

#include <QPainter>
#include <algorithm>

const QImage& CCurveLayer::Render(const QRect& plot, std::span<const Curve> curves, double width) {
    std::vector<Drawn> wanted;
    wanted.reserve(curves.size());
    for (const Curve& curve : curves)
        wanted.push_back({curve.colour.rgba(), *curve.points});
    // Points are compared by value, not by pointer, so a curve whose points were recalculated in
    // place still forces a redraw even though its array address is unchanged.
    if (plot == m_plot && width == m_width && wanted == m_drawn && !m_image.isNull())
        return m_image;

    m_plot = plot;
    m_width = width;
    m_drawn = std::move(wanted);
    ++m_nDraws;
    // Growing the size to at least 1 x 1 keeps the image non-null for an empty plot rectangle, so
    // the reuse test above can succeed on the next call.
    m_image = QImage(plot.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    QPainter dc(&m_image);
    dc.translate(-plot.topLeft());
    dc.setRenderHint(QPainter::Antialiasing, true);
    for (const Curve& curve : curves) {
        dc.setPen(GraphPaint::CurvePen(curve.colour, width));
        dc.drawPolyline(curve.points->data(), kCurvePoints);
    }
    return m_image;
}

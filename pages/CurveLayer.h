#pragma once

#include "ValueTables.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <array>
#include <span>
#include <vector>

// Curves drawn anti-aliased into a transparent layer of the plot's size, and drawn again only when
// one of them differs from what the layer holds. The response graph keeps the overlaid outputs
// here: a drag changes the shown output only, so every drag step reuses the layer and merely
// composes it, instead of stroking eleven wide curves again.
class CCurveLayer {
public:
    struct Curve {
        QColor colour;
        const std::array<QPointF, kCurvePoints>* points;
    };

    // The layer for the curves (client coordinates, drawn with `width`) over `plot`, whose
    // top-left pixel is the layer's (0, 0).
    const QImage& Render(const QRect& plot, std::span<const Curve> curves, double width);

    // How often the layer was drawn (for tests).
    int DrawCount() const { return m_nDraws; }

private:
    struct Drawn {
        QRgb colour;
        std::array<QPointF, kCurvePoints> points;
        bool operator==(const Drawn&) const = default;
    };

    QImage m_image;
    QRect m_plot;
    double m_width = 0;
    std::vector<Drawn> m_drawn;
    int m_nDraws = 0;
};

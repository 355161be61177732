// The response graph's pictures: layout, grid, curves, the current element's area, labels,
// bandwidth handles and the overlays of other outputs, probed in grabs.

#include "GraphFixture.h"

#include <cmath>

namespace {

constexpr std::array<int, 27> kGridFreqs{20,   30,   40,   50,   60,   70,   80,   90,   100,
                                         200,  300,  400,  500,  600,  700,  800,  900,  1000,
                                         2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};

} // namespace

class GraphPictureTest : public GraphTest {
protected:
    // Whether a client pixel lies in any label, handle or text box of the shown output.
    bool InAnyBox(QPoint p, int out = 0) {
        for (int i = 0; i < Out(out).GetEQ().GetSize(); ++i) {
            const CFilter& f = Band(out, i);
            for (const QRect& r : {f.m_rcHandle, f.m_rcBwLeft, f.m_rcBwRight, f.m_rcInfo})
                if (r.adjusted(-1, -1, 1, 1).contains(p)) return true;
        }
        return false;
    }
    bool OnGridX(int x) const {
        for (int i = 0; i < CFStatic::kGridLines; ++i)
            if (std::abs(m_graph->GetGridX(i) - x) <= 1) return true;
        return false;
    }
    // Whether a pixel within a pixel of the curve point (x, y) has the colour.
    static bool CurveNear(const QImage& image, QPointF point, QColor colour, int tolerance = 30) {
        const int x = int(std::lround(point.x()));
        for (int y = int(std::floor(point.y())) - 1; y <= int(std::ceil(point.y())) + 1; ++y)
            if (image.rect().contains(x, y) && Near(image.pixelColor(x, y), colour, tolerance))
                return true;
        return false;
    }
};

TEST_F(GraphPictureTest, FlatOutputShowsGroundBorderAndGridAtTheComputedPlaces) {
    const QImage image = Grab();
    Save(image, "graph_flat.png");
    const QRect plot = m_graph->GetPlotRect();
    ASSERT_EQ(plot, QRect(40, 10, kGraphSize.width() - 50, kGraphSize.height() - 30));
    const int w = plot.width(), h = plot.height();

    // Ground off the plot: the margins right of and below it, and left of it between labels.
    for (QPoint p : {QPoint(985, 5), QPoint(985, 315), QPoint(400, 320), QPoint(20, 45),
                     QPoint(2, 200), QPoint(500, 5)})
        EXPECT_EQ(image.pixelColor(p), GraphPaint::kGround) << p.x() << "," << p.y();
    // The border: left, right and top edges of the plot, away from the 0 dB row and the labels.
    for (int y = plot.top(); y < plot.top() + 100; ++y) {
        EXPECT_EQ(image.pixelColor(plot.left(), y), GraphPaint::kGrid) << y;
        EXPECT_EQ(image.pixelColor(plot.left() + w - 1, y), GraphPaint::kGrid) << y;
    }
    for (int x = plot.left(); x < plot.left() + w; ++x)
        EXPECT_EQ(image.pixelColor(x, plot.top()), GraphPaint::kGrid) << x;

    // 26 vertical lines at 40 + trunc(log10(f / 20) x (W div 3)), probed above the curve.
    const int y = plot.top() + 20;
    for (size_t i = 1; i < kGridFreqs.size(); ++i) {
        const int x = 40 + int(std::log10(kGridFreqs[i] / 20.0) * (w / 3));
        EXPECT_EQ(m_graph->GetGridX(int(i)), x);
        EXPECT_EQ(image.pixelColor(x, y), GraphPaint::kGrid) << kGridFreqs[i];
        EXPECT_EQ(image.pixelColor(x + 1, y), GraphPaint::kGround) << kGridFreqs[i];
    }
    // 7 horizontal lines at top + trunc(H / 8 x i); the 0 dB one lies under the curve.
    for (int i = 1; i <= 7; ++i) {
        const int ly = plot.top() + int(h / 8.0 * i);
        if (i == 4) {
            EXPECT_TRUE(Near(image.pixelColor(50, ly), OutColour(0), 2));
            continue;
        }
        EXPECT_EQ(image.pixelColor(50, ly), GraphPaint::kGrid) << i;
        EXPECT_EQ(image.pixelColor(50, ly - 1), GraphPaint::kGround) << i;
        EXPECT_EQ(image.pixelColor(50, ly + 1), GraphPaint::kGround) << i;
    }
    EXPECT_EQ(image.pixelColor(50, plot.top() + h), GraphPaint::kGround); // the eighth line is cut

    // No element is current: no area, no red anywhere.
    EXPECT_EQ(CountIn(image, image.rect(), [](QColor c) { return c == GraphPaint::kArea; }), 0);
    EXPECT_EQ(CountIn(image, image.rect(), IsRed), 0);
}

TEST_F(GraphPictureTest, HighlightedBandShowsAreaCurveLabelAndBandwidthHandles) {
    Band(0, kBand1k).SetGainIndex(260); // +6 dB at 1 kHz
    m_graph->HighlightBand(kBand1k);
    const QImage image = Grab();
    Save(image, "graph_band.png");
    const CFilter& band = Band(0, kBand1k);
    EXPECT_EQ(m_graph->GetCurFilter(), &band);
    EXPECT_EQ(m_graph->GetNotifyIndex(), kBand1k);

    // Between the 0 dB line and the band's own response the area colour shows.
    const int zeroY = GainY(0);
    int probed = 0;
    for (int i = 1; i <= kCurvePoints; ++i) {
        const QPoint top = band.m_ptArea[size_t(i)];
        if (zeroY - top.y() < 16 || OnGridX(top.x())) continue;
        const QPoint p(top.x(), (top.y() + zeroY) / 2);
        if (InAnyBox(p)) continue;
        EXPECT_EQ(image.pixelColor(p), GraphPaint::kArea) << p.x() << "," << p.y();
        ++probed;
    }
    EXPECT_GT(probed, 20);

    // Output 1's curve lies within a pixel of the model's curve wherever no label covers it.
    const auto& curve = Out(0).GetCurvePointsF();
    int onCurve = 0;
    for (int i = 0; i < kCurvePoints; i += 4) {
        const QPointF p = curve[size_t(i)];
        if (p.x() < 42 || p.x() > 976 || InAnyBox(p.toPoint())) continue;
        EXPECT_TRUE(CurveNear(image, p, OutColour(0))) << i;
        ++onCurve;
    }
    EXPECT_GT(onCurve, 25);

    // The red label in the band's handle, the red bandwidth squares on the area colour.
    EXPECT_GE(CountIn(image, band.m_rcHandle, IsRed), 4);
    for (const QRect& r : {band.m_rcBwLeft, band.m_rcBwRight}) {
        EXPECT_EQ(image.pixelColor(r.topLeft()), GraphPaint::kCurrent);
        EXPECT_EQ(image.pixelColor(r.bottomRight()), GraphPaint::kCurrent);
        EXPECT_EQ(image.pixelColor(r.center()), GraphPaint::kArea);
    }
    // Only the current element is red: label, squares and its description.
    QImage others = image;
    for (const QRect& r : {band.m_rcHandle, band.m_rcBwLeft, band.m_rcBwRight, band.m_rcInfo})
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (others.rect().contains(x, y)) others.setPixelColor(x, y, Qt::black);
    EXPECT_EQ(CountIn(others, others.rect(), IsRed), 0);
    EXPECT_GE(CountIn(image, band.m_rcInfo, IsRed), 20); // the description text
}

TEST_F(GraphPictureTest, FixedFrequencyBandShowsNoBandwidthHandles) {
    Out(0).SetEqFixedFreq(1);
    Band(0, kBand1k).SetGainIndex(260);
    m_graph->HighlightBand(kBand1k);
    const QImage image = Grab();
    const CFilter& band = Band(0, kBand1k);
    EXPECT_GE(CountIn(image, band.m_rcHandle, IsRed), 4);
    EXPECT_EQ(CountIn(image, band.m_rcBwLeft, IsRed), 0);
    EXPECT_EQ(CountIn(image, band.m_rcBwRight, IsRed), 0);
}

TEST_F(GraphPictureTest, HighlightedHighPassShowsRedHAndNoBandwidthHandles) {
    Band(0, kBand1k).SetGainIndex(260);
    m_graph->HighlightBand(kBand1k); // a band first: its squares must go
    m_graph->HighlightBand(31);
    const QImage image = Grab();
    const CFilter& hpf = *Out(0).GetHPF();
    EXPECT_EQ(m_graph->GetCurFilter(), &hpf);
    EXPECT_GE(CountIn(image, hpf.m_rcHandle, IsRed), 4);
    QImage others = image;
    for (const QRect& r : {hpf.m_rcHandle, hpf.m_rcInfo})
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (others.rect().contains(x, y)) others.setPixelColor(x, y, Qt::black);
    EXPECT_EQ(CountIn(others, others.rect(), IsRed), 0);
}

TEST_F(GraphPictureTest, LabelsAlignByTheirPlaceOnTheAxis) {
    // Band 1 at 20 Hz: right-aligned; band 31 at 20 kHz: left-aligned; band 18: centred.
    const auto inkSpan = [](const QImage& image, const QRect& r) {
        int first = r.right(), last = r.left();
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (image.rect().contains(x, y) && image.pixelColor(x, y).lightness() > 200) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::pair{first - r.left(), r.right() - last};
    };
    for (int i : {0, kBand1k, 30})
        Band(0, i).SetGainIndex(300); // +10 dB: the labels stand clear of the curve
    m_graph->HighlightBand(-1);
    const QImage image = Grab();
    const auto [left0, right0] = inkSpan(image, Band(0, 0).m_rcHandle);
    EXPECT_LT(right0, left0) << "band 1 right-aligned";
    const auto [leftMid, rightMid] = inkSpan(image, Band(0, kBand1k).m_rcHandle);
    EXPECT_LE(std::abs(leftMid - rightMid), 2) << "band 18 centred";
    const auto [left30, right30] = inkSpan(image, Band(0, 30).m_rcHandle);
    EXPECT_LT(left30, right30) << "band 31 left-aligned";
}

TEST_F(GraphPictureTest, OverlaysShowUnderTheShownOutput) {
    Band(1, 7).SetGainIndex(120); // output 2: -8 dB at 100 Hz
    ShowCurveFlags[1] = 1;
    m_graph->HighlightBand(-1);
    const QImage image = Grab();
    Save(image, "graph_overlay.png");

    // Where only output 2 runs, its colour shows.
    const auto& other = Out(1).GetCurvePointsF();
    const QPointF dip = other[size_t(FreqToCurveIndex(100))];
    ASSERT_GT(dip.y(), GainY(-7));
    const QColor overlay = image.pixelColor(dip.toPoint());
    EXPECT_TRUE(Near(overlay, OutColour(1), 8)) << overlay.name().toStdString();

    // Where both run at 0 dB, the shown output's colour wins.
    int crossings = 0;
    for (int x = FreqX(11000); x < FreqX(19500); ++x) {
        if (OnGridX(x) || InAnyBox(QPoint(x, GainY(0)))) continue;
        EXPECT_EQ(image.pixelColor(x, GainY(0) - 1), OutColour(0)) << x;
        EXPECT_EQ(image.pixelColor(x, GainY(0)), OutColour(0)) << x;
        ++crossings;
    }
    EXPECT_GT(crossings, 5);

    // A change of the overlaid output shows at the next redraw: the peak now stands above.
    Band(1, 7).SetGainIndex(280);
    m_graph->HighlightBand(-1);
    const QPointF peak = Out(1).GetCurvePointsF()[size_t(FreqToCurveIndex(100))];
    ASSERT_LT(peak.y(), GainY(7));
    const QImage moved = Grab();
    EXPECT_TRUE(Near(moved.pixelColor(peak.toPoint()), OutColour(1), 8));
    EXPECT_FALSE(Near(moved.pixelColor(dip.toPoint()), OutColour(1), 30));
    Band(1, 7).SetGainIndex(120);
    m_graph->HighlightBand(-1);

    // The shown output's own flag changes nothing.
    ShowCurveFlags[0] = 1;
    m_graph->HighlightBand(-1);
    EXPECT_EQ(Grab(), image);
    // Without the flag the overlay is gone.
    ShowCurveFlags[1] = 0;
    m_graph->HighlightBand(-1);
    EXPECT_FALSE(Near(Grab().pixelColor(dip.toPoint()), OutColour(1), 30));
}

/*
 * Turns a FontRequest's Windows-style height and weight into a QFont. A positive cell height is
 * converted by measuring the face at that pixel size and scaling so that ascent plus descent comes
 * out at the requested height. A negative height is used directly as the pixel size, and zero
 * leaves the toolkit's default size.
 */
#include "FontRequest.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kNormalWeight = 400;
constexpr int kToolkitMinWeight = 1;
constexpr int kToolkitMaxWeight = 1000;

// Pixel size whose cell height (ascent + descent) is cellHeight.
int PixelSizeForCellHeight(QFont font, int cellHeight) {
    if (!QGuiApplication::instance()) return cellHeight;
    font.setPixelSize(cellHeight);
    const qreal measured = QFontMetricsF(font).height();
    if (measured <= 0) return cellHeight;
    // Assumes the cell height scales linearly with pixel size. For example, a 16-pixel request
    // that measures 18.4 gives 16 × 16 / 18.4 = 13.9, which rounds to 14. The result is never
    // below 1.
    return std::max(1, static_cast<int>(std::lround(cellHeight * cellHeight / measured)));
}

} // namespace

int FontWeightFromRequest(int weight) {
    // Weight 0 means normal (400).
    if (weight == 0) return kNormalWeight;
    // Out-of-range weights are clamped, so 1200 becomes 1000 and negative values become 1.
    return std::clamp(weight, kToolkitMinWeight, kToolkitMaxWeight);
}

QFont FontFromRequest(const FontRequest& request) {
    QFont font(request.face);
    font.setStyleHint(QFont::SansSerif); // swiss family, default pitch
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setWeight(static_cast<QFont::Weight>(FontWeightFromRequest(request.weight)));
    if (request.height < 0)
        font.setPixelSize(-request.height);
    else if (request.height > 0)
        font.setPixelSize(PixelSizeForCellHeight(font, request.height));
    return font;
}

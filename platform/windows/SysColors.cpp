#include "SysColors.h"

#include <array>

namespace {
struct Rgb {
    int r, g, b;
};
constexpr std::array<Rgb, 31> kSysColors{{
    {200, 200, 200}, // scroll bar
    {0, 0, 0},       // desktop
    {153, 180, 209}, // active caption
    {191, 205, 219}, // inactive caption
    {240, 240, 240}, // menu
    {255, 255, 255}, // window
    {100, 100, 100}, // window frame
    {0, 0, 0},       // menu text
    {0, 0, 0},       // window text
    {0, 0, 0},       // caption text
    {180, 180, 180}, // active border
    {244, 247, 252}, // inactive border
    {171, 171, 171}, // application workspace
    {0, 120, 215},   // highlight
    {255, 255, 255}, // highlight text
    {240, 240, 240}, // button face
    {160, 160, 160}, // button shadow
    {109, 109, 109}, // grey text
    {0, 0, 0},       // button text
    {67, 78, 84},    // inactive caption text
    {255, 255, 255}, // button highlight
    {105, 105, 105}, // 3D dark shadow
    {227, 227, 227}, // 3D light
    {0, 0, 0},       // tooltip text
    {255, 255, 225}, // tooltip background
    {0, 0, 0},       // (unused)
    {0, 102, 204},   // hot-tracked item
    {185, 209, 234}, // active caption gradient
    {215, 228, 242}, // inactive caption gradient
    {51, 153, 255},  // menu highlight
    {240, 240, 240}, // menu bar
}};
} // namespace

QColor GetSysColor(int index) {
    if (index < 0 || index >= static_cast<int>(kSysColors.size())) return QColor(0, 0, 0);
    const Rgb& c = kSysColors[static_cast<size_t>(index)];
    return QColor(c.r, c.g, c.b);
}

#include "DrawingObjects.h"

#include <array>
#include <atomic>
#include <mutex>

namespace {

struct FontSize {
    int height;
    int weight;
};

// Height (cell height in pixels) and weight of each font, in creation order.
constexpr std::array<FontSize, kProgramFontCount> kFontSizes{{
    {14, 400},  // FontArial14
    {16, 400},  // FontText16
    {108, 400}, // FontArial108
    {14, 400},  // FontPanel14
    {12, 400},  // FontSmall12
    {15, 400},  // FontArial15
    {16, 700},  // FontBold16
    {24, 400},  // FontLarge24
    {16, 400},  // FontList16
    {16, 1200}, // FontHeavy16
}};

// Each font is made from its request when it is first asked for: a font takes the loading of its
// face at its size, and some serve only windows that may never open.
struct DrawingObjects {
    std::array<QFont, kProgramFontCount> fonts;
    std::array<std::once_flag, kProgramFontCount> made;
    QBrush backBrush;
    std::atomic<bool> created = false;
};

DrawingObjects& Objects() {
    static DrawingObjects objects;
    return objects;
}

} // namespace

FontRequest ProgramFontRequest(ProgramFontId id) {
    const FontSize& size = kFontSizes.at(id);
    return {QStringLiteral("Arial"), size.height, size.weight};
}

void CreateDrawingObjects() {
    DrawingObjects& objects = Objects();
    objects.backBrush = QBrush(kDialogBackColor, Qt::SolidPattern);
    objects.created = true;
}

bool DrawingObjectsCreated() {
    return Objects().created;
}

const QFont& ProgramFont(ProgramFontId id) {
    DrawingObjects& objects = Objects();
    QFont& font = objects.fonts.at(id);
    if (objects.created)
        std::call_once(objects.made[size_t(id)],
                       [&font, id] { font = FontFromRequest(ProgramFontRequest(id)); });
    return font;
}

const QBrush& BrushDialogBack() {
    return Objects().backBrush;
}

#include "DrawingObjects.h"

#include <array>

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

struct DrawingObjects {
    std::array<QFont, kProgramFontCount> fonts;
    QBrush backBrush;
    bool created = false;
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
    for (int id = 0; id < kProgramFontCount; ++id)
        objects.fonts[id] = FontFromRequest(ProgramFontRequest(static_cast<ProgramFontId>(id)));
    objects.backBrush = QBrush(kDialogBackColor, Qt::SolidPattern);
    objects.created = true;
}

bool DrawingObjectsCreated() {
    return Objects().created;
}

const QFont& ProgramFont(ProgramFontId id) {
    return Objects().fonts.at(id);
}

const QBrush& BrushDialogBack() {
    return Objects().backBrush;
}

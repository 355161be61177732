/*
 * Checks how font requests, given as a face, a signed height and a numeric weight, become QFonts,
 * and the program's fixed fonts, dialog brush and colour table. The fonts and brush exist only
 * after CreateDrawingObjects; before that the brush has no style. Font metrics need the GUI
 * application set up for the drawing tests.
 */
#include "DrawingObjects.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

TEST(FontRequest, WeightIsMappedAndClamped) {
    // A weight of 0 gives 400; other values are clamped to 1 through 1000, so -5 gives 1 and 1200
    // gives 1000.
    const std::pair<int, int> cases[] = {
        {0, 400}, {1, 1}, {400, 400}, {700, 700}, {1000, 1000}, {1200, 1000}, {-5, 1},
    };
    for (const auto& [windows, toolkit] : cases) {
        EXPECT_EQ(FontWeightFromRequest(windows), toolkit) << windows;
        EXPECT_EQ(FontFromRequest({"Arial", -16, windows}).weight(), toolkit) << windows;
    }
}

TEST(FontRequest, NegativeHeightIsTheCharacterHeight) {
    // A negative height asks for the character height, used directly as the pixel size: -16 gives
    // 16 pixels.
    for (int height : {12, 16, 108})
        EXPECT_EQ(FontFromRequest({"Arial", -height, 400}).pixelSize(), height);
}

TEST(FontRequest, PositiveHeightIsTheCellHeight) {
    for (int height : {12, 14, 16, 24, 108}) {
        const QFont font = FontFromRequest({"Arial", height, 400});
        // A positive height asks for the whole cell, so the pixel size is smaller and the line
        // height comes within 1 pixel of the request.
        EXPECT_LT(font.pixelSize(), height) << "the cell includes the internal leading";
        EXPECT_NEAR(QFontMetrics(font).height(), height, 1) << height;
    }
}

TEST(DrawingObjects, StartEmptyAndAreCreatedFromTheirRequests) {
    // Passes only if no earlier test in this process has called CreateDrawingObjects.
    ASSERT_FALSE(DrawingObjectsCreated());
    EXPECT_EQ(BrushDialogBack().style(), Qt::NoBrush);

    struct Case {
        ProgramFontId id;
        int height;
        int weight;
    };
    const Case cases[] = {
        {FontArial14, 14, 400},  {FontText16, 16, 400},  {FontArial108, 108, 400},
        {FontPanel14, 14, 400},  {FontSmall12, 12, 400}, {FontArial15, 15, 400},
        {FontBold16, 16, 700},   {FontLarge24, 24, 400}, {FontList16, 16, 400},
        {FontHeavy16, 16, 1200},
    };
    CreateDrawingObjects();
    ASSERT_TRUE(DrawingObjectsCreated());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const FontRequest request = ProgramFontRequest(c.id);
        EXPECT_EQ(request.face, "Arial");
        EXPECT_EQ(request.height, c.height);
        EXPECT_EQ(request.weight, c.weight);
        const QFont& font = ProgramFont(c.id);
        EXPECT_EQ(font.family(), "Arial");
        // FontHeavy16 asks for 1200, which the font clamps to 1000.
        EXPECT_EQ(font.weight(), std::min(c.weight, 1000));
        EXPECT_FALSE(font.italic() || font.underline() || font.strikeOut());
        EXPECT_NEAR(QFontMetrics(font).height(), c.height, 1);
    }

    EXPECT_EQ(BrushDialogBack().style(), Qt::SolidPattern);
    EXPECT_EQ(BrushDialogBack().color(), QColor(227, 228, 238));
}

// All 27 colours in declaration order: the id of row k is k.
TEST(ProgramColors, ValuesAndOrder) {
    struct Case {
        int id;
        QColor color;
    };
    const Case cases[] = {
        {ColorEffectCurve, QColor(255, 0, 0, 220)},
        {ColorMicCurve, QColor(255, 128, 51, 255)},
        {ColorMic2Curve, QColor(204, 153, 51, 255)},
        {ColorMusic1Curve, QColor(0, 255, 255, 255)},
        {ColorMusic2Curve, QColor(223, 18, 123, 255)},
        {ColorMusic3Curve, QColor(2, 123, 192, 255)},
        {ColorMusic4Curve, QColor(255, 255, 0, 255)},
        {ColorMusic5Curve, QColor(255, 102, 102, 255)},
        {ColorMusic6Curve, QColor(153, 0, 153, 255)},
        {ColorMusic7Curve, QColor(153, 255, 0, 255)},
        {ColorSpare1, QColor(255, 153, 204, 255)},
        {ColorSpare2, QColor(153, 255, 0, 255)},
        {ColorSpare3, QColor(255, 153, 204, 255)},
        {ColorOut1Curve, QColor(0, 170, 246, 255)},
        {ColorOut2Curve, QColor(161, 221, 255, 255)},
        {ColorOut3Curve, QColor(0, 190, 78, 255)},
        {ColorOut4Curve, QColor(156, 180, 19, 255)},
        {ColorOut5Curve, QColor(255, 151, 28, 255)},
        {ColorOut6Curve, QColor(255, 194, 162, 255)},
        {ColorOut7Curve, QColor(234, 47, 148, 255)},
        {ColorOut8Curve, QColor(250, 158, 76, 255)},
        {ColorOut9Curve, QColor(0, 211, 179, 255)},
        {ColorOut10Curve, QColor(0, 112, 237, 255)},
        {ColorOut11Curve, QColor(162, 42, 220, 255)},
        {ColorOut12Curve, QColor(238, 109, 166, 255)},
        {ColorGraphInputCurve, QColor(234, 120, 0, 255)},
        {ColorGrey100, QColor(100, 100, 100, 255)},
    };
    // One row per entry of kProgramColors, so a colour added without a row here fails.
    ASSERT_EQ(std::size(cases), kProgramColors.size());
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        EXPECT_EQ(c.id, static_cast<int>(k));
        EXPECT_EQ(ProgramQColor(c.id), c.color) << c.id;
        // ProgramColor holds the same colour as a packed ARGB value, alpha included, so
        // ColorEffectCurve's alpha of 220 must survive.
        EXPECT_EQ(ProgramColor(c.id).Value(), c.color.rgba()) << c.id;
    }
    EXPECT_EQ(kProgramColorCount, 27);
    EXPECT_EQ(ColorOut1Curve + 4, ColorOut5Curve); // output n is ColorOut1Curve + (n - 1)
}

} // namespace

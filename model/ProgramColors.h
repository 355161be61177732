#pragma once

#include <array>
#include <cstdint>

// The program-wide curve and drawing colours, constant for the whole run. They are plain data so
// that the parameter classes can hold them without a drawing library; the drawing library turns
// them into QColor.

struct ArgbColor {
    uint8_t alpha;
    uint8_t red;
    uint8_t green;
    uint8_t blue;

    // 0xAARRGGBB.
    constexpr uint32_t Value() const {
        return uint32_t{alpha} << 24 | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
    }
    friend constexpr bool operator==(ArgbColor, ArgbColor) = default;
};

// In declaration order; output n (1..12) has colour ColorOut1Curve + (n - 1).
enum ProgramColorId : int {
    ColorEffectCurve,
    ColorMicCurve,
    ColorMic2Curve,
    ColorMusic1Curve,
    ColorMusic2Curve,
    ColorMusic3Curve,
    ColorMusic4Curve,
    ColorMusic5Curve,
    ColorMusic6Curve,
    ColorMusic7Curve,
    ColorSpare1,
    ColorSpare2,
    ColorSpare3,
    ColorOut1Curve,
    ColorOut2Curve,
    ColorOut3Curve,
    ColorOut4Curve,
    ColorOut5Curve,
    ColorOut6Curve,
    ColorOut7Curve,
    ColorOut8Curve,
    ColorOut9Curve,
    ColorOut10Curve,
    ColorOut11Curve,
    ColorOut12Curve,
    ColorGraphInputCurve, // the response graph's pen for the current input's curve
    ColorGrey100,
    kProgramColorCount
};

// Alpha, red, green, blue.
inline constexpr std::array<ArgbColor, kProgramColorCount> kProgramColors{{
    {220, 255, 0, 0},     // effect block
    {255, 255, 128, 51},  // microphone
    {255, 204, 153, 51},  // second microphone
    {255, 0, 255, 255},   // music 1
    {255, 223, 18, 123},  // music 2
    {255, 2, 123, 192},   // music 3
    {255, 255, 255, 0},   // music 4
    {255, 255, 102, 102}, // music 5
    {255, 153, 0, 153},   // music 6
    {255, 153, 255, 0},   // music 7
    {255, 255, 153, 204}, // spare 1
    {255, 153, 255, 0},   // spare 2
    {255, 255, 153, 204}, // spare 3
    {255, 0, 170, 246},   // output 1 "FL"
    {255, 161, 221, 255}, // output 2 "FR"
    {255, 0, 190, 78},    // output 3 "SL"
    {255, 156, 180, 19},  // output 4 "SR"
    {255, 255, 151, 28},  // output 5 "Center"
    {255, 255, 194, 162}, // output 6 "ULF"
    {255, 234, 47, 148},  // output 7
    {255, 250, 158, 76},  // output 8
    {255, 0, 211, 179},   // output 9
    {255, 0, 112, 237},   // output 10
    {255, 162, 42, 220},  // output 11
    {255, 238, 109, 166}, // output 12
    {255, 234, 120, 0},   // graph input curve
    {255, 100, 100, 100}, // grey
}};

constexpr ArgbColor ProgramColor(int id) {
    return kProgramColors.at(id);
}

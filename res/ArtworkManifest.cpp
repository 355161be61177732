/*
 * Lists every bitmap and PNG face the program draws as one constant table of ArtworkRow entries,
 * ascending by id. ArtworkManifest hands the whole table out as a read-only span. Each row gives
 * the id, whether the face is a Bitmap or a Png, its pixel size, a key colour, the ArtStyle that
 * paints it and the ArtState it shows. Worded faces add a Chinese caption and an English caption,
 * and curve chips add a colour. Sizes follow the family: the spin overlay states are 93 by 20, the
 * curve chips 32 by 18 and the sample buttons 88 by 26. The table is the only state and is fixed
 * at compile time, so callers may read it at any time and in any order.
 */
#include "Artwork.h"

// The manifest: one row per bitmap or PNG id, in id order. To add an id, add its row here (see
// README.md): id, kind, width, height, key colour, style, state, and for a worded face its
// captions in Chinese and English.

namespace {

using enum ArtKind;
using enum ArtStyle;
using enum ArtState;

// Rows that stop early leave their trailing members to aggregate defaults, which is how plain
// faces leave out captions and colour. The curve chips take three rows per output, Normal, Hover
// and Checked, for CH1 through CH12, and each trio shares one colour value; their caption sits in
// the Chinese slot with nullptr for English. Rows keep id order rather than output order, so
// between 984 and 989 CH7's Checked face (986) comes before CH6's (987). Of the worded sample
// faces, 60021–60026 carry both captions, 60031–60038 only English and 60041–60046 only Chinese.
// Row 60009 is the one row whose key colour is not kNoKey.
constexpr ArtworkRow kManifest[] = {
    // The program's icon and the main window's small icon.
    {128, Png, 32, 32, kNoKey, SvgFile, Normal},
    {273, Png, 32, 32, kNoKey, SvgFile, Normal},

    // The version dialog's picture.
    {275, Bitmap, 128, 114, kNoKey, SvgFile, Normal},

    // The sliders' disabled thumb.
    {628, Bitmap, 13, 13, kNoKey, SvgFile, Disabled},
    // The numeric fields' overlay spin: idle, left strip pressed, active, right strip pressed.
    {804, Bitmap, 93, 20, kNoKey, SvgFile, Normal},
    {805, Bitmap, 93, 20, kNoKey, SvgFile, Pressed},
    {806, Bitmap, 93, 20, kNoKey, SvgFile, Hover},
    {807, Bitmap, 93, 20, kNoKey, SvgFile, Pressed},

    // The curve panel's ground.
    {968, Bitmap, 40, 360, kNoKey, SvgFile, Normal},
    // Its output buttons: normal, pointer over, and pressed or on in the output's curve colour.
    {969, Bitmap, 32, 18, kNoKey, CurveChip, Normal, "CH1", nullptr, 0x00AAF6},
    {970, Bitmap, 32, 18, kNoKey, CurveChip, Hover, "CH1", nullptr, 0x00AAF6},
    {971, Bitmap, 32, 18, kNoKey, CurveChip, Checked, "CH1", nullptr, 0x00AAF6},
    {972, Bitmap, 32, 18, kNoKey, CurveChip, Normal, "CH2", nullptr, 0xA1DDFF},
    {973, Bitmap, 32, 18, kNoKey, CurveChip, Hover, "CH2", nullptr, 0xA1DDFF},
    {974, Bitmap, 32, 18, kNoKey, CurveChip, Checked, "CH2", nullptr, 0xA1DDFF},
    {975, Bitmap, 32, 18, kNoKey, CurveChip, Normal, "CH3", nullptr, 0x00BE4E},
    {976, Bitmap, 32, 18, kNoKey, CurveChip, Hover, "CH3", nullptr, 0x00BE4E},
    {977, Bitmap, 32, 18, kNoKey, CurveChip, Checked, "CH3", nullptr, 0x00BE4E},
    {978, Bitmap, 32, 18, kNoKey, CurveChip, Normal, "CH4", nullptr, 0x9CB413},
    {979, Bitmap, 32, 18, kNoKey, CurveChip, Hover, "CH4", nullptr, 0x9CB413},
    {980, Bitmap, 32, 18, kNoKey, CurveChip, Checked, "CH4", nullptr, 0x9CB413},
    {981, Bitmap, 32, 18, kNoKey, CurveChip, Normal, "CH5", nullptr, 0xFF971C},
    {982, Bitmap, 32, 18, kNoKey, CurveChip, Hover, "CH5", nullptr, 0xFF971C},
    {983, Bitmap, 32, 18, kNoKey, CurveChip, Checked, "CH5", nullptr, 0xFF971C},
    {984, Bitmap, 32, 18, kNoKey, CurveChip, Normal, "CH6", nullptr, 0xFFC2A2},
    {985, Bitmap, 32, 18, kNoKey, CurveChip, Hover, "CH6", nullptr, 0xFFC2A2},
    {986, Bitmap, 32, 18, kNoKey, CurveChip, Checked, "CH7", nullptr, 0xEA2F94},
    {987, Bitmap, 32, 18, kNoKey, CurveChip, Checked, "CH6", nullptr, 0xFFC2A2},
    {988, Bitmap, 32, 18, kNoKey, CurveChip, Normal, "CH7", nullptr, 0xEA2F94},
    {989, Bitmap, 32, 18, kNoKey, CurveChip, Hover, "CH7", nullptr, 0xEA2F94},
    {990, Bitmap, 32, 18, kNoKey, CurveChip, Normal, "CH8", nullptr, 0xFA9E4C},
    {991, Bitmap, 32, 18, kNoKey, CurveChip, Hover, "CH8", nullptr, 0xFA9E4C},
    {992, Bitmap, 32, 18, kNoKey, CurveChip, Checked, "CH8", nullptr, 0xFA9E4C},
    {1193, Bitmap, 32, 18, kNoKey, CurveChip, Normal, "CH9", nullptr, 0x00D3B3},
    {1194, Bitmap, 32, 18, kNoKey, CurveChip, Hover, "CH9", nullptr, 0x00D3B3},
    {1195, Bitmap, 32, 18, kNoKey, CurveChip, Checked, "CH9", nullptr, 0x00D3B3},
    {1196, Bitmap, 32, 18, kNoKey, CurveChip, Normal, "CH10", nullptr, 0x0070ED},
    {1197, Bitmap, 32, 18, kNoKey, CurveChip, Hover, "CH10", nullptr, 0x0070ED},
    {1198, Bitmap, 32, 18, kNoKey, CurveChip, Checked, "CH10", nullptr, 0x0070ED},
    {1199, Bitmap, 32, 18, kNoKey, CurveChip, Normal, "CH11", nullptr, 0xA22ADC},
    {1200, Bitmap, 32, 18, kNoKey, CurveChip, Hover, "CH11", nullptr, 0xA22ADC},
    {1201, Bitmap, 32, 18, kNoKey, CurveChip, Checked, "CH11", nullptr, 0xA22ADC},
    {1202, Bitmap, 32, 18, kNoKey, CurveChip, Normal, "CH12", nullptr, 0xEE6DA6},
    {1203, Bitmap, 32, 18, kNoKey, CurveChip, Hover, "CH12", nullptr, 0xEE6DA6},
    {1204, Bitmap, 32, 18, kNoKey, CurveChip, Checked, "CH12", nullptr, 0xEE6DA6},

    // The response graph's watermark.
    {1268, Bitmap, 565, 74, kNoKey, SvgFile, Normal},

    // Drop-down buttons of the dark panels: the face and the face with a red frame.
    {1273, Bitmap, 96, 22, kNoKey, ComboFace, Normal},
    {1274, Bitmap, 96, 22, kNoKey, ComboAlert, Hover},

    // Sample faces: the control gallery and the control tests.
    {60001, Bitmap, 88, 26, kNoKey, PanelButton, Normal},
    {60002, Bitmap, 88, 26, kNoKey, PanelButton, Hover},
    {60003, Bitmap, 88, 26, kNoKey, PanelButton, Pressed},
    {60004, Bitmap, 88, 26, kNoKey, PanelButton, Checked},
    {60005, Bitmap, 88, 26, kNoKey, PanelButton, CheckedHover},
    {60006, Bitmap, 88, 26, kNoKey, PanelButton, CheckedPressed},
    {60007, Bitmap, 88, 26, kNoKey, PanelButton, Disabled},
    {60008, Bitmap, 88, 26, kNoKey, PanelButton, CheckedDisabled},
    {60009, Bitmap, 88, 26, 0xFF00FF, PanelButton, Normal},
    {60011, Bitmap, 88, 26, kNoKey, DialogButton, Normal},
    {60012, Bitmap, 88, 26, kNoKey, DialogButton, Hover},
    {60013, Bitmap, 88, 26, kNoKey, DialogButton, Pressed},
    {60014, Bitmap, 88, 26, kNoKey, DialogButton, Checked},
    {60015, Bitmap, 88, 26, kNoKey, DialogButton, CheckedHover},
    {60016, Bitmap, 88, 26, kNoKey, DialogButton, CheckedPressed},
    {60017, Bitmap, 88, 26, kNoKey, DialogButton, Disabled},
    {60018, Bitmap, 88, 26, kNoKey, DialogButton, CheckedDisabled},
    {60021, Bitmap, 64, 24, kNoKey, PanelButton, Checked, "开", "ON"},
    {60022, Bitmap, 64, 24, kNoKey, PanelButton, CheckedHover, "开", "ON"},
    {60023, Bitmap, 64, 24, kNoKey, PanelButton, CheckedPressed, "开", "ON"},
    {60024, Bitmap, 64, 24, kNoKey, PanelButton, Normal, "关", "OFF"},
    {60025, Bitmap, 64, 24, kNoKey, PanelButton, Hover, "关", "OFF"},
    {60026, Bitmap, 64, 24, kNoKey, PanelButton, Pressed, "关", "OFF"},
    {60031, Png, 72, 24, kNoKey, PanelPill, Normal, nullptr, "Mute"},
    {60032, Png, 72, 24, kNoKey, PanelPill, Hover, nullptr, "Mute"},
    {60033, Png, 72, 24, kNoKey, PanelPill, Pressed, nullptr, "Mute"},
    {60034, Png, 72, 24, kNoKey, PanelPill, Checked, nullptr, "Mute"},
    {60035, Png, 72, 24, kNoKey, PanelPill, CheckedHover, nullptr, "Mute"},
    {60036, Png, 72, 24, kNoKey, PanelPill, CheckedPressed, nullptr, "Mute"},
    {60037, Png, 72, 24, kNoKey, PanelPill, Disabled, nullptr, "Mute"},
    {60038, Png, 72, 24, kNoKey, PanelPill, CheckedDisabled, nullptr, "Mute"},
    {60041, Png, 72, 24, kNoKey, PanelPill, Normal, "静音"},
    {60042, Png, 72, 24, kNoKey, PanelPill, Hover, "静音"},
    {60043, Png, 72, 24, kNoKey, PanelPill, Pressed, "静音"},
    {60044, Png, 72, 24, kNoKey, PanelPill, Checked, "静音"},
    {60045, Png, 72, 24, kNoKey, PanelPill, CheckedHover, "静音"},
    {60046, Png, 72, 24, kNoKey, PanelPill, CheckedPressed, "静音"},
};

} // namespace

// Gives callers the full table without copying it. The span covers kManifest from its first row to
// its last, so a row added to the table reaches every caller with no count to update anywhere
// else.
std::span<const ArtworkRow> ArtworkManifest() {
    // The array converts to a span whose length is deduced from the array at compile time. Because
    // kManifest has static storage, the span stays valid for the whole run.
    return kManifest;
}

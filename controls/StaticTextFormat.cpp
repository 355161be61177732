#include "StaticTextFormat.h"

#include <array>

namespace {

struct StyleFormat {
    DWORD mask;
    UINT format;
};

constexpr std::array<StyleFormat, 7> kStyleFormats{{
    {SS_RIGHT, DT_RIGHT},
    {SS_CENTER, DT_CENTER},
    {SS_CENTERIMAGE, DT_VCENTER | DT_SINGLELINE},
    {SS_NOPREFIX, DT_NOPREFIX},
    {SS_ELLIPSISMASK, DT_WORD_ELLIPSIS},
    {SS_ENDELLIPSIS, DT_END_ELLIPSIS},
    {SS_PATHELLIPSIS, DT_PATH_ELLIPSIS},
}};

// Styles that keep the text on one line; any other static breaks it at words.
constexpr DWORD kNoWordBreak = SS_CENTERIMAGE | SS_ELLIPSISMASK | 0x0C;

} // namespace

UINT StaticTextFormat(DWORD style) {
    UINT format = 0;
    for (const StyleFormat& entry : kStyleFormats)
        if (style & entry.mask) format |= entry.format;
    if (!(style & kNoWordBreak)) format |= DT_WORDBREAK;
    return format;
}

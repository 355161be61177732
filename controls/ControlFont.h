#pragma once

#include "FontRequest.h"

#include <QFont>

// The font a label draws with, created from its request at each paint. A request the toolkit
// cannot draw (a height beyond kMaxControlFontHeight pixels) gives the fallback font instead; the
// first such failure of the run is reported once through the program's message box, posted so
// that it never opens from inside a paint.
inline constexpr int kMaxControlFontHeight = 1000;

QFont CreateControlFont(const FontRequest& request, const QFont& fallback);

// True once the failure has been reported (the report is queued to the event loop).
bool ControlFontFailureReported();

#pragma once

#include "DrawTextFlags.h"
#include "WinDefs.h"

// The text format a static control's style asks for, shared by the labels that draw their own
// window text.
UINT StaticTextFormat(DWORD style);

#pragma once

#include "WinDefs.h"

#include <Qt>

// The virtual-key code of a Qt key: the navigation and editing keys of WinDefs.h, letters as
// their upper-case character code ('A'..'Z') and digits as '0'..'9'; 0 for any other key.
UINT VirtualKeyFromQt(int qtKey);

#pragma once

#include "WinMessage.h"

// Virtual-key codes as the windows pass them in key messages and as the "first character" that
// starts a cell edit, and their translation from Qt's key numbers.

constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;

// The virtual key of a Qt key (Qt::Key); 0 for a key without one here. Letters and digits map to
// their upper-case character codes, as on Windows.
UINT VirtualKeyFromQt(int qtKey);

// The Qt key of a virtual key; 0 when there is none.
int QtKeyFromVirtualKey(UINT vk);

// True for the navigation keys VK_PRIOR .. VK_DOWN (page up and down, end, home, the arrows).
constexpr bool IsNavigationKey(UINT vk) {
    return vk >= VK_PRIOR && vk <= VK_DOWN;
}

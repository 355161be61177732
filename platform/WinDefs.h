/*
 * Gives the message numbers, mouse and scroll codes and window and control style bits as
 * compile-time constants, with helpers that pack two 16-bit words into a WPARAM and take them
 * apart.
 */
#pragma once

#include "WinMessage.h"

#include <cstdint>

// The numbers windows and controls exchange: standard message numbers, mouse-key flags, window
// and control style bits, and the word helpers of wParam. The values are the ones the windows'
// tables give; only those in use are listed.

using DWORD = std::uint32_t;

// --- Word helpers ---------------------------------------------------------------------------
constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) {
    // Each half is cut to 16 bits before packing: MAKEWPARAM(0x12345, 2) keeps 0x2345 as the low
    // word and gives 0x22345.
    return static_cast<WPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
constexpr unsigned LOWORD(std::uintptr_t v) {
    return static_cast<unsigned>(v & 0xFFFFu);
}
constexpr unsigned HIWORD(std::uintptr_t v) {
    // Both helpers read only the low 32 bits: for 0x00020007 HIWORD gives 2 and LOWORD gives 7,
    // undoing MAKEWPARAM(7, 2).
    return static_cast<unsigned>((v >> 16) & 0xFFFFu);
}

// --- Messages -------------------------------------------------------------------------------
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_DISPLAYCHANGE = 0x007E;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
// Numbers from WM_USER up are left for the program's own messages, so they cannot collide with the
// standard ones above.
constexpr UINT WM_USER = 0x0400;

// System commands (wParam of WM_SYSCOMMAND).
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_CLOSE = 0xF060;

// Scroll bars and the scroll codes of WM_HSCROLL / WM_VSCROLL (low word of wParam).
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
// Line and page codes share values in pairs because the message says which bar is meant:
// WM_VSCROLL for up and down, WM_HSCROLL for left and right. So SB_LINEUP and SB_LINELEFT are both
// 0.
constexpr unsigned SB_LINEUP = 0;
constexpr unsigned SB_LINELEFT = 0;
constexpr unsigned SB_LINEDOWN = 1;
constexpr unsigned SB_LINERIGHT = 1;
constexpr unsigned SB_PAGEUP = 2;
constexpr unsigned SB_PAGELEFT = 2;
constexpr unsigned SB_PAGEDOWN = 3;
constexpr unsigned SB_PAGERIGHT = 3;
constexpr unsigned SB_THUMBPOSITION = 4;
constexpr unsigned SB_THUMBTRACK = 5;
constexpr unsigned SB_TOP = 6;
constexpr unsigned SB_LEFT = 6;
constexpr unsigned SB_BOTTOM = 7;
constexpr unsigned SB_RIGHT = 7;
constexpr unsigned SB_ENDSCROLL = 8;

// Notification code of a button click (high word of WM_COMMAND's wParam).
constexpr unsigned BN_CLICKED = 0;

// Mouse-key flags (wParam of the mouse messages).
constexpr WPARAM MK_LBUTTON = 0x0001;
// The mouse-key flags are single bits combined with |: a left drag with Shift held gives
// MK_LBUTTON | MK_SHIFT, 0x0005.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// One notch of the mouse wheel.
constexpr int WHEEL_DELTA = 120;

// --- Window styles --------------------------------------------------------------------------
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CHILD = 0x40000000;

// Extended styles are a separate word from the WS_ styles above, which is why bit values repeat
// between the two sets (WS_GROUP and WS_EX_STATICEDGE are both 0x00020000).
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;

// --- Button styles --------------------------------------------------------------------------
constexpr DWORD BS_PUSHBUTTON = 0x0;
// The values up to 0xB are a type number in the low four bits, not flags. Compare (style &
// BS_TYPEMASK) with one of them, since BS_AUTO3STATE (0x6) & BS_CHECKBOX (0x2) is already nonzero.
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_3STATE = 0x5;
constexpr DWORD BS_AUTO3STATE = 0x6;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_OWNERDRAW = 0xB;
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr DWORD BS_BITMAP = 0x80;
constexpr DWORD BS_LEFT = 0x100;
constexpr DWORD BS_RIGHT = 0x200;
// BS_CENTER is BS_LEFT | BS_RIGHT, so style & BS_LEFT is also true for centred text; compare the
// masked 0x300 bits instead.
constexpr DWORD BS_CENTER = 0x300;
constexpr DWORD BS_TOP = 0x400;
constexpr DWORD BS_BOTTOM = 0x800;
// Likewise BS_VCENTER is BS_TOP | BS_BOTTOM.
constexpr DWORD BS_VCENTER = 0xC00;
constexpr DWORD BS_PUSHLIKE = 0x1000;
constexpr DWORD BS_MULTILINE = 0x2000;
constexpr DWORD BS_NOTIFY = 0x4000;
constexpr DWORD BS_FLAT = 0x8000;

// --- Static styles --------------------------------------------------------------------------
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD SS_OWNERDRAW = 0xD;
constexpr DWORD SS_BITMAP = 0xE;
// Static control types use the low five bits, so compare style & SS_TYPEMASK with a type;
// SS_OWNERDRAW 0xD and SS_BITMAP 0xE share bits with SS_ICON 0x3.
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_NOTIFY = 0x100;
constexpr DWORD SS_NOPREFIX = 0x80;
constexpr DWORD SS_CENTERIMAGE = 0x200;
constexpr DWORD SS_SUNKEN = 0x1000;
constexpr DWORD SS_ENDELLIPSIS = 0x4000;
constexpr DWORD SS_PATHELLIPSIS = 0x8000;
// SS_WORDELLIPSIS sets both ellipsis bits, so one ellipsis kind is found with (style &
// SS_ELLIPSISMASK) == value.
constexpr DWORD SS_WORDELLIPSIS = 0xC000;
constexpr DWORD SS_ELLIPSISMASK = 0xC000;

// --- Edit styles ----------------------------------------------------------------------------
constexpr DWORD ES_LEFT = 0x0;
// ES_LEFT is zero: left alignment is the absence of ES_CENTER and ES_RIGHT.
constexpr DWORD ES_CENTER = 0x1;
constexpr DWORD ES_RIGHT = 0x2;
constexpr DWORD ES_MULTILINE = 0x4;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD ES_READONLY = 0x800;
constexpr DWORD ES_NUMBER = 0x2000;

// --- Up-down control styles -----------------------------------------------------------------
constexpr DWORD UDS_WRAP = 0x1;
constexpr DWORD UDS_SETBUDDYINT = 0x2;
constexpr DWORD UDS_ALIGNRIGHT = 0x4;
constexpr DWORD UDS_ALIGNLEFT = 0x8;
constexpr DWORD UDS_AUTOBUDDY = 0x10;
constexpr DWORD UDS_ARROWKEYS = 0x20;
constexpr DWORD UDS_HORZ = 0x40;

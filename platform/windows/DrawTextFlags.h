#pragma once

#include "WinMessage.h"

#include <QRect>
#include <QString>

class QPainter;

// Text drawing by the DT_ flags the windows pass: the helper maps them onto Qt's alignment, word
// wrapping and eliding and draws with the painter's font and pen.

constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4; // only with DT_SINGLELINE, as on Windows
constexpr UINT DT_BOTTOM = 0x8;  // only with DT_SINGLELINE, as on Windows
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_EXPANDTABS = 0x40;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_EDITCONTROL = 0x2000;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;

// The Qt alignment and text flags of a DT_ format (without the eliding, done by DrawText).
int TextFlagsFromDT(UINT format);

// The text as drawn: '&' marks the next character as a mnemonic and is not shown ("&&" shows one
// '&') unless DT_NOPREFIX is given.
QString TextForDT(const QString& text, UINT format);

// Draws text into rect by format and returns the rectangle the text takes. With DT_CALCRECT
// nothing is drawn and the returned rectangle (from rect's top-left; the width of rect when
// DT_WORDBREAK wraps) is what the text would take. Single lines with an ellipsis flag are elided
// at the end (DT_END_ELLIPSIS, DT_WORD_ELLIPSIS) or in the middle (DT_PATH_ELLIPSIS). Without
// DT_NOCLIP the text is clipped to rect.
QRect DrawText(QPainter& painter, const QString& text, const QRect& rect, UINT format);

#pragma once

#include "WinDefs.h"

#include <QImage>
#include <QPoint>
#include <optional>

class QAbstractButton;
class QMouseEvent;
class QPainter;
class QRect;

// What the skin buttons and the drop-downs share: their messages to the parent, the button kind
// and caption alignment read from the style bits, the mouse-key flags of a mouse event and the
// move notice.

constexpr UINT kMsgMouseMoveNotify = 0x65A; // (MK_ flags, control id), sent
constexpr UINT kMsgClickNotify = 0x4DC;     // (513 / 515 / 516, 0), posted by button 2830
constexpr UINT kMsgSlotRightClick = 0x4DD;  // (516, control id), posted by buttons 2819..2824
constexpr UINT kMsgDropListSelect = 0x722;  // (notification id, index), posted
constexpr UINT kMsgXPRepeat = 0x52D;        // (control id, repeat count), posted
constexpr UINT kMsgSkinRepeat = 0x52C;      // (control id, repeat value), posted
constexpr UINT kMsgUncheckSibling = 0x410;  // WM_USER + 16: uncheck yourself

// How a skin button draws: 0 the skin, 2 the standard control look, 4 nothing.
enum ButtonKind : int { kKindSkin = 0, kKindDefault = 2, kKindNone = 4 };

// The kind a button style gives: (style AND 3) = 3 gives 2 (auto check box, group box or a button
// already owner-drawn); else (style AND 9) = 9 gives 4 (auto radio button); else 0.
int ButtonKindFromStyle(DWORD style);

// The caption alignment of the alignment bits (mask 0xF00): none or BS_CENTER 1 (centre), BS_LEFT
// 0, BS_RIGHT 2. Any other combination keeps `current`.
int CaptionAlignFromStyle(DWORD style, int current);

// Reads the kind and the alignment of a button and marks kind 0 owner-drawn (BS_OWNERDRAW), as a
// skin button does when it takes over a dialog button.
struct SkinStyle {
    int kind = kKindSkin;
    int align = 1;
};
SkinStyle SubclassSkinButton(QWidget* button);

// The standard look of a kind-2 button, by the button type of its style: a check box or a group
// box as the toolkit draws them; an owner-drawn button without an owner that draws it shows
// nothing.
void PaintDefaultButton(QAbstractButton* button, QPainter& painter, bool checked);

// The MK_ flags of a mouse event.
WPARAM MouseKeyFlags(const QMouseEvent* event);

// The mouse-move notice: on while enabled, it reports a point once, the first point always.
class CMoveNotice {
public:
    void Enable(bool on) { m_enabled = on; }
    bool Enabled() const { return m_enabled; }
    // True when enabled and point differs from the last point reported (which it then becomes).
    bool Take(QPoint point);

private:
    bool m_enabled = false;
    std::optional<QPoint> m_last;
};

// Draws a face stretched to the rectangle, without smoothing (a face has the size it is shown at).
void DrawFace(QPainter& painter, const QRect& rect, const QImage& face);

// A face bitmap of the registry, or the placeholder of a missing id; a null image for id 0.
QImage LoadBitmapFace(UINT id);

// Turns a face into the one a disabled control shows where it has no disabled face of its own:
// grey, with half its contrast, on the same ground.
void GreyFace(QImage& face);

// The face bitmap a skin button shows: chosen, in the language of the moment, whenever the button's
// ids or state change, and drawn when the button is first painted with it, so that a button of a
// hidden window, and the faces its state passes through while its window is built, cost their size
// only.
class CSkinFace {
public:
    // Chooses the face of id (0 for none), greyed or as it is; gives its size, invalid for none.
    QSize Choose(UINT id, bool greyed = false);
    // The chosen face as LoadBitmapFace would have given it at the choice.
    const QImage& Image();

private:
    UINT m_id = 0;
    int m_language = 0;
    bool m_greyed = false;
    bool m_drawn = true;
    QImage m_image;
};

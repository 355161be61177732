/*
 * Draws the program's tabs. DrawItem fills each tab through FillTab, then adds an optional image
 * and an elided label. DrawMainBorder and DrawItemBorder frame the control and each tab in lighter
 * and darker shades of the tab colour. GetTabColor picks that colour from the custom-look flags,
 * which EnableCustomLook sets once for every control. For back tabs it also depends on the index
 * DrawItem drew last, so the order of drawing calls changes the colours. All derived colours come
 * from scaling each channel with DarkenColor or LightenColor.
 */
#include "EnTabCtrl.h"

#include "FontRequest.h"

#include "SysColors.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace {

// Fill of a back tab while the last tab drawn is index 3, with ETC_COLOR set and either
// ETC_BACKTABS set or ETC_FLAT clear.
const QColor kDialogBack(227, 228, 238);

// Labels are cut to this many characters before they are elided to the tab's width.
constexpr int kMaxTabText = 99;
// Room kept left of the label when the tab shows an image.
constexpr int kTabImageWidth = 19;

// Truncates toward zero, then caps at 255; for example 200 * 1.5 = 300 gives 255.
int Scale(int channel, float factor) {
    return std::min(static_cast<int>(static_cast<float>(channel) * factor), 255);
}

// start + y * (end - start) / height per channel, in integers.
QColor Blend(const QColor& start, const QColor& end, int y, int height) {
    // Integer steps: from 0 to 100 at y 2 of height 10 gives 0 + 2 * 100 / 10 = 20. Callers must
    // pass a nonzero height.
    auto channel = [&](int from, int to) { return from + y * (to - from) / height; };
    return QColor(channel(start.red(), end.red()), channel(start.green(), end.green()),
                  channel(start.blue(), end.blue()));
}

} // namespace

CEnTabCtrl::CEnTabCtrl(QWidget* parent)
    : CBaseTabCtrl(0, parent), m_fontTab(FontFromRequest({"Microsoft Verdana", 20, 400})) {}

void CEnTabCtrl::EnableCustomLook(bool bEnable, uint32_t dwStyle) {
    // Disabling clears every flag whatever dwStyle holds.
    s_dwCustomLook = bEnable ? dwStyle : 0;
}

QColor CEnTabCtrl::DarkenColor(const QColor& colour, float factor) {
    // For example (200, 100, 50) at 0.7 gives (140, 70, 35).
    factor = std::clamp(factor, 0.0f, 1.0f);
    return QColor(Scale(colour.red(), factor), Scale(colour.green(), factor),
                  Scale(colour.blue(), factor));
}

QColor CEnTabCtrl::LightenColor(const QColor& colour, float factor) {
    // For example (200, 100, 50) at 1.5 gives (255, 150, 75).
    factor = std::max(factor, 1.0f);
    return QColor(Scale(colour.red(), factor), Scale(colour.green(), factor),
                  Scale(colour.blue(), factor));
}

void CEnTabCtrl::DrawItem(const TabDrawItem& item) {
    QPainter& painter = *item.pDC;
    const bool bSelected = item.itemID == GetCurSel();
    // Set before FillTab so that GetTabColor already sees this tab's index.
    m_nLastDrawn = item.itemID;
    // The selected tab's fill stops one pixel short; other tabs reach two pixels below their
    // rectangle.
    FillTab(painter, item.rcItem.adjusted(0, 0, 0, bSelected ? -1 : 2), bSelected);

    QRect text = item.rcItem;
    text.setLeft(text.left() + 3);
    text.setTop(text.top() + 3 + (bSelected ? 1 : 0));
    const int image = ItemImage(item.itemID);
    // A negative index means the tab has no image.
    if (image >= 0) {
        painter.drawPixmap(text.topLeft(), GetImageList()[size_t(image)]);
        text.setLeft(text.left() + kTabImageWidth);
    }
    text.setRight(text.right() - 3);
    painter.setFont(m_fontTab);
    // A negative width is raised to 0, so a tab with no room shows an empty label.
    const QString label = painter.fontMetrics().elidedText(
        GetItemText(item.itemID).left(kMaxTabText), Qt::ElideRight, std::max(text.width(), 0));
    painter.setPen(GetTabTextColor(bSelected));
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, label);
}

void CEnTabCtrl::FillTab(QPainter& painter, const QRect& rect, bool bSelected) {
    const QColor start = GetTabColor(bSelected);
    // A flat fill when gradients are off, on displays of fewer than 16 bits, or for an empty
    // rectangle; the last case also keeps Blend from dividing by zero.
    if (!(s_dwCustomLook & ETC_GRADIENT) || QPixmap::defaultDepth() < 16 || rect.height() <= 0) {
        painter.fillRect(rect, start);
        return;
    }
    QColor end = GetSysColor(COLOR_BTNFACE);
    if (!bSelected) {
        const bool bOwnBack = (s_dwCustomLook & ETC_COLOR) && GetBackgroundColor().isValid();
        end = DarkenColor(bOwnBack ? GetBackgroundColor() : GetSysColor(COLOR_BTNFACE), 0.7f);
    }
    const int height = rect.height();
    // Two-pixel bands, with the last band clipped: a height of 5 gives bands at y 0, 2 and 4 of
    // heights 2, 2 and 1.
    for (int y = 0; y < height; y += 2)
        painter.fillRect(QRect(rect.left(), rect.top() + y, rect.width(), std::min(2, height - y)),
                         Blend(start, end, y, height));
}

void CEnTabCtrl::DrawMainBorder(const TabDrawItem& item) {
    const QColor base = GetTabColor(false);
    const QColor hi = LightenColor(base, 1.5f);
    const QColor lo = DarkenColor(base, 0.75f);
    const QRect& r = item.rcItem;
    QPainter& painter = *item.pDC;
    // Light top and left edges with dark right and bottom edges give a raised look.
    painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), hi);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), hi);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), lo);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), lo);
}

void CEnTabCtrl::DrawItemBorder(const TabDrawItem& item) {
    const bool bSelected = item.bSelected;
    const QColor base = GetTabColor(bSelected);
    const QColor hi = LightenColor(base, 1.5f);
    const QColor lo = DarkenColor(base, 0.75f);
    QPainter& painter = *item.pDC;
    // Edges as (left, top, right, bottom) with exclusive right and bottom.
    const int l = item.rcItem.left();
    const int t = item.rcItem.top();
    const int r = item.rcItem.left() + item.rcItem.width();
    int b = item.rcItem.top() + item.rcItem.height();
    auto fill = [&](int x0, int y0, int x1, int y1, const QColor& colour) {
        if (x1 > x0 && y1 > y0) painter.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), colour);
    };
    // Without ETC_BACKTABS a back tab gets only a dark strip six pixels wide to its left and a
    // one-pixel dark right edge.
    if (!bSelected && !(s_dwCustomLook & ETC_BACKTABS)) {
        fill(l - 6, t, l, b, lo);
        fill(r - 1, t, r, b, lo);
        return;
    }
    // A selected tab's border ends one pixel higher, a back tab's one pixel lower.
    b += bSelected ? -1 : 1;
    switch (item.itemID) {
    case 3: // three empty rectangles: nothing shows
        break;
    case 0:
    case 4:
        fill(l, t, l + 4, b, lo);
        fill(l, t, r, t + 1, lo);
        fill(r - 3, t, r, b, lo);
        break;
    case 9:
        fill(l, t, l + 3, b, hi);
        fill(l, t, r, t + 1, hi);
        break;
    default:
        fill(l, t, l + 4, b, hi);
        fill(l, t, r, t + 1, hi);
        fill(r - 4, t, r, b, lo);
        break;
    }
}

QColor CEnTabCtrl::GetTabColor(bool bSelected) {
    const uint32_t flags = s_dwCustomLook;
    if (bSelected) {
        if (!(flags & ETC_SELECTION)) return GetSysColor(COLOR_BTNFACE);
        // With ETC_COLOR this is black, because each channel of black times 1.9 stays 0.
        return (flags & ETC_COLOR) ? LightenColor(QColor(0, 0, 0), 1.9f)
                                   : LightenColor(GetSysColor(COLOR_BTNFACE), 1.4f);
    }
    if ((flags & ETC_BACKTABS) || !(flags & ETC_FLAT)) {
        if (!(flags & ETC_COLOR)) return DarkenColor(GetSysColor(COLOR_BTNFACE), 0.9f);
        // The other back tabs get (127, 168, 222) at 0.9, which is (114, 151, 199).
        return m_nLastDrawn == 3 ? kDialogBack : DarkenColor(QColor(127, 168, 222), 0.9f);
    }
    return BackgroundOrFace();
}

QColor CEnTabCtrl::GetTabTextColor(bool bSelected) {
    // Selected labels are (229, 0, 0) and the others (229, 229, 229).
    return DarkenColor(bSelected ? QColor(255, 0, 0) : QColor(255, 255, 255), 0.9f);
}

/*
 * Keeps an ordered list of tabs (text and optional image index) plus one selected index, and
 * paints them in one row in one of three draw styles. Geometry is never stored: GetItemRect
 * measures the tabs from the item font each time, and HitTest, AdjustRect and painting all build
 * on it. Each change to tabs, selection, style, colour or images calls update(). paintEvent erases
 * the background first, then draws either the system look or the virtual border and item hooks.
 * Mouse moves set the hot flag and cursor, and a left press selects the tab under the pointer.
 */
#include "BaseTabCtrl.h"

#include "HandCursor.h"
#include "SysColors.h"
#include <QMouseEvent>

#include <QPainter>
#include <algorithm>

namespace {

constexpr int kTabRowTop = 2;
constexpr int kTabPadding = 12;
constexpr int kTabImageWidth = 19;

// Paints the top and left edges in topLeft and the right and bottom edges in bottomRight. For
// r(0,0,10,5), the top row covers x 0..8, so the right column at x 9 owns that corner, and the
// bottom row at y 4 spans x 0..9.
void Draw3dRect(QPainter& painter, const QRect& r, const QColor& topLeft,
                const QColor& bottomRight) {
    painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
}

} // namespace

CBaseTabCtrl::CBaseTabCtrl(int nDrawStyle, QWidget* parent) : CWnd<QWidget>(parent) {
    SetDrawStyle(nDrawStyle);
}

void CBaseTabCtrl::SetBackgroundColor(const QColor& colour) {
    m_crBack = colour;
    update();
}

bool CBaseTabCtrl::SetDrawStyle(int nStyle) {
    // A refused style leaves the current style and the display unchanged.
    if (nStyle < 0 || nStyle > 2) return false;
    m_nDrawStyle = nStyle;
    update();
    return true;
}

int CBaseTabCtrl::InsertItem(int nItem, const QString& text, int nImage) {
    // Out-of-range positions are clamped, so a negative index prepends and a large one appends.
    nItem = std::clamp(nItem, 0, GetItemCount());
    m_items.insert(m_items.begin() + nItem, Item{text, nImage});
    // The first tab added to an empty control becomes selected. An insert at or before the
    // selection shifts it right so the same tab stays selected: with selection 1, inserting at 1
    // makes it 2.
    if (m_nCurSel < 0)
        m_nCurSel = 0;
    else if (nItem <= m_nCurSel && GetItemCount() > 1)
        ++m_nCurSel;
    update();
    return nItem;
}

bool CBaseTabCtrl::DeleteItem(int nItem) {
    if (nItem < 0 || nItem >= GetItemCount()) return false;
    m_items.erase(m_items.begin() + nItem);
    // Removing a tab before the selection shifts it left. Removing the selected tab leaves the
    // index in place, so the next tab becomes selected, unless it was the last: with 3 tabs and
    // selection 2, deleting 2 gives selection 1.
    if (m_items.empty())
        m_nCurSel = -1;
    else if (nItem < m_nCurSel || m_nCurSel >= GetItemCount())
        --m_nCurSel;
    update();
    return true;
}

void CBaseTabCtrl::DeleteAllItems() {
    m_items.clear();
    m_nCurSel = -1;
    update();
}

QString CBaseTabCtrl::GetItemText(int nItem) const {
    if (nItem < 0 || nItem >= GetItemCount()) return {};
    return m_items[size_t(nItem)].text;
}

int CBaseTabCtrl::ItemImage(int nItem) const {
    if (nItem < 0 || nItem >= GetItemCount()) return -1;
    const int image = m_items[size_t(nItem)].image;
    // An image index counts only while it falls inside the current image list, so a shorter list
    // also drops the extra width from those tabs.
    return image >= 0 && image < int(m_images.size()) ? image : -1;
}

int CBaseTabCtrl::SetCurSel(int nItem) {
    if (nItem < 0 || nItem >= GetItemCount()) return -1;
    const int previous = m_nCurSel;
    m_nCurSel = nItem;
    update();
    return previous;
}

void CBaseTabCtrl::SetImageList(std::vector<QPixmap> images) {
    m_images = std::move(images);
    update();
}

int CBaseTabCtrl::TabRowHeight() const {
    return m_items.empty() ? 0 : QFontMetrics(ItemFont()).height() + 6;
}

QRect CBaseTabCtrl::GetItemRect(int nItem) const {
    if (nItem < 0 || nItem >= GetItemCount()) return {};
    // Tabs are laid left to right from x 2, each as wide as its text plus 12, plus 19 with a valid
    // image. With advances 40 (with image) and 30, tab 0 is at x 2 with width 71 and tab 1 at x 73
    // with width 42. The loop ends because nItem was checked above.
    int x = kTabRowTop;
    for (int i = 0;; ++i) {
        int width =
            QFontMetrics(ItemFont()).horizontalAdvance(m_items[size_t(i)].text) + kTabPadding;
        if (ItemImage(i) >= 0) width += kTabImageWidth;
        if (i == nItem) return QRect(x, kTabRowTop, width, TabRowHeight());
        x += width;
    }
}

int CBaseTabCtrl::HitTest(const QPoint& point) const {
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemRect(i).contains(point)) return i;
    return -1;
}

QRect CBaseTabCtrl::AdjustRect(bool bLarger, const QRect& rect) const {
    // The display area sits 2 pixels inside the sides and bottom, and below the tab row plus 2 at
    // the top. With a row height of 20, top is 2 + 20 + 2 = 24.
    const int top = (m_items.empty() ? 0 : kTabRowTop + TabRowHeight()) + 2;
    if (bLarger) return rect.adjusted(-2, -top, 2, 2);
    return rect.adjusted(2, top, -2, -2);
}

QColor CBaseTabCtrl::BackgroundOrFace() const {
    return m_crBack.isValid() ? m_crBack : GetSysColor(COLOR_BTNFACE);
}

// The base class has no look of its own: a subclass supplies the drawing.
void CBaseTabCtrl::DrawItem(const TabDrawItem&) {}
void CBaseTabCtrl::DrawMainBorder(const TabDrawItem&) {}
void CBaseTabCtrl::DrawItemBorder(const TabDrawItem&) {}

QColor CBaseTabCtrl::GetTabColor(bool) {
    return QColor(255, 0, 0);
}

QColor CBaseTabCtrl::GetTabTextColor(bool) {
    return GetSysColor(COLOR_WINDOWTEXT);
}

void CBaseTabCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    EraseBackground(painter);
    // Styles 0 and 1 share the system look, and style 1 also hands each tab's inner area to
    // DrawItem.
    if (m_nDrawStyle == 2)
        PaintOwnLook(painter);
    else
        PaintSystemLook(painter, m_nDrawStyle == 1);
}

// The tab row's band in the background colour: above the tabs and on both sides of them.
void CBaseTabCtrl::EraseBackground(QPainter& painter) {
    const QRect client = rect();
    painter.fillRect(client, GetSysColor(COLOR_BTNFACE));
    QRect tabs(0, 0, 0, 0);
    for (int i = 0; i < GetItemCount(); ++i)
        tabs = tabs.isNull() ? GetItemRect(i) : tabs | GetItemRect(i);
    const int h = tabs.height();
    const QRect around = tabs.adjusted(-2, -3, 2, 3);
    const QColor back = BackgroundOrFace();
    auto fill = [&](const QRect& area) {
        if (!area.isEmpty()) painter.fillRect(area, back);
    };
    fill(QRect(client.left(), client.top(), client.width(), around.top() - client.top()));
    // Strips left of the first tab and right of the last, as tall as the tabs plus 2, take the
    // background colour.
    fill(QRect(client.left(), client.top(), 2, h + 2));
    const int right = client.left() + tabs.width() + 2;
    fill(QRect(right, client.top(), client.right() + 1 - right, h + 2));
}

void CBaseTabCtrl::PaintSystemLook(QPainter& painter, bool bOwnerDrawTabs) {
    QRect frame = rect();
    frame.setTop(AdjustRect(false, rect()).top() - 2);
    Draw3dRect(painter, frame, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    for (int i = 0; i < GetItemCount(); ++i) {
        const bool bSelected = i == m_nCurSel;
        // The selected tab extends 2 pixels up and down so it overlaps the frame's top line. Other
        // tabs keep their bottom edge one pixel higher.
        const QRect r = GetItemRect(i).adjusted(0, bSelected ? -2 : 0, 0, bSelected ? 2 : 0);
        painter.fillRect(r, GetSysColor(COLOR_BTNFACE));
        Draw3dRect(painter, r.adjusted(0, 0, 0, bSelected ? 0 : -1),
                   GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        if (bOwnerDrawTabs) {
            DrawItem({&painter, r.adjusted(2, 2, -2, -2), i, bSelected});
            continue;
        }
        painter.setPen(GetSysColor(COLOR_WINDOWTEXT));
        painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, GetItemText(i));
    }
}

void CBaseTabCtrl::PaintOwnLook(QPainter& painter) {
    painter.setFont(font());
    QRect border = rect();
    border.setTop(AdjustRect(false, rect()).top() - 2);
    DrawMainBorder({&painter, border, -1, false});
    if (m_items.empty()) return;
    // Unselected tabs are drawn last to first, and the selected tab is drawn after them so it
    // overlaps its neighbours.
    for (int i = GetItemCount() - 1; i >= 0; --i)
        if (i != m_nCurSel) DrawTab(painter, i, false);
    if (m_nCurSel >= 0) DrawTab(painter, m_nCurSel, true);
}

void CBaseTabCtrl::DrawTab(QPainter& painter, int nItem, bool bSelected) {
    const QRect r = GetItemRect(nItem);
    const TabDrawItem item{&painter, bSelected ? r.adjusted(0, -2, 0, 2) : r.adjusted(0, 0, 0, -2),
                           nItem, bSelected};
    DrawItem(item);
    DrawItemBorder(item);
}

void CBaseTabCtrl::mouseMoveEvent(QMouseEvent* event) {
    const int nItem = HitTest(event->position().toPoint());
    m_bHot = nItem >= 0 && nItem != m_nCurSel && nItem != 3;
    setCursor(m_bHot ? HandCursor() : Qt::ArrowCursor);
    // Only moves that miss every tab reach the base handler.
    if (nItem < 0) CWnd<QWidget>::mouseMoveEvent(event);
}

void CBaseTabCtrl::mousePressEvent(QMouseEvent* event) {
    const int nItem = HitTest(event->position().toPoint());
    // The press is passed on whether or not it changed the selection.
    if (event->button() == Qt::LeftButton && nItem >= 0) SetCurSel(nItem);
    CWnd<QWidget>::mousePressEvent(event);
}

void CBaseTabCtrl::leaveEvent(QEvent* event) {
    m_bHot = false;
    setCursor(Qt::ArrowCursor);
    CWnd<QWidget>::leaveEvent(event);
}

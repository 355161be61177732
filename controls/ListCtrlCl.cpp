/*
 * Draws a report list and its header itself. CHeaderCtrlCl paints each section, and the space
 * after the last one, as a vertical gradient with its heading on top. CListCtrlCl paints each row
 * through drawRow and DrawItem, and RowHeightDelegate gives rows their fixed height. InsertColumn
 * appends a heading and an alignment character to the header, and that character string aligns
 * both the header texts and the cells. The colour setters fill four vectors that DrawItem reads
 * through Find.
 */
#include "ListCtrlCl.h"

#include "DrawingObjects.h"
#include "LinkState.h"
#include "SysColors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

QFont OwnerDrawnListFont() {
    return ProgramFont(g_nLanguage.load() == 1 ? FontBold16 : FontList16);
}

namespace {

// The horizontal alignment of a column's alignment character; centre when there is none.
Qt::Alignment AlignmentOf(const QString& alignment, int col) {
    // A column beyond the alignment string, or any character but '0' or '2', is centred.
    const QChar c = col >= 0 && col < alignment.size() ? alignment.at(col) : QChar('1');
    if (c == QChar('0')) return Qt::AlignLeft;
    if (c == QChar('2')) return Qt::AlignRight;
    return Qt::AlignHCenter;
}

// A single line of text, its top moved down to centre a line of the font in rect.
void DrawAligned(QPainter& painter, const QRect& rect, const QString& text,
                 Qt::Alignment alignment) {
    const int lineHeight = painter.fontMetrics().height();
    QRect area = rect;
    // The top moves down by half the spare height: a rect at 10, 30 high, with a 16-pixel line
    // draws from 17. A line taller than the rect starts above it.
    area.setTop(rect.top() + (rect.height() - lineHeight) / 2);
    painter.drawText(area, int(alignment | Qt::AlignTop | Qt::TextSingleLine), text);
}

// Rows as high as the list's row height when one is set.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    RowHeightDelegate(const CListCtrlCl* list) : QStyledItemDelegate(nullptr), m_list(list) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A row height of zero or less keeps the style's own height.
        if (m_list->GetRowHeight() > 0) size.setHeight(m_list->GetRowHeight());
        return size;
    }

private:
    const CListCtrlCl* m_list;
};

} // namespace

// --- CHeaderCtrlCl ---------------------------------------------------------------------------

CHeaderCtrlCl::CHeaderCtrlCl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    SetWindowStyle(this, HDS_HOTTRACK);
}

int CHeaderCtrlCl::ScaledHeight(int defaultHeight) const {
    // The result is truncated: a default of 25 scaled by 1.5 gives 37.
    return static_cast<int>(static_cast<float>(defaultHeight) * m_heightScale);
}

QColor CHeaderCtrlCl::GradientColour(int line) const {
    const int down = line * m_gradientStep;
    return QColor(std::max(m_red - down, 0), std::max(m_green - down, 0),
                  std::max(m_blue - down, 0));
}

QSize CHeaderCtrlCl::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    size.setHeight(ScaledHeight(size.height()));
    return size;
}

void CHeaderCtrlCl::PaintGradient(QPainter& painter, const QRect& rect) const {
    // Draws one pen line per pixel row, the bottom row included.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        painter.setPen(GradientColour(y - rect.top()));
        painter.drawLine(rect.left(), y, rect.right(), y);
    }
}

void CHeaderCtrlCl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    // Starting one pixel in leaves the section's leftmost pixel column out of the gradient.
    PaintGradient(*painter, rect.adjusted(1, 0, 0, 0));
    painter->setFont(OwnerDrawnListFont());
    painter->setPen(m_textColour);
    const Qt::Alignment alignment = AlignmentOf(m_alignment, logicalIndex);
    QRect area = rect;
    if (alignment == Qt::AlignLeft) area.setLeft(rect.left() + 3);
    if (alignment == Qt::AlignRight) area.setRight(rect.right() - 3);
    // A section without a heading, as after ClearHeaderTexts, gets only the gradient.
    if (logicalIndex < m_headerTexts.size())
        DrawAligned(*painter, area, m_headerTexts.at(logicalIndex), alignment);
    painter->restore();
}

void CHeaderCtrlCl::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    // The area right of the last heading takes the same gradient (all of it without headings).
    int right = 0;
    int height = viewport()->height();
    if (count() > 0) {
        // The last visual section is mapped to its logical index to find where the headings end;
        // with no sections, right stays 0 and the gradient covers the whole width.
        const int last = logicalIndex(count() - 1);
        right = sectionViewportPosition(last) + sectionSize(last);
    }
    if (right >= viewport()->width()) return;
    QPainter painter(viewport());
    PaintGradient(painter, QRect(right, 0, viewport()->width() - right, height));
}

// --- CListCtrlCl -----------------------------------------------------------------------------

CListCtrlCl::CListCtrlCl(QWidget* parent) : CReportList(parent), m_header(new CHeaderCtrlCl) {
    SetWindowStyle(this, GetStyle() | LVS_OWNERDRAWFIXED);
    // The event filter on the old header's viewport is removed before setHeader replaces that
    // header.
    header()->viewport()->removeEventFilter(this); // the list's own header goes
    setHeader(m_header);
    m_header->setStretchLastSection(false);
    m_header->setSectionsMovable(false);
    WatchHeader();
    setItemDelegate(new RowHeightDelegate(this));
    // The delegate is created without a parent and then parented to the list, which thereby owns
    // it.
    itemDelegate()->setParent(this);
}

int CListCtrlCl::InsertColumn(int col, const QString& heading, int format, int width) {
    m_header->m_headerTexts.append(heading);
    // LVCFMT_LEFT gives '0', LVCFMT_RIGHT gives '2' and any other format gives '1'. Heading and
    // character are appended, so they match the columns when each column is added at the end.
    const char alignment = format == LVCFMT_LEFT ? '0' : format == LVCFMT_RIGHT ? '2' : '1';
    m_header->m_alignment.append(QChar(alignment));
    return CReportList::InsertColumn(col, heading, format, width);
}

bool CListCtrlCl::ClearHeaderTexts() {
    m_header->m_headerTexts.clear();
    m_header->viewport()->update();
    return true;
}

void CListCtrlCl::SetRowHeight(int height) {
    m_rowHeight = height;
    // Laying the items out again asks the delegate for new size hints, so the new height takes
    // effect.
    doItemsLayout();
    viewport()->update();
}

bool CListCtrlCl::SetTextColor(const QColor& colour) {
    m_textColour = colour;
    return true;
}

void CListCtrlCl::SetFontSize(int height, int width) {
    m_fontHeight = height;
    m_fontWidth = width;
}

void CListCtrlCl::SetHeaderGradient(int red, int green, int blue, int step) {
    m_header->m_red = red;
    m_header->m_green = green;
    m_header->m_blue = blue;
    m_header->m_gradientStep = step;
}

void CListCtrlCl::SetHeaderHeightScale(float factor) {
    m_header->m_heightScale = factor;
    // Recomputing the geometries reads the header's sizeHint again, so the new factor applies at
    // once.
    updateGeometries();
}

void CListCtrlCl::SetHeaderFontSize(int height, int width) {
    m_header->m_fontHeight = height;
    m_header->m_fontWidth = width;
}

void CListCtrlCl::SetHeaderTextColor(const QColor& colour) {
    m_header->m_textColour = colour;
}

void CListCtrlCl::AppendRow(std::vector<ColourEntry>& list, int row, const QColor& colour) const {
    // Adds one entry per column the header has now; columns added later get no colour from it.
    for (int col = 0; col < m_header->count(); ++col)
        list.push_back({row, col, colour});
}

void CListCtrlCl::SetColumnBkColor(int col, const QColor& colour) {
    // The row is stored as 0 but never checked, because column lookups pass -1.
    m_colBkColours.push_back({0, col, colour});
}

void CListCtrlCl::SetItemBkColor(int col, int row, const QColor& colour) {
    // Replaces every cell entry, including those added by SetRowBkColor, with this single one.
    m_cellBkColours.assign(1, {row, col, colour});
}

void CListCtrlCl::SetRowBkColor(int row, const QColor& colour) {
    AppendRow(m_cellBkColours, row, colour);
}

void CListCtrlCl::SetColumnTextColor(int col, const QColor& colour) {
    m_colTextColours.push_back({0, col, colour});
}

void CListCtrlCl::SetItemTextColor(int col, int row, const QColor& colour) {
    // As with backgrounds, the cell list is left holding only this entry.
    m_cellTextColours.assign(1, {row, col, colour});
}

void CListCtrlCl::SetRowTextColor(int row, const QColor& colour) {
    AppendRow(m_cellTextColours, row, colour);
}

std::optional<QColor> CListCtrlCl::Find(const std::vector<ColourEntry>& list, int row, int col) {
    const auto found = std::find_if(list.begin(), list.end(), [&](const ColourEntry& e) {
        // A negative row matches any row, and the first match wins: SetColumnBkColor(2, red)
        // followed by (2, blue) keeps red.
        return e.col == col && (row < 0 || e.row == row);
    });
    if (found == list.end()) return std::nullopt;
    return found->colour;
}

std::optional<QColor> CListCtrlCl::ColumnBkColour(int col) const {
    return Find(m_colBkColours, -1, col);
}
std::optional<QColor> CListCtrlCl::CellBkColour(int row, int col) const {
    return Find(m_cellBkColours, row, col);
}
std::optional<QColor> CListCtrlCl::ColumnTextColour(int col) const {
    return Find(m_colTextColours, -1, col);
}
std::optional<QColor> CListCtrlCl::CellTextColour(int row, int col) const {
    return Find(m_cellTextColours, row, col);
}

bool CListCtrlCl::OnNotify(int code, LRESULT* result) {
    return RefuseDividerDrag(code, result);
}

void CListCtrlCl::DrawItem(QPainter& painter, int row, bool selected) const {
    painter.save();
    painter.setFont(OwnerDrawnListFont());
    for (int col = 0; col < columnCount(); ++col) {
        const QRect label = GetSubItemRect(row, col);
        // Columns with an empty sub-item rectangle are skipped.
        if (label.isEmpty()) continue;
        QRect fill = label;
        // The first column's fill reaches 2 pixels further left than its label.
        if (col == 0) fill.setLeft(fill.left() - 2);
        if (selected) {
            // A selected row shows only the highlight, whatever background colours are set.
            painter.fillRect(fill, GetSysColor(COLOR_HIGHLIGHT));
        } else {
            painter.fillRect(fill, palette().color(QPalette::Base));
            // Painted in order, so a cell's colour covers its column's, which covers the base.
            if (auto c = ColumnBkColour(col)) painter.fillRect(fill, *c);
            if (auto c = CellBkColour(row, col)) painter.fillRect(fill, *c);
        }
        QColor text = m_textColour;
        if (auto c = ColumnTextColour(col)) text = *c;
        // The text colour is the list default, overridden by the column's, then by the cell's,
        // whether or not the row is selected.
        if (auto c = CellTextColour(row, col)) text = *c;
        painter.setPen(text);
        DrawAligned(painter, label, GetItemText(row, col), AlignmentOf(m_header->m_alignment, col));
    }
    painter.restore();
}

void CListCtrlCl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    // Either the style state or the selection model marks a row as selected.
    const bool selected = (option.state & QStyle::State_Selected) ||
                          (selectionModel() != nullptr && selectionModel()->isSelected(index));
    DrawItem(*painter, index.row(), selected);
}

bool CListCtrlCl::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Tab and Backtab presses are consumed before the base event handling could move the focus
        // with them.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            event->accept();
            return true;
        }
    }
    return CReportList::event(event);
}

void CListCtrlCl::keyPressEvent(QKeyEvent* event) {
    // Page Down, End, Home, the arrows and Delete are accepted and dropped; Page Up is not among
    // them and reaches the base.
    switch (event->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Delete:
        event->accept();
        return;
    default:
        CReportList::keyPressEvent(event);
    }
}

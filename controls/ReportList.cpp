/*
 * Makes a QTreeWidget act as a report-style list: flat top-level rows, whole-row selection, fixed
 * columns, and index-based calls to insert, set, read, delete and locate cells. Each column keeps
 * its alignment in the header item, and a cell copies its column's alignment whenever its text is
 * set. A filter on the header's viewport turns a press on a column divider into an HDN_BEGINTRACKW
 * notification. The press is swallowed when OnNotify handles it and sets a nonzero result;
 * RefuseDividerDrag gives such a result for both begin-track codes.
 */
#include "ReportList.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>

CReportList::CReportList(QWidget* parent) : CWnd<QTreeWidget>(parent) {
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The list starts with no columns; InsertColumn builds each one.
    setColumnCount(0);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    WatchHeader();
}

void CReportList::WatchHeader() {
    // The filter moves to the current viewport, so calling this again leaves no duplicate filter.
    if (m_headerViewport) m_headerViewport->removeEventFilter(this);
    m_headerViewport = header()->viewport();
    m_headerViewport->installEventFilter(this);
}

int CReportList::InsertColumn(int col, const QString& heading, int format, int width) {
    const int count = columnCount();
    // An index out of range appends: with 3 columns, both -1 and 7 insert at 3.
    col = (col < 0 || col > count) ? count : col;
    if (col == count)
        setColumnCount(count + 1);
    else
        model()->insertColumn(col);
    headerItem()->setText(col, heading);
    const Qt::Alignment align = format == LVCFMT_RIGHT    ? Qt::AlignRight
                                : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
    headerItem()->setTextAlignment(col, align | Qt::AlignVCenter);
    // A negative width keeps the default column width.
    if (width >= 0) setColumnWidth(col, width);
    return col;
}

int CReportList::InsertItem(int row, const QString& text) {
    const int count = topLevelItemCount();
    row = (row < 0 || row > count) ? count : row;
    auto* item = new QTreeWidgetItem(QStringList{text});
    // Only column 0 has text at insertion, so only its alignment is copied; SetItemText copies the
    // alignment for the other cells.
    item->setData(0, Qt::TextAlignmentRole, headerItem()->data(0, Qt::TextAlignmentRole));
    insertTopLevelItem(row, item);
    return row;
}

bool CReportList::SetItemText(int row, int col, const QString& text) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (item == nullptr || col < 0 || col >= columnCount()) return false;
    item->setText(col, text);
    item->setData(col, Qt::TextAlignmentRole, headerItem()->data(col, Qt::TextAlignmentRole));
    return true;
}

QString CReportList::GetItemText(int row, int col) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr ? item->text(col) : QString();
}

bool CReportList::DeleteItem(int row) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (item == nullptr) return false;
    // Deleting a QTreeWidgetItem also removes it from the tree.
    delete item;
    return true;
}

bool CReportList::DeleteAllItems() {
    clear();
    return true;
}

QRect CReportList::GetSubItemRect(int row, int col) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    if (item == nullptr || col < 0 || col >= columnCount()) return {};
    // The rectangle is in viewport coordinates; a missing row or column gives an empty rectangle.
    return visualRect(indexFromItem(item, col));
}

bool CReportList::RefuseDividerDrag(int code, LRESULT* result) {
    if (code != HDN_BEGINTRACKA && code != HDN_BEGINTRACKW) return false;
    *result = 1; // the user cannot drag a column divider
    return true;
}

bool CReportList::IsOnDivider(int x) const {
    const QHeaderView* head = header();
    // A press within the style's grip margin of any section's right edge counts as a divider hit;
    // sectionViewportPosition takes horizontal scrolling into account.
    const int margin = head->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, head);
    for (int i = 0; i < head->count(); ++i) {
        const int edge = head->sectionViewportPosition(i) + head->sectionSize(i);
        if (std::abs(x - edge) <= margin) return true;
    }
    return false;
}

bool CReportList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_headerViewport && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        LRESULT refused = 0;
        // OnNotify is asked only for presses on a divider, and the press is blocked only when it
        // both handles the code and refuses.
        if (IsOnDivider(mouse->position().toPoint().x()) && OnNotify(HDN_BEGINTRACKW, &refused) &&
            refused != 0)
            return true;
    }
    return CWnd<QTreeWidget>::eventFilter(watched, event);
}

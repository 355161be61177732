#pragma once

#include "Wnd.h"

#include <QPointer>
#include <QTreeWidget>

// List-control column formats.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

// Header notifications: the user starts dragging a column divider.
constexpr int HDN_BEGINTRACKA = -306;
constexpr int HDN_BEGINTRACKW = -326;

// A report-style list: rows of items with one text per column under a header. The base of the
// owner-drawn lists. A press on a header divider is first offered to OnNotify as
// HDN_BEGINTRACKW; an answer of TRUE keeps the column's width.
class CReportList : public CWnd<QTreeWidget> {
public:
    explicit CReportList(QWidget* parent = nullptr);

    // Inserts a column before col (appends when col is past the last); returns its index.
    int InsertColumn(int col, const QString& heading, int format = LVCFMT_LEFT, int width = -1);
    int GetColumnCount() const { return columnCount(); }
    // Inserts a row before row (appends when row is past the last); returns its index.
    int InsertItem(int row, const QString& text);
    int GetItemCount() const { return topLevelItemCount(); }
    bool SetItemText(int row, int col, const QString& text);
    QString GetItemText(int row, int col) const;
    virtual bool DeleteItem(int row);
    virtual bool DeleteAllItems();

    // A header notification; true when handled, with *result the answer. The list handles none.
    virtual bool OnNotify(int /*code*/, LRESULT* /*result*/) { return false; }

    // The rectangle of a cell in the viewport; empty when the cell is not there.
    QRect GetSubItemRect(int row, int col) const;

protected:
    // For lists whose columns keep their widths: answers the start of a divider drag with TRUE.
    static bool RefuseDividerDrag(int code, LRESULT* result);
    // Watches the header for divider presses; call again after replacing the header.
    void WatchHeader();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsOnDivider(int x) const;

    QPointer<QWidget> m_headerViewport;
};

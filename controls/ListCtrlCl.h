#pragma once

#include "ReportList.h"

#include <QColor>
#include <QHeaderView>
#include <QStringList>
#include <optional>
#include <vector>

// List-control and header style bits.
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr DWORD HDS_HOTTRACK = 0x0004;

// The header of CListCtrlCl: each heading on a vertical gradient (one colour per pixel line,
// darkening by a step), aligned by one character per column ('0' left, '1' centre, '2' right,
// 3 pixels from the edge), in the program's 16-pixel font (bold in Chinese); its height scaled
// by a factor.
class CHeaderCtrlCl : public QHeaderView {
public:
    explicit CHeaderCtrlCl(QWidget* parent = nullptr);

    QStringList m_headerTexts;
    QString m_alignment;
    int m_red = 180;
    int m_green = 179;
    int m_blue = 179;
    int m_gradientStep = 3;
    float m_heightScale = 1.0f;
    int m_fontHeight = 15;
    int m_fontWidth = 0;
    QColor m_textColour{0, 0, 0};

    // The header height for a default height: truncated default x m_heightScale.
    int ScaledHeight(int defaultHeight) const;
    // The colour of the gradient's n-th line from the top.
    QColor GradientColour(int line) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintGradient(QPainter& painter, const QRect& rect) const;
};

// An owner-drawn report list with its own header: a fixed row height, per-column alignment,
// text and background colours per column and per cell (the first entry given for a cell or
// column wins), no column resizing, and the navigation keys swallowed.
class CListCtrlCl : public CReportList {
public:
    explicit CListCtrlCl(QWidget* parent = nullptr);

    int InsertColumn(int col, const QString& heading, int format = LVCFMT_LEFT, int width = -1);
    bool ClearHeaderTexts();
    void SetRowHeight(int height);
    int GetRowHeight() const { return m_rowHeight; }
    bool SetTextColor(const QColor& colour);
    void SetFontSize(int height, int width);
    void SetHeaderGradient(int red, int green, int blue, int step);
    void SetHeaderHeightScale(float factor);
    void SetHeaderFontSize(int height, int width);
    void SetHeaderTextColor(const QColor& colour);
    void SetColumnBkColor(int col, const QColor& colour);
    void SetItemBkColor(int col, int row, const QColor& colour);
    void SetRowBkColor(int row, const QColor& colour);
    void SetColumnTextColor(int col, const QColor& colour);
    void SetItemTextColor(int col, int row, const QColor& colour);
    void SetRowTextColor(int row, const QColor& colour);

    // The colour lookups; empty when nothing is set for the column or cell.
    std::optional<QColor> ColumnBkColour(int col) const;
    std::optional<QColor> CellBkColour(int row, int col) const;
    std::optional<QColor> ColumnTextColour(int col) const;
    std::optional<QColor> CellTextColour(int row, int col) const;

    CHeaderCtrlCl& GetHeader() { return *m_header; }
    bool OnNotify(int code, LRESULT* result) override;

    // Draws one row, every column, as the list shows it.
    void DrawItem(QPainter& painter, int row, bool selected) const;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct ColourEntry {
        int row;
        int col;
        QColor colour;
    };
    static std::optional<QColor> Find(const std::vector<ColourEntry>& list, int row, int col);
    void AppendRow(std::vector<ColourEntry>& list, int row, const QColor& colour) const;

    CHeaderCtrlCl* m_header;
    int m_rowHeight = 0;
    std::vector<ColourEntry> m_colBkColours;
    std::vector<ColourEntry> m_cellBkColours;
    std::vector<ColourEntry> m_colTextColours;
    std::vector<ColourEntry> m_cellTextColours;
    QColor m_textColour{0, 0, 0};
    int m_fontHeight = 12;
    int m_fontWidth = 0;
};

// The program's 16-pixel list font: bold when the language is Chinese.
QFont OwnerDrawnListFont();

#pragma once

#include "ReportList.h"

#include <QColor>
#include <vector>

// Custom-draw stages and answers.
constexpr DWORD CDDS_PREPAINT = 0x00001;
constexpr DWORD CDDS_ITEM = 0x10000;
constexpr DWORD CDDS_SUBITEM = 0x20000;
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr LRESULT CDRF_DODEFAULT = 0x00;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;
constexpr LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x20;

// A report list with text and background colours per cell, kept as records (row, column,
// colours); of several records for a cell the last one given counts. Columns keep their widths.
class CColorListCtrl : public CReportList {
public:
    struct ColorRecord {
        int row = -1;
        int col = -1;
        QColor text;
        QColor back;
    };

    explicit CColorListCtrl(QWidget* parent = nullptr);

    void SetItemColor(int row, int col, const QColor& text, const QColor& back);
    void SetRowColor(int row, const QColor& text, const QColor& back);
    void ClearColors();
    bool DeleteAllItems() override;
    bool DeleteItem(int row) override;
    const std::vector<ColorRecord>& Records() const { return m_records; }

    // One stage of drawing: which stages follow, and for a sub-item the colours to draw with.
    LRESULT OnCustomDraw(DWORD stage, int row, int col, QColor& text, QColor& back) const;

    bool OnNotify(int code, LRESULT* result) override;

private:
    void Repaint();

    std::vector<ColorRecord> m_records;
};

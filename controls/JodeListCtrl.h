#pragma once

#include "ReportList.h"

#include <QColor>

// A report list that ignores the mouse: presses, double clicks and moves never reach the list,
// so the user can neither select nor scroll with it.
class CJodeListCtrl : public CReportList {
public:
    explicit CJodeListCtrl(QWidget* parent = nullptr) : CReportList(parent) {}

    // Colours kept for the list's owner; the list draws with its own.
    QColor m_colour1{0, 0, 0, 255};
    QColor m_colour2{0, 0, 0, 255};
    QColor m_colour3{0, 0, 0, 255};

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

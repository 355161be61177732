#pragma once

#include "Wnd.h"

#include <QColor>
#include <QRadioButton>

// A radio button whose text is drawn in a chosen colour over the parent's background.
class CButtonRadio : public CWnd<QRadioButton> {
public:
    explicit CButtonRadio(QWidget* parent = nullptr);

    void SetTextColor(const QColor& colour);
    QColor GetTextColor() const { return m_crText; }

private:
    QColor m_crText{0, 0, 0};
};

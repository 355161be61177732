#pragma once

#include "Wnd.h"

#include <QColor>
#include <QString>

// A label that draws only its text, so that whatever the parent drew under it shows through. A
// new text makes the parent repaint the label's area first.
class CTransparentStatic : public CWnd<QWidget> {
public:
    explicit CTransparentStatic(QWidget* parent = nullptr);

    void SetTextColor(const QColor& colour);
    QColor GetTextColor() const { return m_crText; }
    // Sets the window text when it differs from the text last set here; an equal text does
    // nothing, so repeated updates do not flicker.
    virtual void SetText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QColor m_crText{0, 0, 0};
    QString m_strLast;
};

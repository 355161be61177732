#pragma once

#include "Wnd.h"

#include <QLineEdit>

// A password edit that takes only backspace, the digits 0-9 and the letters A-Z and a-z of what
// is typed; every other typed character (and a paste or drop) is dropped. Keys that type nothing
// (the arrows, Delete, Enter and Escape for the dialog) take their normal course.
class CPassWordEdit : public CWnd<QLineEdit> {
public:
    explicit CPassWordEdit(QWidget* parent = nullptr);

    // True for a character the edit takes.
    static bool IsPasswordChar(QChar c);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

/*
 * Restricts a line edit to the characters IsPasswordChar accepts. Pastes, drops, the context menu
 * and input-method text are refused, while editing keys, dialog keys and keys that type nothing
 * reach the base handler.
 */
#include "PassWordEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

CPassWordEdit::CPassWordEdit(QWidget* parent) : CWnd<QLineEdit>(parent) {
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

bool CPassWordEdit::IsPasswordChar(QChar c) {
    const char16_t u = c.unicode();
    return u == 8 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

void CPassWordEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        CWnd<QLineEdit>::keyPressEvent(event);
        return;
    default:
        break;
    }
    const QString text = event->text();
    const bool typed = !text.isEmpty();
    // A key is refused when it types anything other than one accepted character, e.g. "é" or "-".
    // An accepted key is still handled by the base class.
    if (typed && !(text.size() == 1 && IsPasswordChar(text[0]))) {
        event->accept();
        return;
    }
    CWnd<QLineEdit>::keyPressEvent(event);
}

void CPassWordEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Composed text (an input method's characters) is never a password character.
    event->accept();
}

#pragma once

#include "Wnd.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QString>

// True for the keys that move between cells: page up and down and the four arrows.
bool IsCellMoveKey(UINT vk);

// An open editor wants every key: shortcut overrides (Enter, Esc, the dialog's Alt shortcuts) are
// taken, and Tab goes to its key handlers instead of moving the focus. Which way an event goes:
enum class EditorKeyRoute { Default, Taken, Press, Release };
EditorKeyRoute RouteEditorKey(QEvent* event);

// The base of the cell editors: a window that routes keys by RouteEditorKey to its own key
// handlers.
template <class Base> class CEditorKeys : public CWnd<Base> {
public:
    using CWnd<Base>::CWnd;

protected:
    bool event(QEvent* event) override {
        switch (RouteEditorKey(event)) {
        case EditorKeyRoute::Default:
            return CWnd<Base>::event(event);
        case EditorKeyRoute::Press:
            this->keyPressEvent(static_cast<QKeyEvent*>(event));
            break;
        case EditorKeyRoute::Release:
            this->keyReleaseEvent(static_cast<QKeyEvent*>(event));
            break;
        case EditorKeyRoute::Taken:
            break;
        }
        return true;
    }
};

// The single-line editor a grid lays over a cell while it is edited. It takes the keyboard focus,
// refuses typing beyond 8 characters (a longer initial text is kept whole) and double-byte
// characters, ends on Enter, Tab, Esc (which restores the initial text), the navigation keys
// when it was not opened by the mouse (or with Ctrl held) and on the loss of focus, then tells
// its parent the cell, its text and the ending key in one WM_NOTIFY (LVN_ENDLABELEDIT) and
// deletes itself. Create it with new; nobody keeps a pointer to it.
class CInPlaceEdit : public CEditorKeys<QLineEdit> {
public:
    static constexpr int kTextLimit = 8;

    CInPlaceEdit(QWidget* parent, const QRect& rect, DWORD style, UINT id, int row, int col,
                 const QString& initText, UINT firstChar);

    // Tells the parent and closes; only the first call acts.
    void EndEdit();

    int Row() const { return m_row; }
    int Column() const { return m_col; }
    UINT LastChar() const { return m_lastChar; }
    bool ExitOnArrows() const { return m_exitOnArrows; }
    QRect Rect() const { return m_rect; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void StartWith(UINT firstChar);
    // Inserts what fits under the limit, without double-byte characters, then grows to the text.
    void InsertTyped(const QString& text);
    void Grow();
    void Finish(UINT key);

    int m_row;
    int m_col;
    QString m_initText;
    UINT m_lastChar = 0;
    bool m_exitOnArrows;
    QRect m_rect;
    bool m_ended = false;
};

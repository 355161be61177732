/*
 * Runs a one-cell line editor from opening until it notifies its parent. The constructor places
 * the editor, sets the initial text and applies the key that opened it. Every later typed, pasted
 * or composed insertion goes through InsertTyped, which applies the length limit, drops
 * double-byte characters and widens the box. Ending keys go through Finish, and EndEdit then runs
 * once, reached from Finish or from the focus loss, and sends the notification before the widget
 * deletes itself.
 */
#include "InPlaceEdit.h"

#include "ChEnEdit.h"
#include "GridNotify.h"
#include "VirtualKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

bool IsCellMoveKey(UINT vk) {
    return IsNavigationKey(vk) && vk != VK_END && vk != VK_HOME;
}

namespace {

// Right is tested before centre, so a style carrying both bits aligns right.
Qt::Alignment AlignmentOfStyle(DWORD style) {
    if (style & ES_RIGHT) return Qt::AlignRight | Qt::AlignVCenter;
    if (style & ES_CENTER) return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QString WithoutDoubleByte(const QString& text) {
    QString kept;
    for (int i = 0; i < text.size(); ++i) {
        // Steps by code point: a high surrogate with a unit after it counts as a pair, and i skips
        // the low half. For "a" plus a pair, i visits 0 and 1, then stops at 3.
        const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, n);
        if (!IsDoubleByteChar(character)) kept += character;
        i += n - 1;
    }
    return kept;
}

} // namespace

CInPlaceEdit::CInPlaceEdit(QWidget* parent, const QRect& rect, DWORD style, UINT id, int row,
                           int col, const QString& initText, UINT firstChar)
    : CEditorKeys<QLineEdit>(parent), m_row(row), m_col(col), m_initText(initText),
      m_exitOnArrows(firstChar != VK_LBUTTON), m_rect(rect) {
    SetDlgCtrlID(static_cast<int>(id));
    SetWindowStyle(this, style | WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL);
    setAlignment(AlignmentOfStyle(style));
    setGeometry(rect);
    if (parent != nullptr) setFont(parent->font());
    setText(initText);
    show();
    setFocus(Qt::OtherFocusReason);
    // Runs after setText, so the opening key acts on the initial text.
    StartWith(firstChar);
}

void CInPlaceEdit::StartWith(UINT firstChar) {
    if (firstChar == VK_LBUTTON || firstChar == VK_RETURN) {
        setCursorPosition(int(text().size()));
    } else if (firstChar == VK_BACK) {
        setCursorPosition(int(text().size()));
        backspace();
    } else if (firstChar == VK_TAB || firstChar == VK_SPACE || IsNavigationKey(firstChar)) {
        selectAll();
    } else {
        // Any other key replaces the whole initial text: on "12", typing x leaves "x".
        selectAll();
        InsertTyped(QString(QChar(char16_t(firstChar))));
    }
}

void CInPlaceEdit::InsertTyped(const QString& typed) {
    const QString text = WithoutDoubleByte(typed);
    // Selected text is about to be replaced, so it does not count against the limit. With "abcdef"
    // and "cd" selected, room is 8 - 4 = 4. A longer initial text gives room at or below zero, so
    // nothing is inserted.
    const int room = kTextLimit - int(this->text().size() - selectedText().size());
    if (text.isEmpty() || room <= 0) return;
    insert(text.left(room));
    Grow();
}

void CInPlaceEdit::Grow() {
    // Measured with two spaces added. The box only widens rightward, up to the parent's width, and
    // never shrinks: left 100, needed 200, parent 250 gives width 150.
    const int width = fontMetrics().horizontalAdvance(text() + QStringLiteral("  "));
    if (width <= m_rect.width()) return;
    int right = m_rect.left() + width;
    if (parentWidget() != nullptr) right = std::min(right, parentWidget()->rect().width());
    m_rect.setWidth(right - m_rect.left());
    setGeometry(m_rect);
    update();
}

EditorKeyRoute RouteEditorKey(QEvent* event) {
    // Accepting the override makes the key arrive as an ordinary press instead of firing a
    // shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return EditorKeyRoute::Taken;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return EditorKeyRoute::Default;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab) return EditorKeyRoute::Default;
    // Only Tab and Backtab go straight to the key handlers, so the base event handling cannot move
    // the focus with them.
    return event->type() == QEvent::KeyPress ? EditorKeyRoute::Press : EditorKeyRoute::Release;
}

void CInPlaceEdit::Finish(UINT key) {
    // The key is stored before the focus moves, because moving the focus can end the edit through
    // focusOutEvent.
    m_lastChar = key;
    if (QWidget* parent = parentWidget()) parent->setFocus(Qt::OtherFocusReason);
    // A parent that cannot take the focus leaves it here: the edit ends all the same.
    EndEdit();
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event) {
    event->accept();
    const UINT vk = VirtualKeyFromQt(event->key());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event->modifiers() & Qt::AltModifier) return; // Alt shortcuts do nothing while editing
    if (IsCellMoveKey(vk)) {
        // Even when the arrows edit, Ctrl turns them into an ending key.
        if (m_exitOnArrows || ctrl) return Finish(vk);
        return CEditorKeys<QLineEdit>::keyPressEvent(event);
    }
    if (vk == VK_TAB || vk == VK_RETURN) return Finish(vk);
    if (vk == VK_ESCAPE) {
        // Restoring the initial text first makes the notification report it unchanged.
        setText(m_initText);
        return Finish(vk);
    }
    // Paste and printable text go through InsertTyped, so the limit and the filter apply; Home,
    // End, Delete, Backspace and other Ctrl keys reach QLineEdit.
    if (event->matches(QKeySequence::Paste)) return InsertTyped(QApplication::clipboard()->text());
    const QString typed = event->text();
    if (!ctrl && !typed.isEmpty() && typed.at(0).isPrint()) return InsertTyped(typed);
    CEditorKeys<QLineEdit>::keyPressEvent(event);
}

void CInPlaceEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text is inserted, under the same limit; the composition itself is not shown.
    InsertTyped(event->commitString());
    event->accept();
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event) {
    CEditorKeys<QLineEdit>::focusOutEvent(event);
    EndEdit();
}

void CInPlaceEdit::contextMenuEvent(QContextMenuEvent* event) {
    // No menu is shown, so its Paste cannot get around InsertTyped.
    event->accept();
}

void CInPlaceEdit::EndEdit() {
    // Finish and the focus loss can both reach here; only the first call acts.
    if (m_ended) return;
    m_ended = true;
    SendEndEditNotify(this, parentWidget(), m_row, m_col, text(), m_lastChar);
    hide();
    // deleteLater lets the current event handler return before the object goes.
    deleteLater();
}

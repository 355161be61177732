/*
 * Runs a cell editor built on a combo box. The constructor sizes the box for its items and selects
 * the item that starts with the initial text. For editable kinds it also installs a CComboEdit
 * field and applies the opening key. Both the field and the box swallow Tab, Enter and Esc on
 * press and act on them at release through OnKeyUp, while Ctrl with an arrow or page key ends the
 * edit through OnKeyDown. Finish records the key and refocuses the parent; EndEdit notifies the
 * owner once, hides and deletes later.
 */
#include "InPlaceList.h"

#include "GridNotify.h"
#include "InPlaceEdit.h"
#include "VirtualKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>

namespace {

bool IsEndingKey(UINT vk) {
    return vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE;
}

} // namespace

// --- CComboEdit ------------------------------------------------------------------------------

CComboEdit::CComboEdit(CInPlaceList* owner) : CEditorKeys<QLineEdit>(owner), m_owner(owner) {
    SetDlgCtrlID(kControlId);
}

void CComboEdit::keyPressEvent(QKeyEvent* event) {
    const UINT vk = VirtualKeyFromQt(event->key());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    event->accept();
    if (event->modifiers() & Qt::AltModifier) return;
    // Ctrl with a cell-move key ends the whole editor instead of moving the cursor.
    if (IsCellMoveKey(vk) && ctrl && GetDlgCtrlID() == kControlId) {
        m_owner->OnKeyDown(vk, ctrl);
        return;
    }
    if (IsEndingKey(vk)) return; // acted on at release
    CEditorKeys<QLineEdit>::keyPressEvent(event);
}

void CComboEdit::keyReleaseEvent(QKeyEvent* event) {
    const UINT vk = VirtualKeyFromQt(event->key());
    // Tab, Enter and Esc act here at release, after their press was swallowed, so the field itself
    // never acts on them.
    if (IsEndingKey(vk)) {
        event->accept();
        m_owner->OnKeyUp(vk);
        return;
    }
    CEditorKeys<QLineEdit>::keyReleaseEvent(event);
}

void CComboEdit::focusOutEvent(QFocusEvent* event) {
    CEditorKeys<QLineEdit>::focusOutEvent(event);
    // Dropping the list, or moving the focus to the box or its list, keeps the edit open; any
    // other loss of focus ends it.
    if (event->reason() == Qt::PopupFocusReason) return;
    if (m_owner->Owns(QApplication::focusWidget())) return;
    m_owner->EndEdit();
}

// --- CInPlaceList ----------------------------------------------------------------------------

CInPlaceList::CInPlaceList(QWidget* parent, const QRect& rect, DWORD style, UINT id, int row,
                           int col, const QStringList& items, const QString& initText,
                           UINT firstChar)
    : CEditorKeys<QComboBox>(parent), m_row(row), m_col(col), m_initText(initText),
      m_dropDownList((style & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST), m_rect(rect),
      m_owner(parent) {
    SetDlgCtrlID(static_cast<int>(id));
    SetWindowStyle(this, style | WS_CHILD | WS_VISIBLE | WS_BORDER);
    const int cellHeight = rect.height();
    const int scrollExtent = QWidget::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The stored height covers the cell, four lines and a scroll bar: a 20-pixel cell with a
    // 16-pixel extent gives 20 + 80 + 16 = 116. The widget itself gets only the cell's height
    // further down.
    m_rect.setHeight(cellHeight + kListLines * cellHeight + scrollExtent);

    // Only a style with both low bits set is a drop-down list; CBS_SIMPLE and CBS_DROPDOWN get an
    // editable field.
    if (!m_dropDownList) {
        setEditable(true);
        m_edit = new CComboEdit(this);
        setLineEdit(m_edit);
        setInsertPolicy(QComboBox::NoInsert);
        // NoInsert keeps entered text out of the item list, and without a completer the field is
        // not completed from the items.
        setCompleter(nullptr);
    }
    addItems(items);

    if (parent != nullptr) setFont(parent->font());
    int widest = 0;
    for (const QString& item : items)
        widest = std::max(widest, fontMetrics().horizontalAdvance(item));
    // The dropped width is the widest text plus a scroll bar and a space on each side: 80 + 16 + 2
    // x 4 = 104 pixels. A narrower box is widened to it.
    m_droppedWidth = widest + scrollExtent + 2 * fontMetrics().horizontalAdvance(QChar(' '));
    if (m_rect.width() < m_droppedWidth) m_rect.setWidth(m_droppedWidth);
    setGeometry(m_rect.left(), m_rect.top(), m_rect.width(), cellHeight);
    setMaxVisibleItems(kListLines);
    view()->setMinimumWidth(m_droppedWidth);

    // The first item starting with the initial text is selected. With no match the index is -1,
    // and an editable box then shows the initial text itself.
    const int found = findText(initText, Qt::MatchStartsWith);
    setCurrentIndex(found);
    if (found < 0 && m_edit != nullptr) setEditText(initText);

    show();
    setFocus(Qt::OtherFocusReason);
    // A drop-down list has no field, so the opening key is not applied to it.
    if (m_edit != nullptr) StartWith(firstChar);
}

void CInPlaceList::StartWith(UINT firstChar) {
    if (firstChar == VK_LBUTTON || firstChar == VK_RETURN) {
        m_edit->setCursorPosition(int(m_edit->text().size()));
    } else if (firstChar == VK_BACK) {
        m_edit->setCursorPosition(int(m_edit->text().size()));
        m_edit->backspace();
    } else if (IsNavigationKey(firstChar)) {
        m_edit->selectAll();
    } else {
        m_edit->selectAll();
        m_edit->insert(QString(QChar(char16_t(firstChar))));
    }
}

bool CInPlaceList::Owns(const QWidget* widget) const {
    // Walks up from the widget through its parents; reaching the box or its list view counts as
    // owned.
    for (; widget != nullptr; widget = widget->parentWidget())
        if (widget == this || widget == view()) return true;
    return false;
}

void CInPlaceList::OnKeyDown(UINT vk, bool ctrl) {
    if (IsCellMoveKey(vk) && (ctrl || m_exitOnArrows)) Finish(vk);
}

void CInPlaceList::OnKeyUp(UINT vk) {
    if (vk == VK_ESCAPE) {
        if (m_edit != nullptr)
            setEditText(m_initText);
        else
            setCurrentIndex(findText(m_initText, Qt::MatchStartsWith));
    }
    if (IsEndingKey(vk)) Finish(vk);
}

void CInPlaceList::keyPressEvent(QKeyEvent* event) {
    const UINT vk = VirtualKeyFromQt(event->key());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    event->accept();
    if (event->modifiers() & Qt::AltModifier) return;
    if (IsCellMoveKey(vk) && ctrl) return OnKeyDown(vk, ctrl);
    if (IsEndingKey(vk)) return; // acted on at release
    CEditorKeys<QComboBox>::keyPressEvent(event);
}

void CInPlaceList::keyReleaseEvent(QKeyEvent* event) {
    const UINT vk = VirtualKeyFromQt(event->key());
    if (IsEndingKey(vk)) {
        event->accept();
        return OnKeyUp(vk);
    }
    CEditorKeys<QComboBox>::keyReleaseEvent(event);
}

void CInPlaceList::focusOutEvent(QFocusEvent* event) {
    CEditorKeys<QComboBox>::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || Owns(QApplication::focusWidget())) return;
    // An editable box ends through its field's focusOutEvent instead, since its focus sits in the
    // field.
    if (m_dropDownList) EndEdit();
}

void CInPlaceList::Finish(UINT key) {
    m_lastChar = key;
    // The key is recorded first, so the notification carries it even when moving the focus ends
    // the edit through focusOutEvent.
    if (QWidget* parent = parentWidget()) parent->setFocus(Qt::OtherFocusReason);
    EndEdit();
}

QString CInPlaceList::CurrentText() const {
    return m_edit != nullptr ? m_edit->text() : currentText();
}

void CInPlaceList::EndEdit() {
    if (m_ended) return;
    m_ended = true;
    // m_owner is a QPointer, so once the parent is gone the editor closes without notifying.
    if (m_owner) SendEndEditNotify(this, m_owner, m_row, m_col, CurrentText(), m_lastChar);
    hide();
    deleteLater();
}

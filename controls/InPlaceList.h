#pragma once

#include "InPlaceEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QStringList>

class CInPlaceList;

// Combo-box styles: the low two bits give the kind.
constexpr DWORD CBS_SIMPLE = 0x1;
constexpr DWORD CBS_DROPDOWN = 0x2;
constexpr DWORD CBS_DROPDOWNLIST = 0x3;

// The edit field of a CInPlaceList (control id 1001): it hands Tab, Enter and Esc (on release)
// and the navigation keys with Ctrl to its combo box, swallows Alt shortcuts, and ends the edit
// when the focus leaves the combo box.
class CComboEdit : public CEditorKeys<QLineEdit> {
public:
    static constexpr int kControlId = 1001;
    explicit CComboEdit(CInPlaceList* owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CInPlaceList* m_owner;
};

// The drop-down editor a combo grid lays over a cell of a column with a list: a combo box of the
// list's texts, four lines high when dropped, at least as wide as its widest text. It ends on
// Tab, Enter, Esc (which restores the initial text), a navigation key with Ctrl held, or the loss
// of focus; tells its parent the cell, its text and the ending key in one WM_NOTIFY
// (LVN_ENDLABELEDIT) and deletes itself. There is no length limit. Create it with new.
class CInPlaceList : public CEditorKeys<QComboBox> {
public:
    static constexpr int kListLines = 4;

    CInPlaceList(QWidget* parent, const QRect& rect, DWORD style, UINT id, int row, int col,
                 const QStringList& items, const QString& initText, UINT firstChar);

    void EndEdit();

    int Row() const { return m_row; }
    int Column() const { return m_col; }
    UINT LastChar() const { return m_lastChar; }
    // The rectangle including the dropped list (the cell's height plus four lines and a scroll
    // bar), as the combo box was created with.
    QRect Rect() const { return m_rect; }
    int DroppedWidth() const { return m_droppedWidth; }
    CComboEdit* ComboEdit() const { return m_edit; }
    bool IsDropDownList() const { return m_dropDownList; }

    // The key handling the edit field hands on.
    void OnKeyDown(UINT vk, bool ctrl);
    void OnKeyUp(UINT vk);
    // True when the widget belongs to this editor (the combo box, its field or its list).
    bool Owns(const QWidget* widget) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void StartWith(UINT firstChar);
    void Finish(UINT key);
    QString CurrentText() const;

    int m_row;
    int m_col;
    QString m_initText;
    UINT m_lastChar = 0;
    bool m_exitOnArrows = false;
    bool m_dropDownList;
    QRect m_rect;
    int m_droppedWidth = 0;
    CComboEdit* m_edit = nullptr;
    QPointer<QWidget> m_owner;
    bool m_ended = false;
};

#pragma once

#include "SkinCommon.h"
#include "Wnd.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QListWidget>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

// The drop-down of the combo-look buttons: CDropWnd, a borderless popup window that its owner
// places in screen coordinates and that closes on Escape, on a press outside it and when its list
// loses the keyboard focus, filled by CDropListBox, an owner-drawn list of texts on a dark
// ground that highlights the item under the pointer. A chosen item hides the popup and is sent to
// the owner as 0x722 (index, 0). CDropBtn is a flat drawn drop-down button that makes its own
// popup.

// One list entry's look.
struct DropListItem {
    bool heading = false; // the first item of a group, drawn bold with a rule
    QColor textColor{255, 255, 255};
    QColor selectedTextColor{255, 255, 255};
};

class CDropListBox : public CWnd<QListWidget> {
public:
    static constexpr int kListId = 1825;

    explicit CDropListBox(QWidget* parent = nullptr);
    ~CDropListBox() override;

    // Only the first font counts: it becomes the item font, its bold copy the heading font, and
    // the item height becomes height (the font's requested height), or more where the glyphs of
    // a text need it.
    void SetListFont(const QFont* font, int height, bool redraw = true);
    int AddString(const QString& text);
    // Group count + 1 starts a new group headed by this item; a group beyond that is refused (-1).
    int AddItem(const QString& text, int group, QColor textColor, QColor selectedTextColor);
    void ResetContent();
    // Deleting a heading deletes the items of its group too; -1 for an index past the end.
    int DeleteItem(int index);
    // Inserts a plain item at index (the end for -1).
    int InsertItemText(int index, const QString& text);
    void SetFrameColor(QColor color);
    void SetSelectedColor(QColor color);
    void SetCommittedSel(int index) { m_committedSel = index; }
    int GetCommittedSel() const { return m_committedSel; }
    const DropListItem* GetCurrentItem() const { return m_currentItem; }
    int GetCount() const { return count(); }
    int GetCurSel() const { return currentRow(); }
    // The program's selection: it is also the committed one, which a list closed without a
    // choice goes back to.
    void SetCurSel(int index) {
        m_committedSel = index;
        setCurrentRow(index);
    }
    int ItemHeight();
    // A popup height limit set for rows of the font's height, grown with the rows, so that a list
    // whose rows grew for their glyphs shows as many rows before it scrolls.
    int ScaleHeightLimit(int limit);
    int GroupCount() const { return m_groupCount; }
    const DropListItem& Record(int index) const { return *m_items.at(static_cast<size_t>(index)); }

    // Draws item index into rect (the owner-draw step).
    void DrawItem(QPainter& painter, const QRect& rect, int index, bool highlighted);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class Delegate;
    int Append(const QString& text, std::unique_ptr<DropListItem> item);
    void Redraw();
    // Fits the row height to the texts added since it was last fitted; true when it grew.
    bool FitRows();
    // LBN_SELCHANGE: the popup decides; cursor is where the pointer is, in screen coordinates.
    void SelectionChanged(QPoint cursor);

    int m_groupCount = 0;
    int m_committedSel = 0;
    std::vector<std::unique_ptr<DropListItem>> m_items;
    std::optional<QFont> m_itemFont;
    QFont m_headingFont;
    QColor m_frameColor{27, 34, 50};
    QColor m_backColor{27, 34, 50};
    QColor m_selectedColor{13, 133, 138};
    const DropListItem* m_currentItem = nullptr;
    int m_fontHeight = 16; // the row height the font asks for
    int m_itemHeight = 16; // the row height, raised to fit the texts' glyphs
    // Texts the row height is not fitted to yet: measuring a text loads the fonts of its glyphs,
    // so the rows are fitted when they are first laid out or measured, not as they are added.
    std::vector<QString> m_unfitted;
};

class CDropWnd : public CWnd<QWidget> {
public:
    CDropWnd();

    // Becomes the owner's popup, with its list; false when it cannot.
    bool Create(QWidget* owner, int unused = 0);
    CDropListBox* List() const { return m_list; }
    QWidget* Owner() const { return m_owner; }
    bool IsShown() const { return m_visible; }

    // The list's selection changed by the user; cursor in screen coordinates.
    void OnListSelChange(QPoint cursor);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QWidget> m_owner;
    CDropListBox* m_list = nullptr; // child
    bool m_visible = false;
    int m_chosenRow = -1; // the row being chosen while the popup closes for it
};

class CDropBtn : public CWnd<QAbstractButton> {
public:
    static constexpr int kPopupHeight = 100;

    explicit CDropBtn(QWidget* parent = nullptr);

    // Colours invalid and a null font take the defaults.
    bool Create(int notifyId, QColor normal = {}, QColor hover = {}, QColor arrow = {},
                QColor text = {}, const QFont* font = nullptr);
    CDropWnd* Popup() const { return m_popup; }
    CDropListBox* List() const { return m_popup ? m_popup->List() : nullptr; }
    void ShowList();
    bool IsHover() const { return m_hover; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void OnMouseLeave() override;

private:
    int m_notifyId = 0;
    QColor m_normal{255, 217, 205};
    QColor m_hoverColor{233, 229, 255};
    QColor m_arrow{0, 255, 0};
    QColor m_text{0, 0, 0};
    QFont m_font;
    bool m_hover = false;
    CDropWnd* m_popup = nullptr; // child window
};

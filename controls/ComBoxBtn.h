#pragma once

#include "DropWnd.h"
#include "SkinCommon.h"
#include "Wnd.h"

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QImage>

// A skinned button that works as a drop-down combo box: its face is a bitmap with the current
// choice as caption; a click drops a list of texts (CDropWnd) under the button, or above it near
// the bottom of the screen's available area; a choice from the list, or a full notch of the wheel
// over the button, becomes the caption and reaches the parent as 0x722 (notification id, index).
class CComBoxBtn : public CWnd<QAbstractButton> {
public:
    static constexpr int kPopupHeightLimit = 130;
    static constexpr int kFontHeight = 14;

    explicit CComBoxBtn(QWidget* parent = nullptr);

    void PreSubclassWindow();

    // Normal and hover faces; the button takes the normal face's size.
    void SetBitmaps(UINT normal, UINT hover);
    // Makes the popup and its list (once); false when it cannot.
    bool CreateList(QWidget* owner, int notifyId);
    int AddString(const QString& text);
    void ResetContent();
    // Selects the index (clamped to the items) and shows its text; tells nobody.
    void SetCurSel(int index);
    int GetCurSel() const;
    int GetCount() const { return m_itemCount; }
    void EnableMoveNotify(bool on) { m_moveNotice.Enable(on); }
    void SetHighlight(bool on);
    void SetDisabledBitmap(UINT id);
    void SetHighlightColor(UINT id, QColor color);
    void SetTextColors(QColor normal, QColor hover);
    // The button draws with these from now on and owns no font any more.
    void SetFonts(const QFont& normal, const QFont& hover);
    void InsertString(int index, const QString& text);

    CDropWnd* Popup() const { return m_popup; }
    CDropListBox* List() const { return m_popup ? m_popup->List() : nullptr; }
    bool IsHover() const { return m_hover; }
    // Where the popup was last placed, in screen coordinates.
    QRect PopupRect() const { return m_popupRect; }
    void ShowList();

    // 0x722 from the popup: the choice.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void OnMouseLeave() override;

private:
    LRESULT OnSelect(int index);
    void RefreshFace();

    int m_kind = kKindSkin;
    int m_align = 1;
    bool m_subclassed = false;
    UINT m_normalFace = 0, m_hoverFace = 0, m_spareFace = 0, m_disabledFace = 0;
    QColor m_normalText{255, 255, 255}, m_hoverText{255, 255, 255};
    QColor m_highlightText{255, 0, 0}, m_disabledText{155, 155, 155};
    QFont m_normalFont, m_hoverFont;
    bool m_highlight = false;
    bool m_hover = false;
    bool m_multiLine = false;
    int m_multiLineTop = 4;
    CDropWnd* m_popup = nullptr; // child window, deleted with the button
    int m_popupWidth = 0;
    QPointer<QWidget> m_listOwner;
    int m_notifyId = 0;
    QRect m_popupRect;
    int m_wheel = 0;
    int m_itemCount = 0;
    CMoveNotice m_moveNotice;
    QImage m_face;
};

// A combo box whose left click goes to its parent as WM_COMMAND 2729 instead of dropping down.
class CAdv_ComBox : public CWnd<QComboBox> {
public:
    static constexpr int kClickCommand = 2729;
    using CWnd<QComboBox>::CWnd;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

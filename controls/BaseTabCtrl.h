#pragma once

#include "Wnd.h"

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

class QPainter;

// What an owner-drawn tab control hands to its drawing operations.
struct TabDrawItem {
    QPainter* pDC = nullptr;
    QRect rcItem;
    int itemID = -1;        // tab index; -1 for the main border
    bool bSelected = false; // drawn as the selected tab
};

// A tab control whose look a subclass can take over in three degrees (the draw style):
// 0 the control draws itself in the plain system look; 1 the plain frame, and DrawItem per tab;
// 2 the subclass paints everything (main border, then every tab with its border).
class CBaseTabCtrl : public CWnd<QWidget> {
public:
    explicit CBaseTabCtrl(int nDrawStyle = 0, QWidget* parent = nullptr);

    // An invalid colour stands for the system button face.
    void SetBackgroundColor(const QColor& colour);
    QColor GetBackgroundColor() const { return m_crBack; }
    // 0..2; any other style is refused (false) and changes nothing.
    bool SetDrawStyle(int nStyle);
    int GetDrawStyle() const { return m_nDrawStyle; }

    // The tabs.
    int InsertItem(int nItem, const QString& text, int nImage = -1);
    bool DeleteItem(int nItem);
    void DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    QString GetItemText(int nItem) const;
    int GetCurSel() const { return m_nCurSel; }
    int SetCurSel(int nItem); // the previous selection; -1 for a bad index
    void SetImageList(std::vector<QPixmap> images);
    const std::vector<QPixmap>& GetImageList() const { return m_images; }
    QRect GetItemRect(int nItem) const;     // empty for a bad index
    int HitTest(const QPoint& point) const; // -1 over no tab
    // The display area below the tabs within a window rectangle (bLarger false), or the window
    // rectangle around a display area (bLarger true).
    QRect AdjustRect(bool bLarger, const QRect& rect) const;
    bool IsHot() const { return m_bHot; }

protected:
    virtual void DrawItem(const TabDrawItem& item);
    virtual void DrawMainBorder(const TabDrawItem& item);
    virtual void DrawItemBorder(const TabDrawItem& item);
    virtual QColor GetTabColor(bool bSelected = false);
    virtual QColor GetTabTextColor(bool bSelected = false);

    // The font the tab texts are drawn in, which sizes the tabs.
    virtual QFont ItemFont() const { return font(); }
    // The background colour, or the system button face when none is set.
    QColor BackgroundOrFace() const;
    int ItemImage(int nItem) const;

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Item {
        QString text;
        int image = -1;
    };
    int TabRowHeight() const;
    void EraseBackground(QPainter& painter);
    void PaintSystemLook(QPainter& painter, bool bOwnerDrawTabs);
    void PaintOwnLook(QPainter& painter);
    void DrawTab(QPainter& painter, int nItem, bool bSelected);

    QColor m_crBack;
    int m_nDrawStyle = 0;
    bool m_bHot = false;
    int m_nCurSel = -1;
    std::vector<Item> m_items;
    std::vector<QPixmap> m_images;
};

/*
 * Builds menu items as widget actions whose widget paints a bar through DrawItem. The bar is
 * highlighted when the menu's active action is its own. The item widgets let mouse events through,
 * so hovering and clicks stay with the menu. The menu repaints its child widgets on each hover so
 * the highlight follows.
 */
#include "ColorMenu.h"

#include "SysColors.h"

#include <QPainter>
#include <QWidgetAction>

namespace {

constexpr int kItemWidth = 150;
constexpr int kMenuBarHeight = 20; // the system menu-bar height at 96 dpi

// The bar of one owner-drawn item; the menu handles its clicks.
class ColorMenuItem : public QWidget {
public:
    ColorMenuItem(QMenu* menu, QAction* action) : QWidget(menu), m_menu(menu), m_action(action) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(CColorMenu::MeasureItem());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        CColorMenu::DrawItem(painter, rect(), m_menu->activeAction() == m_action);
    }

private:
    QMenu* m_menu;
    QAction* m_action;
};

} // namespace

CColorMenu::CColorMenu(QWidget* parent) : QMenu(parent) {
    // The bars follow the highlighted item.
    connect(this, &QMenu::hovered, this, [this] {
        for (QWidget* item : findChildren<QWidget*>())
            item->update();
    });
}

QAction* CColorMenu::AppendOwnerDrawItem(UINT nID) {
    auto* action = new QWidgetAction(this);
    // nID travels as the action's data, for the receiver of the triggered action to read.
    action->setData(nID);
    action->setDefaultWidget(new ColorMenuItem(this, action));
    addAction(action);
    return action;
}

void CColorMenu::DrawItem(QPainter& painter, const QRect& rcItem, bool bSelected) {
    const QColor fill = bSelected ? QColor(182, 189, 210) : GetSysColor(COLOR_MENU);
    const QColor frame = bSelected ? QColor(10, 36, 106) : GetSysColor(COLOR_MENU);
    painter.fillRect(rcItem, fill);
    painter.setPen(QPen(frame, 1));
    painter.setBrush(Qt::NoBrush);
    // Shrinking by one pixel keeps the one-pixel frame inside the item rectangle.
    painter.drawRect(rcItem.adjusted(0, 0, -1, -1));
}

QSize CColorMenu::MeasureItem() {
    return QSize(kItemWidth, kMenuBarHeight);
}

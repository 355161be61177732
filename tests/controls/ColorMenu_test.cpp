/*
 * Tests an owner-drawn menu whose items are fixed-size bars, measured and painted by the static
 * MeasureItem and DrawItem. DrawnItem paints one item onto a white image of the measured size so
 * its pixels can be read directly. The second test appends items as widget actions and checks
 * their ids, the size of their widgets, and the selected look once an item is active.
 */
#include "ColorMenu.h"
#include "ControlGrab.h"
#include "SysColors.h"
#include "WidgetApplication.h"

#include <QPainter>
#include <QWidgetAction>

namespace {

QImage DrawnItem(bool bSelected) {
    // RGB32 has no alpha, so each read pixel is exactly the painted colour over white.
    QImage image(CColorMenu::MeasureItem(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CColorMenu::DrawItem(painter, image.rect(), bSelected);
    return image;
}

TEST(ColorMenu, ItemsAreBarsAndTheSelectedOneIsFramed) {
    EXPECT_EQ(CColorMenu::MeasureItem(), QSize(150, 20));
    const QImage selected = DrawnItem(true);
    // Opposite corners carry the frame colour, and the centre shows the selected fill.
    EXPECT_EQ(PixelAt(selected, 0, 0), QColor(10, 36, 106));
    EXPECT_EQ(PixelAt(selected, 149, 19), QColor(10, 36, 106));
    EXPECT_EQ(PixelAt(selected, 75, 10), QColor(182, 189, 210));
    const QImage plain = DrawnItem(false);
    const QColor menu = GetSysColor(COLOR_MENU);
    // An unselected item is the system menu colour in all 3000 pixels, with no frame.
    EXPECT_EQ(CountColour(plain, plain.rect(), menu), 150 * 20);
}

// The menu owns its items: they go with it (the address sanitizer checks for leaks).
TEST(ColorMenu, OwnerDrawnItemsBelongToTheMenuAndCarryTheirIds) {
    auto menu = std::make_unique<CColorMenu>();
    for (UINT id = 3000; id < 3004; ++id)
        menu->AppendOwnerDrawItem(id);
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[2]->data().toUInt(), 3002u);
    auto* action = static_cast<QWidgetAction*>(menu->actions()[0]);
    ASSERT_NE(action->defaultWidget(), nullptr);
    EXPECT_EQ(action->defaultWidget()->size(), QSize(150, 20));
    // Making the action active draws its widget as selected, so the grab shows the selected fill.
    menu->setActiveAction(action);
    const QImage image = GrabControl(*action->defaultWidget(), "colormenu_item");
    EXPECT_EQ(PixelAt(image, 75, 10), QColor(182, 189, 210));
    menu.reset();
}

} // namespace

// The routing windows the main view hosts: the output strip and the mixer, at their dialogs'
// sizes, placed by their owner, painted on the panel ground or the strip's background.

#include "Artwork.h"
#include "MixInPutCom.h"
#include "OutRoute_Dlg.h"
#include "WidgetApplication.h"

#include <gtest/gtest.h>

TEST(RoutingPanelsTest, OutputStripTakesItsPlaceAndBackground) {
    InstallArtwork();
    QWidget view;
    view.resize(1280, 200);
    auto* strip = new COutRoute_Dlg(&view);
    strip->Create();
    // 98 x 173 dialog units of a 7-point dialog.
    EXPECT_EQ(strip->size(), QSize(123, 260));
    strip->SetBackgroundBitmap(1151);
    strip->SetSelectButtonBitmaps(818 + 3 * 11, 817 + 3 * 11, 819 + 3 * 11);
    strip->MoveWindow(QRect(8 + 106 * 11, 74, 99, 47));
    strip->SetOutputIndex(11);
    strip->SetLinkMask(1 << 11);
    EXPECT_EQ(strip->geometry(), QRect(1174, 74, 99, 47));
    EXPECT_EQ(strip->BackgroundId(), 1151u);
    EXPECT_EQ(strip->LinkMask(), 1 << 11);
    const QImage image = strip->grab().toImage();
    const QImage face = LoadFaceOrPlaceholder(1151, u"bitmap");
    // Right of the buttons the ground shows.
    EXPECT_EQ(image.pixelColor(97, 10), face.pixelColor(97, 10));
    EXPECT_EQ(strip->parentWidget(), &view);
    EXPECT_FALSE(strip->isWindow());
}

TEST(RoutingPanelsTest, MixerIsAPanelOfItsDialog) {
    QWidget page;
    auto* mixer = new CMixInPutCom(&page);
    mixer->Create();
    EXPECT_EQ(mixer->size(), QSize(1244, 846));
    EXPECT_FALSE(mixer->isWindow());
    mixer->InitPanel();
    EXPECT_TRUE(mixer->UpdateFromData());
    mixer->MoveWindow(QRect(0, 0, 400, 300));
    const QImage image = mixer->grab().toImage();
    const QImage ground = LoadFaceOrPlaceholder(994, u"bitmap");
    EXPECT_EQ(image.pixelColor(3, 3), ground.pixelColor(3, 3));
    // Enter and Escape leave it as it is.
    mixer->show();
    static_cast<QDialog*>(mixer)->reject();
    static_cast<QDialog*>(mixer)->accept();
    EXPECT_FALSE(mixer->isHidden());
}

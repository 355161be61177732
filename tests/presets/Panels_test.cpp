// The presets objects the main view holds: the locked-data picture is a panel of its dialog's
// size inside its owner; the preset-file object is a plain member.

#include "Artwork.h"
#include "EncryptionDlg.h"
#include "JsonPreset.h"
#include "WidgetApplication.h"

#include <gtest/gtest.h>
#include <type_traits>

TEST(PresetsPanelsTest, LockedDataPictureIsAChildPanelOfItsDialog) {
    InstallArtwork();
    QWidget container;
    auto* picture = new CEncryptionDlg(&container);
    picture->Create();
    // 457 x 278 dialog units of an 8-point dialog.
    EXPECT_EQ(picture->size(), QSize(686, 452));
    EXPECT_FALSE(picture->isWindow());
    picture->MoveWindow(QRect(1, 20, 300, 200));
    EXPECT_EQ(picture->geometry(), QRect(1, 20, 300, 200));
    // Its picture is drawn from the top-left corner.
    EXPECT_EQ(picture->grab().toImage().pixelColor(10, 10), picture->Picture(0).pixelColor(10, 10));
    static_assert(std::is_default_constructible_v<CJsonPreset>);
}

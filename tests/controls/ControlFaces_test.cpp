/*
 * Registers the control faces, then checks that bitmap 628 loads at 13 × 13 and bitmaps 804–807 at
 * 93 × 20.
 */
#include "ControlFaces.h"
#include "ResourceRegistry.h"
#include "WidgetApplication.h"

#include <QImage>

namespace {

TEST(ControlFaces, ServedAtTheSizesTheControlsNeed) {
    RegisterControlFaces();
    struct Face {
        unsigned id;
        QSize size;
    };
    for (const Face& f : {Face{628, {13, 13}}, Face{804, {93, 20}}, Face{805, {93, 20}},
                          Face{806, {93, 20}}, Face{807, {93, 20}}}) {
        QImage image;
        ASSERT_TRUE(LoadImageFromResource(f.id, u"bitmap", image)) << f.id;
        EXPECT_EQ(image.size(), f.size) << f.id;
    }
}

} // namespace

// The faces of the main view, its strips and its gain strip: every id the view asks for is drawn
// at the size its layout needs, none is a placeholder, and worded faces differ between their
// Chinese and English sets.

#include "Artwork.h"
#include "LinkState.h"
#include "ResourceRegistry.h"

#include <gtest/gtest.h>

namespace {

struct FaceSize {
    std::vector<int> ids;
    QSize size;
};

// Placeholder faces are striped dark red.
bool LooksLikePlaceholder(const QImage& image) {
    // Samples every second pixel in each direction and counts the strongly red,
    // near-black-green-and-blue ones. The image counts as a placeholder once that count passes a
    // fortieth of the full pixel area, which is about a tenth of the samples. For a 96x24 face, 48
    // x 12 = 576 pixels are sampled and the limit is 2304 / 40 = 57, so 58 red samples are needed.
    int red = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 110 && c.green() < 40 && c.blue() < 40) ++red;
        }
    return red > image.width() * image.height() / 40;
}

// Both ends are inclusive, so Range(1018, 1035) yields 18 ids; a first above last yields an empty
// list.
std::vector<int> Range(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

} // namespace

TEST(ViewArtworkTest, EveryFaceOfTheViewAndItsStripsAtItsSize) {
    InstallArtwork();
    // Each row pairs a list of ids with the one size every one of them must have. Ids of both
    // worded sets share a row, so their sizes have to match.
    const FaceSize table[] = {
        {{284, 285}, QSize(1276, 732)},
        {{739, 1153}, QSize(350, 31)},
        {{1151, 1152}, QSize(98, 46)},
        {{594, 595, 596, 641}, QSize(96, 24)},
        {Range(1018, 1035), QSize(36, 19)},
        {Range(1101, 1108), QSize(36, 19)},
        {Range(1047, 1094), QSize(19, 14)},
        {Range(1109, 1124), QSize(19, 14)},
        {{357, 1337}, QSize(162, 24)},
        {{358, 282}, QSize(12, 15)},
        {{1006, 1007, 1008}, QSize(48, 22)},
        {{1208, 1209, 1211, 1212}, QSize(24, 24)},
        {{1148, 1273, 1274}, QSize(96, 22)},
        {{716, 718}, QSize(75, 20)},
        {Range(817, 852), QSize(96, 20)},
        {{1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017}, QSize(84, 24)},
        {{1138, 1139, 1238, 1142, 1143, 1220, 1166, 1167, 1168, 1169, 1170, 1171}, QSize(84, 24)},
        {Range(1328, 1335), QSize(84, 24)},
        {{1232, 1233, 1234, 1214, 1217, 1216, 1235, 1236, 1237, 1218, 1215, 1219}, QSize(44, 24)},
        {{1125, 1126, 1127, 1128, 1129, 1130, 1131, 1275}, QSize(64, 20)},
        {Range(4300, 4308), QSize(120, 24)},
        {Range(4310, 4318), QSize(120, 24)},
        {Range(4946, 4949), QSize(20, 18)},
        {{8701, 8702, 8710, 8711, 8720, 8721, 8730, 8731}, QSize(52, 22)},
        {{8740, 8741, 8742, 8743, 8750, 8751, 8752, 8753}, QSize(64, 22)},
    };
    // The language is global, so it is saved here and restored once the loop ends; the loop sets
    // it for every load.
    const int saved = g_nLanguage.load();
    for (const FaceSize& row : table) {
        for (int id : row.ids) {
            // Each id is loaded under both language values, because the loader may pick a
            // different face per language, and each face must pass the size and placeholder
            // checks.
            for (int language : {0, 1}) {
                g_nLanguage = language;
                QImage image;
                // The id is streamed into each failure message so a failing face can be found in
                // the table.
                ASSERT_TRUE(LoadImageFromResource(uint32_t(id), u"bitmap", image)) << id;
                EXPECT_EQ(image.size(), row.size) << id;
                EXPECT_FALSE(LooksLikePlaceholder(image)) << id;
            }
        }
    }
    g_nLanguage = saved;
}

TEST(ViewArtworkTest, LanguageFaceSetsAreWordedDifferently) {
    InstallArtwork();
    // Chinese and English faces of the same button and state.
    const std::pair<int, int> pairs[] = {{285, 284},   {1011, 1013}, {1232, 1214},
                                         {1235, 1218}, {1166, 1169}, {1138, 1142},
                                         {1330, 1334}, {8701, 8720}, {8751, 8753}};
    // The images are compared with QImage equality, which compares size, format and pixels, so
    // equal-looking wording with a single differing pixel still passes.
    for (const auto& [zh, en] : pairs) {
        QImage chinese, english;
        ASSERT_TRUE(LoadImageFromResource(uint32_t(zh), u"bitmap", chinese));
        ASSERT_TRUE(LoadImageFromResource(uint32_t(en), u"bitmap", english));
        EXPECT_NE(chinese, english) << zh << " " << en;
    }
    // Connected and not connected read differently.
    QImage connected, idle;
    // Both ids come from the 64x22 row of the size table, so they differ only in drawing, not in
    // size.
    ASSERT_TRUE(LoadImageFromResource(8743u, u"bitmap", connected));
    ASSERT_TRUE(LoadImageFromResource(8753u, u"bitmap", idle));
    EXPECT_NE(connected, idle);
}

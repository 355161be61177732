#include "Artwork.h"
#include "LinkState.h"
#include "ResourceRegistry.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace {

// Largest channel difference of two colours.
int Distance(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
}

class ArtworkTest : public ::testing::Test {
protected:
    void SetUp() override { InstallArtwork(); }
    void TearDown() override { g_nLanguage.store(m_savedLanguage); }

    static QImage Load(uint32_t id, QStringView type) {
        QImage image;
        EXPECT_TRUE(LoadImageFromResource(id, type, image)) << id;
        return image;
    }

    int m_savedLanguage = g_nLanguage.load();
};

TEST_F(ArtworkTest, EveryRowIsSortedUniqueAndRendersAtItsSize) {
    std::set<std::pair<uint16_t, ArtKind>> seen;
    uint16_t previous = 0;
    for (const ArtworkRow& row : ArtworkManifest()) {
        EXPECT_GE(row.id, previous) << "rows in id order";
        previous = row.id;
        EXPECT_NE(row.id, 0) << "id 0 means no resource";
        EXPECT_TRUE(seen.insert({row.id, row.kind}).second) << "duplicate row " << row.id;
        ASSERT_GT(row.width, 0) << row.id;
        ASSERT_GT(row.height, 0) << row.id;
        for (int language : {0, 1}) {
            const QImage image = RenderArtwork(row, language);
            EXPECT_EQ(image.size(), QSize(row.width, row.height)) << row.id;
            EXPECT_EQ(image.hasAlphaChannel(), row.kind == ArtKind::Png) << row.id;
        }
    }
}

TEST_F(ArtworkTest, TheRegistryServesManifestRowsByKind) {
    const QImage face = Load(1273, u"bitmap");
    EXPECT_EQ(face.size(), QSize(96, 22));
    EXPECT_EQ(Load(0x10000 + 1273, u"BITMAP").size(), QSize(96, 22));
    QImage untouched(1, 1, QImage::Format_RGB32);
    EXPECT_FALSE(LoadImageFromResource(1273, u"png", untouched)) << "1273 is a BITMAP only";
    EXPECT_FALSE(LoadImageFromResource(60031, u"bitmap", untouched)) << "60031 is a PNG only";
    EXPECT_FALSE(LoadImageFromResource(1273, u"cursor", untouched));
    EXPECT_EQ(untouched.size(), QSize(1, 1));
    EXPECT_EQ(Load(60031, u"png").size(), QSize(72, 24));
}

TEST_F(ArtworkTest, ARegisteredFileOverridesTheManifest) {
    QTemporaryDir dir;
    QImage replacement(5, 5, QImage::Format_RGB32);
    replacement.fill(Qt::green);
    const QString path = dir.filePath("60026.png");
    ASSERT_TRUE(replacement.save(path));
    ResourceRegistry::Instance().Register(60026, u"bitmap", path);
    EXPECT_EQ(Load(60026, u"bitmap").pixelColor(2, 2), QColor(Qt::green));
    ResourceRegistry::Instance().Register(60026, u"bitmap", dir.filePath("gone.png"));
    QImage out;
    EXPECT_FALSE(LoadImageFromResource(60026, u"bitmap", out)) << "a broken entry is not hidden";
}

// The faces of one family in the eight states are told apart by a pixel of their field.
// A window's ground in both languages is drawn when it is first asked for, not when the window is
// built: a hidden window, or the other language's form, costs nothing until it shows. Each form
// is drawn as it would have been when the pair was made.
TEST_F(ArtworkTest, LanguageFacesAreDrawnOnFirstUseInTheLanguageOfTheirMaking) {
    QTemporaryDir dir;
    const auto save = [&](const char* name, QColor colour) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    };
    // 61901 Chinese form (with an English variant of its file), 61902 English form.
    ResourceRegistry::Instance().Register(61901, u"bitmap", save("zh.png", Qt::red),
                                          save("zh-en.png", Qt::yellow));
    ResourceRegistry::Instance().Register(61902, u"bitmap", dir.filePath("en.png"));
    g_nLanguage = 0;
    const CLanguageFaces faces(61901, 61902);
    save("en.png", Qt::blue); // written after the pair was made: still what the pair shows
    g_nLanguage = 1;
    EXPECT_EQ(faces.Current().pixelColor(1, 1), QColor(Qt::yellow)) << "drawn in English";
    EXPECT_EQ(faces.Face(0).pixelColor(1, 1), QColor(Qt::blue));
    save("en.png", Qt::green);
    EXPECT_EQ(faces.Face(0).pixelColor(1, 1), QColor(Qt::blue)) << "drawn once";

    const CLanguageFaces missing(61903, 61904, false);
    EXPECT_TRUE(missing.Face(1).isNull());
    EXPECT_EQ(CLanguageFaces(61903, 61904).Face(0).size(), QSize(48, 20)) << "the placeholder";
    EXPECT_TRUE(CLanguageFaces().Current().isNull());
}

// Largest channel difference between two images of one size.
int LargestDifference(const QImage& a, const QImage& b) {
    if (a == b) return 0;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            largest = std::max(largest, Distance(a.pixelColor(x, y), b.pixelColor(x, y)));
    return largest;
}

// A glyph's edge may take a slightly other shade where the text lands a few pixels off.
constexpr int kTextAntialiasing = 8;

// An opaque face painted straight onto a window looks as its image does there, whatever the
// window's pixel format; any other face is left to its image.
TEST_F(ArtworkTest, AFacePaintedStraightOntoAWindowIsItsImage) {
    const QPoint at(3, 2);
    int painted = 0;
    for (const ArtworkRow& row : ArtworkManifest()) {
        if (row.kind != ArtKind::Bitmap) continue;
        SCOPED_TRACE(row.id);
        for (int language : {0, 1}) {
            // (another test serves a face from a file)
            const bool opaque = row.key == kNoKey &&
                                !ResourceRegistry::Instance().Lookup(row.id, u"bitmap", language);
            for (QImage::Format format :
                 {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
                QImage window(row.width + 6, row.height + 4, format);
                window.fill(Qt::magenta);
                CFacePainter face(row.id, language);
                ASSERT_EQ(face.IsValid(), opaque);
                QPainter painter(&window);
                face.Paint(painter, at);
                painter.end();
                if (!opaque) continue;
                const QImage image = RenderArtwork(row, language).convertToFormat(format);
                ASSERT_LE(LargestDifference(window.copy(QRect(at, image.size())), image),
                          kTextAntialiasing)
                    << language;
                window.fill(Qt::magenta); // what lies around the face is untouched
                QPainter around(&window);
                around.setClipRegion(QRegion(window.rect()) - QRect(at, image.size()));
                face.Paint(around, at);
                around.end();
                ASSERT_EQ(window.pixelColor(1, 1), QColor(Qt::magenta));
                ASSERT_EQ(window.pixelColor(window.width() - 1, window.height() - 1),
                          QColor(Qt::magenta));
            }
        }
        painted += row.key == kNoKey ? 1 : 0;
    }
    EXPECT_GT(painted, 100);
    // A face served from a file is its image.
    QTemporaryDir dir;
    QImage file(5, 5, QImage::Format_RGB32);
    file.fill(Qt::cyan);
    ASSERT_TRUE(file.save(dir.filePath("file.png")));
    ResourceRegistry::Instance().Register(60026, u"bitmap", dir.filePath("file.png"));
    EXPECT_FALSE(CFacePainter(60026, 0).IsValid());
    EXPECT_FALSE(CFacePainter(61907, 0).IsValid()) << "no such face";
}

// A ground is painted straight onto its window at its first paints and from its image after
// them, the same picture either way.
TEST_F(ArtworkTest, AGroundPaintsTheSamePictureAtEveryPaint) {
    g_nLanguage = 0;
    const CLanguageFaces ground(285, 284);
    const auto paint = [&ground] {
        QImage window(1280, 734, QImage::Format_ARGB32_Premultiplied);
        window.fill(Qt::magenta);
        QPainter painter(&window);
        ground.Draw(painter, QPoint(2, 0));
        return window;
    };
    const QImage first = paint();
    EXPECT_EQ(first.copy(QRect(QPoint(2, 0), QSize(1276, 732))),
              ground.Face(0).convertToFormat(first.format()));
    EXPECT_EQ(first.pixelColor(1, 1), QColor(Qt::magenta));
    for (int i = 1; i < 40; ++i)
        ASSERT_EQ(paint(), first) << "paint " << i;
}

// A control sizes itself to its face before drawing it: the size told is the size drawn.
TEST_F(ArtworkTest, AFaceSizeIsTheSizeOfTheFaceDrawn) {
    QTemporaryDir dir;
    QImage file(7, 3, QImage::Format_RGB32);
    file.fill(Qt::cyan);
    ASSERT_TRUE(file.save(dir.filePath("61905.png")));
    ResourceRegistry::Instance().Register(61905, u"bitmap", dir.filePath("61905.png"));
    for (int language : {0, 1}) {
        for (const auto& [id, type] :
             std::initializer_list<std::pair<uint32_t, QStringView>>{{1273, u"bitmap"},
                                                                     {60031, u"png"},
                                                                     {60031, u"bitmap"},
                                                                     {61905, u"bitmap"},
                                                                     {61906, u"bitmap"},
                                                                     {0x10000 + 285, u"bitmap"}}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(FaceSizeOf(id, type, language),
                      LoadFaceOrPlaceholder(id, type, language).size());
        }
    }
    EXPECT_EQ(FaceSizeOf(61905, u"bitmap", 0), QSize(7, 3));
    EXPECT_FALSE(FaceSizeOf(0, u"bitmap", 0).isValid());
}

TEST_F(ArtworkTest, EveryStateOfAFamilyLooksDifferent) {
    for (uint16_t first : {60001, 60011}) {
        std::vector<QColor> fields;
        for (uint16_t id = first; id < first + 8; ++id) {
            const QImage face = Load(id, u"bitmap");
            fields.push_back(face.pixelColor(face.width() / 4, face.height() / 2));
        }
        for (size_t a = 0; a < fields.size(); ++a)
            for (size_t b = a + 1; b < fields.size(); ++b)
                EXPECT_GT(Distance(fields[a], fields[b]), 6)
                    << "faces " << first + a << " and " << first + b << " look alike";
    }
}

TEST_F(ArtworkTest, BitmapCornersTakeTheGroundOfTheirFamily) {
    EXPECT_EQ(Load(60001, u"bitmap").pixelColor(0, 0), kPanelGround);
    EXPECT_EQ(Load(60011, u"bitmap").pixelColor(0, 0), kDialogGround);
    const QImage pill = Load(60031, u"png");
    EXPECT_EQ(pill.pixelColor(0, 0).alpha(), 0) << "PNG corners stay transparent";
    EXPECT_EQ(pill.pixelColor(pill.width() / 2, 2).alpha(), 255);
}

TEST_F(ArtworkTest, AKeyColourCutsTheFaceOutExactly) {
    const QImage face = Load(60009, u"bitmap");
    const QRgb key = face.pixel(0, 0);
    EXPECT_EQ(key, 0xFFFF00FFu);
    EXPECT_NE(face.pixel(face.width() / 2, face.height() / 2), key);
    // No pixel is a blend of the key and the face: each is the key or far from it.
    for (int x = 0; x < face.width(); ++x) {
        const QColor c = face.pixelColor(x, 1);
        EXPECT_TRUE(c.rgb() == key || Distance(c, QColor::fromRgb(key)) > 120) << x;
    }
}

TEST_F(ArtworkTest, TheDropDownFacesCarryTheArrowAndTheRedFrame) {
    const QImage normal = Load(1273, u"bitmap");
    const QImage alert = Load(1274, u"bitmap");
    ASSERT_EQ(alert.size(), normal.size());
    const int middle = normal.height() / 2;
    EXPECT_GT(normal.pixelColor(normal.width() - 10, middle).lightness(), 200) << "white arrow";
    EXPECT_LT(normal.pixelColor(normal.width() / 3, middle).lightness(), 60) << "dark field";
    const QColor frame = alert.pixelColor(1, middle);
    EXPECT_GT(frame.red(), 180);
    EXPECT_LT(frame.green(), 90);
    EXPECT_LT(normal.pixelColor(1, middle).red(), 120);
}

// The curve panel's buttons: dark with a grey caption, a red frame under the pointer, and the
// output's own curve colour with a caption that reads on it when on (light and dark colours).
TEST_F(ArtworkTest, TheCurveChipsTakeTheirOutputsColourWhenOn) {
    struct Chip {
        uint32_t normal, over, on;
        QColor accent;
    };
    for (const Chip& chip :
         {Chip{969, 970, 971, QColor(0, 170, 246)}, Chip{972, 973, 974, QColor(161, 221, 255)},
          Chip{1199, 1200, 1201, QColor(162, 42, 220)}}) {
        const QImage normal = Load(chip.normal, u"bitmap");
        const QImage over = Load(chip.over, u"bitmap");
        const QImage on = Load(chip.on, u"bitmap");
        ASSERT_EQ(normal.size(), QSize(32, 18));
        ASSERT_EQ(on.size(), QSize(32, 18));
        EXPECT_LT(normal.pixelColor(3, 12).lightness(), 70) << chip.normal;
        const QColor frame = over.pixelColor(1, 9);
        EXPECT_GT(frame.red(), 180) << chip.over;
        EXPECT_LT(frame.green(), 90) << chip.over;
        EXPECT_LT(Distance(on.pixelColor(3, 12), chip.accent), 40) << chip.on;
        // The caption stands out from the fill: some pixel of the middle row differs a lot.
        int contrast = 0;
        for (int x = 6; x < 26; ++x)
            contrast = std::max(contrast, Distance(on.pixelColor(x, 9), on.pixelColor(3, 12)));
        EXPECT_GT(contrast, 120) << chip.on;
    }
}

TEST_F(ArtworkTest, WordedFacesFollowTheLanguage) {
    g_nLanguage.store(1);
    const QImage chinese = Load(60021, u"bitmap");
    g_nLanguage.store(0);
    const QImage english = Load(60021, u"bitmap");
    EXPECT_NE(chinese, english);
    // A face worded in one language only shows that caption in both.
    g_nLanguage.store(1);
    const QImage onlyEnglishInChinese = Load(60031, u"png");
    g_nLanguage.store(0);
    EXPECT_EQ(onlyEnglishInChinese, Load(60031, u"png"));
    // The caption is drawn: the field holds pixels of the caption colour.
    int bright = 0;
    for (int x = 0; x < english.width(); ++x)
        bright += english.pixelColor(x, english.height() / 2).lightness() > 200;
    EXPECT_GT(bright, 3);
}

TEST_F(ArtworkTest, AMissingIdGivesAVisiblePlaceholder) {
    EXPECT_TRUE(LoadFaceOrPlaceholder(0, u"bitmap").isNull()) << "id 0 is no face";
    const QImage unknown = LoadFaceOrPlaceholder(59999, u"bitmap");
    EXPECT_EQ(unknown.size(), QSize(48, 20));
    const QImage wrongKind = LoadFaceOrPlaceholder(1273, u"png");
    EXPECT_EQ(wrongKind.size(), QSize(96, 22)) << "sized like the id's listed face";
    const QImage placeholder = ArtworkPlaceholder(QSize(30, 12), 7);
    EXPECT_EQ(placeholder.pixelColor(0, 0), QColor(255, 72, 96)) << "a bright frame";
    EXPECT_EQ(LoadFaceOrPlaceholder(1273, u"bitmap"), Load(1273, u"bitmap"));
    EXPECT_FALSE(ArtworkPlaceholder(QSize(0, 0), 1).isNull());
}

} // namespace

// Every face of the manifest in both languages, on the two grounds, written to artwork-sheet.png
// in the build folder so that the look can be inspected.
TEST(ArtworkSheet, EveryFaceIsDrawnOnBothGrounds) {
    const auto rows = ArtworkManifest();
    const int cell = 110, rowHeight = 34, perLine = 8;
    const int lines = (static_cast<int>(rows.size()) + perLine - 1) / perLine;
    QImage sheet(perLine * cell, 2 * lines * rowHeight, QImage::Format_RGB32);
    QPainter painter(&sheet);
    for (int language : {1, 0}) {
        const int top = (language == 1 ? 0 : lines) * rowHeight;
        painter.fillRect(0, top, sheet.width(), lines * rowHeight / 2, kPanelGround);
        painter.fillRect(0, top + lines * rowHeight / 2, sheet.width(), lines * rowHeight / 2 + 1,
                         kDialogGround);
        for (size_t i = 0; i < rows.size(); ++i) {
            const QPoint at(static_cast<int>(i) % perLine * cell + 8,
                            top + static_cast<int>(i) / perLine * rowHeight + 4);
            painter.drawImage(at, RenderArtwork(rows[i], language));
        }
    }
    painter.end();
    EXPECT_TRUE(sheet.save(QCoreApplication::applicationDirPath() + "/artwork-sheet.png"));
    EXPECT_EQ(sheet.pixelColor(2, 2), kPanelGround);
}

TEST(ArtworkFiles, HandDrawnArtIsScaledToItsRow) {
    InstallArtwork();
    QImage idle, left;
    ASSERT_TRUE(LoadImageFromResource(804, u"bitmap", idle));
    ASSERT_TRUE(LoadImageFromResource(805, u"bitmap", left));
    EXPECT_EQ(idle.size(), QSize(93, 20));
    EXPECT_EQ(idle.pixelColor(46, 10), QColor(41, 44, 51)) << "the art, not a placeholder";
    EXPECT_EQ(left.pixelColor(3, 3), QColor(0x5b, 0x8b, 0xd0)) << "the pressed left strip";
}

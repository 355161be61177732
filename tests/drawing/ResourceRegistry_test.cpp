/*
 * Tests LoadImageFromResource against files registered in the shared ResourceRegistry instance.
 * The fixture gives each test a temporary directory to write PNG or raw byte files into, and puts
 * g_nLanguage back to its value at fixture construction when the test ends, since one test
 * switches it. Each test registers its own ids, which the loader finds by id and case-insensitive
 * type name, choosing a language's file where two were registered.
 */
#include "LinkState.h"
#include "ResourceRegistry.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ResourceImages : public ::testing::Test {
protected:
    // Every path written later lies in this directory, so a failed temporary directory stops the
    // test at once.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Restores the language read in m_savedLanguage's initialiser, before the test body ran.
    void TearDown() override { g_nLanguage.store(m_savedLanguage); }

    // Writes a width x height PNG of one colour and returns its path.
    QString WritePng(const QString& name, QColor color, int width = 4, int height = 3) {
        QImage image(width, height, QImage::Format_ARGB32);
        // Every pixel gets the colour, so any sampled point shows which file was loaded.
        image.fill(color);
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    QString WriteBytes(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when QFile goes out of scope, so its bytes are written before the
        // path is registered and read.
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
    int m_savedLanguage = g_nLanguage.load();
};

TEST_F(ResourceImages, LoadsARegisteredImage) {
    ResourceRegistry::Instance().Register(654, u"png", WritePng("654.png", Qt::red, 5, 7));
    for (const auto& [id, type] : {std::pair<uint32_t, QString>{654, "png"},
                                   {654, "PNG"},              // type names ignore case
                                   {0x10000 + 654, "png"}}) { // only the low 16 bits count
        QImage image;
        ASSERT_TRUE(LoadImageFromResource(id, type, image)) << id << type.toStdString();
        EXPECT_EQ(image.size(), QSize(5, 7));
        EXPECT_EQ(image.pixelColor(2, 3), QColor(Qt::red));
    }
}

TEST_F(ResourceImages, FailureLeavesTheOutImageUntouched) {
    ResourceRegistry& registry = ResourceRegistry::Instance();
    registry.Register(701, u"png", WritePng("701.png", Qt::green));
    registry.Register(702, u"png", WriteBytes("702.png", "not an image"));
    registry.Register(703, u"png", m_dir.filePath("missing.png"));
    registry.Register(704, u"png", WriteBytes("704.png", {}));
    const std::pair<uint32_t, const char*> cases[] = {
        {59999, "png"},  // no such id
        {701, "bitmap"}, // id exists with another type only
        {702, "png"},    // bytes that are no image
        {703, "png"},    // registered file is gone
        {704, "png"},    // empty resource
    };
    for (const auto& [id, type] : cases) {
        QImage out(2, 2, QImage::Format_ARGB32);
        out.fill(Qt::blue);
        // An unchanged cache key shows the image was neither reassigned nor detached, not only
        // that its pixels look the same.
        const qint64 before = out.cacheKey();
        EXPECT_FALSE(LoadImageFromResource(id, QString::fromLatin1(type), out)) << id;
        EXPECT_EQ(out.cacheKey(), before) << id;
        EXPECT_EQ(out.pixelColor(0, 0), QColor(Qt::blue)) << id;
    }
}

TEST_F(ResourceImages, WordedImagesFollowTheLanguage) {
    ResourceRegistry::Instance().Register(1151, u"bitmap", WritePng("zh.png", Qt::red),
                                          WritePng("en.png", Qt::yellow));
    ResourceRegistry::Instance().Register(1152, u"bitmap", WritePng("one.png", Qt::cyan));
    // Language 1 picks the first path registered for 1151 and 0 the second; 1152 has one path,
    // used for both.
    const std::tuple<int, uint32_t, QColor> cases[] = {
        {1, 1151, Qt::red}, {0, 1151, Qt::yellow}, {1, 1152, Qt::cyan}, {0, 1152, Qt::cyan}};
    for (const auto& [language, id, color] : cases) {
        g_nLanguage.store(language);
        QImage image;
        ASSERT_TRUE(LoadImageFromResource(id, u"bitmap", image));
        EXPECT_EQ(image.pixelColor(0, 0), color) << language << " " << id;
    }
}

TEST_F(ResourceImages, SvgArtworkLoads) {
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='6'>"
                           "<rect width='8' height='6' fill='#00ff00'/></svg>";
    // Registered under type png yet holding SVG text; the loaded image takes the SVG's 8 by 6 size
    // and its fill.
    ResourceRegistry::Instance().Register(820, u"png", WriteBytes("820.svg", svg));
    QImage image;
    ASSERT_TRUE(LoadImageFromResource(820, u"png", image));
    EXPECT_EQ(image.size(), QSize(8, 6));
    EXPECT_EQ(image.pixelColor(4, 3), QColor(0, 255, 0));
}

TEST_F(ResourceImages, ImageStaysDrawableAfterOtherResourcesComeAndGo) {
    ResourceRegistry::Instance().Register(901, u"png", WritePng("901.png", Qt::magenta));
    QImage kept;
    ASSERT_TRUE(LoadImageFromResource(901, u"png", kept));
    {
        ResourceRegistry::Instance().Register(902, u"png", WritePng("902.png", Qt::black));
        QImage other;
        ASSERT_TRUE(LoadImageFromResource(902, u"png", other));
    }
    // With both files gone, drawing below shows the kept image holds its own pixels and does not
    // reread its file.
    ASSERT_TRUE(QFile::remove(m_dir.filePath("901.png")));
    ASSERT_TRUE(QFile::remove(m_dir.filePath("902.png")));

    QImage canvas(10, 10, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.drawImage(QPoint(3, 3), kept);
    }
    // The 4 by 3 image drawn at (3, 3) covers (4, 4) but not (0, 0).
    EXPECT_EQ(canvas.pixelColor(4, 4), QColor(Qt::magenta));
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::white));
}

} // namespace

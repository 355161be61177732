// The writer of every file the program writes: whole or not at all, on a short write and on a
// full disk, with the rights and the links of the file it replaces.
#include "AsUnprivilegedUser.h"
#include "ReplacingFile.h"
#include "ScratchDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

QByteArray ReplacingContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void ReplacingPut(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

struct stat StatOf(const QString& path) {
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

mode_t ModeOf(const QString& path) {
    return StatOf(path).st_mode & 07777;
}

// The value of an extended attribute; nothing when the file has none of that name.
std::optional<QByteArray> Attribute(const QString& path, const char* name) {
    QByteArray value(256, '\0');
    const ssize_t n =
        ::getxattr(QFile::encodeName(path).constData(), name, value.data(), size_t(value.size()));
    return n < 0 ? std::nullopt : std::optional<QByteArray>(value.left(n));
}

bool SetAttribute(const QString& path, const char* name, const QByteArray& value) {
    return ::setxattr(QFile::encodeName(path).constData(), name, value.constData(),
                      size_t(value.size()), 0) == 0;
}

// A file's worth of bytes that differ from place to place.
QByteArray Pattern(qsizetype size, char seed) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 251);
    return bytes;
}

class ReplacingFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override {
        CReplacingFile::LimitWritesForTest(-1);
        CReplacingFile::FailSyncsForTest(0);
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QStringList Files(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QTemporaryDir m_dir;
};

} // namespace

// A write stopped short anywhere, as on a full disk, fails and leaves the old file byte for byte
// and no temporary file.
TEST_F(ReplacingFileTest, AShortWriteAnywhereLeavesTheOldFileWhole) {
    const QString path = Path("old.kvns");
    const QByteArray old = Pattern(16052, 'a');
    const QByteArray next = Pattern(100084, 'k');
    for (const qint64 limit :
         {qint64(0), qint64(1), qint64(8192), next.size() / 2, next.size() - 1}) {
        SCOPED_TRACE(limit);
        ReplacingPut(path, old);
        CReplacingFile::LimitWritesForTest(limit);
        {
            CReplacingFile file(path);
            ASSERT_TRUE(file.IsOpen());
            // In pieces, as a writer of a long file writes.
            bool written = true;
            for (qsizetype at = 0; at < next.size(); at += 32768)
                written = file.Write(next.mid(at, 32768)) && written;
            EXPECT_FALSE(written);
            EXPECT_FALSE(file.Commit());
            EXPECT_FALSE(file.ErrorString().isEmpty());
        }
        CReplacingFile::LimitWritesForTest(-1);
        EXPECT_EQ(ReplacingContents(path), old);
        EXPECT_EQ(Files(m_dir.path()), QStringList{"old.kvns"});
    }
    // Room for exactly the whole file is enough.
    CReplacingFile::LimitWritesForTest(next.size());
    EXPECT_TRUE(CReplacingFile::WriteWhole(path, next));
    EXPECT_EQ(ReplacingContents(path), next);
    EXPECT_EQ(Files(m_dir.path()), QStringList{"old.kvns"});
}

// A file a library wrote by its path is put in place only when it is whole; one found cut short
// (or any failure before the rename) leaves the old file.
TEST_F(ReplacingFileTest, AFileALibraryCutShortIsNotPutInPlace) {
    const QString path = Path("print.pdf");
    ReplacingPut(path, "old pdf");
    const auto endsWithEof = [](const QByteArray& tail) { return tail.endsWith("%%EOF\n"); };
    for (const QByteArray& library : {QByteArray("%PDF-1.4 cut"), QByteArray()}) {
        CReplacingFile file(path);
        ASSERT_TRUE(file.IsOpen());
        ReplacingPut(file.TempPath(), library);
        EXPECT_FALSE(file.Commit(endsWithEof));
        EXPECT_EQ(ReplacingContents(path), "old pdf");
    }
    CReplacingFile file(path);
    ReplacingPut(file.TempPath(), "%PDF-1.4 ... %%EOF\n");
    EXPECT_TRUE(file.Commit(endsWithEof));
    EXPECT_EQ(ReplacingContents(path), "%PDF-1.4 ... %%EOF\n");
    EXPECT_EQ(Files(m_dir.path()), QStringList{"print.pdf"});
}

// A file that a library wrote by its path through a file of its own that it renamed (QSaveFile) is
// taken instead of the temporary file and put in place with the rights of the file it replaces.
// The test limit cuts it as a full disk cuts such a library's file: without a word.
TEST_F(ReplacingFileTest, AFileALibraryRenamedIsTakenWithTheRights) {
    const QString path = Path("settings.ini");
    ReplacingPut(path, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    for (const qint64 limit : {qint64(-1), qint64(3)}) {
        SCOPED_TRACE(limit);
        CReplacingFile::LimitWritesForTest(limit);
        CReplacingFile file(path);
        const QString written = file.TempPath() + ".new";
        QSaveFile library(written);
        ASSERT_TRUE(library.open(QIODevice::WriteOnly));
        library.write("new settings");
        ASSERT_TRUE(library.commit());
        EXPECT_TRUE(file.TakeWritten(written));
        EXPECT_TRUE(file.Commit());
        EXPECT_EQ(ReplacingContents(path), limit < 0 ? "new settings" : "new");
        EXPECT_EQ(ModeOf(path), mode_t(0600));
        EXPECT_EQ(Files(m_dir.path()), QStringList{"settings.ini"});
    }
    CReplacingFile::LimitWritesForTest(-1);
    CReplacingFile file(path);
    EXPECT_FALSE(file.TakeWritten(file.TempPath() + ".new")); // nothing written
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(ReplacingContents(path), "new");
}

// On a real full disk: the old file stays whole, whether nothing or a part of the new file fits.
TEST_F(ReplacingFileTest, AFullDiskLeavesTheOldFileWhole) {
    ScratchDisk disk(64 * 1024);
    if (!disk.IsMounted()) GTEST_SKIP() << disk.Why().toStdString();
    const QString path = disk.FilePath("old.kvns");
    const QByteArray old = Pattern(16052, 'a');
    ReplacingPut(path, old);
    for (const qint64 room : {qint64(0), qint64(8192)}) {
        SCOPED_TRACE(room);
        ASSERT_TRUE(disk.FillLeaving(room));
        // Smaller than what the toolkit buffers, larger than what is free.
        for (const qsizetype size : {qsizetype(12000), qsizetype(16052), qsizetype(40000)}) {
            EXPECT_FALSE(CReplacingFile::WriteWhole(path, Pattern(size, 'n'))) << size;
            EXPECT_EQ(ReplacingContents(path), old);
        }
        EXPECT_EQ(Files(disk.Path()).filter(".kvns"), QStringList{"old.kvns"});
    }
}

// A replaced file keeps its rights; a new one gets rw-r--r--. A symbolic link stays a link and its
// target gets the new contents, with the target's rights.
TEST_F(ReplacingFileTest, ReplacedFilesKeepTheirRightsAndLinks) {
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0755)}) {
        SCOPED_TRACE(mode);
        const QString path = Path("kept");
        ReplacingPut(path, "old");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        ASSERT_TRUE(CReplacingFile::WriteWhole(path, "new"));
        EXPECT_EQ(ModeOf(path), mode);
        EXPECT_EQ(ReplacingContents(path), "new");
    }
    ASSERT_TRUE(CReplacingFile::WriteWhole(Path("fresh"), "new"));
    EXPECT_EQ(ModeOf(Path("fresh")), mode_t(0644));

    ASSERT_TRUE(QDir(m_dir.path()).mkdir("presets"));
    const QString target = Path("presets/real.kvns");
    ReplacingPut(target, "old target");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    for (const QString& link : {Path("relative.kvns"), Path("absolute.kvns")}) {
        SCOPED_TRACE(link.toStdString());
        const QString pointsTo = link.contains("relative") ? QString("presets/real.kvns") : target;
        ASSERT_EQ(
            ::symlink(QFile::encodeName(pointsTo).constData(), QFile::encodeName(link).constData()),
            0);
        const QByteArray next = "new through " + QFileInfo(link).fileName().toUtf8();
        ASSERT_TRUE(CReplacingFile::WriteWhole(link, next));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(ReplacingContents(target), next);
        EXPECT_EQ(ModeOf(target), mode_t(0600));
    }
    EXPECT_EQ(Files(Path("presets")), QStringList{"real.kvns"});
}

// Nothing but a regular file the user may write is replaced.
TEST_F(ReplacingFileTest, OnlyAWritableRegularFileIsReplaced) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    EXPECT_FALSE(CReplacingFile(Path("folder")).IsOpen());
    EXPECT_FALSE(CReplacingFile(Path("missing/file")).IsOpen());
    EXPECT_FALSE(CReplacingFile::WriteWhole(Path("missing/file"), "x"));

    ScratchDisk disk(64 * 1024);
    if (!disk.IsMounted()) GTEST_SKIP() << disk.Why().toStdString();
    const QString path = disk.FilePath("settings.ini");
    ReplacingPut(path, "old");
    ASSERT_TRUE(disk.SetReadOnly(true));
    CReplacingFile file(path);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.ErrorString().isEmpty());
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(ReplacingContents(path), "old");
    ASSERT_TRUE(disk.SetReadOnly(false));
}

// A replaced file keeps its owner and group, so that its owner can save there again after root
// did, with its set-user and set-group bits; and its extended attributes.
TEST_F(ReplacingFileTest, ReplacedFilesKeepTheirOwnerAndAttributes) {
    const QString path = Path("owned.kvns");
    ReplacingPut(path, "old");
    const QByteArray tag("blue\0tag", 8);
    if (!SetAttribute(path, "user.tag", tag) || !SetAttribute(path, "user.empty", "")) {
        GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
    }
    ASSERT_TRUE(CReplacingFile::WriteWhole(path, "new"));
    EXPECT_EQ(Attribute(path, "user.tag"), tag);
    EXPECT_EQ(Attribute(path, "user.empty"), QByteArray());

    if (::chown(QFile::encodeName(path).constData(), 1234, 5678) != 0) {
        GTEST_SKIP() << "cannot give a file another owner here: " << std::strerror(errno);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 06750), 0);
    ASSERT_TRUE(CReplacingFile::WriteWhole(path, "newer"));
    const struct stat info = StatOf(path);
    EXPECT_EQ(info.st_uid, uid_t(1234));
    EXPECT_EQ(info.st_gid, gid_t(5678));
    EXPECT_EQ(info.st_mode & 07777, mode_t(06750));
    EXPECT_EQ(ReplacingContents(path), "newer");
}

// A fault between the last write and the rename (the disk cannot take the data, something cuts or
// grows the written file) fails and leaves the old file whole, without a temporary file.
TEST_F(ReplacingFileTest, AFaultBeforeTheRenameLeavesTheOldFileWhole) {
    const QString path = Path("old.kvna");
    const QByteArray old = Pattern(16052, 'a');
    const QByteArray next = Pattern(20000, 'k');
    const struct {
        const char* what;
        std::function<void(const QString& temp)> fault;
    } cases[] = {
        {"a sync that fails", [](const QString&) { CReplacingFile::FailSyncsForTest(EIO); }},
        {"a file cut short",
         [&next](const QString& temp) {
             ASSERT_EQ(::truncate(QFile::encodeName(temp).constData(), next.size() / 2), 0);
         }},
        {"a file grown",
         [&next](const QString& temp) {
             ASSERT_EQ(::truncate(QFile::encodeName(temp).constData(), next.size() + 1), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReplacingPut(path, old);
        {
            CReplacingFile file(path);
            ASSERT_TRUE(file.Write(next));
            c.fault(file.TempPath());
            EXPECT_FALSE(file.Commit());
            EXPECT_FALSE(file.ErrorString().isEmpty());
        }
        CReplacingFile::FailSyncsForTest(0);
        EXPECT_EQ(ReplacingContents(path), old);
        EXPECT_EQ(Files(m_dir.path()), QStringList{"old.kvna"});
    }
}

// A failed replacement tells a watch on its thread why, once: the first failure while it lives.
TEST_F(ReplacingFileTest, AWatchKeepsWhyTheFirstFailureFailed) {
    const CReplacingFile::FailureWatch watch;
    EXPECT_TRUE(CReplacingFile::WriteWhole(Path("fine"), "x"));
    EXPECT_TRUE(watch.Reason().isEmpty());
    EXPECT_FALSE(CReplacingFile::WriteWhole(Path("missing/file"), "x"));
    EXPECT_EQ(watch.Reason(), qt_error_string(ENOENT));
    CReplacingFile::LimitWritesForTest(0);
    EXPECT_FALSE(CReplacingFile::WriteWhole(Path("fine"), "y"));
    EXPECT_EQ(watch.Reason(), qt_error_string(ENOENT));
    const CReplacingFile::FailureWatch inner;
    EXPECT_FALSE(CReplacingFile::WriteWhole(Path("fine"), "y"));
    EXPECT_EQ(inner.Reason(), qt_error_string(ENOSPC));
}

// A file that the user may not write is not replaced, even where the user may make files beside
// it; checked as an unprivileged user, since root may write every file.
TEST_F(ReplacingFileTest, AFileTheUserMayNotWriteIsNotReplaced) {
    const QString path = Path("root.kvns");
    ReplacingPut(path, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0777), 0);
    const auto why = RunAsUnprivilegedUser(m_dir.path(), [&] {
        CReplacingFile file(path);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.ErrorString(), qt_error_string(EACCES));
        EXPECT_FALSE(file.Write("new"));
        EXPECT_FALSE(file.Commit());
        EXPECT_FALSE(CReplacingFile::WriteWhole(path, "new"));
    });
    if (why) GTEST_SKIP() << *why;
    EXPECT_EQ(ReplacingContents(path), "old");
    EXPECT_EQ(Files(m_dir.path()), QStringList{"root.kvns"});
}

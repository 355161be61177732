#include "AsUnprivilegedUser.h"
#include "Registry.h"
#include "ReplacingFile.h"
#include "ScratchDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kApp = "Software\\ORVEKT9Z_QGIM-AV1.00_GB2312.exe";

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        Registry::SetStorageFile(m_dir.filePath("registry.ini"));
    }
    void TearDown() override { Registry::SetStorageFile(QString()); }
    QTemporaryDir m_dir;
};
} // namespace

TEST_F(RegistryTest, ValuesKeepAnyNameAndText) {
    struct Case {
        QString name;
        QString value;
    };
    const Case cases[] = {
        {"Name", "C:/firmware/dsp.bin"},
        {"/dev/hidraw0", "0"},
        {"\\\\?\\hid#vid_0483&pid_5750#7&1a2b&0&0000#{4d1e55b2}", "0"},
        {"a=b;c", ""},
        {"%41 %", "%41"},
        {"General", "a, b"},
        {QString::fromUtf8("语言"), QString::fromUtf8("中文")},
        {"Line_Set", "@1"},
        {"%key", " leading and trailing "}, // not the mark of an empty key
        {"with space", "\ttab"},
        {"[brackets]", "quote \" and \\ backslash"},
        {"#hash ;semicolon", "line\nbreak\r\nand\aall\b\f\v"},
        {"Nul", QString(QChar(0)) + "1f" + QChar(0x1F) + "a" + QChar(0x7F)},
        {"At", "@@"},
        {"AtString", "@String(x)"},
        {"AtInvalid", "@Invalid()"},
        {"Hash", "#hash [section] ;semicolon"},
        {"Emoji", QString::fromUtf8("中文 ü \xF0\x9F\x8E\xB5 emoji")},
        {"Backslash", "ends with backslash\\"},
        {"Quoted", "\"quoted\""},
    };
    CRegKey usb(kApp + "\\USB");
    for (const Case& c : cases)
        ASSERT_TRUE(usb.SetString(c.name, c.value)) << c.name.toStdString();
    // Keys named like the file's own sections.
    const QString otherKeys[] = {kApp + QString::fromUtf8("\\中文键"), "General", "Second Section"};
    for (const QString& key : otherKeys)
        ASSERT_TRUE(CRegKey(key).SetString("Value", key)) << key.toStdString();

    const CRegKey again(kApp + "\\USB"); // a fresh reader of the stored file
    QStringList names;
    for (const Case& c : cases) {
        EXPECT_EQ(again.QueryString(c.name), c.value) << c.name.toStdString();
        names.append(c.name);
    }
    QStringList stored = again.ValueNames();
    stored.sort();
    names.sort();
    EXPECT_EQ(stored, names);
    EXPECT_TRUE(again.SubKeyNames().isEmpty()); // slashes in names made no subkeys
    EXPECT_EQ(again.QueryString("/dev/hidraw1"), std::nullopt);
    EXPECT_EQ(again.QueryString("dev"), std::nullopt);
    for (const QString& key : otherKeys)
        EXPECT_EQ(CRegKey(key).QueryString("Value"), key) << key.toStdString();
    EXPECT_EQ(CRegKey(kApp).SubKeyNames(), (QStringList{"USB", QString::fromUtf8("中文键")}));
}

// The settings file of the earlier versions, which QSettings wrote value by value, reads the same,
// and a store writes it again byte for byte.
TEST_F(RegistryTest, TheFileOfEarlierVersionsReadsAndIsWrittenTheSame) {
    const QByteArray earlier =
        "[Software]\n"
        "ORVEKT9Z_QGIM-AV1.00_GB2312.exe\\DspMcu\\Language=English\n"
        "ORVEKT9Z_QGIM-AV1.00_GB2312.exe\\DspMcu\\Path=/home/user/Documents\n"
        "ORVEKT9Z_QGIM-AV1.00_GB2312.exe\\PC_File\\%25key=\n"
        "ORVEKT9Z_QGIM-AV1.00_GB2312.exe\\USB\\%252Fdev%252Fhidraw0=0\n"
        "ORVEKT9Z_QGIM-AV1.00_GB2312.exe\\USB\\%255C%255C%3F%255Chid%23vid_0483%26pid_5750=1\n"
        "ORVEKT9Z_QGIM-AV1.00_GB2312.exe\\%U4E2D%U6587\\a%3Db%3Bc=\" x, y \"\n";
    QFile file(m_dir.filePath("registry.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(earlier);
    file.close();
    CRegKey dsp(kApp + "\\DspMcu"), usb(kApp + "\\USB"), pcFile(kApp + "\\PC_File");
    EXPECT_EQ(dsp.QueryString("Path"), "/home/user/Documents");
    EXPECT_EQ(usb.QueryString("/dev/hidraw0"), "0");
    EXPECT_EQ(usb.QueryString("\\\\?\\hid#vid_0483&pid_5750"), "1");
    EXPECT_TRUE(pcFile.Exists());
    EXPECT_TRUE(pcFile.ValueNames().isEmpty());
    EXPECT_EQ(CRegKey(kApp + QString::fromUtf8("\\中文")).QueryString("a=b;c"), " x, y ");

    ASSERT_TRUE(dsp.SetString("Language", "English"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), earlier);
}

// Stores in quick succession of values of the same size, each read back at once: the store and
// the reader after it take the file for a new one.
TEST_F(RegistryTest, StoresInQuickSuccessionAreReadAsWritten) {
    ScratchDisk disk(64 * 1024); // a fast disk: many stores in the same millisecond
    if (!disk.IsMounted()) GTEST_SKIP() << disk.Why().toStdString();
    Registry::SetStorageFile(disk.FilePath("registry.ini"));
    CRegKey dsp(kApp + "\\DspMcu");
    for (int i = 0; i < 40; ++i) {
        const QString language = i % 2 ? "Chinese" : "English";
        const QString digit = QString::number(i % 10);
        ASSERT_TRUE(dsp.SetString("Language", language));
        ASSERT_TRUE(dsp.SetString("Digit", digit)); // keeps the language stored just before
        EXPECT_EQ(dsp.QueryString("Language"), language) << i;
        EXPECT_EQ(dsp.QueryString("Digit"), digit) << i;
    }
}

// The settings file keeps its rights; a symbolic link to it stays a link, and its target holds the
// values. No file of the writing is left beside them.
TEST_F(RegistryTest, TheStoredFileKeepsItsRightsAndLinks) {
    const QString target = m_dir.filePath("real.ini");
    const QString link = m_dir.filePath("registry.ini");
    CRegKey dsp(kApp + "\\DspMcu");
    Registry::SetStorageFile(target);
    ASSERT_TRUE(dsp.SetString("Language", "Chinese"));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("real.ini", link));
    Registry::SetStorageFile(link);
    ASSERT_TRUE(dsp.SetString("Language", "English"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode_t(0600));
    Registry::SetStorageFile(target);
    EXPECT_EQ(dsp.QueryString("Language"), "English");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{"real.ini", "registry.ini"}));
}

TEST_F(RegistryTest, KeysExistEmptyAndGoWithTheirValuesAndSubkeys) {
    CRegKey app(kApp), usb(kApp + "\\USB"), dsp(kApp + "\\DspMcu");
    EXPECT_FALSE(usb.Exists());
    EXPECT_TRUE(usb.Create());
    EXPECT_TRUE(usb.Exists());
    EXPECT_TRUE(usb.ValueNames().isEmpty());
    EXPECT_TRUE(app.Exists());

    ASSERT_TRUE(usb.SetString("/dev/hidraw0", "0"));
    ASSERT_TRUE(dsp.SetString("Language", "English"));
    EXPECT_TRUE(usb.DeleteValue("/dev/hidraw0"));
    EXPECT_FALSE(usb.DeleteValue("/dev/hidraw0"));
    EXPECT_TRUE(usb.Exists()); // a key outlives its last value

    ASSERT_TRUE(usb.SetString("/dev/hidraw1", "0"));
    EXPECT_TRUE(usb.Delete());
    EXPECT_FALSE(usb.Exists());
    EXPECT_EQ(usb.QueryString("/dev/hidraw1"), std::nullopt);
    EXPECT_EQ(dsp.QueryString("Language"), "English"); // a sibling is untouched
    QStringList subkeys = app.SubKeyNames();
    EXPECT_EQ(subkeys, QStringList{"DspMcu"});

    EXPECT_TRUE(app.Delete());
    EXPECT_FALSE(dsp.Exists());
    EXPECT_TRUE(app.Delete()); // already gone
}

TEST_F(RegistryTest, ProfileValuesWithDefaults) {
    CRegProfile profile(kApp);
    EXPECT_EQ(profile.GetProfileString("DspMcu", "Language", "none"), "none");
    EXPECT_EQ(profile.GetProfileInt("Line_Set", "Line_Set", 1), 1);

    EXPECT_TRUE(profile.WriteProfileString("DspMcu", "Language", "Chinese"));
    EXPECT_TRUE(profile.WriteProfileInt("Line_Set", "Line_Set", -12));
    EXPECT_TRUE(profile.WriteProfileString("Line_Set", "Text", "12abc"));
    EXPECT_EQ(profile.GetProfileString("DspMcu", "Language"), "Chinese");
    EXPECT_EQ(profile.GetProfileInt("Line_Set", "Line_Set", 1), -12);
    EXPECT_EQ(profile.GetProfileInt("Line_Set", "Text", 1), 1);
    // The profile writes the same keys and values a key reader sees.
    EXPECT_EQ(CRegKey(kApp + "\\Line_Set").QueryString("Line_Set"), "-12");
    EXPECT_EQ(CRegKey(kApp + "\\\\DspMcu\\").QueryString("Language"), "Chinese");
}

TEST_F(RegistryTest, EmptyNamesAndUnwritableStorageFail) {
    CRegKey none(""), key(kApp + "\\USB");
    EXPECT_FALSE(none.Create());
    EXPECT_FALSE(none.Delete());
    EXPECT_FALSE(none.SetString("a", "b"));
    EXPECT_FALSE(key.SetString("", "b"));
    EXPECT_EQ(key.QueryString(""), std::nullopt);
    EXPECT_FALSE(key.Exists());

    Registry::SetStorageFile("/dev/null/registry.ini");
    EXPECT_FALSE(key.SetString("/dev/hidraw0", "0"));
    EXPECT_FALSE(key.Create());
    EXPECT_EQ(key.QueryString("/dev/hidraw0"), std::nullopt);
}

TEST_F(RegistryTest, ABatchWritesTheFileOnceWhenTheLastBatchCloses) {
    QFile file(m_dir.filePath("registry.ini"));
    const auto stored = [&file] {
        if (!file.open(QIODevice::ReadOnly)) return QByteArray();
        const QByteArray bytes = file.readAll();
        file.close();
        return bytes;
    };
    CRegKey dsp(kApp + "\\DspMcu"), usb(kApp + "\\USB");
    ASSERT_TRUE(dsp.SetString("Language", "English"));
    const QByteArray before = stored();
    {
        const Registry::Batch outer;
        {
            const Registry::Batch inner;
            EXPECT_TRUE(usb.Create());
            EXPECT_TRUE(dsp.SetString("Path", "/home/user/Documents"));
            EXPECT_TRUE(dsp.DeleteValue("Language"));
        }
        EXPECT_TRUE(dsp.SetString("Name", "dsp.bin"));
        // The batch's own readers see its values; the file is as it was.
        EXPECT_TRUE(usb.Exists());
        EXPECT_EQ(dsp.QueryString("Path"), "/home/user/Documents");
        EXPECT_EQ(dsp.QueryString("Language"), std::nullopt);
        EXPECT_EQ(stored(), before);
    }
    const QByteArray after = stored();
    EXPECT_TRUE(after.contains("Path=/home/user/Documents")) << after.toStdString();
    EXPECT_TRUE(after.contains("Name=dsp.bin")) << after.toStdString();
    EXPECT_FALSE(after.contains("Language")) << after.toStdString();
    EXPECT_TRUE(CRegKey(kApp + "\\USB").Exists());
    // Without a batch every write reaches the file at once again.
    ASSERT_TRUE(dsp.SetString("Language", "Chinese"));
    EXPECT_TRUE(stored().contains("Language=Chinese"));
}

// A registry that cannot be stored (a write stopped short, a full disk, a read-only disk) says so,
// outside a batch at the write and inside one at its close, and keeps its file byte for byte.
TEST_F(RegistryTest, StoresThatFailSaySoAndKeepTheFile) {
    ScratchDisk disk(64 * 1024);
    if (!disk.IsMounted()) GTEST_SKIP() << disk.Why().toStdString();
    const QString path = disk.FilePath("registry.ini");
    Registry::SetStorageFile(path);
    CRegKey dsp(kApp + "\\DspMcu");
    ASSERT_TRUE(dsp.SetString("Language", "Chinese"));
    ASSERT_TRUE(dsp.SetString("Path", QString(3000, 'p')));
    const auto stored = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    };
    const QByteArray before = stored();
    const struct {
        const char* what;
        std::function<bool()> fail;
        std::function<bool()> heal;
    } cases[] = {
        {"a short write", [] { return CReplacingFile::LimitWritesForTest(100), true; },
         [] { return CReplacingFile::LimitWritesForTest(-1), true; }},
        {"a full disk", [&disk] { return disk.FillLeaving(4096); },
         [&disk] { return QFile::remove(disk.FilePath(".filler0")); }},
        {"a read-only disk", [&disk] { return disk.SetReadOnly(true); },
         [&disk] { return disk.SetReadOnly(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.fail());
        EXPECT_FALSE(dsp.SetString("Language", "English"));
        {
            Registry::Batch batch;
            EXPECT_TRUE(dsp.SetString("Language", "English")); // in memory
            EXPECT_FALSE(batch.Close());
            EXPECT_FALSE(batch.Close());
        }
        {
            const Registry::Batch unchanged; // nothing to store: nothing fails
        }
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(dsp.QueryString("Language"), "Chinese");
        ASSERT_TRUE(c.heal());
        // No file of the writing is left (nor the filler, gone with the healing).
        EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{"registry.ini"});
    }
    Registry::Batch batch;
    EXPECT_TRUE(dsp.SetString("Language", "English"));
    EXPECT_TRUE(batch.Close());
    EXPECT_EQ(dsp.QueryString("Language"), "English");
}

// A settings file that the user may not read, or may not write (whatever it holds), is never
// replaced: a store fails and leaves it byte for byte. Checked as an unprivileged user, since root
// reads and writes every file.
TEST_F(RegistryTest, ASettingsFileTheUserMayNotReadOrWriteIsKept) {
    const QString path = m_dir.filePath("registry.ini");
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0777), 0);
    const QByteArray settings =
        "[Software]\nORVEKT9Z_QGIM-AV1.00_GB2312.exe\\DspMcu\\Language=Chinese\n";
    const struct {
        const char* what;
        QByteArray bytes;
        uid_t owner;
        mode_t mode;
    } cases[] = {
        {"unreadable", settings, 65534, 0200},
        {"read-only", settings, 0, 0644},
        {"read-only and not a settings file", "=orphan\n\xff\xfe,\"\n//=x\n", 0, 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        file.close();
        ASSERT_EQ(::chown(native.constData(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(native.constData(), c.mode), 0);
        const auto why = RunAsUnprivilegedUser(m_dir.path(), [] {
            CRegKey dsp(kApp + "\\DspMcu");
            EXPECT_FALSE(dsp.SetString("Language", "English"));
            Registry::Batch batch;
            dsp.SetString("Path", "/home");
            EXPECT_FALSE(batch.Close());
        });
        if (why) GTEST_SKIP() << *why;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes);
        file.close();
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{"registry.ini"});
    }
}

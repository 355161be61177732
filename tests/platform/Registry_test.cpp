#include "Registry.h"
#include "ReplacingFile.h"
#include "ScratchDisk.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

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
    };
    CRegKey usb(kApp + "\\USB");
    for (const Case& c : cases)
        ASSERT_TRUE(usb.SetString(c.name, c.value)) << c.name.toStdString();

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
    }
    Registry::Batch batch;
    EXPECT_TRUE(dsp.SetString("Language", "English"));
    EXPECT_TRUE(batch.Close());
    EXPECT_EQ(dsp.QueryString("Language"), "English");
}

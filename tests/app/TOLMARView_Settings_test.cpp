#include "AppTestSupport.h"
#include "Language.h"
#include "ModalSeam.h"
#include "ReplacingFile.h"
#include "ScratchDisk.h"
#include "TOLMARView.h"
#include "ViewFixture.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <functional>
#include <optional>
#include <vector>

using namespace Settings;

namespace {
QString Docs() {
    return DocumentsFolder();
}

// The settings steps of the view's first update, in their order.
void RunFirstUpdateSettings(CTOLMARView& view) {
    view.SetFolder(CTOLMARView::kUpdateFolder, Docs());
    view.LoadDspMcuSettings();
    view.ResolveStartLanguage();
    view.LoadDspMcuSettings();
    view.RefreshPcFilePathKey(0);
    view.LoadLineSetting();
}

// A text of exactly n bytes in the registry's encoding.
QString Ascii(int n) {
    return QString(n, QLatin1Char('a'));
}

// The boxes shown while `run` runs, with their codes.
std::vector<std::pair<QString, int>> ShownBoxes(const std::function<void()>& run) {
    std::vector<std::pair<QString, int>> boxes;
    ScopedModalAnswerer answer([&boxes](const ModalRequest& request) {
        if (request.IsMessageBox()) boxes.emplace_back(request.text, request.helpId);
        return IDOK;
    });
    run();
    return boxes;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool PutFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

TEST_F(SettingsTest, FirstStartWritesEveryKeyWithItsDefault) {
    for (const auto& [locale, language] : {std::pair{"zh_CN", "Chinese"}, {"en_US", "English"}}) {
        SCOPED_TRACE(locale);
        ASSERT_TRUE(CRegKey(QString(kAppKey)).Delete() || !CRegKey(QString(kAppKey)).Exists());
        ResetGlobals();
        g_nLanguage.store(LanguageFlagForLocale(QLocale(locale)));
        CTOLMARView view;
        RunFirstUpdateSettings(view);

        EXPECT_EQ(Value(kDspMcu, "Name"), "");
        EXPECT_EQ(Value(kDspMcu, "Path"), Docs());
        EXPECT_EQ(Value(kDspMcu, "Language"), language);
        EXPECT_EQ(Value(kLineSet, "Line_Set"), "1");
        for (const char* name : {"File_Path", "AllFile_Path", "Map_Path", "Hex"})
            EXPECT_EQ(Value(kPcFile, name), Docs()) << name;
        for (int slot = 0; slot < CTOLMARView::kFolderCount; ++slot)
            EXPECT_EQ(view.Folder(CTOLMARView::FolderSlot(slot)), Docs()) << slot;
        EXPECT_EQ(g_nLineSetting, 1);
        EXPECT_EQ(LanguageName.Get(), language);
    }
}

// The system locale sets the language flag at start; the stored "Language" then overrides it,
// unless it is empty or does not fit its 10-byte buffer, in which case the locale's language is
// stored.
TEST_F(SettingsTest, StoredLanguageOverridesTheSystemLocale) {
    struct Case {
        const char* locale;
        std::optional<QString> stored; // nothing: first start, no "DspMcu" key
        int flag;
        QString storedAfter;
    };
    const Case cases[] = {
        {"zh_CN", std::nullopt, 1, "Chinese"},
        {"en_US", std::nullopt, 0, "English"},
        {"zh_TW", std::nullopt, 0, "English"},
        {"zh_HK", std::nullopt, 0, "English"},
        {"zh_SG", std::nullopt, 0, "English"},
        {"de_DE", std::nullopt, 0, "English"},
        {"C", std::nullopt, 0, "English"},
        {"zh_CN", "English", 0, "English"},
        {"en_US", "Chinese", 1, "Chinese"},
        {"zh_TW", "Chinese", 1, "Chinese"},
        {"zh_CN", "chinese", 0, "chinese"},
        {"zh_CN", QString::fromUtf8("中文"), 0, QString::fromUtf8("中文")},
        {"zh_CN", "Chinese12", 0, "Chinese12"}, // 9 characters still fit
        {"zh_CN", "", 1, "Chinese"},
        {"en_US", "", 0, "English"},
        {"zh_CN", "ChineseABC", 1, "Chinese"}, // 10 characters: not read
        {"en_US", "ChineseABC", 0, "English"},
        {"en_US", QString::fromUtf8("中文中文中"), 0, "English"}, // 5 characters, 10 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " / " + c.stored.value_or("<none>").toStdString());
        Key(kDspMcu).Delete();
        if (c.stored) {
            ASSERT_TRUE(Key(kDspMcu).SetString("Language", *c.stored));
        }
        ResetGlobals();
        g_nLanguage.store(LanguageFlagForLocale(QLocale(c.locale)));
        CTOLMARView view;
        RunFirstUpdateSettings(view);
        EXPECT_EQ(g_nLanguage.load(), c.flag);
        EXPECT_EQ(LanguageName.Get(), c.storedAfter);
        EXPECT_EQ(Value(kDspMcu, "Language"), c.storedAfter);
    }
}

TEST_F(SettingsTest, UpdateFolderFallsBackToTheDocumentsFolder) {
    const QString kept = MakeFolder("firmware");
    const QString deleted = MakeFolder("deleted");
    ASSERT_TRUE(QDir(deleted).removeRecursively());
    const QString file = m_dir.filePath("update.bin");
    QFile(file).open(QIODevice::WriteOnly);
    // Folders whose path takes 259 and 260 bytes: the read buffer holds 259 and the zero.
    const int prefix = int(m_dir.path().toUtf8().size()) + 1;
    const QString fits = MakeFolder(Ascii(259 - prefix));
    const QString tooLong = MakeFolder(Ascii(260 - prefix));
    // Fewer than 260 characters, but two bytes each in the registry's encoding.
    const QString wide = MakeFolder(QString(80, QChar(0x76EE)) + '/' +
                                    QString((260 - prefix) / 2 - 40, QChar(0x5F55)));
    ASSERT_LT(wide.size(), 260);

    struct Case {
        const char* what;
        std::optional<QString> stored;
        QString folder;
    };
    const Case cases[] = {
        {"an existing folder", kept, kept}, {"a deleted folder", deleted, Docs()},
        {"a file", file, Docs()},           {"an empty text", QString(), Docs()},
        {"no value", std::nullopt, Docs()}, {"259 bytes", fits, fits},
        {"260 bytes", tooLong, Docs()},     {"260 bytes of Chinese", wide, Docs()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Key(kDspMcu).Delete();
        ASSERT_TRUE(Key(kDspMcu).SetString("Name", "fw.bin"));
        if (c.stored) {
            ASSERT_TRUE(Key(kDspMcu).SetString("Path", *c.stored));
        }
        CTOLMARView view;
        view.SetFolder(CTOLMARView::kUpdateFolder, "before");
        EXPECT_EQ(view.LoadDspMcuSettings(), 1);
        EXPECT_EQ(view.Folder(CTOLMARView::kUpdateFolder), c.folder);
        EXPECT_EQ(UpdateFilePath.Get(), "fw.bin"); // the other values are read all the same
    }
}

TEST_F(SettingsTest, UpdateFileNameReadsOnlyWhatFitsItsBuffer) {
    struct Case {
        QString stored;
        QString path;
    };
    const QString chinese = QString(150, QChar(0x6587)); // 300 bytes
    const Case cases[] = {
        {"/home/user/fw.bin", "/home/user/fw.bin"},
        {Ascii(299), Ascii(299)},
        {Ascii(300), ""},
        {chinese, ""},
        {chinese.left(149), chinese.left(149)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.size());
        ASSERT_TRUE(Key(kDspMcu).SetString("Name", c.stored));
        UpdateFilePath.Set("before");
        CTOLMARView view;
        view.LoadDspMcuSettings();
        EXPECT_EQ(UpdateFilePath.Get(), c.path);
    }
}

TEST_F(SettingsTest, SavingWritesTheKeyOnlyWhenItExists) {
    CTOLMARView view;
    UpdateFilePath.Set("/fw/new.bin");
    LanguageName.Set("English");
    view.SetFolder(CTOLMARView::kUpdateFolder, "/fw");
    g_nLineSetting = 0;
    EXPECT_EQ(view.SaveDspMcuSettings(), 1);
    EXPECT_EQ(view.SaveLineSetting(), 1);
    EXPECT_FALSE(Key(kDspMcu).Exists());
    EXPECT_FALSE(Key(kLineSet).Exists());

    ASSERT_TRUE(Key(kDspMcu).Create());
    ASSERT_TRUE(Key(kLineSet).Create());
    view.SaveDspMcuSettings();
    view.SaveLineSetting();
    EXPECT_EQ(Value(kDspMcu, "Name"), "/fw/new.bin");
    EXPECT_EQ(Value(kDspMcu, "Path"), "/fw");
    EXPECT_EQ(Value(kDspMcu, "Language"), "English");
    EXPECT_EQ(Value(kLineSet, "Line_Set"), "0");
}

// What one run stores the next run reads back: the chosen update file, its folder and the
// language the user switched to.
TEST_F(SettingsTest, SettingsPersistBetweenRuns) {
    const QString folder = MakeFolder("updates");
    g_nLanguage.store(1);
    {
        CTOLMARView first;
        RunFirstUpdateSettings(first);
        UpdateFilePath.Set(folder + "/dsp.bin");
        first.SetFolder(CTOLMARView::kUpdateFolder, folder);
        LanguageName.Set("English");
        first.SaveDspMcuSettings();
        g_nLineSetting = 0;
        first.SaveLineSetting();
    }
    ResetGlobals();
    g_nLanguage.store(1); // a Chinese system
    CTOLMARView second;
    RunFirstUpdateSettings(second);
    EXPECT_EQ(UpdateFilePath.Get(), folder + "/dsp.bin");
    EXPECT_EQ(second.Folder(CTOLMARView::kUpdateFolder), folder);
    EXPECT_EQ(g_nLanguage.load(), 0);
    EXPECT_EQ(g_nLineSetting, 0);
}

TEST_F(SettingsTest, LineSettingTakesOnlyAnOnOffNumber) {
    struct Case {
        std::optional<QString> stored; // nothing: no "Line_Set" key
        int current;
        int setting;
        QString storedAfter;
    };
    const Case cases[] = {
        {std::nullopt, 1, 1, "1"},
        {std::nullopt, 0, 0, "0"},
        {"0", 1, 0, "0"},
        {"1", 0, 1, "1"},
        {"7", 0, 1, "7"},
        {"-1", 0, 1, "-1"},
        {"on", 0, 1, "on"},
        {"", 0, 1, ""},
        {"000000000", 1, 0, "000000000"},
        {"0000000000", 0, 1, "0000000000"}, // 10 characters: not read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<none>").toStdString());
        Key(kLineSet).Delete();
        if (c.stored) {
            ASSERT_TRUE(Key(kLineSet).SetString("Line_Set", *c.stored));
        }
        g_nLineSetting = c.current;
        CTOLMARView view;
        EXPECT_EQ(view.LoadLineSetting(), 1);
        EXPECT_EQ(g_nLineSetting, c.setting);
        EXPECT_EQ(Value(kLineSet, "Line_Set"), c.storedAfter);
    }
}

TEST_F(SettingsTest, StoringAFolderWritesTheValueOfItsKind) {
    const char* names[] = {"File_Path", "AllFile_Path", "Map_Path", "Hex"};
    for (int kind : {0, 1, 2, 3, 4, 5, -1}) {
        SCOPED_TRACE(kind);
        Key(kPcFile).Delete();
        for (const char* name : names)
            ASSERT_TRUE(Key(kPcFile).SetString(name, "old"));
        CTOLMARView view;
        for (int slot = 0; slot < CTOLMARView::kFolderCount; ++slot)
            view.SetFolder(CTOLMARView::FolderSlot(slot), QString("/folder%1").arg(slot + 1));
        EXPECT_EQ(view.RefreshPcFilePathKey(kind), 1);
        for (int slot = 0; slot < CTOLMARView::kFolderCount; ++slot) {
            const QString folder = QString("/folder%1").arg(slot + 1);
            EXPECT_EQ(Value(kPcFile, names[slot]), slot + 1 == kind ? folder : "old") << slot;
            EXPECT_EQ(view.Folder(CTOLMARView::FolderSlot(slot)), folder);
        }
    }
}

TEST_F(SettingsTest, StoringAFolderCreatesAMissingKeyWithTheDocumentsFolder) {
    for (int kind : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(kind);
        Key(kPcFile).Delete();
        CTOLMARView view;
        for (int slot = 0; slot < CTOLMARView::kFolderCount; ++slot)
            view.SetFolder(CTOLMARView::FolderSlot(slot), "/chosen");
        EXPECT_EQ(view.RefreshPcFilePathKey(kind), 1);
        for (int slot = 0; slot < CTOLMARView::kFolderCount; ++slot)
            EXPECT_EQ(view.Folder(CTOLMARView::FolderSlot(slot)), Docs());
        EXPECT_EQ(Key(kPcFile).ValueNames().size(), 4);
        for (const char* name : {"File_Path", "AllFile_Path", "Map_Path", "Hex"})
            EXPECT_EQ(Value(kPcFile, name), Docs()) << name;
    }
}

// A registry that cannot be written loses nothing the view holds and crashes nothing.
TEST_F(SettingsTest, UnwritableRegistryKeepsTheDefaults) {
    Registry::SetStorageFile("/dev/null/registry.ini");
    g_nLanguage.store(1);
    CTOLMARView view;
    RunFirstUpdateSettings(view);
    EXPECT_EQ(g_nLanguage.load(), 1);
    EXPECT_EQ(LanguageName.Get(), "Chinese");
    EXPECT_EQ(view.Folder(CTOLMARView::kUpdateFolder), Docs());
    EXPECT_EQ(g_nLineSetting, 1);
}

TEST_F(SettingsTest, ClearingRememberedDevicesLeavesAnEmptyKey) {
    ASSERT_TRUE(Key(kUsb).SetString("/dev/hidraw0", "0"));
    ASSERT_TRUE(Key(kUsb).SetString("/dev/hidraw3", "0"));
    CTOLMARView view;
    view.ClearRememberedUsbDevices();
    EXPECT_TRUE(Key(kUsb).Exists());
    EXPECT_TRUE(Key(kUsb).ValueNames().isEmpty());
    Key(kUsb).Delete();
    view.ClearRememberedUsbDevices();
    EXPECT_TRUE(Key(kUsb).Exists());
}

TEST_F(SettingsTest, IsNotFolderAnswersZeroOnlyForAnExistingFolder) {
    const QString folder = MakeFolder("dir");
    const QString file = m_dir.filePath("file");
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_EQ(CTOLMARView::IsNotFolder(folder), 0);
    EXPECT_EQ(CTOLMARView::IsNotFolder(folder + "/"), 0);
    EXPECT_EQ(CTOLMARView::IsNotFolder(file), 1);
    EXPECT_EQ(CTOLMARView::IsNotFolder(folder + "/missing"), 1);
    EXPECT_EQ(CTOLMARView::IsNotFolder(""), 1);
}

// A stored folder is taken only when it still exists; otherwise the documents folder replaces it
// in the slot and in the registry. A missing key is created with the documents folder throughout.
TEST_F(SettingsTest, LoadingAFolderFallsBackToTheDocumentsFolder) {
    const QString kept = MakeFolder("kept");
    const QString gone = MakeFolder("gone");
    ASSERT_TRUE(QDir(gone).removeRecursively());
    struct PcFolderCase {
        std::optional<QString> stored; // nothing: no "Map_Path" value
        QString expected;
    };
    const PcFolderCase cases[] = {
        {kept, kept}, {gone, Docs()}, {std::nullopt, Docs()}, {Ascii(300), Docs()}};
    for (const PcFolderCase& loadCase : cases) {
        SCOPED_TRACE(loadCase.stored.value_or("<none>").toStdString());
        Key(kPcFile).Delete();
        ASSERT_TRUE(Key(kPcFile).SetString("File_Path", "/untouched"));
        if (loadCase.stored) {
            ASSERT_TRUE(Key(kPcFile).SetString("Map_Path", *loadCase.stored));
        }
        CTOLMARView view;
        EXPECT_EQ(view.LoadPcFilePath(3), 1);
        EXPECT_EQ(view.Folder(CTOLMARView::kChannelMapFolder), loadCase.expected);
        EXPECT_EQ(Value(kPcFile, "Map_Path"), loadCase.expected);
        EXPECT_EQ(Value(kPcFile, "File_Path"), "/untouched");
    }
    Key(kPcFile).Delete();
    CTOLMARView view;
    EXPECT_EQ(view.LoadPcFilePath(3), 1);
    for (const char* name : {"File_Path", "AllFile_Path", "Map_Path", "Hex"})
        EXPECT_EQ(Value(kPcFile, name), Docs()) << name;
}

namespace {
// The settings of a view on a disk of their own, made to fail and healed again.
class SettingsStoreTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        if (!m_disk.IsMounted()) GTEST_SKIP() << m_disk.Why().toStdString();
        Registry::SetStorageFile(m_disk.FilePath("registry.ini"));
    }
    void TearDown() override {
        CReplacingFile::LimitWritesForTest(-1);
        m_disk.SetReadOnly(false);
        ViewTest::TearDown();
    }
    QByteArray Stored() const { return FileBytes(Registry::StorageFile()); }
    struct Failure {
        const char* what;
        std::function<bool(ScratchDisk&)> fail;
        std::function<bool(ScratchDisk&)> heal;
    };
    static std::vector<Failure> Failures() {
        return {
            {"a short write",
             [](ScratchDisk&) { return CReplacingFile::LimitWritesForTest(10), true; },
             [](ScratchDisk&) { return CReplacingFile::LimitWritesForTest(-1), true; }},
            // Room for the lock file of the settings, none for the settings.
            {"a full disk with room for the lock",
             [](ScratchDisk& disk) { return disk.FillLeaving(4096); },
             [](ScratchDisk& disk) { return disk.RemoveFillers(), true; }},
            {"a full disk", [](ScratchDisk& disk) { return disk.FillLeaving(0); },
             [](ScratchDisk& disk) { return disk.RemoveFillers(), true; }},
            {"a read-only folder", [](ScratchDisk& disk) { return disk.SetReadOnly(true); },
             [](ScratchDisk& disk) { return disk.SetReadOnly(false); }},
        };
    }
    static std::vector<std::pair<QString, int>> Boxes(const std::function<void()>& run) {
        return ShownBoxes(run);
    }
    static std::pair<QString, int> NotStoredBox(int language) {
        const QString path = Registry::StorageFile();
        return language == 1 ? std::pair{QString::fromUtf8("设置无法保存到 ") + path, -2}
                             : std::pair{"The settings could not be saved to " + path, -3};
    }

    ScratchDisk m_disk{64 * 1024};
};
} // namespace

// A language switch whose setting cannot be stored says so once in the run, with the settings
// file's place, and leaves the stored file byte for byte; so does a start whose settings cannot be
// stored.
TEST_F(SettingsStoreTest, SettingsThatCannotBeStoredAreSaidOnceWithTheirPlace) {
    for (const Failure& failure : Failures()) {
        SCOPED_TRACE(failure.what);
        g_nLanguage.store(0);
        StartView();
        const QByteArray before = Stored();
        ASSERT_TRUE(before.contains("Language=English")) << before.toStdString();
        ASSERT_TRUE(failure.fail(m_disk));
        const auto switches = Boxes([this] {
            for (int i = 0; i < 3; ++i)
                m_view->OnLinkMessage(WM_COMMAND, CTOLMARView::kCmdLanguage, 0);
            m_view->SaveLineSetting();
        });
        EXPECT_EQ(switches, (std::vector{NotStoredBox(1)}));
        EXPECT_EQ(Stored(), before);
        // The next run starts with its settings unstored: said once, at start.
        m_view.reset();
        g_nLanguage.store(0);
        const auto start = Boxes([this] {
            StartView();
            m_view->OnLinkMessage(WM_COMMAND, CTOLMARView::kCmdLanguage, 0);
        });
        EXPECT_EQ(start, (std::vector{NotStoredBox(0)}));
        EXPECT_EQ(Stored(), before);
        ASSERT_TRUE(failure.heal(m_disk));
        EXPECT_TRUE(Boxes([this] {
                        m_view->OnLinkMessage(WM_COMMAND, CTOLMARView::kCmdLanguage, 0);
                    }).empty());
        EXPECT_TRUE(Stored().contains("Language=English"));
        m_view.reset();
    }
}

// The box of a start whose settings cannot be stored shows before the first connection is timed:
// the program does not connect behind it, and the connection follows once it is answered.
TEST_F(SettingsStoreTest, TheStartSaysUnstoredSettingsBeforeItTimesTheFirstConnection) {
    ASSERT_TRUE(m_disk.SetReadOnly(true));
    std::vector<bool> timedAtBox;
    {
        ScopedModalAnswerer answer([&](const ModalRequest& request) {
            if (request.IsMessageBox())
                timedAtBox.push_back(m_view->IsTimerRunning(CTOLMARView::kFirstConnectTimer));
            return IDOK;
        });
        StartView();
    }
    EXPECT_EQ(timedAtBox, std::vector{false});
    EXPECT_TRUE(m_view->IsTimerRunning(CTOLMARView::kFirstConnectTimer));
}

// A settings file cut short keeps what it still holds: the folders read from it stay at the next
// language switch (and in the file), only those it lost become the documents folder.
TEST_F(SettingsTest, ATruncatedSettingsFileKeepsTheFoldersItStillHolds) {
    const QString update = MakeFolder("firmware");
    const QString presets = MakeFolder("presets");
    {
        CTOLMARView first;
        RunFirstUpdateSettings(first);
        first.SetFolder(CTOLMARView::kUpdateFolder, update);
        first.SaveDspMcuSettings();
        first.SetFolder(CTOLMARView::kPresetFolder, presets);
        first.RefreshPcFilePathKey(1);
    }
    QFile file(Registry::StorageFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    // Cut before "PC_File", within its values and within its last value.
    const qsizetype pcFile = whole.indexOf("PC_File");
    ASSERT_GT(pcFile, 0) << whole.toStdString();
    for (const qsizetype cut : {pcFile, whole.indexOf("File_Path", pcFile) + 4, whole.size() - 3}) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(whole.left(cut));
        file.close();
        ResetGlobals();
        CTOLMARView view;
        RunFirstUpdateSettings(view);
        view.SaveDspMcuSettings(); // the next language switch
        view.LoadPcFilePath(1);    // the next file dialog
        EXPECT_EQ(view.Folder(CTOLMARView::kUpdateFolder), update);
        EXPECT_EQ(Value(kDspMcu, "Path"), update);
        // A lost "PC_File" is made again with the folders the view holds.
        if (cut == pcFile) {
            EXPECT_EQ(Value(kPcFile, "Hex"), update);
        }
    }
}

// A settings file the program did not write, random bytes or a few lines that make no sense beside
// its own, is replaced by the program's settings at the first store: the start says nothing and
// keeps what the file held of the program's, and the next start finds the language switched to.
TEST_F(ViewTest, ASettingsFileOfJunkIsReplacedByTheSettings) {
    const QString folder = MakeFolder("firmware");
    const QByteArray app = "ORVEKT9Z_QGIM-AV1.00_GB2312.exe\\";
    const QByteArray lines = "[Software]\n" + app + "DspMcu\\Language=English\n=orphan\n" + app +
                             "DspMcu\\Path=" + folder.toUtf8() + "\n//=x\n\xff\xfe,\"\n" + app +
                             "DspMcu\\Name=fw.bin\n" + app + "%UD800=lone\nlist=a,b\n[\n";
    struct Case {
        const char* what;
        QByteArray file;
        int language; // read at start (a Chinese system)
        QString updateFolder;
    };
    std::vector<Case> cases;
    for (const quint32 seed : {1u, 4u, 5u}) { // each lost a value of its own kind
        QByteArray junk(3000, '\0');
        QRandomGenerator random(seed);
        for (char& byte : junk)
            byte = char(random.bounded(256));
        cases.push_back({"random bytes", junk, 1, Docs()});
    }
    cases.push_back({"junk lines beside the settings", lines, 0, folder});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PutFile(Registry::StorageFile(), c.file));
        ResetGlobals();
        g_nLanguage.store(1);
        EXPECT_TRUE(ShownBoxes([this] { StartView(); }).empty());
        EXPECT_EQ(g_nLanguage.load(), c.language);
        EXPECT_EQ(m_view->Folder(CTOLMARView::kUpdateFolder), c.updateFolder);
        EXPECT_TRUE(ShownBoxes([this] {
                        m_view->OnLinkMessage(WM_COMMAND, CTOLMARView::kCmdLanguage, 0);
                    }).empty());
        const QByteArray stored = FileBytes(Registry::StorageFile());
        EXPECT_FALSE(stored.contains("orphan") || stored.contains("lone")) << stored.toStdString();
        m_view.reset();

        ResetGlobals();
        g_nLanguage.store(1);
        EXPECT_TRUE(ShownBoxes([this] { StartView(); }).empty());
        EXPECT_EQ(g_nLanguage.load(), 1 - c.language);
        EXPECT_EQ(m_view->Folder(CTOLMARView::kUpdateFolder), c.updateFolder);
        m_view.reset();
    }
}

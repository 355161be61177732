#include "AfxMessageBox.h"
#include "ChangeTracking.h"
#include "DataDefine.h"
#include "DocumentsFolderGuard.h"
#include "EncryptionDlg.h"
#include "FactoryResetDlg.h"
#include "KTVCommand.h"
#include "ModalSeam.h"
#include "ModelLock.h"
#include "NamedPipe.h"
#include "ParamImage.h"
#include "PopupMenu.h"
#include "ReplacingFile.h"
#include "ResourceRegistry.h"
#include "ScratchDisk.h"
#include "SpeakerType.h"
#include "ViewFixture.h"
#include "ViewGlobals.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

using namespace Settings;

// The preset-file commands of the main view without a device: file dialogs and boxes answered
// through the modal seam, the documents folder and the registry in temporary folders.

namespace {

using PresetFilesImage = std::array<uint8_t, kImageSize>;

PresetFilesImage PresetFilesCurrentImage() {
    PresetFilesImage image;
    ModelGuard guard(ModelLock());
    std::memcpy(image.data(), g_byCurImage, image.size());
    return image;
}

QByteArray PresetFilesBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void PresetFilesWrite(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString PresetFilesImageName() {
    ModelGuard guard(ModelLock());
    return BufferToString(g_byCurImage + kNameOffset, kNameSize);
}

// Answers the file dialogs with the paths in turn (an empty path cancels), keeps the folder each
// dialog opened in, and answers every box OK, keeping its text and code.
struct PresetFileAnswers {
    explicit PresetFileAnswers(QStringList paths)
        : answers([this, paths](const ModalRequest& request) {
              if (request.IsMessageBox()) {
                  boxes.push_back({request.text, request.helpId});
                  return IDOK;
              }
              auto* dialog = qobject_cast<QFileDialog*>(request.dialog);
              if (!dialog) return IDCANCEL;
              folders.push_back(dialog->directory().absolutePath());
              filters.push_back(dialog->nameFilters().join(';'));
              const QString path = paths.value(int(folders.size()) - 1);
              if (path.isEmpty()) return IDCANCEL;
              dialog->selectFile(path);
              return IDOK;
          }) {}
    std::vector<std::pair<QString, int>> boxes;
    QStringList folders;
    QStringList filters;
    ScopedModalAnswerer answers;
};

class PresetFilesTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        ASSERT_TRUE(m_docs.IsInside());
        g_bLRLink = 0;
        g_bSendPresetName = 0;
        g_bChangedSinceRecall = 0;
        g_nStatus[kStatusDataLocked] = 0;
        StartView();
        m_view->KillTimer(CTOLMARView::kFirstConnectTimer);
    }
    void TearDown() override {
        g_nStatus[kStatusDataLocked] = 0;
        g_bLRLink = 0;
        ViewTest::TearDown();
    }
    CTOLMARView& View() { return *m_view; }
    QString StatusText() const {
        auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(m_view.get(), 1002));
        return edit ? edit->text() : QStringLiteral("<no edit>");
    }
    // The gain of output 0, a value the panels show.
    int OutputGain() { return m_doc->GetData().GetOutData(0)->GetGainWord(); }
    void SetOutputGain(int gain) { m_doc->GetData().GetOutData(0)->SetGain(gain); }
    bool NothingQueued() { return View().GetKTVCommand().GetQueueHead() == nullptr; }

    DocumentsFolderGuard m_docs;
};

} // namespace

TEST_F(PresetFilesTest, SavingAddsTheExtensionAndOnlyAReadMovesTheStoredFolder) {
    const QString stored = MakeFolder("stored");
    const QString other = MakeFolder("other");
    Key(kPcFile).SetString("File_Path", stored);
    struct SaveNameCase {
        const char* typed;
        const char* written;
    };
    for (const SaveNameCase& c : {SaveNameCase{"abc.KVNS", "abc.KVNS.kvns"},
                                  {"abc", "abc.kvns"},
                                  {"def.kvns", "def.kvns"}}) {
        SCOPED_TRACE(c.typed);
        g_bChangedSinceRecall = 1;
        g_bSendPresetName = 0;
        PresetFileAnswers answers({other + "/" + c.typed});
        ASSERT_EQ(View().SavePresetFile(), 1);
        EXPECT_TRUE(answers.boxes.empty());
        EXPECT_EQ(answers.folders, QStringList{stored});
        EXPECT_EQ(answers.filters, QStringList{".kvns (*.kvns)"});
        EXPECT_TRUE(QFileInfo::exists(other + "/" + c.written));
        const QString title = QString::fromLatin1(c.typed).section('.', 0, 0);
        EXPECT_EQ(View().PresetNameButton().GetWindowText(), title);
        EXPECT_EQ(View().PresetNameButton().GetCheck(), 1);
        EXPECT_EQ(PresetFilesImageName(), title);
        EXPECT_EQ(g_bChangedSinceRecall, 0);
        EXPECT_EQ(g_bSendPresetName, 1);
        EXPECT_EQ(Value(kPcFile, "File_Path"), stored);
    }
    // A read stores the folder of the file read; the next dialog opens there.
    PresetFileAnswers read({other + "/abc.kvns", QString()});
    ASSERT_EQ(View().ReadPresetFile(), 1);
    EXPECT_EQ(Value(kPcFile, "File_Path"), other);
    EXPECT_EQ(View().SavePresetFile(), 0);
    EXPECT_EQ(read.folders, (QStringList{stored, other}));
    EXPECT_TRUE(read.boxes.empty());

    // A stored folder that was deleted falls back to the documents folder, which is stored.
    Key(kPcFile).SetString("AllFile_Path", m_dir.filePath("gone"));
    ASSERT_TRUE(QDir().mkpath(DocumentsFolderGuard::Folder()));
    PresetFileAnswers whole({QString()});
    EXPECT_EQ(View().ReadWholeMachineFile(), 0);
    EXPECT_EQ(whole.folders, QStringList{DocumentsFolderGuard::Folder()});
    EXPECT_EQ(Value(kPcFile, "AllFile_Path"), DocumentsFolderGuard::Folder());
}

TEST_F(PresetFilesTest, AFileTitleShowsAndNamesThePresetByItsBytes) {
    struct TitleCase {
        const char* title;
        const char* shown;
        const char* name; // the preset name in the image
    };
    const TitleCase cases[] = {
        {"abc", "abc", "abc"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKL", "ABCDEFGHIJKLM"}, // byte 11 ASCII: 12 bytes shown
        {"ABCDEFGHIJKL音乐", "ABCDEFGHIJKL", "ABCDEFGHIJKL"},
        {"ABCDEFGHIJK音乐", "ABCDEFGHIJK音", "ABCDEFGHIJK"}, // byte 11 not ASCII: 13 bytes
        {"音乐厅", "音乐厅", "Custom"},                      // no ASCII byte
        {"a音b", "a音b", "ab"},
        {"", "", "Custom"},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.title);
        g_bSendPresetName = 0;
        View().ShowFileTitleAsPresetName(QString::fromUtf8(c.title));
        const QString shown = QString::fromUtf8(c.shown);
        EXPECT_EQ(StatusText(), shown);
        EXPECT_EQ(View().PresetNameButton().GetWindowText(), shown);
        EXPECT_EQ(View().PresetNameButton().GetCheck(), shown.isEmpty() ? 0 : 1);
        EXPECT_EQ(PresetFilesImageName(), QString::fromUtf8(c.name));
        EXPECT_EQ(g_strShownPresetName, shown);
        EXPECT_EQ(g_bSendPresetName, 1);
    }
}

TEST_F(PresetFilesTest, ErrorsAreSaidInEitherLanguageAndChangeNothing) {
    const QString folder = MakeFolder("files");
    PresetFilesWrite(folder + "/plain", "not a folder");
    PresetFilesWrite(folder + "/bad.kvns", "{\"not\": \"a preset\"}");
    PresetFilesWrite(folder + "/bad.kvna", QByteArray(300, 'x'));
    // Named pipes are refused unopened: opened, they would hold the window until written to.
    const NamedPipe pipes[] = {NamedPipe(folder + "/pipe.kvns"), NamedPipe(folder + "/pipe.kvna")};
    for (const NamedPipe& pipe : pipes)
        ASSERT_TRUE(pipe.Made());
    View().PresetNameButton().SetWindowText(QStringLiteral("Before"));
    SetOutputGain(477);
    m_doc->GetData().StoreToImage();
    const PresetFilesImage image = PresetFilesCurrentImage();
    using Command = int (CTOLMARView::*)();
    struct ErrorCase {
        Command command;
        const char* path;
        const char* chinese;
        const char* english;
    };
    const ErrorCase cases[] = {
        {&CTOLMARView::SavePresetFile, "/plain/x.kvns", "保存场景文件错误!",
         "Save presets file error!"},
        {&CTOLMARView::ReadPresetFile, "/bad.kvns", "读场景文件错误!", "Read presets file  error!"},
        {&CTOLMARView::ReadWholeMachineFile, "/bad.kvna", "读整机场景文件错误!",
         "Read all presets file error!"},
        {&CTOLMARView::ReadPresetFile, "/pipe.kvns", "读场景文件错误!",
         "Read presets file  error!"},
        {&CTOLMARView::ReadWholeMachineFile, "/pipe.kvna", "读整机场景文件错误!",
         "Read all presets file error!"},
        {&CTOLMARView::ChooseWholeMachineFile, "/plain/x.kvna", "保存整机场景文件错误!",
         "Save all presets file error!"},
    };
    for (const int language : {1, 0}) {
        g_nLanguage.store(language);
        for (const ErrorCase& c : cases) {
            SCOPED_TRACE(c.english);
            PresetFileAnswers answers({folder + c.path});
            const bool choice = c.command == &CTOLMARView::ChooseWholeMachineFile;
            EXPECT_EQ((View().*c.command)(), choice ? 1 : 0);
            // The file chosen for a read-back is written when the read-back ends.
            if (choice) {
                EXPECT_EQ(View().SaveWholeMachineFile(), 0);
            }
            QString text = QString::fromUtf8(language == 1 ? c.chinese : c.english);
            // A save says the system's reason too: the folder is a file.
            if (text.contains(language == 1 ? QStringLiteral("保存") : QStringLiteral("Save")))
                text += u'\n' + qt_error_string(ENOTDIR);
            EXPECT_EQ(answers.boxes,
                      (std::vector<std::pair<QString, int>>{{text, language == 1 ? -2 : -3}}));
            QCoreApplication::processEvents();
            EXPECT_EQ(PresetFilesCurrentImage(), image);
            EXPECT_EQ(OutputGain(), 477);
            EXPECT_EQ(View().PresetNameButton().GetWindowText(), "Before");
        }
    }
    for (const NamedPipe& pipe : pipes)
        EXPECT_FALSE(pipe.Released()) << "a named pipe was opened";
    // Cancelled dialogs end silently; no path is pending, so the end of a read-back writes none.
    PresetFileAnswers cancel(QStringList(qsizetype(std::size(cases)), QString()));
    for (const ErrorCase& c : cases)
        EXPECT_EQ((View().*c.command)(), 0);
    EXPECT_EQ(cancel.folders.size(), qsizetype(std::size(cases)));
    EXPECT_EQ(View().SaveWholeMachineFile(), 0);
    EXPECT_TRUE(cancel.boxes.empty());
    EXPECT_EQ(PresetFilesCurrentImage(), image);
}

// A file read without a device changes the program's data only; the lock state of the file
// reaches the page area through 1525.
TEST_F(PresetFilesTest, AReadWithoutADeviceLoadsTheFileAndItsLockState) {
    const QString folder = MakeFolder("files");
    SetOutputGain(455);
    {
        ModelGuard guard(ModelLock());
        system_spk_type[0] = 3;
        system_spk_type[5] = 3; // a duplicate, cleared by the read
        g_nStatus[kStatusDataLocked] = 1;
        g_strLockPassword = QStringLiteral("Zx81Qp");
    }
    {
        PresetFileAnswers answers({folder + "/locked.kvns"});
        ASSERT_EQ(View().SavePresetFile(), 1);
    }
    {
        ModelGuard guard(ModelLock());
        g_nStatus[kStatusDataLocked] = 0;
        g_strLockPassword.clear();
        system_spk_type[0] = 0;
    }
    SetOutputGain(410);
    g_bLRLink = 1;
    View().ShowDataPanels(0);
    ASSERT_TRUE(View().LockPicture().isHidden());

    PresetFileAnswers answers({folder + "/locked.kvns"});
    ASSERT_EQ(View().ReadPresetFile(), 1);
    EXPECT_EQ(OutputGain(), 455);
    EXPECT_EQ(View().PresetNameButton().GetWindowText(), "locked");
    EXPECT_EQ(ChannelType(0), 3);
    EXPECT_EQ(ChannelType(5), 0);
    EXPECT_EQ(system_spk_type[5], 0);
    EXPECT_EQ(g_bLRLink, 0);
    EXPECT_TRUE(NothingQueued());
    EXPECT_EQ(g_nStatus[kStatusHoldOff], 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(g_nStatus[kStatusDataLocked], 1);
    EXPECT_EQ(g_strLockPassword, "Zx81Qp");
    EXPECT_FALSE(View().LockPicture().isHidden());
    EXPECT_EQ(View().LockButton().GetCheck(), 1);
}

// 1186: the button says "Custom" and the name goes to the device; the send scan's name fix-up
// then works again on the next change.
TEST_F(PresetFilesTest, TheCustomNameMessageShowsCustomAndFreesTheNameFixUp) {
    CKTV_Data& data = m_doc->GetData();
    for (const auto& [language, text] :
         {std::pair{1, QString::fromUtf8("自定义")}, {0, QStringLiteral("Custom")}}) {
        SCOPED_TRACE(language);
        g_nLanguage.store(language);
        View().ShowFileTitleAsPresetName(QStringLiteral("Stage"));
        data.SendNextChange(); // serves the name-send request of the title
        ASSERT_EQ(g_bSendPresetName, 0);
        View().PresetNameButton().SetCheck(0);
        g_bChangedSinceRecall = 1;
        data.SendNextChange(); // renames the preset and posts 1186
        QCoreApplication::processEvents();
        EXPECT_EQ(View().PresetNameButton().GetWindowText(), text);
        EXPECT_EQ(View().PresetNameButton().GetCheck(), 1);
        EXPECT_EQ(g_bSendPresetName, 1);
        EXPECT_EQ(PresetFilesImageName(), "Custom");
        data.SendNextChange();
        EXPECT_EQ(g_bSendPresetName, 0);
        g_bChangedSinceRecall = 0;
    }
}

TEST_F(PresetFilesTest, TheProgramChoosesTheWholeMachineFileItself) {
    CTOLMARView own; // the services the view installs at construction
    const QString folder = MakeFolder("whole");
    own.SetDocument(m_doc.get());
    PresetFileAnswers answers({folder + "/all", folder + "/all.kvna"});
    EXPECT_EQ(own.ChooseWholeMachineFileCmd(), 1);
    EXPECT_EQ(own.PendingWholeMachinePath(), folder + "/all.kvna");
    EXPECT_EQ(Value(kPcFile, "AllFile_Path"), folder);
    EXPECT_EQ(answers.filters, QStringList{".kvna (*.kvna)"});
    EXPECT_EQ(own.SaveWholeMachineFile(), 1);
    EXPECT_TRUE(QFileInfo::exists(folder + "/all.kvna"));
    EXPECT_TRUE(own.PendingWholeMachinePath().isEmpty());
    EXPECT_EQ(own.SaveWholeMachineFile(), 0);
    EXPECT_TRUE(answers.boxes.empty());
}

// --- The default data of the factory reset -------------------------------------------------------

TEST_F(PresetFilesTest, TheFirstResetWritesTheResourceAndShowsTheDefaultData) {
    const QString path = DocumentsFolderGuard::Folder() + "/ORVEKT9Z_Default_Data_20210929.kvna";
    const PresetFilesImage defaults = PresetFilesCurrentImage();
    const int defaultGain = OutputGain();
    const auto resource = ResourceRegistry::Instance().Lookup(1341, u"JSON", 0);
    ASSERT_TRUE(resource);
    const QByteArray resourceBytes = PresetFilesBytes(*resource);
    ASSERT_FALSE(resourceBytes.isEmpty());
    QDir(DocumentsFolderGuard::Folder()).removeRecursively(); // created when missing

    // Locked data before the reset: the default data are not, so the lock picture goes.
    SetOutputGain(defaultGain - 90);
    {
        ModelGuard guard(ModelLock());
        g_nStatus[kStatusDataLocked] = 1;
    }
    View().ShowDataPanels(1);
    PresetFileAnswers answers({});
    View().OnTimer(CTOLMARView::kFactoryResetTimer);
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_EQ(PresetFilesBytes(path), resourceBytes);
    EXPECT_EQ(OutputGain(), defaultGain);
    PresetFilesImage loaded = PresetFilesCurrentImage();
    EXPECT_TRUE(std::equal(loaded.begin() + kNameSize, loaded.end(), defaults.begin() + kNameSize));
    EXPECT_EQ(g_bChangedSinceRecall, 1);
    EXPECT_TRUE(NothingQueued());
    EXPECT_EQ(g_nStatus[kStatusDataLocked], 0);
    EXPECT_TRUE(View().LockPicture().isHidden());
    EXPECT_EQ(View().LockButton().GetCheck(), 0);

    // Another whole-machine file of the model in its place is loaded instead, and kept.
    SetOutputGain(defaultGain - 30);
    m_doc->GetData().StoreToImage();
    {
        CJsonPreset writer;
        ASSERT_EQ(writer.SaveAllPresets(path), 1);
    }
    const QByteArray replaced = PresetFilesBytes(path);
    SetOutputGain(defaultGain);
    View().LoadDefaultDataFile();
    EXPECT_EQ(OutputGain(), defaultGain - 30);
    EXPECT_EQ(PresetFilesBytes(path), replaced);
    EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(PresetFilesTest, ADefaultDataFileThatCannotBeReadIsSaidAndKept) {
    const QString path = View().DefaultDataPath();
    PresetFilesWrite(path, QByteArray(100, 'x'));
    SetOutputGain(466);
    for (const auto& [language, text, code] :
         {std::tuple{1, QString::fromUtf8("读整机场景文件错误!"), -2},
          {0, QStringLiteral("Read all presets file error!"), -3}}) {
        g_nLanguage.store(language);
        PresetFileAnswers answers({});
        View().LoadDefaultDataFile();
        EXPECT_EQ(answers.boxes, (std::vector<std::pair<QString, int>>{{text, code}}));
        EXPECT_EQ(PresetFilesBytes(path), QByteArray(100, 'x'));
        EXPECT_EQ(OutputGain(), 466);
    }
}

// File -> Save As over a good file on a full disk (from the presets menu, as a user saves), the
// whole-machine file at the end of its read-back and the map file: each says its save error with
// the system's reason and leaves the old file byte for byte, whether nothing or a part of the new
// file would fit.
TEST_F(PresetFilesTest, ASaveOnAFullDiskSaysSoAndKeepsTheOldFile) {
    ScratchDisk disk(256 * 1024);
    if (!disk.IsMounted()) GTEST_SKIP() << disk.Why().toStdString();
    g_nLanguage.store(0);
    View().SwitchLanguage(0);
    const auto saveAs = [this] {
        ScopedPopupMenuAnswerer menu([](QMenu&, const QPoint&) -> UINT { return 725; });
        QTest::mouseClick(GetDlgItem(m_view.get(), 8801), Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
    };
    const auto saveWhole = [this] {
        if (View().ChooseWholeMachineFile()) View().SaveWholeMachineFile();
    };
    const auto saveMap = [this] { View().SaveOutputMapFile(); };
    const struct {
        const char* name;
        std::function<void()> save;
        const char* error;
        bool halfFits; // room for half of the new file, or for nothing
    } cases[] = {
        {"old.kvns", saveAs, "Save presets file error!", false},
        {"old.kvns", saveAs, "Save presets file error!", true},
        {"old.kvna", saveWhole, "Save all presets file error!", false},
        {"old.kvna", saveWhole, "Save all presets file error!", true},
        {"old.jssh", saveMap, "Save output map error!", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.halfFits ? " with room for half" : " with no room"));
        const QString path = disk.FilePath(c.name);
        disk.RemoveFillers();
        QFile::remove(path);
        SetOutputGain(300);
        {
            PresetFileAnswers good({path});
            c.save();
            ASSERT_TRUE(good.boxes.empty());
        }
        const QByteArray old = PresetFilesBytes(path);
        ASSERT_FALSE(old.isEmpty());
        ASSERT_TRUE(disk.FillLeaving(c.halfFits ? old.size() / 2 : 0));
        SetOutputGain(477);
        PresetFileAnswers full({path});
        c.save();
        EXPECT_EQ(full.boxes, (std::vector<std::pair<QString, int>>{
                                  {c.error + QStringLiteral("\n") + qt_error_string(ENOSPC), -3}}));
        EXPECT_EQ(PresetFilesBytes(path), old);
        EXPECT_EQ(QDir(disk.Path()).entryList({QString(c.name) + '*'}, QDir::Files | QDir::Hidden),
                  QStringList{c.name});
    }
}

// A factory reset whose default data cannot be written (a write stopped short, a full disk) says
// that the file could not be written, where and why, in either language, and loads nothing; with
// room again the same reset writes the file and loads it.
TEST_F(PresetFilesTest, AFactoryResetThatCannotWriteItsDataSaysWhere) {
    const int defaultGain = OutputGain();
    ScratchDisk disk(256 * 1024); // room for the default data, once it is free
    const struct {
        const char* what;
        bool onTheDisk;
        std::function<bool()> fail;
        std::function<void()> heal;
    } rows[] = {
        {"a write stopped short", false,
         [] { return CReplacingFile::LimitWritesForTest(1000), true; },
         [] { CReplacingFile::LimitWritesForTest(-1); }},
        {"a full disk", true,
         [&disk] {
             qputenv("HOME", QFile::encodeName(disk.Path()));
             return QDir().mkpath(DocumentsFolderGuard::Folder()) && disk.FillLeaving(0);
         },
         [&disk] { disk.RemoveFillers(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.onTheDisk && !disk.IsMounted()) GTEST_SKIP() << disk.Why().toStdString();
        for (const int language : {1, 0}) {
            g_nLanguage.store(language);
            SetOutputGain(defaultGain - 90);
            ASSERT_TRUE(row.fail());
            {
                ScopedModalAnswerer confirm([](const ModalRequest& request) {
                    return dynamic_cast<CFactoryResetDlg*>(request.dialog) ? IDOK : IDCANCEL;
                });
                ::SendMessage(m_view.get(), WM_COMMAND, MAKEWPARAM(32775, 0), 0);
            }
            ASSERT_TRUE(View().IsTimerRunning(CTOLMARView::kFactoryResetTimer));
            const QString path = View().DefaultDataPath();
            const QString where = QDir::toNativeSeparators(path) + u'\n' + qt_error_string(ENOSPC);
            PresetFileAnswers answers({});
            View().OnTimer(CTOLMARView::kFactoryResetTimer);
            EXPECT_EQ(answers.boxes,
                      (std::vector<std::pair<QString, int>>{
                          {language == 1 ? QString::fromUtf8("写出厂设置文件错误! ") + where
                                         : "Write factory settings file error! " + where,
                           language == 1 ? -2 : -3}}));
            EXPECT_EQ(OutputGain(), defaultGain - 90);
            EXPECT_TRUE(QDir(QFileInfo(path).path())
                            .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
            row.heal();
        }
        PresetFileAnswers answers({});
        View().OnTimer(CTOLMARView::kFactoryResetTimer);
        EXPECT_TRUE(answers.boxes.empty());
        EXPECT_EQ(OutputGain(), defaultGain);
        QFile::remove(View().DefaultDataPath());
    }
}

/*
 * Tests CFileDialogST, whose modal QFileDialog is never shown. ScopedModalAnswerer hands it to a
 * lambda, which configures the dialog, inspects it and returns IDOK or IDCANCEL. The fixture
 * creates empty a.kvns and b.kvns in a temporary folder. The tests cover open and save results and
 * their path parts, cancelling, and multi-selection walked with GetStartPosition/GetNextPathName.
 * They also cover parsing of a NUL-separated buffer, conversion of "|"-separated filter text, and
 * folder choice.
 */
#include "FileDialogST.h"
#include "ModalSeam.h"
#include "Texts.h"
#include "WidgetApplication.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

namespace {

// qobject_cast gives null for a request that is not a file dialog, and the first answerer then
// returns IDCANCEL.
QFileDialog* FileDialogOf(const ModalRequest& request) {
    return qobject_cast<QFileDialog*>(request.dialog);
}

struct FileDialogFixture : ::testing::Test {
    FileDialogFixture() {
        for (const char* name : {"a.kvns", "b.kvns"}) {
            // Opening a QFile for writing creates the empty file that the open tests select.
            QFile file(dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    QTemporaryDir dir;
};

// The single-preset filter becomes ".kvns (*.kvns)" with default suffix "kvns". The path parts
// split "a.kvns" into title "a" and extension ".kvns", with the folder keeping its trailing "/"
// and the drive empty.
TEST_F(FileDialogFixture, OpenReturnsTheChosenFileWithItsParts) {
    QStringList filters;
    QString suffix;
    ScopedModalAnswerer answers([&](const ModalRequest& request) {
        QFileDialog* dialog = FileDialogOf(request);
        if (!dialog) return IDCANCEL;
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        dialog->selectFile(dir.filePath("a.kvns"));
        return IDOK;
    });
    CFileDialogST fileDialog(true, ExtSinglePreset, {}, CFileDialogST::OFN_FILEMUSTEXIST,
                             FilterSinglePreset);
    ASSERT_EQ(fileDialog.DoModal(), IDOK);
    EXPECT_EQ(filters, QStringList{".kvns (*.kvns)"});
    EXPECT_EQ(suffix, "kvns");
    EXPECT_EQ(fileDialog.GetPathName(), dir.filePath("a.kvns"));
    EXPECT_EQ(fileDialog.GetFileName(), "a.kvns");
    EXPECT_EQ(fileDialog.GetFileTitle(), "a");
    EXPECT_EQ(fileDialog.GetFileExt(), ".kvns");
    EXPECT_EQ(fileDialog.GetFileDir(), dir.path() + "/");
    EXPECT_EQ(fileDialog.GetFileDrive(), "");
    EXPECT_TRUE(fileDialog.GetFlags() & CFileDialogST::OFN_EXPLORER);
}

TEST_F(FileDialogFixture, SaveReturnsANewPathOfAnyLength) {
    // Far beyond the 260 characters of a fixed path buffer.
    const QString deep = dir.filePath(QString(120, u'd') + "/" + QString(120, u'e'));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString target = deep + "/" + QString(60, u'f') + ".kvna";
    ScopedModalAnswerer answers([&](const ModalRequest& request) {
        QFileDialog* dialog = FileDialogOf(request);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The save dialog opens in the folder of the initial file name.
        EXPECT_EQ(dialog->directory().absolutePath(), deep);
        dialog->selectFile(target);
        return IDOK;
    });
    CFileDialogST fileDialog(false, ExtWholeMachine, deep + "/start.kvna",
                             CFileDialogST::OFN_OVERWRITEPROMPT, FilterWholeMachine);
    ASSERT_EQ(fileDialog.DoModal(), IDOK);
    EXPECT_GT(fileDialog.GetPathName().size(), 260);
    EXPECT_EQ(fileDialog.GetPathName(), target);
}

// On IDCANCEL the path given at construction stays the result, and a cancelled folder choice
// leaves the folder empty.
TEST_F(FileDialogFixture, ACancelledDialogKeepsTheOldChoice) {
    ScopedModalAnswerer answers([](const ModalRequest&) { return IDCANCEL; });
    CFileDialogST fileDialog(true, {}, "/tmp/old.kvns", 0, FilterSinglePreset);
    EXPECT_EQ(fileDialog.DoModal(), IDCANCEL);
    EXPECT_EQ(fileDialog.GetPathName(), "/tmp/old.kvns");
    EXPECT_EQ(fileDialog.SelectFolder("Folder"), IDCANCEL);
    EXPECT_EQ(fileDialog.GetSelectedFolder(), "");
}

TEST_F(FileDialogFixture, SeveralFilesAreWalkedAsFullPaths) {
    ScopedModalAnswerer answers([&](const ModalRequest& request) {
        QFileDialog* dialog = FileDialogOf(request);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        dialog->setDirectory(dir.path());
        // The quoted, space-separated names are resolved against the dialog's folder into one full
        // path each.
        dialog->selectFile("\"a.kvns\" \"b.kvns\"");
        return IDOK;
    });
    CFileDialogST fileDialog(true, {}, {}, CFileDialogST::OFN_ALLOWMULTISELECT);
    ASSERT_EQ(fileDialog.DoModal(), IDOK);
    auto pos = fileDialog.GetStartPosition();
    QStringList paths;
    // Paths are read until the position becomes kNoPosition.
    while (pos != CFileDialogST::kNoPosition)
        paths << fileDialog.GetNextPathName(pos);
    EXPECT_EQ(paths, (QStringList{dir.filePath("a.kvns"), dir.filePath("b.kvns")}));
}

// A buffer is a folder, then NUL-separated names, or a single path. A "/" is inserted only when
// the folder lacks a trailing separator ("C:\presets" + "/" + "a.kvns"), and an ending "\" is
// kept. A single path gives itself once, whether or not it ends in NUL and with or without
// OFN_ALLOWMULTISELECT.
TEST(FileDialogST, NextPathNameWalksTheBuffer) {
    struct Case {
        QString buffer;
        DWORD flags;
        QStringList paths;
    };
    const QString nul(QChar(u'\0'));
    for (const Case& c : {
             Case{"C:\\presets" + nul + "a.kvns" + nul + "b.kvns" + nul,
                  CFileDialogST::OFN_ALLOWMULTISELECT,
                  {"C:\\presets/a.kvns", "C:\\presets/b.kvns"}},
             Case{"C:\\presets\\" + nul + "a.kvns" + nul + "b.kvns",
                  CFileDialogST::OFN_ALLOWMULTISELECT,
                  {"C:\\presets\\a.kvns", "C:\\presets\\b.kvns"}},
             Case{"/home/u/" + nul + "a.kvns" + nul,
                  CFileDialogST::OFN_ALLOWMULTISELECT,
                  {"/home/u/a.kvns"}},
             Case{"/home/u/one.kvns", CFileDialogST::OFN_ALLOWMULTISELECT, {"/home/u/one.kvns"}},
             Case{"/home/u/one.kvns" + nul,
                  CFileDialogST::OFN_ALLOWMULTISELECT,
                  {"/home/u/one.kvns"}},
             Case{"/home/u/one.kvns", 0, {"/home/u/one.kvns"}},
         }) {
        CFileDialogST fileDialog(true, {}, c.buffer, c.flags);
        auto pos = fileDialog.GetStartPosition();
        QStringList paths;
        // The guard ends the walk after ten names, so a position that never reaches kNoPosition
        // fails the comparison instead of looping.
        for (int guard = 0; pos != CFileDialogST::kNoPosition && guard < 10; ++guard)
            paths << fileDialog.GetNextPathName(pos);
        EXPECT_EQ(paths, c.paths) << c.buffer.toStdString();
    }
}

// Each "description|patterns" pair becomes "description (patterns)", with ";" turned into spaces;
// the "||" end and empty text add no filter.
TEST(FileDialogST, FilterTextGivesTheNameFilters) {
    EXPECT_EQ(CFileDialogST::NameFilters(FilterFirmware), QStringList{".bin (*.bin)"});
    EXPECT_EQ(CFileDialogST::NameFilters("Presets|*.kvns;*.kvna|All|*.*||"),
              (QStringList{"Presets (*.kvns *.kvna)", "All (*.*)"}));
    EXPECT_TRUE(CFileDialogST::NameFilters({}).isEmpty());
}

// SelectFolder shows a Directory-mode dialog under the given title, starting in the given folder,
// and returns the chosen folder.
TEST_F(FileDialogFixture, FolderChoiceOpensAtTheStartFolder) {
    QString openedAt;
    ScopedModalAnswerer answers([&](const ModalRequest& request) {
        QFileDialog* dialog = FileDialogOf(request);
        openedAt = dialog->directory().absolutePath();
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(dialog->windowTitle(), "Choose a folder");
        dialog->selectFile(dir.path());
        return IDOK;
    });
    CFileDialogST fileDialog;
    ASSERT_EQ(fileDialog.SelectFolder("Choose a folder", dir.path()), IDOK);
    EXPECT_EQ(openedAt, dir.path());
    EXPECT_EQ(fileDialog.GetSelectedFolder(), dir.path());
}

} // namespace

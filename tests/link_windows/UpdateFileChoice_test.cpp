/*
 * Tests BrowseUpdateFile, which opens a file dialog through the modal seam. The answerer reads the
 * dialog's start folder, filters and default suffix, then selects a file or cancels. A chosen file
 * becomes UpdateFilePath in both picking cases. Only a lowercase .bin name moves the remembered
 * folder and calls the save callback once; a name in capitals keeps the old folder, and a cancel
 * changes nothing.
 */
#include "AfxMessageBox.h"
#include "ModalSeam.h"
#include "Texts.h"
#include "UpdateFileChoice.h"
#include "WidgetApplication.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

// The choice of the firmware-update file: where the dialog starts, what it offers, and what a
// choice changes.

namespace {

struct FileChoiceCase {
    const char* name;
    const char* file; // nullptr: the user cancels
    bool folderTaken;
};

class UpdateFileChoice : public ::testing::TestWithParam<FileChoiceCase> {
protected:
    void SetUp() override {
        // Each run gets a fresh temporary tree with a start folder and a files folder holding two
        // empty files whose names differ only in case.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("start"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("files"));
        for (const char* name : {"update.bin", "UPDATE.BIN"}) {
            QFile file(dir.filePath(QString("files/") + name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // A known earlier path lets the cancel case prove that the path is left alone.
        UpdateFilePath.Set(QStringLiteral("before.bin"));
    }
    void TearDown() override { UpdateFilePath.Set(QString()); }
    QTemporaryDir dir;
};

} // namespace

TEST_P(UpdateFileChoice, TakesThePathAndRemembersTheFolderOfABinFileOnly) {
    const FileChoiceCase& c = GetParam();
    const QString start = dir.filePath("start");
    QString folder = start;
    int saved = 0;
    QString startedIn;
    QStringList filters;
    QString suffix;
    ScopedModalAnswerer answers([&](const ModalRequest& request) {
        auto* dialog = qobject_cast<QFileDialog*>(request.dialog);
        // Any request that is not a file dialog is cancelled.
        if (dialog == nullptr) return IDCANCEL;
        startedIn = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        if (c.file == nullptr) return IDCANCEL;
        dialog->selectFile(dir.filePath(QString("files/") + c.file));
        return IDOK;
    });
    // The return value is true only when a file was picked, and the lambda counts the calls of the
    // save callback.
    EXPECT_EQ(BrowseUpdateFile(nullptr, folder, [&] { ++saved; }), c.file != nullptr);
    EXPECT_EQ(startedIn, start);
    EXPECT_EQ(filters, QStringList{".bin (*.bin)"});
    EXPECT_EQ(suffix, "bin");
    EXPECT_EQ(UpdateFilePath.Get(),
              c.file ? dir.filePath(QString("files/") + c.file) : QStringLiteral("before.bin"));
    EXPECT_EQ(folder, c.folderTaken ? dir.filePath("files") : start);
    EXPECT_EQ(saved, c.folderTaken ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Choices, UpdateFileChoice,
                         ::testing::Values(FileChoiceCase{"LowerCase", "update.bin", true},
                                           FileChoiceCase{"Capitals", "UPDATE.BIN", false},
                                           FileChoiceCase{"Cancel", nullptr, false}),
                         [](const auto& info) { return std::string(info.param.name); });

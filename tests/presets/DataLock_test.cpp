// The data lock's windows: the password edit's filter, the password dialog of lock and unlock,
// and the locked-data picture.

#include "AfxMessageBox.h"
#include "Artwork.h"
#include "EncryptionDlg.h"
#include "GrabFile.h"
#include "LinkState.h"
#include "ModalSeam.h"
#include "PassWordEdit.h"
#include "UnEncryption.h"
#include "WidgetApplication.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fixture that loads the artwork and zeroes the two shared lock flags around each test. It also
// puts g_nLanguage back to 0, so language changes don't carry into later tests.
class DataLockWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallArtwork();
        ResetLockWords();
    }
    void TearDown() override {
        ResetLockWords();
        g_nLanguage = 0;
    }
    static void ResetLockWords() {
        // g_nStatus is global, so any case that sets these entries relies on them being cleared
        // here.
        g_nStatus[kStatusLockCommand] = 0;
        g_nStatus[kStatusDataLocked] = 0;
    }
};

} // namespace

TEST_F(DataLockWindowsTest, PassWordEditTakesOnlyBackspaceDigitsAndLatinLetters) {
    CPassWordEdit edit;
    edit.show();
    // Space, punctuation and underscore are swallowed; only letters and digits reach the text.
    QTest::keyClicks(&edit, "a1 B!2c_Z.9-~");
    EXPECT_EQ(edit.text(), "a1B2cZ9");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "a1B2cZ");
    // An input-method commit of non-Latin text is refused too, leaving the text unchanged.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("中é"));
    QCoreApplication::sendEvent(&edit, &composed);
    EXPECT_EQ(edit.text(), "a1B2cZ");
}

TEST_F(DataLockWindowsTest, PasswordDialogTextsOfBothModesAndLanguages) {
    struct UnlockTextCase {
        int mode;
        int language;
        const char16_t* caption;
        const char16_t* ok;
        const char16_t* second;
        const char16_t* prompt;
        const char* grab;
    };
    // Mode 0 matches the lock grabs and mode 1 the unlock grabs. The ok and second buttons change
    // with mode, while caption and prompt change only with language.
    const UnlockTextCase cases[] = {
        {0, 0, u"Prompted", u"OK", u"Cancel", u"Enter password(6-digit):", "lock-dialog-en.png"},
        {0, 1, u"提示", u"确定", u"取消", u"请输入6位数密码:", "lock-dialog-zh.png"},
        {1, 0, u"Prompted", u"Unlock", u"reset", u"Enter password(6-digit):",
         "unlock-dialog-en.png"},
        {1, 1, u"提示", u"确定", u"清除数据", u"请输入6位数密码:", "unlock-dialog-zh.png"},
    };
    for (const UnlockTextCase& c : cases) {
        // The grab file name labels any failure with its case.
        SCOPED_TRACE(c.grab);
        g_nLanguage = c.language;
        CUnEncryption dialog;
        dialog.SetMode(c.mode);
        dialog.Create();
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf16(c.caption));
        EXPECT_EQ(dialog.OkButton()->text(), QString::fromUtf16(c.ok));
        EXPECT_EQ(dialog.SecondButton()->text(), QString::fromUtf16(c.second));
        EXPECT_EQ(GetWindowText(dialog.GetDlgItem(CUnEncryption::IDC_PROMPT)),
                  QString::fromUtf16(c.prompt));
        // Input is capped at six characters.
        EXPECT_EQ(dialog.PasswordEdit()->maxLength(), 6);
        QTest::keyClicks(dialog.PasswordEdit(), "a1B2c3");
        // The grab is taken after typing, so the saved picture shows the dialog with an entry.
        EXPECT_TRUE(SaveGrab(dialog.grab().toImage(), QString::fromLatin1(c.grab)));
    }
}

TEST_F(DataLockWindowsTest, OkTakesSixPrintableCharactersOnly) {
    struct UnlockEntryCase {
        QString entry;
        bool accepted;
    };
    // An entry is accepted only when it has exactly six characters with no space or non-Latin
    // character; printable symbols such as !@#$%^ count.
    const UnlockEntryCase cases[] = {
        {"12345", false},  {"abcdef", true},  {"a1B2c3", true},  {"!@#$%^", true},
        {"ab cde", false}, {" abcde", false}, {"abcd中", false}, {"", false},
    };
    for (int language : {0, 1}) {
        g_nLanguage = language;
        for (const UnlockEntryCase& c : cases) {
            SCOPED_TRACE(c.entry.toStdString());
            // A fresh answerer per case, so MessageBoxCount starts at zero; every box is answered
            // IDOK.
            ScopedModalAnswerer boxes([](const ModalRequest&) { return IDOK; });
            CUnEncryption dialog;
            dialog.Create();
            dialog.show();
            dialog.PasswordEdit()->setText(c.entry);
            QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Return);
            // An accepted entry closes the dialog with IDOK, while a refused one keeps it open.
            EXPECT_EQ(dialog.isVisible(), !c.accepted);
            EXPECT_EQ(dialog.IsValid(), c.accepted ? 1 : 0);
            if (c.accepted) {
                EXPECT_EQ(dialog.result(), IDOK);
                EXPECT_EQ(dialog.EnteredPassword(), c.entry);
                EXPECT_EQ(boxes.MessageBoxCount(), 0);
                continue;
            }
            // A refusal clears the edit and raises one box in the current language, with help id
            // 2000.
            EXPECT_TRUE(dialog.PasswordEdit()->text().isEmpty());
            ASSERT_EQ(boxes.MessageBoxCount(), 1);
            EXPECT_EQ(boxes.Requests()[0].text,
                      language == 1
                          ? QStringLiteral("输入格式异常,请输入6位数密码!")
                          : QStringLiteral("The password error, Please enter a 6-digit password!"));
            EXPECT_EQ(boxes.Requests()[0].helpId, 2000);
        }
    }
}

TEST_F(DataLockWindowsTest, SecondButtonAsksForResetOnlyOnLockedDataAfterTheCommand) {
    struct UnlockResetCase {
        int locked;
        int commandUsed;
        bool closeBox;
        int reset;
    };
    // Reset is requested only when data is locked, the lock command was used and the second button
    // is clicked; closing the dialog never requests it.
    const UnlockResetCase cases[] = {
        {1, 1, false, 1}, {1, 0, false, 0}, {0, 1, false, 0}, {1, 1, true, 0}};
    for (const UnlockResetCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locked << c.commandUsed << c.closeBox);
        g_nStatus[kStatusDataLocked] = c.locked;
        g_nStatus[kStatusLockCommand] = c.commandUsed;
        CUnEncryption dialog;
        dialog.SetMode(1);
        int result = -1;
        ScopedModalAnswerer answer([&](const ModalRequest& request) {
            // Runs inside DoModal while the dialog is up: it either closes the dialog or clicks
            // the second button, then records the dialog's result.
            if (c.closeBox)
                request.dialog->close();
            else
                QTest::mouseClick(dialog.SecondButton(), Qt::LeftButton);
            result = request.dialog->result();
            return IDCANCEL;
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // Neither path ends with IDOK.
        EXPECT_NE(result, IDOK);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.ResetRequested(), c.reset);
    }
}

TEST_F(DataLockWindowsTest, LockPictureShowsThePadlockOfTheCurrentLanguage) {
    QImage grabs[2];
    for (int language : {0, 1}) {
        g_nLanguage = language;
        QWidget area;
        // Parented to area, which deletes it at the end of each pass.
        auto* picture = new CEncryptionDlg(&area);
        picture->Create();
        // Sized to the full 1280 × 607 area of the lock image.
        picture->MoveWindow(QRect(0, 0, 1280, 607));
        area.resize(1280, 607);
        area.show();
        ASSERT_EQ(picture->Picture(language).size(), QSize(1280, 607));
        grabs[language] = picture->grab().toImage();
        EXPECT_TRUE(
            SaveGrab(grabs[language], language ? "lock-picture-zh.png" : "lock-picture-en.png"));
        // The red padlock in the middle, the dimmed page around it.
        const QColor lock = grabs[language].pixelColor(600, 330);
        EXPECT_GT(lock.red(), 180);
        EXPECT_LT(lock.green(), 90);
        EXPECT_LT(grabs[language].pixelColor(100, 100).lightness(), 40);
    }
    // Only the words differ.
    EXPECT_NE(grabs[0].copy(440, 360, 400, 50), grabs[1].copy(440, 360, 400, 50));
    EXPECT_EQ(grabs[0].copy(0, 0, 400, 150), grabs[1].copy(0, 0, 400, 150));
}

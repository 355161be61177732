/*
 * Tests the version dialog and the about dialog: their texts in both languages, the device field
 * cut to its size, the software line chosen by product variant, closing through Quit or Escape,
 * and the drawn pictures. The fixture writes the device version under the model lock and resets it
 * and the product variant around each test. Modal runs are answered by a ScopedModalAnswerer that
 * clicks or presses a key inside the open dialog, so DoModal returns without a user.
 */
#include "AboutDlg.h"
#include "CVersionDlg.h"
#include "DrawingObjects.h"
#include "HyLink.h"
#include "LinkState.h"
#include "MessageBoxSeam.h"
#include "ModalSeam.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "Texts.h"
#include "TransparentStatic.h"
#include "WidgetApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <cstring>

namespace {

class VersionDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateDrawingObjects();
        SetDeviceVersion("");
    }
    void TearDown() override {
        SetDeviceVersion("");
        // Variant 2 is the one the first test relies on without setting it: its software line
        // reads QNUS-BV1.01.
        g_nProductVariant = 2;
    }

    // Clears the whole field, then copies at most its size, so a longer text fills all twelve
    // bytes with no terminating zero and the dialog must cut it itself.
    static void SetDeviceVersion(const char* text) {
        const ModelGuard lock(ModelLock());
        std::memset(g_byDeviceVersion, 0, sizeof g_byDeviceVersion);
        std::memcpy(g_byDeviceVersion, text, std::min(std::strlen(text), sizeof g_byDeviceVersion));
    }
    static QString Text(const CDialog& dlg, int id) { return GetWindowText(dlg.GetDlgItem(id)); }
    // Null when the item is not a push button.
    static QPushButton* Button(const CDialog& dlg, int id) {
        return qobject_cast<QPushButton*>(dlg.GetDlgItem(id));
    }
};

} // namespace

TEST_F(VersionDlgTest, ShowsTheVersionsInEachLanguage) {
    const struct {
        int language;
        const char16_t* title;
        const char16_t* device;
        const char16_t* software;
        const char16_t* help;
        const char16_t* quit;
    } cases[] = {
        {0, u"About", u"Device version ", u"Software version QNUS-BV1.01 ", u"Help", u"Quit"},
        {1, u"关于", u"设备版本 ", u"软件版本 QNUS-BV1.01 ", u"帮助", u"退出"},
    };
    for (const auto& c : cases) {
        // The guard sets the language before Create builds the texts and restores it when the case
        // ends.
        LanguageGuard language(c.language);
        CVersionDlg dlg;
        dlg.Create();
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf16(c.title));
        EXPECT_EQ(Text(dlg, CVersionDlg::IDC_DEVICE_VERSION), QString::fromUtf16(c.device));
        EXPECT_EQ(Text(dlg, CVersionDlg::IDC_SOFTWARE_VERSION), QString::fromUtf16(c.software));
        EXPECT_EQ(Button(dlg, CVersionDlg::IDC_HELP)->text(), QString::fromUtf16(c.help));
        EXPECT_EQ(Button(dlg, CVersionDlg::IDC_QUIT)->text(), QString::fromUtf16(c.quit));
        // The spare line stays empty while the notice has text in both languages.
        EXPECT_TRUE(Text(dlg, CVersionDlg::IDC_SPARE).isEmpty());
        EXPECT_FALSE(Text(dlg, CVersionDlg::IDC_NOTICE).isEmpty());
        // The help button and the web link stay hidden.
        EXPECT_TRUE(Button(dlg, CVersionDlg::IDC_HELP)->isHidden());
        EXPECT_TRUE(dlg.GetDlgItem(CVersionDlg::IDC_WEB_LINK)->isHidden());
        EXPECT_NE(dynamic_cast<CHyLink*>(dlg.GetDlgItem(CVersionDlg::IDC_WEB_LINK)), nullptr);
        EXPECT_NE(dynamic_cast<CTransparentStatic*>(dlg.GetDlgItem(CVersionDlg::IDC_NOTICE)),
                  nullptr);
    }
}

TEST_F(VersionDlgTest, TheDeviceLineShowsAtMostTwelveCharactersOfTheField) {
    const struct {
        const char* field;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"DSP-V2.05", "DSP-V2.05"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKL"}, // the field holds 12 bytes, no terminating zero
    };
    LanguageGuard language(0);
    for (const auto& c : cases) {
        // "ABCDEFGHIJKLMNOP" leaves only its first twelve bytes in the field, so the line reads
        // "Device version ABCDEFGHIJKL".
        SetDeviceVersion(c.field);
        CVersionDlg dlg;
        dlg.Create();
        EXPECT_EQ(Text(dlg, CVersionDlg::IDC_DEVICE_VERSION),
                  "Device version " + QString::fromLatin1(c.shown));
    }
}

TEST_F(VersionDlgTest, TheSoftwareLineFollowsTheProductVariant) {
    const struct {
        int variant;
        const char* shown;
    } cases[] = {{1, "QLOD-FV1.10 (Q58)"}, {2, "QNUS-BV1.01 "}, {3, ""}, {7, ""}};
    LanguageGuard language(0);
    for (const auto& c : cases) {
        g_nProductVariant = c.variant;
        CVersionDlg dlg;
        dlg.Create();
        EXPECT_EQ(Text(dlg, CVersionDlg::IDC_SOFTWARE_VERSION),
                  "Software version " + QString::fromLatin1(c.shown));
    }
}

TEST_F(VersionDlgTest, OpeningLeavesFirmwareModeAndQuitOrEscapeCloses) {
    // Set before DoModal; opening the dialog clears it, checked once the first run ends.
    g_nStatus[kStatusFirmwareMode] = 1;
    {
        // Runs inside DoModal while the dialog is open; clicking Quit ends it, and the dialog's
        // result, IDOK, becomes DoModal's return.
        ScopedModalAnswerer answer([](const ModalRequest& request) {
            auto* quit = qobject_cast<QPushButton*>(
                static_cast<CDialog*>(request.dialog)->GetDlgItem(CVersionDlg::IDC_QUIT));
            QTest::mouseClick(quit, Qt::LeftButton);
            return request.dialog->result();
        });
        CVersionDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    EXPECT_EQ(g_nStatus[kStatusFirmwareMode].load(), 0);
    {
        ScopedModalAnswerer answer([](const ModalRequest& request) {
            // Escape rejects the dialog, so DoModal returns QDialog::Rejected and the dialog ends
            // hidden.
            QTest::keyClick(request.dialog, Qt::Key_Escape);
            return request.dialog->result();
        });
        CVersionDlg dlg;
        EXPECT_EQ(dlg.DoModal(), QDialog::Rejected);
        EXPECT_FALSE(dlg.isVisible());
    }
}

TEST_F(VersionDlgTest, PicturesInBothLanguagesOnTheDialogBackground) {
    SetDeviceVersion("DSP-V2.05");
    for (int lang : {0, 1}) {
        LanguageGuard language(lang);
        CVersionDlg dlg;
        dlg.Create();
        EXPECT_EQ(dlg.size(), QSize(383, 158)) << "219 x 84 dialog units at 9 pt";
        const QImage image = dlg.grab().toImage();
        // Saves each picture beside the test program for viewing; nothing reads it back.
        image.save(QDir(QCoreApplication::applicationDirPath())
                       .filePath(lang ? "version-dialog-zh.png" : "version-dialog-en.png"));
        EXPECT_EQ(image.pixelColor(300, 8), QColor(227, 228, 238));
        // The picture: the device drawn in the dark panel colours.
        const QRect picture = dlg.GetDlgItem(CVersionDlg::IDC_PICTURE)->geometry();
        const QColor middle = image.pixelColor(picture.center());
        EXPECT_LT(middle.lightness(), 100);
        // The text lines are drawn.
        const QRect device = dlg.GetDlgItem(CVersionDlg::IDC_DEVICE_VERSION)->geometry();
        // Counts dark pixels over the first 80 columns of the device line; against the light
        // background more than 20 means the text was drawn.
        int dark = 0;
        for (int x = device.left(); x < device.left() + 80; ++x)
            for (int y = device.top(); y <= device.bottom(); ++y)
                dark += image.pixelColor(x, y).lightness() < 100;
        EXPECT_GT(dark, 20);
    }
}

TEST_F(VersionDlgTest, TheAboutDialogShowsItsVersionLine) {
    for (int lang : {0, 1}) {
        LanguageGuard language(lang);
        // The about dialog closes through its IDOK button; its title and texts are read after
        // DoModal returns, so they must survive the close.
        ScopedModalAnswerer answer([](const ModalRequest& request) {
            QTest::mouseClick(
                qobject_cast<QPushButton*>(static_cast<CDialog*>(request.dialog)->GetDlgItem(IDOK)),
                Qt::LeftButton);
            return request.dialog->result();
        });
        CAboutDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.windowTitle(), lang ? "帮助" : "About");
        EXPECT_EQ(Text(dlg, CAboutDlg::IDC_VERSION), "RU-NEK Version 1.0");
        EXPECT_EQ(Text(dlg, CAboutDlg::IDC_NOTICE), AboutNoticeText().Text(lang));
        EXPECT_EQ(dlg.size(), QSize(353, 91)) << "235 x 56 dialog units at 8 pt";
    }
}

/*
 * Drives CConnectDlg through the modal seam: a ScopedModalAnswerer stands in for the modal loop,
 * clicks controls on the shown dialog and returns its result, so DoModal runs without a user. The
 * globals g_nLinkType and g_nLanguage and status word 18 carry the dialog's input and output, and
 * they are reset after each test. The serial-port scanner is replaced so the COM list sees a fixed
 * set of ports. The tests cover the stored link choice, the captions in each language, the
 * radio-driven enabling of the port list, port preselection and the painted look.
 */
#include "AfxMessageBox.h"
#include "ButtonRadio.h"
#include "ConnectDlg.h"
#include "GrabFile.h"
#include "LinkState.h"
#include "ModalSeam.h"
#include "SerialPort.h"
#include "WidgetApplication.h"

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The link-choice dialog run through the modal seam, in both languages.

namespace {

class ConnectDlgTest : public ::testing::Test {
protected:
    // Every test starts with a scanner that reports no ports, so the COM list holds only its
    // placeholder unless the test sets ports itself.
    void SetUp() override { SetPorts({}); }
    void TearDown() override {
        // An empty scanner function and the default globals undo what a test changed; the choice
        // test sets status word 18 to 7, and that must not leak into the next test.
        SetSerialPortScanner({});
        g_nLinkType = kLinkNone;
        g_nLanguage = 0;
        g_nStatus[18] = 0;
    }
    static void SetPorts(const QList<SerialPortInfo>& ports) {
        // The lambda keeps its own copy of the list, so the caller's list may go away after the
        // call.
        SetSerialPortScanner([ports] { return ports; });
    }
    static QComboBox* PortList(const CConnectDlg& dlg) {
        return qobject_cast<QComboBox*>(dlg.GetDlgItem(CConnectDlg::IDC_COMBO_COM));
    }
    static QStringList Entries(const QComboBox* list) {
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries.append(list->itemText(i));
        return entries;
    }
    // Runs the dialog; the answerer clicks the radio button (none for 0) and then "Link".
    static int RunChoosing(CConnectDlg& dlg, int radioId) {
        // The answerer runs in place of the modal loop. The radio is clicked at (6, 6), on its
        // left end where the indicator sits. Pressing Link sets the dialog's result, which is
        // handed back and is expected to be DoModal's return value.
        ScopedModalAnswerer answer([radioId](const ModalRequest& request) {
            QDialog* shown = request.dialog;
            if (radioId != 0)
                QTest::mouseClick(::GetDlgItem(shown, radioId), Qt::LeftButton, {}, QPoint(6, 6));
            QTest::mouseClick(::GetDlgItem(shown, CConnectDlg::IDC_LINK), Qt::LeftButton);
            return shown->result();
        });
        return dlg.DoModal();
    }
};

// One row per run: the language and link type before, the radio clicked, and the expected link
// type and status word 18 afterwards. USB, WiFi and COM expect 1, 2 and 3. The rows that click
// nothing expect the old type back, so kLinkNone, kLinkWifi and kLinkSerial equal 0, 2 and 3.
struct ChoiceCase {
    int language;
    int linkTypeBefore;
    int radioId; // 0: click nothing
    int linkTypeAfter;
    int sameLink; // status word 18
};

class ConnectDlgChoice : public ConnectDlgTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ConnectDlgChoice, LinkStoresTheChosenLinkType) {
    const ChoiceCase& c = GetParam();
    g_nLanguage = c.language;
    g_nLinkType = c.linkTypeBefore;
    // Status word 18 starts at 7, a value none of the rows expect, so the check below proves that
    // Link wrote 0 or 1.
    g_nStatus[18] = 7;
    CConnectDlg dlg;
    EXPECT_EQ(RunChoosing(dlg, c.radioId), IDOK);
    EXPECT_EQ(g_nLinkType, c.linkTypeAfter);
    EXPECT_EQ(g_nStatus[18], c.sameLink);
    // GetLinkChoice counts from 0 while g_nLinkType counts from 1: USB gives 1 and 0, and the row
    // with no link and no click expects a choice of -1.
    EXPECT_EQ(dlg.GetLinkChoice(), c.linkTypeAfter - 1);
    // Link also hides the dialog.
    EXPECT_FALSE(dlg.isVisible());
}

// Rows with a click expect status word 18 at 0. Rows that click nothing keep the previous type and
// expect 1, even with kLinkNone: language 1, kLinkNone and no click give type 0, word 1 and choice
// -1.
INSTANTIATE_TEST_SUITE_P(
    BothLanguages, ConnectDlgChoice,
    ::testing::Values(ChoiceCase{0, kLinkNone, CConnectDlg::IDC_RADIO_USB, 1, 0},
                      ChoiceCase{0, kLinkUsb, CConnectDlg::IDC_RADIO_WIFI, 2, 0},
                      ChoiceCase{0, kLinkWifi, CConnectDlg::IDC_RADIO_COM, 3, 0},
                      ChoiceCase{0, kLinkWifi, 0, 2, 1},
                      ChoiceCase{1, kLinkNone, CConnectDlg::IDC_RADIO_WIFI, 2, 0},
                      ChoiceCase{1, kLinkSerial, CConnectDlg::IDC_RADIO_USB, 1, 0},
                      ChoiceCase{1, kLinkSerial, 0, 3, 1}, ChoiceCase{1, kLinkNone, 0, 0, 1}));

// Closing the dialog without "Link" changes nothing.
TEST_F(ConnectDlgTest, CancelKeepsTheLinkType) {
    g_nLinkType = kLinkWifi;
    CConnectDlg dlg;
    ScopedModalAnswerer answer([](const ModalRequest& request) {
        // The COM radio is clicked first, so the test shows that a changed selection is not stored
        // without Link.
        QTest::mouseClick(::GetDlgItem(request.dialog, CConnectDlg::IDC_RADIO_COM), Qt::LeftButton,
                          {}, QPoint(6, 6));
        return IDCANCEL;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(g_nLinkType, kLinkWifi);
    // Status word 18 stays 0; Cancel does not write it as Link does.
    EXPECT_EQ(g_nStatus[18], 0);
}

TEST_F(ConnectDlgTest, CaptionsFollowTheLanguage) {
    struct Texts {
        int language;
        const char *title, *usb, *wifi, *com, *link;
    };
    const Texts texts[] = {
        {0, "Link", "Use the USB connect to the device", "Use the WIFI connect to the device",
         "Use the COM connect to the device", "Link"},
        {1, "联机", "使用USB连接到设备", "使用WIFI无线连接到设备", "使用COM连接到设备", "联机"},
    };
    for (const Texts& t : texts) {
        g_nLanguage = t.language;
        CConnectDlg dlg;
        // Create builds the controls without showing the dialog, which is enough to read texts and
        // colours.
        dlg.Create();
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(t.title));
        EXPECT_EQ(GetWindowText(dlg.GetDlgItem(CConnectDlg::IDC_RADIO_USB)),
                  QString::fromUtf8(t.usb));
        EXPECT_EQ(GetWindowText(dlg.GetDlgItem(CConnectDlg::IDC_RADIO_WIFI)),
                  QString::fromUtf8(t.wifi));
        EXPECT_EQ(GetWindowText(dlg.GetDlgItem(CConnectDlg::IDC_RADIO_COM)),
                  QString::fromUtf8(t.com));
        EXPECT_EQ(GetWindowText(dlg.GetDlgItem(CConnectDlg::IDC_LINK)), QString::fromUtf8(t.link));
        for (int id : {CConnectDlg::IDC_RADIO_USB, CConnectDlg::IDC_RADIO_WIFI,
                       CConnectDlg::IDC_RADIO_COM}) {
            // The radio buttons are CButtonRadio controls, and their caption colour is black in
            // both languages.
            auto* radio = dynamic_cast<CButtonRadio*>(dlg.GetDlgItem(id));
            ASSERT_NE(radio, nullptr) << id;
            EXPECT_EQ(radio->GetTextColor(), QColor(0, 0, 0));
        }
    }
}

// The radio button of the current link type starts checked; the port list is usable only for COM.
TEST_F(ConnectDlgTest, ThePortListIsEnabledOnlyForCom) {
    const struct {
        int linkType;
        int checkedId; // 0: none
        bool listEnabled;
    } cases[] = {{kLinkNone, 0, false},
                 {kLinkUsb, CConnectDlg::IDC_RADIO_USB, false},
                 {kLinkWifi, CConnectDlg::IDC_RADIO_WIFI, false},
                 {kLinkSerial, CConnectDlg::IDC_RADIO_COM, true}};
    for (const auto& c : cases) {
        // SCOPED_TRACE tags every failure in this pass with the link type.
        SCOPED_TRACE(c.linkType);
        g_nLinkType = c.linkType;
        CConnectDlg dlg;
        dlg.Create();
        for (int id :
             {CConnectDlg::IDC_RADIO_USB, CConnectDlg::IDC_RADIO_WIFI, CConnectDlg::IDC_RADIO_COM})
            EXPECT_EQ(qobject_cast<QRadioButton*>(dlg.GetDlgItem(id))->isChecked(),
                      id == c.checkedId);
        EXPECT_EQ(PortList(dlg)->isEnabled(), c.listEnabled);
    }

    g_nLinkType = kLinkNone;
    CConnectDlg dlg;
    dlg.Create();
    // The second half clicks the radios of one shown dialog, so the list must follow each click
    // and not only the state at creation. COM is chosen twice to check the switch in both
    // directions.
    dlg.show();
    const std::pair<int, bool> clicks[] = {{CConnectDlg::IDC_RADIO_COM, true},
                                           {CConnectDlg::IDC_RADIO_WIFI, false},
                                           {CConnectDlg::IDC_RADIO_COM, true},
                                           {CConnectDlg::IDC_RADIO_USB, false}};
    for (const auto& [id, enabled] : clicks) {
        QTest::mouseClick(dlg.GetDlgItem(id), Qt::LeftButton, {}, QPoint(6, 6));
        EXPECT_EQ(PortList(dlg)->isEnabled(), enabled) << id;
    }
}

TEST_F(ConnectDlgTest, WithoutPortsTheListHoldsNull) {
    CConnectDlg dlg;
    dlg.Create();
    // With no ports the list still holds one entry, NULL, which is selected and returned as the
    // COM port.
    EXPECT_EQ(Entries(PortList(dlg)), QStringList{"NULL"});
    EXPECT_EQ(PortList(dlg)->currentText(), "NULL");
    EXPECT_EQ(dlg.GetComPort(), "NULL");
}

// The first USB port is chosen; a choice in the list is remembered.
TEST_F(ConnectDlgTest, TheFirstUsbPortIsChosenAndAChoiceIsRemembered) {
    // Each SerialPortInfo row gives a path, a name, an empty string, a number that is 1 on the
    // ttyUSB rows and 0 on ttyS0, and another empty string.
    SetPorts({{"/dev/ttyS0", "ttyS0", "", 0, ""},
              {"/dev/ttyUSB0", "ttyUSB0", "", 1, ""},
              {"/dev/ttyUSB1", "ttyUSB1", "", 1, ""}});
    g_nLinkType = kLinkSerial;
    CConnectDlg dlg;
    dlg.Create();
    EXPECT_EQ(Entries(PortList(dlg)), (QStringList{"ttyS0", "ttyUSB0", "ttyUSB1"}));
    // ttyUSB0 sits second in the list, yet it is preselected over ttyS0.
    EXPECT_EQ(PortList(dlg)->currentText(), "ttyUSB0");
    EXPECT_EQ(dlg.GetComPort(), "ttyUSB0");
    // GetComPort reads the list's current entry, so a later choice replaces the preselection.
    PortList(dlg)->setCurrentIndex(2);
    EXPECT_EQ(dlg.GetComPort(), "ttyUSB1");

    // Without any ttyUSB port, the first entry is taken.
    SetPorts({{"/dev/ttyS0", "ttyS0", "", 0, ""}, {"/dev/ttyS1", "ttyS1", "", 0, ""}});
    CConnectDlg plain;
    plain.Create();
    EXPECT_EQ(plain.GetComPort(), "ttyS0");
}

// A light dialog on the dialog brush with dark captions; the grabs go to the build folder.
TEST_F(ConnectDlgTest, LooksLikeALightDialogInBothLanguages) {
    SetPorts({{"/dev/ttyUSB0", "ttyUSB0", "", 1, ""}});
    for (int language : {0, 1}) {
        g_nLanguage = language;
        g_nLinkType = kLinkSerial;
        CConnectDlg dlg;
        dlg.Create();
        dlg.show();
        const QImage image = dlg.grab().toImage();
        SaveGrab(image, QStringLiteral("connect_dlg_%1.png").arg(language ? "zh" : "en"));
        // The grab must be 333 x 210, and the pixels four in from the top-left and bottom-right
        // corners must show the dialog brush (227, 228, 238).
        EXPECT_EQ(image.size(), QSize(333, 210));
        EXPECT_EQ(image.pixelColor(4, 4), QColor(227, 228, 238));
        EXPECT_EQ(image.pixelColor(image.width() - 4, image.height() - 4), QColor(227, 228, 238));
        // Caption text of the USB radio button: dark pixels right of the indicator.
        const QRect usb = dlg.GetDlgItem(CConnectDlg::IDC_RADIO_USB)->geometry();
        int dark = 0;
        // Starting 20 pixels right of the button's left edge skips the indicator. More than 30
        // pixels with lightness under 100 mean the caption was drawn in a dark colour.
        for (int x = usb.left() + 20; x < usb.right(); ++x)
            for (int y = usb.top(); y <= usb.bottom(); ++y)
                dark += image.pixelColor(x, y).lightness() < 100;
        EXPECT_GT(dark, 30) << language;
    }
}

} // namespace

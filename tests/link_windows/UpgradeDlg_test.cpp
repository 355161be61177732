/*
 * Runs CUpgradeDlg against a FirmwareRig, whose emulated device is reached over HID or through a
 * local TCP server. FakeView takes the view's place, and the popup menu is replaced by a chooser.
 * Pressing Update checks the file first, then enumerates devices, opens a link, sets the
 * firmware-mode status word and hands the transfer to other threads. Results come back as posted
 * messages, so PumpUntil spins the event loop until the expected state appears. Message boxes pass
 * through the modal seam and are recorded, and the link globals and status words are reset before
 * and after each test.
 */
#include "AfxMessageBox.h"
#include "DrawingObjects.h"
#include "FirmwareFiles.h"
#include "FirmwareRig.h"
#include "GrabFile.h"
#include "GradientProgressCtrl.h"
#include "LinkState.h"
#include "MessageRecorder.h"
#include "ModalSeam.h"
#include "SerialPort.h"
#include "SxGroupBox.h"
#include "TransparentStatic.h"
#include "UpgradeDlg.h"
#include "WidgetApplication.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

// The firmware update dialog, run through the modal seam against the device emulator.

using namespace std::chrono_literals;

namespace {

LinkTimings FastLinkTimings() {
    LinkTimings t;
    // Short event waits and pauses keep the link's retries within the tests' time limits.
    t.eventWait = 200ms;
    t.noLinkPause = 5ms;
    return t;
}

// The view's part: the device list, the WiFi device's reachability and the file dialog.
class FakeView : public CUpgradeViewOps {
public:
    // The counter shows whether the dialog touched the link at all.
    QStringList EnumerateHidDevices() override {
        ++enumerations;
        return devices;
    }
    bool IsReachable() const override { return reachable; }
    // An empty chosenFile leaves UpdateFilePath as it was, as a cancelled choice would.
    void BrowseUpdateFile() override {
        ++browsed;
        if (!chosenFile.isEmpty()) UpdateFilePath.Set(chosenFile);
    }

    QStringList devices;
    bool reachable = false;
    QString chosenFile;
    int enumerations = 0;
    int browsed = 0;
};

// Processes events until the condition holds; false on time-out.
template <typename Condition> bool PumpUntil(Condition condition, std::chrono::milliseconds limit) {
    // The condition is checked before the deadline, so one that already holds returns at once;
    // each round processes events for at most 5 ms.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class UpgradeDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int word : {kStatusReopenPending, int(kStatusReadyWait), int(kStatusFirmwareMode)})
            g_nStatus[word] = 0;
        g_bUpdateDone = 0;
        g_bUpdateAbort = 0;
        g_nLinkType = kLinkNone;
        SetSerialPortScanner([] { return QList<SerialPortInfo>{}; });
        // The rig's TCP server starts on port 0, and the port it gets is read back as the device
        // port, so the WiFi path connects to the emulator on the loopback address.
        rig = std::make_unique<FirmwareRig>(FastLinkTimings(), FirmwareTimings{0.02});
        ASSERT_TRUE(rig->server.Start(0));
        g_strDeviceIp.Set(QStringLiteral("127.0.0.1"));
        g_nDevicePort = rig->server.Port();
        ASSERT_TRUE(dir.isValid());
        // A valid firmware file is written into the temporary folder and becomes the default
        // update path.
        UpdateFilePath.Set(WriteFirmwareFile(dir, McuOnlyFile(McuImage(200, 4))));
    }
    void TearDown() override {
        // The popup chooser is static and outlives the test unless cleared; the rig is destroyed
        // before the scanner and the device address are reset.
        CUpgradeDlg::SetPopupChooser({});
        rig.reset();
        SetSerialPortScanner({});
        UpdateFilePath.Set(QString());
        ResetDeviceAddress();
        for (int word : {kStatusReopenPending, int(kStatusReadyWait), int(kStatusFirmwareMode)})
            g_nStatus[word] = 0;
        g_nLinkType = kLinkNone;
        g_nLanguage = 0;
        g_bUpdateDone = 0;
    }

    std::unique_ptr<CUpgradeDlg> MakeDialog() {
        // The dialog works on the rig's update link, update and progress objects and on FakeView;
        // Create builds the controls without showing them.
        auto dlg = std::make_unique<CUpgradeDlg>(rig->updateLink, rig->update, rig->progress, view);
        dlg->Create();
        return dlg;
    }
    static QString Text(const CUpgradeDlg& dlg, int id) {
        QWidget* control = dlg.GetDlgItem(id);
        // Group boxes keep their caption apart from the window text, so the caption is read from
        // the group box directly.
        if (auto* group = dynamic_cast<CSxGroupBox*>(control)) return group->GetCaption();
        return ::GetWindowText(control);
    }
    static void Click(CUpgradeDlg& dlg, int id) {
        QTest::mouseClick(dlg.GetDlgItem(id), Qt::LeftButton);
    }
    static CGradientProgressCtrl* Bar(const CUpgradeDlg& dlg) {
        return dynamic_cast<CGradientProgressCtrl*>(dlg.GetDlgItem(CUpgradeDlg::IDC_PROGRESS));
    }
    static QString Tip(const CUpgradeDlg& dlg) {
        return ::GetWindowText(dlg.GetDlgItem(CUpgradeDlg::IDC_TIP));
    }

    QTemporaryDir dir;
    FakeView view;
    MessageRecorder viewMessages;
    std::unique_ptr<FirmwareRig> rig;
};

struct LanguageCase {
    int language;
    const char* caption;
    const char* browse;
    const char* update;
    const char* quit;
    const char* fileGroup;
    const char* linkGroup;
};

class UpgradeDlgLanguage : public UpgradeDlgTest,
                           public ::testing::WithParamInterface<LanguageCase> {};

} // namespace

TEST_P(UpgradeDlgLanguage, ShowsTheUpperRowWithTheTextsOfTheLanguage) {
    const LanguageCase& c = GetParam();
    g_nLanguage = c.language;
    auto dlg = MakeDialog();
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(Text(*dlg, CUpgradeDlg::IDC_BROWSE), QString::fromUtf8(c.browse));
    EXPECT_EQ(Text(*dlg, CUpgradeDlg::IDC_UPDATE), QString::fromUtf8(c.update));
    EXPECT_EQ(Text(*dlg, CUpgradeDlg::IDC_QUIT), QString::fromUtf8(c.quit));
    EXPECT_EQ(Text(*dlg, CUpgradeDlg::IDC_GROUP_FILE), QString::fromUtf8(c.fileGroup));
    EXPECT_EQ(Text(*dlg, CUpgradeDlg::IDC_GROUP_LINK), QString::fromUtf8(c.linkGroup));
    // The tool label carries the same text as the link group.
    EXPECT_EQ(Text(*dlg, CUpgradeDlg::IDC_LABEL_TOOL), QString::fromUtf8(c.linkGroup));
    EXPECT_EQ(dlg->size(), QSize(397, 160));
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg->GetDlgItem(CUpgradeDlg::IDC_EDIT_FILE))->text(),
              UpdateFilePath.Get());
    for (int id :
         {CUpgradeDlg::IDC_GROUP_LINK, CUpgradeDlg::IDC_LABEL_FILE, CUpgradeDlg::IDC_LABEL_TOOL,
          CUpgradeDlg::IDC_RADIO_USB, CUpgradeDlg::IDC_RADIO_WIFI, CUpgradeDlg::IDC_RADIO_COM,
          CUpgradeDlg::IDC_COMBO_COM})
        EXPECT_TRUE(dlg->GetDlgItem(id)->isHidden()) << id;
    auto* tip = dynamic_cast<CTransparentStatic*>(dlg->GetDlgItem(CUpgradeDlg::IDC_TIP));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetTextColor(), QColor(255, 0, 0));

    // A running update as the user sees it: the tip in red over the dialog brush, the bar part
    // filled with its percentage.
    dlg->show();
    dlg->ShowTip(c.language == 1 ? QStringLiteral("数据传输中 请勿中断")
                                 : QStringLiteral("Programming Do not interrupt"));
    dlg->ShowBar(40, 100);
    QCoreApplication::processEvents();
    const QImage grab = dlg->grab().toImage();
    SaveGrab(grab, QStringLiteral("UpgradeDlg_%1.png").arg(c.language == 1 ? "zh" : "en"));
    // The pixel three in from the bottom-left corner must show the dialog brush.
    EXPECT_EQ(grab.pixelColor(3, grab.height() - 3), kDialogBackColor);
    const QRect tipRect = tip->geometry();
    bool red = false;
    // Any pixel inside the tip with red above 180 and green and blue below 90 counts as the red
    // tip text.
    for (int x = tipRect.left(); x < tipRect.right() && !red; ++x)
        for (int y = tipRect.top(); y < tipRect.bottom() && !red; ++y) {
            const QColor p = grab.pixelColor(x, y);
            red = p.red() > 180 && p.green() < 90 && p.blue() < 90;
        }
    EXPECT_TRUE(red);
    EXPECT_EQ(Bar(*dlg)->GetPos(), 40);
    const QRect bar = Bar(*dlg)->geometry();
    // At 40 of 100 the bar's left end is filled and its right end is not, so the two pixels
    // differ.
    EXPECT_NE(grab.pixelColor(bar.left() + 3, bar.center().y()),
              grab.pixelColor(bar.right() - 3, bar.center().y()));
    dlg->hide();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, UpgradeDlgLanguage,
                         ::testing::Values(LanguageCase{0, "Device Firmware Update", "Browse file",
                                                        "Update", "Quit", "Update File",
                                                        "Communication interface"},
                                           LanguageCase{1, "设备固件更新", "浏览文件", "更新",
                                                        "退出", "Hex文件", "通信接口"}));

TEST_F(UpgradeDlgTest, TheHiddenPortListHoldsThePortsOrNull) {
    // Each name becomes a SerialPortInfo whose path is the name under /dev and whose fourth field
    // is 0.
    auto ports = [](QList<QString> names) {
        QList<SerialPortInfo> list;
        for (const QString& name : names)
            list.append({"/dev/" + name, name, name, 0, ""});
        return list;
    };
    for (const auto& names : {QList<QString>{}, QList<QString>{"ttyS0", "ttyUSB1"}}) {
        // The scanner lambda captures names by reference, and names lives for this pass of the
        // loop while the dialog is made.
        SetSerialPortScanner([&] { return ports(names); });
        auto dlg = MakeDialog();
        auto* list = qobject_cast<QComboBox*>(dlg->GetDlgItem(CUpgradeDlg::IDC_COMBO_COM));
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries.append(list->itemText(i));
        // An empty scan yields the single NULL entry; otherwise the entries keep scan order, the
        // first is selected, and GetSerialPortName returns it.
        EXPECT_EQ(entries, names.isEmpty() ? QStringList{"NULL"} : QStringList(names));
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_EQ(dlg->GetSerialPortName(), entries.front());
    }
}

TEST_F(UpgradeDlgTest, OneDeviceBesideTheWifiDeviceOffersBothAndUsbRunsTheWholeUpdate) {
    // The emulator's HID device is listed and the WiFi device is reachable, so two links can be
    // opened and the chooser is asked to pick one; it returns the USB item.
    view.devices = rig->hid.Enumerate(devsim::DevsimHidPort::kDeviceId);
    view.reachable = true;
    rig->socket.SetReachable(1);
    CUpgradeDlg::MenuItems offered;
    CUpgradeDlg::SetPopupChooser([&](const CUpgradeDlg::MenuItems& items, const QPoint&) {
        offered = items;
        return static_cast<int>(CUpgradeDlg::ID_MENU_USB);
    });
    auto dlg = MakeDialog();
    std::vector<ModalRequest> boxes;
    ScopedModalAnswerer answer([&](const ModalRequest& request) {
        boxes.push_back(request);
        return IDOK;
    });
    Click(*dlg, CUpgradeDlg::IDC_UPDATE);
    EXPECT_EQ(offered, (CUpgradeDlg::MenuItems{{CUpgradeDlg::ID_MENU_USB, "USB"},
                                               {CUpgradeDlg::ID_MENU_NETWORK, "127.0.0.1"}}));
    EXPECT_EQ(g_nLinkType, kLinkUsb);
    // Choosing USB sets the link type and puts the device into firmware mode at once.
    EXPECT_EQ(g_nStatus[kStatusFirmwareMode], 1);
    // Pressing Update again while the update runs does nothing.
    Click(*dlg, CUpgradeDlg::IDC_UPDATE);
    // A second Update during the run enumerates nothing, so the count stays 1.
    EXPECT_EQ(view.enumerations, 1);

    // The update reports to the view with kMsgUpdateDone; the test waits for that message and then
    // calls the handler itself.
    ASSERT_TRUE(PumpUntil([&] { return viewMessages.Count(kMsgUpdateDone) > 0; }, 30s));
    rig->updateLink.OnUpdateDone(57); // the view's handler
    // The tip and the bar arrive as two posted messages.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return Tip(*dlg) == "Update successfully" &&
                   Bar(*dlg)->GetPos() == Bar(*dlg)->GetUpper();
        },
        5s));
    // The bar's upper end comes from the update's progress range.
    EXPECT_EQ(Bar(*dlg)->GetUpper(), rig->update.ProgressRange());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Update successfully");
    // The device's end checksum must match the checksum of the image written in SetUp.
    EXPECT_EQ(rig->device.State().endChecksum, McuChecksum(McuImage(200, 4)));

    // The update is over: Quit closes without a question.
    Click(*dlg, CUpgradeDlg::IDC_QUIT);
    EXPECT_EQ(boxes.size(), 1u);
    // After Quit the dialog has no timer thread left.
    EXPECT_EQ(dlg->GetTimerThread(), nullptr);
}

TEST_F(UpgradeDlgTest, QuitDuringAnUpdateAsksAndOnlyYesEndsIt) {
    view.devices = rig->hid.Enumerate(devsim::DevsimHidPort::kDeviceId);
    // A long file and a slow device keep the update running.
    UpdateFilePath.Set(WriteFirmwareFile(dir, McuOnlyFile(McuImage(48 * 300, 1))));
    // A standing delay fault slows the device's replies.
    rig->device.SetStandingFault(devsim::Fault{devsim::FaultKind::Delay, 10, {}});
    auto dlg = MakeDialog();
    int answerToQuestion = IDNO;
    std::vector<ModalRequest> boxes;
    ScopedModalAnswerer answer([&](const ModalRequest& request) {
        boxes.push_back(request);
        // Yes/no questions get the test's current answer, and every other box is confirmed with
        // IDOK.
        return request.type == MB_YESNO ? answerToQuestion : IDOK;
    });
    Click(*dlg, CUpgradeDlg::IDC_UPDATE);
    ASSERT_EQ(g_nStatus[kStatusFirmwareMode], 1);
    // Two requests at the device show that the transfer has begun before Quit is pressed.
    ASSERT_TRUE(rig->device.WaitForRequests(2, 5s));

    Click(*dlg, CUpgradeDlg::IDC_QUIT);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(boxes[0].text, "Update is not completed, will be forced to exit the damaged "
                             "equipment, whether to exit?");
    EXPECT_EQ(boxes[0].helpId, kCaptionWarningEnglish);
    // No: the transfer goes on.
    const size_t before = rig->device.RequestCount();
    // More requests after the answer show that the transfer continues, with the link up and the
    // timer thread still present.
    EXPECT_TRUE(rig->device.WaitForRequests(before + 1, 5s));
    EXPECT_TRUE(rig->link.IsConnected());
    EXPECT_NE(dlg->GetTimerThread(), nullptr);

    answerToQuestion = IDYES;
    Click(*dlg, CUpgradeDlg::IDC_QUIT);
    // Yes adds two boxes, and the third box of all is the failure notice.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].text, "The firmware update failed!");
    EXPECT_EQ(boxes[2].helpId, 2001);
    // Yes closes the link, leaves firmware mode and keeps the abort flag at 0, and the timer
    // thread is gone.
    EXPECT_FALSE(rig->link.IsConnected());
    EXPECT_EQ(g_nStatus[kStatusFirmwareMode], 0);
    EXPECT_EQ(g_bUpdateAbort, 0);
    EXPECT_EQ(dlg->GetTimerThread(), nullptr);
}

TEST_F(UpgradeDlgTest, WithoutDeviceAndWifiNothingCanBeOpened) {
    g_nLanguage = 1;
    auto dlg = MakeDialog();
    std::vector<ModalRequest> boxes;
    ScopedModalAnswerer answer([&](const ModalRequest& request) {
        boxes.push_back(request);
        return IDOK;
    });
    // No HID devices and an unreachable WiFi device leave nothing to open: one box appears, in
    // Chinese since the language is 1, and firmware mode is never entered.
    Click(*dlg, CUpgradeDlg::IDC_UPDATE);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8("没有连接可以打开"));
    EXPECT_EQ(boxes[0].helpId, 2000);
    EXPECT_EQ(g_nStatus[kStatusFirmwareMode], 0);
}

TEST_F(UpgradeDlgTest, AFailedOpenStartsTheRetriesAndUpdateWaitsForThem) {
    view.reachable = true; // the watch says so, but the connection is refused
    // The emulated socket refuses, so the open fails and the reopen status word is set; the timer
    // thread then starts its retry timer.
    rig->socket.SetReachable(0);
    auto dlg = MakeDialog();
    Click(*dlg, CUpgradeDlg::IDC_UPDATE);
    EXPECT_EQ(g_nStatus[kStatusReopenPending], 1);
    EXPECT_TRUE(PumpUntil([&] { return dlg->GetTimerThread()->IsTimerRunning(); }, 5s));
    // Pressing Update while retries are pending does not enumerate again.
    Click(*dlg, CUpgradeDlg::IDC_UPDATE);
    EXPECT_EQ(view.enumerations, 1);

    // The last try failed: the dialog says so and allows a new start.
    ScopedModalAnswerer answer([](const ModalRequest&) { return IDOK; });
    // OnReopenResult(0) plays the report of a failed last try, and the answerer above confirms any
    // box it raises. The tip shows the failure and the pending word clears.
    dlg->OnReopenResult(0);
    EXPECT_EQ(Tip(*dlg), "The firmware update failed");
    EXPECT_EQ(g_nStatus[kStatusReopenPending], 0);
    Click(*dlg, CUpgradeDlg::IDC_QUIT);
    EXPECT_EQ(dlg->GetTimerThread(), nullptr);
}

TEST_F(UpgradeDlgTest, AFileThatDoesNotLoadLeavesTheDialogAndTheLinkAsTheyWere) {
    view.devices = rig->hid.Enumerate(devsim::DevsimHidPort::kDeviceId);
    auto dlg = MakeDialog();
    // Update reads the file field, so pointing it at a file that does not exist makes the load
    // fail.
    qobject_cast<QLineEdit*>(dlg->GetDlgItem(CUpgradeDlg::IDC_EDIT_FILE))
        ->setText(dir.filePath("missing.bin"));
    ScopedModalAnswerer answer([](const ModalRequest&) { return IDOK; });
    Click(*dlg, CUpgradeDlg::IDC_UPDATE);
    EXPECT_EQ(answer.MessageBoxCount(), 1);
    EXPECT_EQ(answer.Requests()[0].text, "Update file error!");
    EXPECT_EQ(view.enumerations, 0) << "the file is checked before the link is touched";
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_EQ(g_nStatus[kStatusFirmwareMode], 0);
    // The HID device stays closed and the link type unset.
    EXPECT_FALSE(rig->hid.IsOpen());
}

TEST_F(UpgradeDlgTest, BrowseTakesTheViewsChoiceAndKeysNeitherStartNorClose) {
    view.chosenFile = dir.filePath("chosen.bin");
    // The dialog is made without Create; DoModal shows it through the seam, and the answerer does
    // all its clicking from inside that request.
    auto dlg = std::make_unique<CUpgradeDlg>(rig->updateLink, rig->update, rig->progress, view);
    ScopedModalAnswerer answer([&](const ModalRequest& request) {
        if (!request.IsMessageBox()) {
            // Browse calls the view, Escape and Return leave the dialog open, and Quit ends it
            // with IDCANCEL.
            Click(*dlg, CUpgradeDlg::IDC_BROWSE);
            QTest::keyClick(dlg.get(), Qt::Key_Escape);
            QTest::keyClick(dlg.get(), Qt::Key_Return);
            EXPECT_TRUE(dlg->isVisible());
            Click(*dlg, CUpgradeDlg::IDC_QUIT);
        }
        // Nested message boxes get IDOK, and the outer request hands back the result that Quit
        // set.
        return request.IsMessageBox() ? IDOK : dlg->result();
    });
    EXPECT_EQ(dlg->DoModal(), IDCANCEL);
    EXPECT_EQ(view.browsed, 1);
    // FakeView only sets UpdateFilePath, so the file field shows the view's choice through that
    // path.
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg->GetDlgItem(CUpgradeDlg::IDC_EDIT_FILE))->text(),
              view.chosenFile);
    EXPECT_EQ(view.enumerations, 0);
}

TEST_F(UpgradeDlgTest, TheWifiDeviceIsConnectedByTheTimerThreadAndUpdatedOverTcp) {
    // With no HID devices and a reachable WiFi device, Update takes the WiFi link.
    view.reachable = true;
    rig->socket.SetReachable(1);
    auto dlg = MakeDialog();
    ScopedModalAnswerer answer([](const ModalRequest&) { return IDOK; });
    Click(*dlg, CUpgradeDlg::IDC_UPDATE);
    // The connection is the timer thread's: the dialog waits for its report.
    EXPECT_EQ(g_nLinkType, kLinkWifi);
    EXPECT_EQ(g_nStatus[kStatusReopenPending], 1);
    ASSERT_TRUE(PumpUntil([&] { return viewMessages.Count(kMsgUpdateDone) > 0; }, 30s));
    EXPECT_EQ(g_nStatus[kStatusReopenPending], 0);
    // Once the update is done, the pending word is clear and the retry timer has stopped.
    EXPECT_FALSE(dlg->GetTimerThread()->IsTimerRunning());
    rig->updateLink.OnUpdateDone(57);
    // The tip and the bar arrive as two posted messages.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return Tip(*dlg) == "Update successfully" &&
                   Bar(*dlg)->GetPos() == Bar(*dlg)->GetUpper();
        },
        5s));
    // Over TCP the update ends once HEXEnd is sent; the device takes it a moment later.
    ASSERT_TRUE(PumpUntil([&] { return rig->device.State().endChecksum >= 0; }, 5s));
    EXPECT_EQ(rig->device.State().endChecksum, McuChecksum(McuImage(200, 4)));
}

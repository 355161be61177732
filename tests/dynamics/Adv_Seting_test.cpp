// The advanced setting dialog: the port and address fields and their apply, the factory reset,
// the channel list's marks, the limiter fields and the curve's drag, the curve toggle, the source
// and system values, the keyboard order, the program-wide pointer, and its look in both languages.

#include "Adv_Seting.h"
#include "AfxMessageBox.h"
#include "DynamicsFixture.h"
#include "GrabFile.h"
#include "KTV_OutData.h"
#include "ModelLock.h"
#include "Net_Socket.h"
#include "PopupMenu.h"
#include "SpeakerType.h"
#include "VirtualKeys.h"

#include <QTest>

using A = CAdv_Seting;

// Opens the advanced setting dialog over the shared dynamics model and fake owner, and puts back
// the process-wide values these tests change after each test.
class AdvancedTest : public DynamicsTest {
protected:
    // SetData and SetOwner come before Create, the order every test here uses. A second call
    // replaces the earlier dialog, which make_unique's assignment destroys. The final
    // processEvents lets show and activation take effect, so the focus checks see an active
    // window.
    void Open() {
        dlg = std::make_unique<CAdv_Seting>();
        dlg->SetData(data.get());
        dlg->SetOwner(&owner);
        dlg->Create();
        dlg->show();
        dlg->activateWindow();
        QApplication::processEvents();
    }
    // The dialog goes first, so it is gone before the globals it read are reset. The device
    // address, the source caps and the link mode follow. The caps are cleared under the model
    // lock, the way the source test writes them.
    void TearDown() override {
        dlg.reset();
        ResetDeviceAddress();
        {
            ModelGuard guard(ModelLock());
            for (int& cap : g_nSourceCaps)
                cap = 0;
        }
        g_nLinkMode = 0;
        DynamicsTest::TearDown();
    }
    // Clicks at (5, 5) inside the control rather than at its centre. processEvents then runs any
    // work the click posts before the caller checks.
    void Click(int id) {
        QWidget* button = dlg->GetDlgItem(id);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        QApplication::processEvents();
    }
    QWidget* Focused() const { return QApplication::focusWidget(); }
    // GetOutData's result is dereferenced without a check, so k must name an existing output.
    CKTV_OutData& Out(int k) { return *data->GetOutData(k); }

    std::unique_ptr<CAdv_Seting> dlg;
};

TEST_F(AdvancedTest, ThePortIsClampedWhileTypingAndApplyStoresTheAddressAndPort) {
    Open();
    CNumEdit* port = dlg->Edit(A::IDC_PORT);
    EXPECT_EQ(port->text(), QString::number(g_nDevicePort.load()));
    EXPECT_FALSE(dlg->Button(A::IDC_APPLY)->isEnabled());
    port->setFocus();
    port->selectAll();
    // Typing 70000 over the selection is capped at 65535 as the digits arrive, and this first edit
    // enables Apply.
    QTest::keyClicks(port, "70000");
    EXPECT_EQ(port->text(), QStringLiteral("65535"));
    EXPECT_TRUE(dlg->Button(A::IDC_APPLY)->isEnabled());
    port->selectAll();
    // A typed 0 is raised to 1 only when the field loses focus, which is why focus moves to the
    // address before the check.
    QTest::keyClicks(port, "0");
    dlg->AddressControl().setFocus();
    QApplication::processEvents();
    EXPECT_EQ(port->text(), QStringLiteral("1"));

    dlg->AddressControl().selectAll();
    QTest::keyClicks(&dlg->AddressControl(), "127.0.0.1");
    port->setFocus();
    port->selectAll();
    QTest::keyClicks(port, "4321");
    // Apply writes both values to the device globals and to the dialog's own port, then disables
    // itself until the next edit.
    Click(A::IDC_APPLY);
    EXPECT_EQ(g_strDeviceIp.Get(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(g_nDevicePort.load(), 4321);
    EXPECT_EQ(dlg->Port(), 4321);
    EXPECT_FALSE(dlg->Button(A::IDC_APPLY)->isEnabled());
    // Applying connects nothing: the owner heard nothing.
    EXPECT_TRUE(owner.commands.empty());
    // Typing that cannot make an address is refused.
    QTest::keyClicks(&dlg->AddressControl(), ".");
    EXPECT_EQ(dlg->AddressControl().GetAddress(), QStringLiteral("127.0.0.1"));
}

TEST_F(AdvancedTest, ApplyWithAnIncompleteAddressSaysSoAndStoresNothing) {
    const MessageBoxHandler saved = CurrentMessageBoxHandler();
    std::vector<std::pair<QString, int>> boxes;
    // Records each box's text and caption code and answers IDOK, so no modal box waits for input.
    // The earlier handler is put back after the loop.
    SetMessageBoxHandler([&](const QString& text, UINT, int code) {
        boxes.emplace_back(text, code);
        return IDOK;
    });
    const struct {
        int language;
        const char* text;
        int code;
    } cases[] = {{0, "Please enter a complete IP address.", kCaptionPromptEnglish},
                 {1, "请输入完整的IP地址。", kCaptionPromptChinese}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        g_nLanguage = c.language;
        Open();
        const QString ip = g_strDeviceIp.Get();
        const int port = g_nDevicePort.load();
        dlg->AddressControl().setFocus();
        dlg->AddressControl().selectAll();
        // Three octets only, so the address is incomplete and Apply must refuse it.
        QTest::keyClicks(&dlg->AddressControl(), "10.0.0");
        dlg->Edit(A::IDC_PORT)->setFocus();
        dlg->Edit(A::IDC_PORT)->selectAll();
        QTest::keyClicks(dlg->Edit(A::IDC_PORT), "4321");
        boxes.clear();
        Click(A::IDC_APPLY);
        // Exactly one prompt in the current language. Focus goes back to the address, the globals
        // and the port stay as they were, and Apply stays enabled so the user can try again.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].first, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes[0].second, c.code);
        EXPECT_EQ(Focused(), &dlg->AddressControl());
        EXPECT_EQ(g_strDeviceIp.Get(), ip);
        EXPECT_EQ(g_nDevicePort.load(), port);
        EXPECT_EQ(dlg->Port(), port);
        EXPECT_TRUE(dlg->Button(A::IDC_APPLY)->isEnabled());
    }
    SetMessageBoxHandler(saved);
}

// The dialog is opened twice; the second one, with auto-send on, is the one whose button is
// clicked.
TEST_F(AdvancedTest, FactoryResetIsEnabledWhileAutoSendIsOnAndSendsCommand65) {
    for (int autoSend : {0, 1}) {
        g_bAutoSend = autoSend;
        Open();
        EXPECT_EQ(dlg->Button(A::IDC_FACTORY_RESET)->isEnabled(), autoSend == 1);
    }
    Click(A::IDC_FACTORY_RESET);
    // The reset reaches the owner as the pair {65, 0}. EnableDeviceButton(0) then turns the button
    // off again.
    EXPECT_EQ(owner.commands, (std::vector<std::pair<int, int>>{{65, 0}}));
    dlg->EnableDeviceButton(0);
    EXPECT_FALSE(dlg->Button(A::IDC_FACTORY_RESET)->isEnabled());
}

TEST_F(AdvancedTest, AChannelClickMarksItsGroupAndLoadsItsLimiter) {
    // With link mode on and outputs 5 and 6 put in group 3, a click on row 3 should mark rows 3, 5
    // and 6 and no others.
    g_nLinkMode = 1;
    OutputLinkTable.group[5] = 3;
    OutputLinkTable.group[6] = 3;
    Out(3).SetThreshold(250); // the group follows
    Out(3).SetRelease(100);
    Open();
    CListCtrlCl& list = dlg->ChannelList();
    const QRect row = list.GetSubItemRect(3, 0);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(dlg->SelectedChannel(), 3);
    for (int r = 0; r < A::kChannels; ++r) {
        SCOPED_TRACE(r);
        const bool group = r == 3 || r == 5 || r == 6;
        // Column 2 reads Edit in red on every row of the group, and column 3 reads Link on the
        // group's other rows. Rows outside the group are blank, with grey (96, 96, 96) text.
        EXPECT_EQ(list.GetItemText(r, 2), group ? QStringLiteral("Edit") : QString());
        EXPECT_EQ(list.GetItemText(r, 3), group && r != 3 ? QStringLiteral("Link") : QString());
        EXPECT_EQ(list.CellTextColour(r, 2), group ? QColor(255, 0, 0) : QColor(96, 96, 96));
    }
    EXPECT_EQ(dlg->Spin(A::IDC_LEVEL_A_SPIN)->GetPos(), 250);
    EXPECT_EQ(dlg->Spin(A::IDC_LEVEL_B_SPIN)->GetPos(), 250);
    // The stored release of 100 is shown as 150ms, the stored value plus 50.
    EXPECT_EQ(dlg->Edit(A::IDC_RELEASE)->text(), QStringLiteral("150ms"));
    EXPECT_EQ(dlg->Curve().ChannelIndex(), 3);
    // Leaving the group clears its marks.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.GetSubItemRect(0, 0).center());
    EXPECT_EQ(list.GetItemText(5, 3), QString());
    EXPECT_EQ(list.GetItemText(0, 2), QStringLiteral("Edit"));
    // The channel map names each output's speaker position.
    EXPECT_EQ(list.GetItemText(2, 1), SpeakerTypeCaption(Out(2).GetSpeakerType(), 0));
}

TEST_F(AdvancedTest, LimiterFieldsDriveTheSelectedOutputAndADragSetsBothLevels) {
    Open();
    // The release is stored as shown less 50.
    dlg->Spin(A::IDC_RELEASE_SPIN)->OnDeltaPos(+1);
    // One step up from the stored 20 (shown as 70ms) stores 21.
    EXPECT_EQ(Out(0).GetRelease(), 21);
    // Level B steps down from 420 to 419, and the model, level A and the curve all follow, so the
    // two level fields stay equal.
    dlg->Spin(A::IDC_LEVEL_B_SPIN)->OnDeltaPos(-1);
    EXPECT_EQ(Out(0).GetThreshold(), 419);
    EXPECT_EQ(dlg->Spin(A::IDC_LEVEL_A_SPIN)->GetPos(), 419);
    EXPECT_EQ(dlg->Curve().Threshold(), 419);

    CCOM_EXT_LIMStatic& curve = dlg->Curve();
    const auto& p = curve.PlotEdges();
    // Maps the threshold to the knee's pixel the way the curve does: x moves right from the plot's
    // left edge and y moves up from its bottom, each by the threshold times its scale.
    const QPoint knee(int(p.left + 419 * curve.ScaleX()), int(p.bottom - 419 * curve.ScaleY()));
    // The target lies straight below the knee, at the height of threshold 200. The tolerance of 2
    // allows for rounding to whole pixels.
    const QPoint target(knee.x(), int(p.bottom - 200 * curve.ScaleY()));
    SendMouse(&curve, QEvent::MouseMove, knee, Qt::NoButton);
    SendMouse(&curve, QEvent::MouseButtonPress, knee, Qt::LeftButton);
    SendMouse(&curve, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    SendMouse(&curve, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
    const int t = Out(0).GetThreshold();
    EXPECT_NEAR(t, 200, 2);
    EXPECT_EQ(dlg->Spin(A::IDC_LEVEL_A_SPIN)->GetPos(), t);
    EXPECT_EQ(dlg->Spin(A::IDC_LEVEL_B_SPIN)->GetPos(), t);
    // A drag highlights both level fields, and the attack edit below clears them again.
    EXPECT_TRUE(dlg->Edit(A::IDC_LEVEL_A)->GetHighlight());
    EXPECT_TRUE(dlg->Edit(A::IDC_LEVEL_B)->GetHighlight());
    // An attack edit clears the highlights.
    dlg->Spin(A::IDC_ATTACK_SPIN)->OnDeltaPos(+1);
    EXPECT_EQ(Out(0).GetAttack(), 21);
    EXPECT_FALSE(dlg->Edit(A::IDC_LEVEL_A)->GetHighlight());
}

TEST_F(AdvancedTest, TheCurveToggleFlipsTheLineSettingAndSavesIt) {
    // A line setting of 1 opens the toggle checked. Two clicks save 0 and then 1, so the toggle
    // ends checked again.
    owner.lineSetting = 1;
    Open();
    EXPECT_EQ(dlg->Button(A::IDC_CURVE_TOGGLE)->GetCheck(), 1);
    Click(A::IDC_CURVE_TOGGLE);
    Click(A::IDC_CURVE_TOGGLE);
    EXPECT_EQ(owner.saved, (std::vector<int>{0, 1}));
    EXPECT_EQ(dlg->Button(A::IDC_CURVE_TOGGLE)->GetCheck(), 1);
}

TEST_F(AdvancedTest, SourceAndSystemValuesQueueTheirBlocks) {
    {
        ModelGuard guard(ModelLock());
        // Only source caps 0, 2 and 6 are set, so only those menu entries are enabled, which is
        // the pattern expected below.
        g_nSourceCaps[0] = g_nSourceCaps[2] = g_nSourceCaps[6] = 1;
    }
    // Byte 4 starts at 255, the OFF value, so choosing entry 2 is a change.
    system_play_type[4] = 255;
    Open();
    std::vector<bool> enabled;
    // Stands in for the popup: it records each action's enabled state and returns the chosen entry
    // id instead of showing a menu.
    UINT choice = A::kMenuSourceFirst + 2;
    ScopedPopupMenuAnswerer answer([&](QMenu& menu, const QPoint&) {
        for (QAction* action : menu.actions())
            enabled.push_back(action->isEnabled());
        EXPECT_EQ(menu.actions()[1]->text(), QStringLiteral("Hi.Level"));
        return choice;
    });
    ::SendMessage(dlg.get(), WM_COMMAND, MAKEWPARAM(A::IDC_SOURCE, BN_CLICKED), 0);
    QApplication::processEvents();
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true, false, false, false, true}));
    EXPECT_EQ(system_play_type[4], 2);
    // Choosing entry 2 stores 2 in byte 4 and sends {2, 0} and then {8, 0}.
    EXPECT_EQ(owner.commands, (std::vector<std::pair<int, int>>{{2, 0}, {8, 0}}));
    // OFF is stored as 255; choosing the source shown sends nothing.
    choice = A::kMenuSourceFirst + 6;
    // The first pass changes 2 to 255 and queues two more commands. The second pass finds 255
    // already shown and queues none, which makes 4 in all.
    for (int k = 0; k < 2; ++k) {
        ::SendMessage(dlg.get(), WM_COMMAND, MAKEWPARAM(A::IDC_SOURCE, BN_CLICKED), 0);
        QApplication::processEvents();
    }
    EXPECT_EQ(system_play_type[4], 255);
    EXPECT_EQ(owner.commands.size(), 4u);

    owner.commands.clear();
    dlg->Spin(2794)->OnDeltaPos(+1); // play-settings byte 7
    EXPECT_EQ(system_play_type[7], 3);
    EXPECT_EQ(owner.sourceSet, (std::vector<int>{1}));
    EXPECT_EQ(owner.commands, (std::vector<std::pair<int, int>>{{8, 0}}));
    // System 2 steps from 0 to 1 into byte 2. The gate, set to 60 and stepped to 61, lands in
    // bytes 3 and 7. Each of the two changes records one system-data entry.
    dlg->Spin(A::IDC_SYSTEM2_SPIN)->OnDeltaPos(+1);
    dlg->Spin(A::IDC_GATE_SPIN)->SetPos(60);
    dlg->Spin(A::IDC_GATE_SPIN)->OnDeltaPos(+1);
    EXPECT_EQ(system_data[2], 1);
    EXPECT_EQ(system_data[3], 61);
    EXPECT_EQ(system_data[7], 61);
    EXPECT_EQ(owner.systemData, (std::vector<int>{1, 1}));
    // The gate field asks for a send only when its value changed: a commit of the value it
    // holds, and a step down at its end, ask nothing.
    ::SendMessage(dlg.get(), WM_COMMAND, MAKEWPARAM(A::IDC_GATE, 0), 0);
    // From 0, the step up to 1 and the step back to 0 add the third and fourth entries. The last
    // step finds the gate already at 0 and adds nothing.
    dlg->Spin(A::IDC_GATE_SPIN)->SetPos(0);
    dlg->Spin(A::IDC_GATE_SPIN)->OnDeltaPos(+1);
    dlg->Spin(A::IDC_GATE_SPIN)->OnDeltaPos(-1);
    dlg->Spin(A::IDC_GATE_SPIN)->OnDeltaPos(-1);
    EXPECT_EQ(system_data[3], 0);
    EXPECT_EQ(owner.systemData, (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(AdvancedTest, EnterTabAndMessage1724WalkTheFieldOrder) {
    Open();
    struct Case {
        int from;
        UINT direction;
        int to;
    };
    // The hidden system fields at the head of the order are passed over, both ways round.
    for (const Case& c :
         {Case{A::IDC_GATE, VK_RIGHT, A::IDC_PORT}, Case{A::IDC_PORT, VK_RIGHT, A::IDC_ATTACK},
          Case{A::IDC_ATTACK, VK_LEFT, A::IDC_PORT}, Case{A::IDC_RELEASE, VK_RIGHT, A::IDC_LEVEL_A},
          Case{A::IDC_LEVEL_A, VK_RIGHT, A::IDC_LEVEL_B},
          Case{A::IDC_LEVEL_B, VK_RIGHT, A::IDC_GATE}, Case{A::IDC_GATE, VK_LEFT, A::IDC_LEVEL_B},
          Case{A::IDC_CHANNELS, VK_LEFT, A::IDC_LEVEL_B},
          Case{A::IDC_CHANNELS, VK_RIGHT, A::IDC_GATE}}) {
        // Focus is put back on the release field before each case, so the result depends on the
        // message alone.
        dlg->Edit(A::IDC_RELEASE)->setFocus();
        ::SendMessage(dlg.get(), A::kMsgMoveFocus, WPARAM(c.from), LPARAM(c.direction));
        // The message names a starting field and a direction. Focus moves to the neighbouring
        // field in the dialog's order, wrapping from level B to the gate and from the gate back to
        // level B.
        EXPECT_EQ(Focused(), dlg->GetDlgItem(c.to)) << c.from << " " << c.direction;
    }
    dlg->Edit(A::IDC_LEVEL_B)->setFocus();
    // Return on level B acts like a step to the right: focus goes to the gate.
    QTest::keyClick(dlg->Edit(A::IDC_LEVEL_B), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Focused(), dlg->Edit(A::IDC_GATE));
    // Enter on a field posts the step to the next; on the gate it goes to the address, and from
    // the address to the port.
    dlg->Edit(A::IDC_ATTACK)->setFocus();
    QTest::keyClick(dlg->Edit(A::IDC_ATTACK), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Focused(), dlg->Edit(A::IDC_RELEASE));
    dlg->Edit(A::IDC_GATE)->setFocus();
    // No processEvents follows Tab, so the move from the gate to the address happens while the key
    // is handled, unlike the posted step Enter makes.
    QTest::keyClick(dlg->Edit(A::IDC_GATE), Qt::Key_Tab);
    EXPECT_EQ(Focused(), &dlg->AddressControl());
    QTest::keyClick(&dlg->AddressControl(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Focused(), dlg->Edit(A::IDC_PORT));
    // The mouse-move notice focuses a field of the order; for another control the first field
    // shown. So does Enter on a control outside the order.
    ::SendMessage(dlg.get(), A::kMsgMouseMove, 0, A::IDC_LEVEL_B);
    EXPECT_EQ(Focused(), dlg->Edit(A::IDC_LEVEL_B));
    ::SendMessage(dlg.get(), A::kMsgMouseMove, 0, A::IDC_CLOSE);
    EXPECT_EQ(Focused(), dlg->Edit(A::IDC_GATE));
    dlg->Button(A::IDC_CURVE_TOGGLE)->setFocus();
    QTest::keyClick(dlg->Button(A::IDC_CURVE_TOGGLE), Qt::Key_Return);
    EXPECT_EQ(Focused(), dlg->Edit(A::IDC_GATE));
    // The slider-moving message returns 1 to its sender.
    EXPECT_EQ(::SendMessage(dlg.get(), A::kMsgSliderMoving, 0, 0), 1);
}

// The pointer is set while the dialog is open and cleared by Close. The refresh calls made through
// it reload the system and network fields from the globals.
TEST_F(AdvancedTest, ThePointerNamesTheOpenDialogUntilItCloses) {
    EXPECT_EQ(AdvancedSettingPointer, nullptr);
    Open();
    EXPECT_EQ(AdvancedSettingPointer, dlg.get());
    system_data[4] = 0;
    system_data[2] = 55;
    AdvancedSettingPointer->RefreshFromDevice();
    // system_data[4] = 0 disables the byte-5 field, system_data[2] = 55 moves the system 2 spin,
    // and the selected channel stays at row 0.
    EXPECT_FALSE(dlg->Edit(A::IDC_BYTE5)->isEnabled());
    EXPECT_EQ(dlg->Spin(A::IDC_SYSTEM2_SPIN)->GetPos(), 55);
    EXPECT_EQ(dlg->SelectedChannel(), 0);
    g_nDevicePort = 1234;
    AdvancedSettingPointer->RefreshNetwork();
    EXPECT_EQ(dlg->Edit(A::IDC_PORT)->text(), QStringLiteral("1234"));
    Click(A::IDC_CLOSE);
    EXPECT_EQ(AdvancedSettingPointer, nullptr);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(AdvancedTest, ItLooksFinishedInBothLanguages) {
    for (int language : {0, 1}) {
        g_nLanguage = language;
        Open();
        EXPECT_EQ(dlg->windowTitle(),
                  language ? QStringLiteral("高级") : QStringLiteral("Advanced Setting"));
        // The size is the same fixed 640x420 in both languages.
        EXPECT_EQ(dlg->size(), QSize(640, 420));
        EXPECT_EQ(dlg->ChannelList().headerItem()->text(1),
                  language ? QStringLiteral("通道设置") : QStringLiteral("Channel Map"));
        const QImage image = dlg->grab().toImage();
        SaveGrab(image, language ? QStringLiteral("advanced-setting-zh.png")
                                 : QStringLiteral("advanced-setting-en.png"));
        // The ground is the dialog's own picture, not the missing-face placeholder.
        EXPECT_EQ(image.pixelColor(4, 4), QColor(227, 228, 238));
    }
}

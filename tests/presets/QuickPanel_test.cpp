// The quick preset panel, the access-code and password dialogs and the two prompt dialogs.

#include "AddSet_Dlg.h"
#include "Add_PW_Dlg.h"
#include "Artwork.h"
#include "BitButton.h"
#include "DisplayDlg.h"
#include "GrabFile.h"
#include "MachinePresetDouble.h"
#include "ModalSeam.h"
#include "PassWordEdit.h"
#include "PasswordInputDlg.h"
#include "SaveData_Dlg.h"
#include "TransparentStatic.h"
#include "WarnDlg.h"

#include <QLineEdit>
#include <QTest>

namespace {

// Fixture for the quick preset panel; it reuses MachinePresetTest's owner, whose connected flag,
// display pointer and recorded calls the tests set and then read back.
class QuickPanelTest : public MachinePresetTest {
protected:
    // The owner is set before Create so that the panel's actions reach the fixture's owner; show
    // is needed for the visibility, grab and mouse checks.
    void Open() {
        panel.SetOwner(&owner);
        panel.Create();
        panel.show();
    }
    // mouseClick sends real mouse events to the button, unlike the click() calls used later for
    // ids 2828 to 2831.
    void Click(int id) { QTest::mouseClick(&panel.Button(id), Qt::LeftButton); }
    // Preset n is button 2821+n for n from 1 to 10. Gives the one checked preset, 0 when none is
    // checked, and -1 when two or more are. For example, with only 2824 checked it gives 3; with
    // 2824 and 2826 checked, the second match turns 3 into -1, and any later match keeps -1.
    int CheckedPreset() const {
        int checked = 0;
        for (int n = 1; n <= 10; ++n)
            if (panel.Button(2821 + n).GetCheck()) checked = checked ? -1 : n;
        return checked;
    }
    CAddSet_Dlg panel;
};

} // namespace

// Expanded mode shows presets 1 to 6 and 2834, and hides 2832, 2833 and 2835; clicking 2834 swaps
// those two sets.
TEST_F(QuickPanelTest, StartsExpandedAtItsPictureSizeAndSwitchesMode) {
    Open();
    EXPECT_EQ(panel.size(), LoadFaceOrPlaceholder(875, u"bitmap").size());
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("ORVEKR9Z"));
    EXPECT_EQ(g_pAddSetDlg, &panel);
    auto shown = [this](std::initializer_list<int> ids) {
        for (int id : ids)
            if (panel.Button(id).isHidden()) return false;
        return true;
    };
    auto hidden = [this](std::initializer_list<int> ids) {
        for (int id : ids)
            if (!panel.Button(id).isHidden()) return false;
        return true;
    };
    EXPECT_TRUE(shown({2822, 2823, 2824, 2825, 2826, 2827, 2834, 2819, 2820, 2821}));
    EXPECT_TRUE(hidden({2832, 2833, 2835}));
    EXPECT_TRUE(SaveGrab(panel.grab().toImage(), "quick-panel-expanded-en.png"));
    Click(2834);
    EXPECT_TRUE(hidden({2822, 2823, 2824, 2825, 2826, 2827, 2834}));
    EXPECT_TRUE(shown({2832, 2833, 2835}));
    // A second panel built while g_nLanguage is 1 gives the Chinese grabs; the language is set
    // back to 0 before the English collapsed grab.
    g_nLanguage = 1;
    CAddSet_Dlg chinese;
    chinese.Create();
    chinese.show();
    EXPECT_TRUE(SaveGrab(chinese.grab().toImage(), "quick-panel-expanded-zh.png"));
    QTest::mouseClick(&chinese.Button(2834), Qt::LeftButton);
    EXPECT_TRUE(SaveGrab(chinese.grab().toImage(), "quick-panel-collapsed-zh.png"));
    g_nLanguage = 0;
    EXPECT_TRUE(SaveGrab(panel.grab().toImage(), "quick-panel-collapsed-en.png"));
    // Dragged by its background.
    const QPoint before = panel.pos();
    // A press at (150,300) on the background, a move to (180,320) with the left button held, then
    // a release, moves the window by the difference, (30,20).
    QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(150, 300));
    QMouseEvent move(QEvent::MouseMove, QPointF(180, 320), panel.mapToGlobal(QPointF(180, 320)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&panel, &move);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(180, 320));
    EXPECT_EQ(panel.pos(), before + QPoint(30, 20));
}

TEST_F(QuickPanelTest, PresetButtonsRecallOnlyTheDevicesPresetsWhenConnected) {
    Open();
    // 0 and 11 lie outside 1..10, so neither checks a preset.
    for (WPARAM n : {0u, 11u})
        panel.OnMessage(CAddSet_Dlg::kMsgPresetCurrent, n, 0);
    EXPECT_EQ(CheckedPreset(), 0);
    panel.OnMessage(CAddSet_Dlg::kMsgPresetCurrent, 3, 0);
    EXPECT_EQ(CheckedPreset(), 3);
    // Every modal box is answered with IDOK, and BoxTexts lists the messages the answerer saw.
    ScopedModalAnswerer seam([](const ModalRequest&) { return IDOK; });
    // While unconnected, the click only shows the failure box, so preset 3 stays checked.
    Click(2823);
    EXPECT_EQ(BoxTexts(seam), QStringList({"Connection failure!"}));
    EXPECT_EQ(CheckedPreset(), 3);
    owner.connected = 1;
    SetStoredNameBytes(2, "Club");
    SetStoredNameBytes(0, "Old");
    Click(2823);
    // The call writes the current name to the device: it is the called preset's by then.
    EXPECT_EQ(NameBytes(0), NameBytes(2));
    // These buttons for presets 7 to 10 add no owner call: the single read below comes from the
    // click on preset 2.
    for (int id = 2828; id <= 2831; ++id)
        panel.Button(id).click();
    EXPECT_EQ(owner.calls, QStringList({"read 2 1"}));
    EXPECT_EQ(CheckedPreset(), 2);
    // The connection: a toggle through the view; a lost link unchecks.
    Click(2819);
    // The first click on 2819 unchecks it and clears the preset check; the second click checks it
    // again.
    EXPECT_EQ(panel.Button(2819).GetCheck(), 0);
    EXPECT_EQ(CheckedPreset(), 0);
    Click(2819);
    EXPECT_EQ(panel.Button(2819).GetCheck(), 1);
    panel.OnMessage(CAddSet_Dlg::kMsgPresetCurrent, 6, 0);
    // kMsgLinkLost unchecks 2819 and also drops preset 6, which was checked just before.
    panel.OnMessage(CAddSet_Dlg::kMsgLinkLost, 0, 0);
    EXPECT_EQ(panel.Button(2819).GetCheck(), 0);
    EXPECT_EQ(CheckedPreset(), 0);
    // With language 1 and no connection, the failure box shows the Chinese text instead.
    g_nLanguage = 1;
    owner.connected = 0;
    Click(2822);
    EXPECT_EQ(BoxTexts(seam).last(),
              QString::fromUtf8("连接失败  请检查USB线缆是否插好或重启计算机和设备后再尝试连接!"));
}

TEST_F(QuickPanelTest, TheLanguageButtonSwitchesTheProgramAndTheCloseOnlyHidesTheDisplay) {
    Open();
    // Collapsed mode is needed here because 2835 is hidden while the panel is expanded.
    Click(2834);
    EXPECT_EQ(panel.Button(2819).CurrentFaceId(), 890u);
    // The language button sets g_nLanguage to 1, records "language 0" with the owner, stays
    // checked, and changes the face of 2819 from 890 to 884.
    Click(2835);
    EXPECT_EQ(g_nLanguage, 1);
    EXPECT_EQ(owner.calls, QStringList({"language 0"}));
    EXPECT_EQ(panel.Button(2835).GetCheck(), 1);
    EXPECT_EQ(panel.Button(2819).CurrentFaceId(), 884u);
    QWidget view;
    CDisplayDlg display(&view);
    owner.display = &display;
    // While the display runs a factory reset, the close button 2821 leaves the panel shown. After
    // HideTransmission and a new ShowTransmission, the same click hides both the panel and the
    // display and leaves the view enabled.
    display.BeginFactoryReset();
    display.ShowTransmission(CDisplayDlg::kOwnerView);
    Click(2821);
    EXPECT_TRUE(panel.isVisible());
    display.HideTransmission();
    display.ShowTransmission(CDisplayDlg::kOwnerView);
    Click(2821);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(display.isVisible());
    EXPECT_TRUE(view.isEnabled());
}

TEST_F(QuickPanelTest, TheAccessCodeIsExactAndEndsThePanelWhenRight) {
    struct AccessCase {
        const char* typed;
        int accepted;
    };
    // The comparison is case-sensitive: "kt3051" is accepted, while "KT3051" is refused with
    // "Password error!". In both cases Return closes the dialog.
    const AccessCase cases[] = {{"kt3051", 1}, {"KT3051", 0}};
    for (const AccessCase& c : cases) {
        ScopedModalAnswerer seam([](const ModalRequest&) { return IDOK; });
        CAdd_PW_Dlg access;
        access.Create();
        access.show();
        QTest::keyClicks(&access.CodeEdit(), QString::fromUtf8(c.typed));
        QTest::keyClick(&access.CodeEdit(), Qt::Key_Return);
        EXPECT_EQ(access.IsAccepted(), c.accepted) << c.typed;
        EXPECT_EQ(BoxTexts(seam), c.accepted ? QStringList() : QStringList({"Password error!"}));
        EXPECT_FALSE(access.isVisible());
    }
    // Only letters and digits are typed, six at most.
    CAdd_PW_Dlg access;
    access.Create();
    access.show();
    EXPECT_TRUE(SaveGrab(access.grab().toImage(), "password-access-en.png"));
    // The edit drops spaces and punctuation and stops at six characters. Here k, t, 3, 0, 5 and 1
    // are kept, and the trailing x and 9 are refused.
    QTest::keyClicks(&access.CodeEdit(), QStringLiteral("k t-3_0.5!1x9"));
    EXPECT_EQ(access.CodeEdit().text(), QStringLiteral("kt3051"));
    // Escape does not close the dialog.
    QTest::keyClick(&access.CodeEdit(), Qt::Key_Escape);
    EXPECT_TRUE(access.isVisible());
    // Through the panel: the right code ends it with the access flag.
    ScopedModalAnswerer seam([](const ModalRequest& r) {
        // When the panel runs the access dialog modally, the answerer types the right code and
        // presses its OK button.
        if (auto* dialog = dynamic_cast<CAdd_PW_Dlg*>(r.dialog)) {
            QTest::keyClicks(&dialog->CodeEdit(), QStringLiteral("kt3051"));
            QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
        }
        return IDOK;
    });
    Open();
    Click(2834);
    // In collapsed mode, 2832 opens the access dialog; the right code sets GetAccess to 1 and
    // hides the panel.
    Click(2832);
    EXPECT_EQ(panel.GetAccess(), 1);
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(QuickPanelTest, ThePasswordInputChecksTheLengthOnly) {
    for (int language : {0, 1}) {
        g_nLanguage = language;
        ScopedModalAnswerer seam([](const ModalRequest&) { return IDOK; });
        CPasswordInputDlg input;
        input.Create();
        input.show();
        EXPECT_TRUE(SaveGrab(input.grab().toImage(),
                             language ? "password-input-zh.png" : "password-input-en.png"));
        // Only the length is checked, in both languages. Seven characters fail with help id 2000,
        // and the dialog clears the edit and stays open. Eight characters pass, here with a '#'
        // and a trailing space, and the password is returned exactly as typed.
        QTest::keyClicks(&input.Edit(), QStringLiteral("a1#b2c3"));
        QTest::mouseClick(input.GetDlgItem(IDOK), Qt::LeftButton);
        ASSERT_EQ(seam.Requests().size(), 1u);
        EXPECT_EQ(seam.Requests()[0].text,
                  language ? QString::fromUtf8("输入密码格式不正确!请输入8位数密码!")
                           : "The password length is incorrect! Please enter a 8-digit password!");
        EXPECT_EQ(seam.Requests()[0].helpId, 2000);
        EXPECT_TRUE(input.isVisible());
        EXPECT_EQ(input.Edit().text(), QString());
        EXPECT_EQ(input.IsAccepted(), 0);
        QTest::keyClicks(&input.Edit(), QStringLiteral("a1#b2c3 "));
        QTest::mouseClick(input.GetDlgItem(IDOK), Qt::LeftButton);
        EXPECT_EQ(input.IsAccepted(), 1);
        EXPECT_EQ(input.GetPassword(), QStringLiteral("a1#b2c3 "));
        EXPECT_FALSE(input.isVisible());
    }
}

TEST_F(MachinePresetTest, ThePromptDialogsShowTheirTextsAndReturnTheAnswer) {
    struct SaveDataCase {
        int button; // 0: the close box; kFromOutside: a modal run ended with IDOK from outside
        int result;
    };
    constexpr int kFromOutside = -1;
    const SaveDataCase cases[] = {
        {IDOK, 6}, {CSaveData_Dlg::IDC_NO, 7}, {IDCANCEL, 2}, {0, 2}, {kFromOutside, 2}};
    for (const SaveDataCase& c : cases) {
        CSaveData_Dlg question;
        if (c.button == kFromOutside) {
            // The run ends without any button of the dialog: no choice was made.
            ScopedModalAnswerer ended([](const ModalRequest&) { return IDOK; });
            EXPECT_EQ(question.DoModal(), IDOK);
            EXPECT_EQ(question.GetResult(), c.result) << "ended from outside";
            continue;
        }
        question.Create();
        question.show();
        // A button of 0 stands for the close box, which is exercised through close().
        if (c.button)
            QTest::mouseClick(question.GetDlgItem(c.button), Qt::LeftButton);
        else
            question.close();
        EXPECT_EQ(question.GetResult(), c.result) << c.button;
        EXPECT_FALSE(question.isVisible());
    }
    for (int language : {0, 1}) {
        g_nLanguage = language;
        CSaveData_Dlg question;
        question.Create();
        question.show();
        // The question text, the warning's label and its Quit caption follow g_nLanguage, while
        // the warning's title is the same in both languages.
        EXPECT_EQ(::GetWindowText(question.GetDlgItem(CSaveData_Dlg::IDC_QUESTION)),
                  language ? QString::fromUtf8("是否保存当前场景文件?")
                           : "Whether to save the current Presets file?");
        CWarnDlg warn;
        warn.SetMessage(language ? QString::fromUtf8("文件已保存") : "The file was saved");
        warn.Create();
        warn.show();
        EXPECT_EQ(warn.Label().GetWindowText(),
                  language ? QString::fromUtf8("文件已保存") : "The file was saved");
        EXPECT_EQ(::GetWindowText(warn.GetDlgItem(IDOK)),
                  language ? QString::fromUtf8("退出") : "Quit");
        EXPECT_EQ(warn.windowTitle(), QStringLiteral("TOLMAR Software"));
        const QString suffix = language ? "-zh.png" : "-en.png";
        EXPECT_TRUE(SaveGrab(question.grab().toImage(), "prompts-savedata" + suffix));
        EXPECT_TRUE(SaveGrab(warn.grab().toImage(), "prompts-warn" + suffix));
        // Quit hides the warning.
        QTest::mouseClick(warn.GetDlgItem(IDOK), Qt::LeftButton);
        EXPECT_FALSE(warn.isVisible());
    }
}

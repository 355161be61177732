// The dynamics page: its fields as loaded from the model, the ratio's stepping, the constraints
// between the two levels, linked channels, the hidden lists, the keys that commit, and its look
// in both languages.

#include "CurSYSDlg.h"
#include "DynamicsFixture.h"
#include "GrabFile.h"
#include "KTV_OutData.h"
#include "Music_InData.h"

#include <QTest>

using F = CCurSYSDlg::Field;

// Opens the dynamics page on the shared model. Tests set model values before Open, and the fields
// are checked against them.
class PageTest : public DynamicsTest {
protected:
    void Open() {
        page = std::make_unique<CCurSYSDlg>();
        page->SetData(data.get());
        page->Create();
        page->show();
        page->activateWindow();
        QApplication::processEvents();
    }
    QString Text(F f, int i) { return page->Edit(f, i).text(); }
    CKTV_OutData& Out(int k) { return *data->GetOutData(k); }
    // Types into a field and ends with `key`.
    void Type(CNumEdit& edit, const QString& text, Qt::Key key) {
        // Processes events after focusing and again after the ending key, so any commit the key
        // posts has run before the checks.
        edit.setFocus();
        QApplication::processEvents();
        edit.selectAll();
        QTest::keyClicks(&edit, text);
        QTest::keyClick(&edit, key);
        QApplication::processEvents();
    }

    std::unique_ptr<CCurSYSDlg> page;
};

TEST_F(PageTest, FieldsShowTheModelsLimiterTheGateAndTheCompressorsStartValues) {
    Out(0).SetThreshold(0);
    Out(2).SetAttack(7);
    Out(5).SetThreshold(300);
    data->GetMusicInData(0)->SetGate(40);
    Open();
    struct Case {
        F field;
        int channel;
        const char* text;
    };
    // Threshold 0 shows -30.0dBu and 420 shows 12.0dBu, which is 42 dB over 420 steps, or 0.1 dB
    // per step. So 300 shows 0.0dBu.
    const Case cases[] = {
        {F::kLimLevel, 0, "-30.0dBu"}, {F::kLimLevel, 1, "12.0dBu"}, {F::kLimLevel, 5, "0.0dBu"},
        {F::kLimAttack, 2, "1ms"},     {F::kLimAttack, 3, "14ms"},   {F::kLimRelease, 4, "70ms"},
        {F::kCompLevel, 7, "6.0dBu"},  {F::kCompRatio, 6, "1:1"},    {F::kCompAttack, 1, "14ms"},
        {F::kCompRelease, 0, "70ms"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.field, c.channel), QString::fromLatin1(c.text))
            << c.field << " channel " << c.channel;
    // A stored gate of 40 shows -80.0dB.
    EXPECT_EQ(page->GateEdit().text(), QStringLiteral("-80.0dB"));
    EXPECT_EQ(page->windowTitle(), QStringLiteral("System"));
    for (int i = 0; i < CCurSYSDlg::kChannels; ++i) {
        EXPECT_EQ(page->Curve(i).ChannelIndex(), i);
        EXPECT_EQ(page->Curve(i).CurveColour(), CCOM_EXT_LIMStatic::ChannelColour(i));
    }
    EXPECT_EQ(page->Curve(5).Threshold(), 300);
    SaveGrab(page->grab().toImage(), QStringLiteral("dynamics-en.png"));
}

TEST_F(PageTest, InChineseTheCaptionAndTheGateAtZeroAreChinese) {
    g_nLanguage = 1;
    data->GetMusicInData(0)->SetGate(0);
    Open();
    EXPECT_EQ(page->windowTitle(), QStringLiteral("系统"));
    EXPECT_EQ(page->GateEdit().text(), QStringLiteral("关闭"));
    SaveGrab(page->grab().toImage(), QStringLiteral("dynamics-zh.png"));
    g_nLanguage = 0;
    page->GateSpin().SetPos(0);
    EXPECT_EQ(page->GateEdit().text(), QStringLiteral("OFF"));
}

// Positions 10, 11 and 12 show 1.5:1, 2.0:1 and 2.5:1, so each step in this range moves the ratio
// by 0.5.
TEST_F(PageTest, TheRatioStepsByOneUpToTenAndByFiveAbove) {
    Open();
    CNumSpin& spin = page->Spin(F::kCompRatio, 0);
    spin.SetPos(10);
    std::vector<QString> shown;
    for (int delta : {+1, +1, -1, -1}) {
        spin.OnDeltaPos(delta);
        shown.push_back(Text(F::kCompRatio, 0));
    }
    EXPECT_EQ(shown, (std::vector<QString>{"2.0:1", "2.5:1", "2.0:1", "1.5:1"}));
    // Typing into the ratio reports nothing.
    Type(page->Edit(F::kCompRatio, 0), "5", Qt::Key_Return);
    // Typing 5 sets the spin to position 6, so the spin follows the typed text.
    EXPECT_EQ(spin.GetPos(), 6);
}

TEST_F(PageTest, TypedReleasesStoreTheShownValueLessFiftyAndTheKeysKeepThePageOpen) {
    Open();
    struct Case {
        const char* typed;
        Qt::Key key;
        int stored;
    };
    // Typing 50 stores 0 and typing 5000 stores 4950. Return and Escape both commit, and neither
    // closes the page.
    for (const Case& c : {Case{"50", Qt::Key_Return, 0}, Case{"5000", Qt::Key_Escape, 4950}}) {
        SCOPED_TRACE(c.typed);
        Type(page->Edit(F::kLimRelease, 1), QString::fromLatin1(c.typed), c.key);
        EXPECT_EQ(Out(1).GetRelease(), c.stored);
        EXPECT_TRUE(page->isVisible());
    }
    // The gate commits the same way.
    Type(page->GateEdit(), "-100", Qt::Key_Return);
    EXPECT_EQ(data->GetMusicInData(0)->GetGate(), 20);
}

// The compressor level may not rise above the limiter's 300. A step up from 300 stays at 300,
// shown as 0.0dBu, while a step down still works.
TEST_F(PageTest, ACompressorLevelAboveTheLimiterLevelFallsBackToIt) {
    Out(3).SetThreshold(300);
    Open();
    CNumSpin& spin = page->Spin(F::kCompLevel, 3);
    spin.SetPos(300);
    spin.OnDeltaPos(+1);
    EXPECT_EQ(spin.GetPos(), 300);
    EXPECT_EQ(Text(F::kCompLevel, 3), QStringLiteral("0.0dBu"));
    spin.OnDeltaPos(-1);
    EXPECT_EQ(spin.GetPos(), 299);
}

TEST_F(PageTest, LinkedChannelsFollowALimiterEditAndOutputsWithoutFieldsChangeInTheModel) {
    // Channels 2 and 9 take channel 0's group, so a limiter edit on channel 0 reaches them, while
    // channel 1 is left unchanged.
    OutputLinkTable.group[2] = OutputLinkTable.group[0].load();
    OutputLinkTable.group[9] = OutputLinkTable.group[0].load();
    Open();
    const int draws = page->Curve(2).DrawCount();
    page->Spin(F::kLimLevel, 0).OnDeltaPos(-1);
    for (int k : {0, 2, 9})
        EXPECT_EQ(Out(k).GetThreshold(), 419) << k;
    EXPECT_EQ(Out(1).GetThreshold(), 420);
    // The linked field shows 419 as 11.9dBu. Channel 1's field keeps 12.0dBu.
    EXPECT_EQ(Text(F::kLimLevel, 2), QStringLiteral("11.9dBu"));
    EXPECT_EQ(Text(F::kLimLevel, 1), QStringLiteral("12.0dBu"));
    EXPECT_EQ(page->Curve(2).Threshold(), 419);
    EXPECT_GT(page->Curve(2).DrawCount(), draws);
    // The release of the group, shown as stored + 50.
    page->Spin(F::kLimRelease, 2).OnDeltaPos(+1);
    EXPECT_EQ(Out(0).GetRelease(), 21);
    EXPECT_EQ(Text(F::kLimRelease, 0), QStringLiteral("71ms"));
    // The compressor keeps its values on the page: the linked channel shows what was entered.
    page->Spin(F::kCompAttack, 0).OnDeltaPos(+1);
    EXPECT_EQ(Text(F::kCompAttack, 2), QStringLiteral("15ms"));
    EXPECT_EQ(Text(F::kCompAttack, 1), QStringLiteral("14ms"));
}

TEST_F(PageTest, TheHiddenListsSwitchTheInputsAndReapplyTheRelease) {
    Open();
    // The mute and attack lists are hidden combo boxes, found by id offsets from their first ids.
    // Emitting activated stands in for a user's choice.
    auto* inputs = dynamic_cast<QComboBox*>(page->GetDlgItem(CCurSYSDlg::IDC_MUTE_LIST_FIRST + 1));
    auto* attack =
        dynamic_cast<QComboBox*>(page->GetDlgItem(CCurSYSDlg::IDC_ATTACK_LIST_FIRST + 4));
    ASSERT_TRUE(inputs && attack);
    EXPECT_FALSE(inputs->isVisible());
    struct Case {
        int item, left, right;
    };
    // Item 0 mutes only the right side, item 1 only the left, and item 2 neither.
    for (const Case& c : {Case{0, 0, 1}, Case{1, 1, 0}, Case{2, 0, 0}}) {
        inputs->setCurrentIndex(c.item);
        emit inputs->activated(c.item);
        EXPECT_EQ(Out(1).GetLeftMute(), c.left) << c.item;
        EXPECT_EQ(Out(1).GetRightMute(), c.right) << c.item;
    }
    // The release field is set to show 500. Activating the attack list applies it again and stores
    // 450, the shown value less 50.
    page->Edit(F::kLimRelease, 4).SetValue(500);
    attack->setCurrentIndex(3);
    emit attack->activated(3);
    EXPECT_EQ(Out(4).GetRelease(), 450);
}

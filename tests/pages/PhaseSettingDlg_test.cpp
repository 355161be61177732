// The phase settings dialog of one output: title, polarity faces by polarity and language, the two
// sliders and the refresh routine, the name text, Enter and Escape, and its grabs.

#include "DialogHost.h"
#include "GrabFile.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "ParamImage.h"
#include "PhaseSettingDlg.h"
#include "WidgetApplication.h"

#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test starts from reset data, language 0 and a fresh record. TearDown restores language 0 so
// that a Chinese case does not carry into the next test.
class PhaseSettingDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitAllData();
        g_nLanguage = 0;
        m_data = std::make_unique<CKTV_Data>();
    }
    void TearDown() override {
        g_nLanguage = 0;
        m_data.reset();
    }

    // A dialog for output k, as an output strip would make it.
    std::unique_ptr<CPhaseSettingDlg> Make(int k) {
        // The dialog is bound to output k's record before Create. Values changed after Make show
        // only once RefreshSettings runs.
        auto dlg = std::make_unique<CPhaseSettingDlg>();
        dlg->SetChannel(k, m_data->GetOutData(k));
        dlg->Create();
        return dlg;
    }
    CKTV_OutData& Out(int k) { return *m_data->GetOutData(k); }

    std::unique_ptr<CKTV_Data> m_data;
};

// The name's dark grey. Pixels within a distance of 30 of it count as name ink.
const QColor kNameColour{41, 41, 41};

} // namespace

TEST_F(PhaseSettingDlgTest, TitleAndPolarityFacesFollowTheLanguageAndThePolarity) {
    struct Case {
        int language, polarity;
        const char* title;
        UINT normal, over, down;
    };
    // In each language, one polarity's normal face is the other polarity's down face. The Chinese
    // faces are the English ones plus 10.
    const Case cases[] = {
        {0, 1, "Sets of Phase", 4373, 4374, 4370},
        {1, 1, "相位设置", 4383, 4384, 4380},
        {0, 0, "Sets of Phase", 4370, 4371, 4373},
        {1, 0, "相位设置", 4380, 4381, 4383},
    };
    for (const Case& c : cases) {
        g_nLanguage = c.language;
        Out(2).SetPolarity(c.polarity);
        auto dlg = Make(2);
        EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8(c.title)) << c.language;
        CBitButton& button = dlg->PolarityButton();
        EXPECT_EQ(dlg->GetDlgItem(CPhaseSettingDlg::IDC_POLARITY), &button);
        // The hover is cleared first, so the normal face is read without hover state.
        button.SetHover(false);
        EXPECT_EQ(button.CurrentFaceId(), c.normal) << c.language << c.polarity;
        button.SetHover(true);
        EXPECT_EQ(button.CurrentFaceId(), c.over) << c.language << c.polarity;
        button.SetHover(false);
        button.SetCheck(1); // the checked faces are the same
        EXPECT_EQ(button.CurrentFaceId(), c.normal) << c.language << c.polarity;
    }
}

TEST_F(PhaseSettingDlgTest, SlidersTakeTheirRangesAndTheRefreshPlacesThemByMode34) {
    Out(4).SetAttack(120);
    Out(4).SetRelease(5020);
    auto dlg = Make(4);
    CBitmapSlider& attack = dlg->AttackSlider();
    CBitmapSlider& release = dlg->ReleaseSlider();
    // The sliders are also reachable by their control IDs 2850 and 2854, which the slider messages
    // below carry.
    EXPECT_EQ(dlg->GetDlgItem(2850), &attack);
    EXPECT_EQ(dlg->GetDlgItem(2854), &release);
    EXPECT_EQ(attack.GetRangeMin(), 0);
    EXPECT_EQ(attack.GetRangeMax(), 180);
    EXPECT_EQ(release.GetRangeMin(), 0);
    EXPECT_EQ(release.GetRangeMax(), 19980);
    EXPECT_EQ(attack.GetMode(), 34);
    EXPECT_EQ(release.GetMode(), 34);
    EXPECT_FALSE(attack.IsVertical());
    EXPECT_FALSE(release.IsVertical());

    // Nothing places them until the refresh runs; then position = value - 20.
    EXPECT_EQ(attack.GetPos(), 0);
    dlg->RefreshSettings();
    // 120 - 20 gives 100 and 5020 - 20 gives 5000. GetPosByMode adds the 20 back.
    EXPECT_EQ(attack.GetPos(), 100);
    EXPECT_EQ(release.GetPos(), 5000);
    EXPECT_EQ(attack.GetPosByMode(), 120);
    EXPECT_EQ(release.GetPosByMode(), 5020);

    // The refresh also follows a polarity changed meanwhile.
    Out(4).SetPolarity(1);
    dlg->RefreshSettings();
    dlg->PolarityButton().SetHover(false);
    // With polarity now 1, the normal English face is 4373, as in the table above.
    EXPECT_EQ(dlg->PolarityButton().CurrentFaceId(), 4373u);

    // The sliders' messages change nothing.
    EXPECT_EQ(SendMessage(dlg.get(), CBitmapSlider::kMsgMoving, 2850, 7), 0);
    EXPECT_EQ(SendMessage(dlg.get(), CBitmapSlider::kMsgMoved, 2854, 9), 0);
    EXPECT_EQ(Out(4).GetAttack(), 120);
    EXPECT_EQ(Out(4).GetRelease(), 5020);
}

TEST_F(PhaseSettingDlgTest, EnterAndEscapeKeepTheDialogOpen) {
    auto dlg = Make(0);
    dlg->show();
    // Return, Enter and Escape are each sent as a key press, and the dialog must still be visible
    // after every one.
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(dlg.get(), &press);
        EXPECT_TRUE(dlg->isVisible()) << key;
    }
}

TEST_F(PhaseSettingDlgTest, GrabsShowTheLightDialogWithTheOutputsNameAndInvertedPolarity) {
    for (int language : {0, 1}) {
        g_nLanguage = language;
        Out(6).SetPolarity(1);
        Out(6).SetName(QStringLiteral("Tweeter L"));
        Out(6).SetAttack(65);
        Out(6).SetRelease(12020);
        auto dlg = Make(6);
        dlg->RefreshSettings();
        // The name text is CH and the output index plus one, then two spaces, then the output's
        // name.
        EXPECT_EQ(dlg->NameText(), QStringLiteral("CH7  Tweeter L"));
        // "Arial" 7: 1.25 x 1.5 pixels per dialog unit.
        EXPECT_EQ(dlg->size(), QSize(678, 359));
        EXPECT_EQ(dlg->PolarityButton().pos(), QPoint(65, 98));
        dlg->show();
        QCoreApplication::processEvents();
        dlg->PolarityButton().SetHover(false);
        const QImage image = dlg->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(SaveGrab(image, language ? "phase-settings-zh.png" : "phase-settings-en.png"));
        // The light dialog family.
        EXPECT_LT(ColourDistance(image.pixelColor(5, 350), kDialogGround), 12) << language;
        // The name in dark grey from (280, 40).
        int dark = 0;
        // Dark pixels must appear from x 280 on, and none may appear in the 78 columns before it.
        // Together these fix where the name starts.
        for (int y = 40; y < 60; ++y)
            for (int x = 280; x < 420; ++x)
                dark += ColourDistance(image.pixelColor(x, y), kNameColour) < 30;
        EXPECT_GT(dark, 40) << language;
        int darkBefore = 0;
        for (int y = 40; y < 60; ++y)
            for (int x = 200; x < 278; ++x)
                darkBefore += ColourDistance(image.pixelColor(x, y), kNameColour) < 30;
        EXPECT_EQ(darkBefore, 0) << language;
        // Both thumbs inside their channels, at their values.
        for (CBitmapSlider* slider : {&dlg->AttackSlider(), &dlg->ReleaseSlider()}) {
            const QRect thumb = slider->ThumbRect();
            EXPECT_TRUE(slider->rect().contains(thumb)) << language;
            EXPECT_GE(slider->GetPos(), slider->GetRangeMin());
            EXPECT_LE(slider->GetPos(), slider->GetRangeMax());
        }
        // 65 - 20 gives 45 and 12020 - 20 gives 12000, both inside the ranges 0..180 and 0..19980.
        EXPECT_EQ(dlg->AttackSlider().GetPos(), 45);
        EXPECT_EQ(dlg->ReleaseSlider().GetPos(), 12000);
    }
}

/*
 * Tests CDisplayDlg, owned by a shown 800 x 600 view widget; the dialog disables its owner while
 * it shows a transfer and polls g_bTransfer in OnTimer. Most tests call OnTimer directly through
 * Ticks, so the blink, the progress and the hiding happen at a known tick; one test leaves this to
 * the running timer. Factory mode, begun by BeginFactoryReset, changes the texts and drives the
 * bar to its end before the window hides. The globals are reset around each test because the
 * dialog reads them at each showing.
 */
#include "DisplayDlg.h"
#include "FontStatic.h"
#include "GrabFile.h"
#include "GradientProgressCtrl.h"
#include "LinkState.h"
#include "WaitUntil.h"
#include "WidgetApplication.h"

#include <QImage>
#include <QTest>

// The data-transmission window: shown for a transfer with its owner disabled, blinking while the
// transfer flag is set, gone at the first tick after the flag clears; the factory-default mode.

namespace {

class DisplayDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_bTransfer = 0;
        g_nLanguage = 0;
        view.resize(800, 600);
        view.show();
    }
    void TearDown() override {
        g_bTransfer = 0;
        g_nLanguage = 0;
    }
    // Calls the timer handler n times in a row without waiting, standing in for n ticks of the
    // real timer.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            display.OnTimer(CDisplayDlg::kTimerId);
    }
    QString LabelText() const { return display.GetLabel()->GetWindowText(); }

    // view is declared before display, so it is built first and destroyed last; display receives
    // its address at construction and re-enables it when deleted.
    QWidget view;
    CDisplayDlg display{&view};
};

TEST_F(DisplayDlgTest, IsCreatedHiddenWithItsLabelAndBar) {
    EXPECT_FALSE(display.isVisible());
    EXPECT_EQ(display.size(), QSize(334, 100)); // 191 x 50 units at 1.75 x 2
    EXPECT_EQ(display.GetDlgItem(CDisplayDlg::IDC_LABEL), display.GetLabel());
    EXPECT_EQ(display.GetDlgItem(CDisplayDlg::IDC_PROGRESS), display.GetProgressBar());
    EXPECT_EQ(display.GetLabel()->GetTextColor(), QColor(0, 0, 128));
    EXPECT_EQ(display.GetLabel()->GetFontHeight(), 18);
    EXPECT_EQ(display.GetOwnerSelector(), 0);
    EXPECT_EQ(display.IsFactoryMode(), 0);
    EXPECT_FALSE(display.windowFlags() & Qt::WindowSystemMenuHint);
}

// The label and caption follow the language at each showing.
TEST_F(DisplayDlgTest, ShowsTheTransferTextsOfTheLanguageAndDisablesTheView) {
    struct Case {
        int language;
        const char* label;
        const char* caption;
    };
    // The same display is shown in both languages, so its texts are set at each showing and not
    // fixed at construction.
    for (const Case& c : {Case{0, "Data transmission", "Data transmission"},
                          Case{1, "数据正在传输中", "数据传输"}}) {
        g_nLanguage = c.language;
        g_bTransfer = 1;
        display.ShowTransmission(CDisplayDlg::kOwnerView);
        EXPECT_TRUE(display.isVisible());
        EXPECT_FALSE(view.isEnabled());
        EXPECT_TRUE(display.isEnabled());
        // ShowTransmission keeps the window on top and starts its timer.
        EXPECT_TRUE(display.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(LabelText(), QString::fromUtf8(c.label));
        EXPECT_EQ(display.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_TRUE(display.IsTimerRunning(CDisplayDlg::kTimerId));
        display.HideTransmission();
        EXPECT_FALSE(display.isVisible());
        EXPECT_TRUE(view.isEnabled());
    }
}

TEST_F(DisplayDlgTest, BlinksWhileTheFlagIsSetAndHidesAtTheFirstTickAfterIt) {
    g_bTransfer = 1;
    display.ShowTransmission(CDisplayDlg::kOwnerView);
    // Each tick while the flag is set swaps the label between red and the navy it starts with.
    Ticks(1);
    EXPECT_EQ(display.GetLabel()->GetTextColor(), QColor(255, 0, 0));
    Ticks(1);
    EXPECT_EQ(display.GetLabel()->GetTextColor(), QColor(0, 0, 128));
    EXPECT_TRUE(display.isVisible());

    g_bTransfer = 0;
    // The first tick after the flag clears hides the window, re-enables the view, stops the timer,
    // writes the end text and resets the blink state to 0.
    Ticks(1);
    EXPECT_FALSE(display.isVisible());
    EXPECT_TRUE(view.isEnabled());
    EXPECT_FALSE(display.IsTimerRunning(CDisplayDlg::kTimerId));
    EXPECT_EQ(LabelText(), "End of data transmission");
    EXPECT_EQ(display.GetBlink(), 0);
}

// A transfer that ends before the first tick still shows the window until the real 200 ms timer
// takes it away.
TEST_F(DisplayDlgTest, ATransferEndingAtOnceShowsTheWindowUntilTheFirstTick) {
    g_bTransfer = 1;
    display.ShowTransmission(CDisplayDlg::kOwnerView);
    g_bTransfer = 0;
    EXPECT_TRUE(display.isVisible());
    EXPECT_FALSE(view.isEnabled());
    // WaitUntil pumps events so the real timer can fire; until it does, the window stays shown and
    // the view stays disabled.
    EXPECT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return !display.isVisible();
    }));
    EXPECT_TRUE(view.isEnabled());
}

TEST_F(DisplayDlgTest, SelectorOneDisablesThePresetDialogOnlyWhenItIsOpen) {
    g_bTransfer = 1;
    // Selector 1 asks for the preset dialog as owner; with no lookup set, nothing is disabled, not
    // even the view.
    display.ShowTransmission(CDisplayDlg::kOwnerPresetDialog);
    EXPECT_TRUE(view.isEnabled()); // no machine-preset dialog is open
    EXPECT_EQ(display.GetOwnerSelector(), 1);
    display.HideTransmission();
    EXPECT_EQ(display.GetOwnerSelector(), 0);

    QWidget presets;
    // With a lookup that returns a widget, that widget is disabled instead of the view, and the
    // tick after the flag clears enables it again.
    display.SetPresetDialogLookup([&presets] { return &presets; });
    display.ShowTransmission(CDisplayDlg::kOwnerPresetDialog);
    EXPECT_FALSE(presets.isEnabled());
    EXPECT_TRUE(view.isEnabled());
    g_bTransfer = 0;
    Ticks(1);
    EXPECT_TRUE(presets.isEnabled());
}

TEST_F(DisplayDlgTest, TheUserCannotCloseIt) {
    g_bTransfer = 1;
    display.ShowTransmission(CDisplayDlg::kOwnerView);
    // close() and the keys that usually close a dialog or press its default button all leave the
    // window shown.
    display.close();
    EXPECT_TRUE(display.isVisible());
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QTest::keyClick(&display, static_cast<Qt::Key>(key));
        EXPECT_TRUE(display.isVisible()) << key;
    }
    EXPECT_FALSE(view.isEnabled());
}

TEST_F(DisplayDlgTest, FactoryModeCreepsToItsEndThenShowsSuccessTwelveTicksLater) {
    g_nLanguage = 1;
    // BeginFactoryReset comes before ShowTransmission, which then takes the factory texts and sets
    // the bar's upper end to 110.
    display.BeginFactoryReset();
    g_bTransfer = 1;
    display.ShowTransmission(CDisplayDlg::kOwnerPresetDialog);
    EXPECT_EQ(LabelText(), QString::fromUtf8("正在恢复出厂设置"));
    EXPECT_EQ(display.windowTitle(), QString::fromUtf8("高级"));
    EXPECT_TRUE(view.isEnabled()); // selector 1 names no window in factory mode
    CGradientProgressCtrl* bar = display.GetProgressBar();
    EXPECT_EQ(bar->GetUpper(), 110);

    // The bar creeps one step per tick while the flag is set: 5 ticks give 5, but 205 ticks give
    // only 108, two short of the end.
    Ticks(5);
    EXPECT_EQ(bar->GetPos(), 5);
    Ticks(200);
    EXPECT_EQ(bar->GetPos(), 108);

    g_bTransfer = 0;
    // Clearing the flag jumps the bar to 110. The window then stays for 11 more ticks and goes at
    // the 12th, with the success text, and factory mode ends.
    Ticks(1);
    EXPECT_EQ(bar->GetPos(), 110);
    Ticks(11);
    EXPECT_TRUE(display.isVisible());
    Ticks(1);
    EXPECT_FALSE(display.isVisible());
    EXPECT_EQ(LabelText(), QString::fromUtf8("恢复出厂设置成功"));
    EXPECT_EQ(display.IsFactoryMode(), 0);

    // The next transfer is a normal one again.
    g_nLanguage = 0;
    g_bTransfer = 1;
    display.ShowTransmission(CDisplayDlg::kOwnerView);
    EXPECT_EQ(LabelText(), "Data transmission");
    display.HideTransmission();
}

TEST_F(DisplayDlgTest, DeletingItWhileShownEnablesTheView) {
    auto shown = std::make_unique<CDisplayDlg>(&view);
    g_bTransfer = 1;
    shown->ShowTransmission(CDisplayDlg::kOwnerView);
    EXPECT_FALSE(view.isEnabled());
    // The destructor re-enables the view even though HideTransmission was never called.
    shown.reset();
    EXPECT_TRUE(view.isEnabled());
}

TEST_F(DisplayDlgTest, PictureShowsTheLabelOverTheLightGround) {
    for (int language : {0, 1}) {
        g_nLanguage = language;
        g_bTransfer = 1;
        // The bar is set half full, 59 of 118, so its left part is painted as filled.
        display.GetProgressBar()->SetRange(0, 118);
        display.GetProgressBar()->SetPos(59);
        display.ShowTransmission(CDisplayDlg::kOwnerView);
        QCoreApplication::processEvents();
        const QImage image = display.grab().toImage();
        SaveGrab(image, QString("DisplayDlg_%1.png").arg(language ? "zh" : "en"));
        // The window's own ground is (229, 229, 229), and a pixel 5 in from the bar's left end
        // must differ from it.
        EXPECT_EQ(image.pixelColor(2, 2), QColor(229, 229, 229));
        const QRect bar = display.GetProgressBar()->geometry();
        EXPECT_NE(image.pixelColor(bar.left() + 5, bar.center().y()), QColor(229, 229, 229));
        display.HideTransmission();
    }
}

} // namespace

// The input page created by the test and bound to a fresh parameter set: its two layouts in both
// languages, band edits, the all-bands questions, the sources with their modes, panel and flag,
// the boot source menu, the keyboard and a source without a music input.

#include "AfxMessageBox.h"
#include "Artwork.h"
#include "DelaySteps.h"
#include "DrawingObjects.h"
#include "GrabFile.h"
#include "InPutDlg.h"
#include "KTV_Data.h"
#include "LinkState.h"
#include "ModalSeam.h"
#include "Music_InData.h"
#include "ParamImage.h"
#include "PopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The view as the page sees it: what it was asked, and the messages posted to it.
class InputOwner : public CWnd<QWidget>, public CInPutOwner {
public:
    // Each owner call is recorded by its argument, so tests check which input was muted, reset or
    // which command code was sent.
    void SendInputChannelMuted(int n) override { muted.push_back(n); }
    void ResetInputEqFreqs(int k) override { resets.push_back(k); }
    void SendCommand(int code, int) override { commands.push_back(code); }
    // Records every posted message; tests read msg, wParam and lParam back from posted.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        posted.push_back({msg, wParam, lParam});
        return 0;
    }
    struct Posted {
        UINT msg;
        WPARAM w;
        LPARAM l;
    };
    std::vector<int> muted, resets, commands;
    std::vector<Posted> posted;
};

// First ids of the frequency, Q and gain columns; band i's field is the column id plus i, e.g.
// kGain + 4 is band 4's gain edit.
constexpr int kFreq = 3550, kQ = 3600, kGain = 3650;

class InputPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drawing objects are process-wide and created only once; the globals below are reset
        // because the page reads them while being created and refreshed.
        if (!DrawingObjectsCreated()) CreateDrawingObjects();
        InitAllData();
        g_nLanguage = 0;
        g_bAutoSend = 0;
        g_nInputSource = 0;
        g_nSourceMode = 0;
        g_SourceEnableTable.Init();
        m_data = std::make_unique<CKTV_Data>();
        m_page = std::make_unique<CInPutDlg>();
        // The owner is set before Create and SetData, so every call the page makes while being
        // built reaches the recorder.
        m_page->SetOwner(&m_owner);
        m_page->Create();
        m_page->SetData(m_data.get());
        m_page->RefreshPage();
        m_page->show();
    }
    void TearDown() override {
        // The page goes first; LevelDelayPanelPointer is cleared because one test points it at a
        // local owner that no longer exists after the test.
        m_page.reset();
        LevelDelayPanelPointer = nullptr;
        g_bAutoSend = 0;
        g_nLanguage = 0;
        g_nInputSource = 0;
        g_nSourceMode = 0;
        // The source flag byte set by the source test is cleared for the next one.
        system_data[4] = 0;
    }
    CMusic_InData& In(int k) { return *m_data->GetMusicInData(k); }
    CFilter& Band(int k, int i) { return *In(k).GetBand(i); }
    // Calls OnMessage directly with the control id as WPARAM, then delivers whatever the command
    // posted.
    void Command(int id) {
        m_page->OnMessage(WM_COMMAND, WPARAM(id), 0);
        QCoreApplication::processEvents();
    }
    // isHidden looks only at the control's own hidden state, so the check holds whether or not the
    // page is on screen.
    bool Shown(int id) const { return !m_page->GetDlgItem(id)->isHidden(); }
    int FocusId() const {
        QWidget* focus = QApplication::focusWidget();
        // 0 when no widget has the focus.
        return focus ? ::GetDlgCtrlID(focus) : 0;
    }

    InputOwner m_owner;
    std::unique_ptr<CKTV_Data> m_data;
    std::unique_ptr<CInPutDlg> m_page;
};

} // namespace

TEST_F(InputPageTest, BothModesInBothLanguagesLayOutFifteenBands) {
    struct Case {
        int language, graphic;
        const char* file;
    };
    // Four combinations of language and mode; the graphic Chinese layout is checked but not saved.
    for (const Case c : {Case{0, 0, "input-page-en.png"}, Case{1, 0, "input-page-zh.png"},
                         Case{0, 1, "input-page-graphic-en.png"}, Case{1, 1, nullptr}}) {
        SCOPED_TRACE(c.language * 2 + c.graphic);
        g_nLanguage = c.language;
        m_page->ApplyLanguageSkins();
        // 1 selects the graphic mode, in which the frequency and Q columns disappear.
        In(0).SetEqFixedFreq(c.graphic);
        // Gain index 260 must read "6.0" in band 4's gain edit in every layout.
        Band(0, 4).SetGainIndex(260);
        m_page->RefreshPage();
        for (int i = 0; i < CInPutDlg::kBands; ++i) {
            const bool row = i < CInPutDlg::kShownBands;
            // Rows beyond kShownBands are hidden in all four columns; shown rows hide frequency
            // and Q only in graphic mode.
            EXPECT_EQ(Shown(3500 + i), row) << i;
            EXPECT_EQ(Shown(3650 + i), row) << i;
            EXPECT_EQ(Shown(3550 + i), row && !c.graphic) << i;
            EXPECT_EQ(Shown(3600 + i), row && !c.graphic) << i;
            if (!row) continue;
            const QRect gain = m_page->GainEdit(i).geometry();
            // In graphic mode the gain edit takes the frequency field's place and the fader starts
            // at the top of the tall fader place.
            EXPECT_EQ(gain == m_page->FreqPlace(i), c.graphic == 1) << i;
            EXPECT_EQ(m_page->Fader(i).y() == m_page->TallFaderPlace(i).top(), c.graphic == 1);
            // In both modes a fader never covers its own gain edit.
            EXPECT_FALSE(m_page->Fader(i).geometry().intersects(gain)) << i;
        }
        EXPECT_EQ(Shown(3881), c.graphic == 1);
        EXPECT_EQ(m_page->EqModeButton().GetCheck(), c.graphic);
        EXPECT_EQ(m_page->GainEdit(4).text(), "6.0");
        // The panel sits at its place in the page, under the band rows.
        EXPECT_EQ(m_page->ModePanel().geometry().topLeft(), QPoint(221, 462));
        EXPECT_GT(m_page->ModePanel().y(), m_page->BypassButton(0).geometry().bottom());
        const QImage grab = m_page->grab().toImage();
        EXPECT_EQ(grab.size(), QSize(1280, 647));
        if (c.file) SaveGrab(grab, QString::fromLatin1(c.file));
    }
}

TEST_F(InputPageTest, BandEditsChangeTheInputOnlyWhenTheValueDiffers) {
    struct Case {
        const char* what;
        int id;
        std::function<void(CInPutDlg&, int)> enter;
        std::function<int(const CFilter&)> read;
        int value;
        int field; // the highlighted field's column
    };
    const Case cases[] = {
        {"frequency", kFreq, [](CInPutDlg& p, int i) { p.FreqEdit(i).SetValue(1000); },
         [](const CFilter& b) { return b.GetFreq(); }, 1000, kFreq},
        {"Q", kQ, [](CInPutDlg& p, int i) { p.QEdit(i).SetValue(120); },
         [](const CFilter& b) { return b.GetBwIndex(); }, 120, kQ},
        {"gain", kGain, [](CInPutDlg& p, int i) { p.GainEdit(i).SetValue(250); },
         [](const CFilter& b) { return b.GetGainIndex(); }, 250, kGain},
        {"fader move", CBitmapSlider::kMsgMoving,
         [](CInPutDlg& p, int i) { p.Fader(i).SetPosByMode(150); },
         [](const CFilter& b) { return b.GetGainIndex(); }, 150, kGain},
        {"fader release", CBitmapSlider::kMsgMoved,
         [](CInPutDlg& p, int i) { p.Fader(i).SetPosByMode(170); },
         [](const CFilter& b) { return b.GetGainIndex(); }, 170, kGain},
    };
    g_bAutoSend = 1; // the setters mark what they change
    // Each case uses the next band, 2 through 6, so one case's change cannot hide another's.
    int band = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFilter& filter = Band(0, band);
        // Fader cases are told apart by their message id above 4000; they send to 3850 + band,
        // field cases a WM_COMMAND with the column id plus the band.
        const bool fader = c.id > 4000;
        auto commit = [&] {
            if (fader)
                m_page->OnMessage(UINT(c.id), WPARAM(3850 + band), 0);
            else
                m_page->OnMessage(WM_COMMAND, WPARAM(c.id + band), 0);
        };
        // The value the band holds: nothing changes, nothing is marked.
        filter.SetChanged(0);
        // Committing the value the band already holds must leave it unchanged and its changed flag
        // at 0.
        const int before = c.read(filter);
        commit();
        EXPECT_EQ(c.read(filter), before);
        EXPECT_EQ(filter.IsChanged(), 0);
        c.enter(*m_page, band);
        commit();
        // After a real change the band holds the value, is marked, is highlighted in the graph,
        // its label turns red and the column's field of that band is highlighted; fader cases
        // highlight the gain field.
        EXPECT_EQ(c.read(filter), c.value);
        EXPECT_NE(filter.IsChanged(), 0);
        EXPECT_EQ(m_page->Graph().GetHighlight(), band);
        EXPECT_EQ(m_page->HighlightedLabel(), &m_page->BandLabel(band));
        EXPECT_EQ(m_page->BandLabel(band).GetTextColor(), QColor(255, 0, 0));
        EXPECT_EQ(m_page->HighlightedField(), m_page->GetDlgItem(c.field + band));
        ++band;
    }
    // Bypass flattens the band and shows 0 dB; a second press gives the gain back.
    Band(0, 9).SetGainIndex(260);
    m_page->RefreshPage();
    // 3909 is band 9's bypass: the first press flattens it and shows 0.0, the second gives gain
    // index 260 back and keeps band 9 highlighted.
    Command(3909);
    EXPECT_EQ(Band(0, 9).IsBypassedOrFlat(), 1);
    EXPECT_EQ(m_page->GainEdit(9).text(), "0.0");
    EXPECT_EQ(m_page->BypassButton(9).GetChecked(), 1);
    Command(3909);
    EXPECT_EQ(Band(0, 9).IsBypassedOrFlat(), 0);
    EXPECT_EQ(m_page->GainSpin(9).GetPos(), 260);
    EXPECT_EQ(m_page->Graph().GetHighlight(), 9);
}

TEST_F(InputPageTest, BypassAllAsksUnlessEveryBandStaysFlat) {
    // Every band is flat: the restore asks nothing and the button stays checked.
    In(0).SetAllBandsBypass(1);
    m_page->RefreshPage();
    ASSERT_EQ(m_page->AllBypassButton().GetCheck(), 1);
    {
        ScopedModalAnswerer answer([](const ModalRequest&) { return IDYES; });
        // With every band flat, 3950 shows no box and the button stays checked; no input is muted.
        Command(3950);
        EXPECT_EQ(answer.MessageBoxCount(), 0);
    }
    EXPECT_EQ(m_page->AllBypassButton().GetCheck(), 1);
    EXPECT_TRUE(m_owner.muted.empty());
    // One band with gain: bypass asks; No keeps the bands, Yes sends the input's block.
    In(0).SetAllBandsBypass(0);
    Band(0, 3).SetGainIndex(230);
    m_page->RefreshPage();
    // No leaves the button unchecked and band 3 with its gain; Yes checks it, flattens band 3 and
    // sends input 0's block once.
    for (const int answer : {IDNO, IDYES}) {
        ScopedModalAnswerer box([answer](const ModalRequest&) { return answer; });
        Command(3950);
        ASSERT_EQ(box.MessageBoxCount(), 1);
        EXPECT_EQ(box.Requests()[0].text, "Whether ByPass All EQ?");
        EXPECT_EQ(m_page->AllBypassButton().GetCheck(), answer == IDYES ? 1 : 0);
        EXPECT_EQ(Band(0, 3).IsBypassedOrFlat(), answer == IDYES ? 1 : 0);
    }
    EXPECT_EQ(m_owner.muted, std::vector<int>{0});
    EXPECT_EQ(m_page->GainEdit(3).text(), "0.0");
}

TEST_F(InputPageTest, ResetAndModeSwitchAskInTheLanguageAndResetTheInput) {
    struct Case {
        int language, id;
        const char* question;
    };
    const Case cases[] = {
        {0, 3951, "Whether the reset All EQ?"},
        {1, 3951, "是否重置所有均衡?"},
        {0, 3940, "Whether the G.EQ Mode convert to P.EQ Mode?"}, // inputs start in graphic mode
        {1, 3940, "是否把参量均衡模式转换为图示均衡模式?"},
    };
    // Source 2, so the questions act on input 2 and a Yes resets input 2.
    g_nInputSource = 2;
    m_page->RefreshPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        g_nLanguage = c.language;
        m_owner.resets.clear();
        // Read before each case because 3940 toggles the mode: the English switch goes from
        // graphic (1) to 0, the Chinese one back, and the frequency column shows only after
        // leaving graphic mode.
        const int mode = In(2).GetEqFixedFreq();
        {
            // No closes the question without any reset.
            ScopedModalAnswerer no([](const ModalRequest&) { return IDNO; });
            Command(c.id);
            ASSERT_EQ(no.MessageBoxCount(), 1);
            EXPECT_EQ(no.Requests()[0].text, QString::fromUtf8(c.question));
        }
        EXPECT_TRUE(m_owner.resets.empty());
        ScopedModalAnswerer yes([](const ModalRequest&) { return IDYES; });
        Command(c.id);
        EXPECT_EQ(m_owner.resets, std::vector<int>{2});
        if (c.id == 3940) {
            EXPECT_EQ(In(2).GetEqFixedFreq(), 1 - mode);
            EXPECT_EQ(Shown(kFreq), mode == 1);
        }
    }
}

TEST_F(InputPageTest, TheSourcePictureShowsEachShownSourceInBothLanguages) {
    for (int language : {0, 1}) {
        g_nLanguage = language;
        m_page->ApplyLanguageSkins();
        for (int source : {1, 3, 4, 5}) {
            // A real click on each shown source sets the global source; the picture face is 452
            // plus the source in English and 459 plus it in Chinese.
            QTest::mouseClick(&m_page->SourceButton(source), Qt::LeftButton);
            EXPECT_EQ(g_nInputSource.load(), source);
            EXPECT_EQ(m_page->SourcePicture().CurrentFaceId(),
                      UINT((language == 1 ? 459 : 452) + source))
                << language << " " << source;
        }
        // 3960 returns to source 0 so the next language's clicks are changes again.
        Command(3960); // back to source 0 for the next language
    }
}

TEST_F(InputPageTest, ASourceButtonStoresSendsAndRefreshesTheSourceArea) {
    // What the view still has waiting when the source changes: the status report goes, the rest
    // arrives.
    ::PostMessage(&m_owner, CInPutDlg::kMsgDeviceStatus, 1, 0);
    ::PostMessage(&m_owner, 1136, 0, 0);
    // 3961 selects source 1: it is stored in g_nInputSource and pc_source_set[0], command 2 is
    // sent once, and only message 1136 stays posted to the view.
    Command(3961);
    EXPECT_EQ(g_nInputSource.load(), 1);
    EXPECT_EQ(pc_source_set[0], 1);
    EXPECT_EQ(m_owner.commands, std::vector<int>{2});
    ASSERT_EQ(m_owner.posted.size(), 1u);
    EXPECT_EQ(m_owner.posted[0].msg, 1136u);
    // Source 1 binds music input 1 and checks source button 1, mode button 0 and panel button
    // 2704.
    EXPECT_EQ(m_page->CurrentInput(), m_data->GetMusicInData(1));
    EXPECT_EQ(m_page->SourcePicture().CurrentFaceId(), 453u);
    EXPECT_EQ(m_page->SourceButton(1).GetCheck(), 1);
    EXPECT_EQ(m_page->ModeButton(0).GetCheck(), 1);
    EXPECT_EQ(m_page->ModePanel().Button(2704).GetCheck(), 1);
    // The sub-index stays "OFF", and the menu button shows it.
    EXPECT_EQ(m_page->MenuButton().CurrentFaceId(), 3126u);
    // The same button again does nothing more.
    Command(3961);
    EXPECT_EQ(m_owner.commands.size(), 1u);

    // With the source flag set: 1625 to the level and delay panel first, the flag cleared and
    // sent, the equaliser enabled again.
    InputOwner panel;
    // The panel owner is local, which is why TearDown clears the pointer.
    LevelDelayPanelPointer = &panel;
    system_data[4] = 1;
    // With the flag set the equaliser is disabled, as the gain edit shows.
    m_page->ApplyEnableState();
    EXPECT_FALSE(m_page->GainEdit(0).isEnabled());
    m_page->MenuButton().SetCheck(1);
    m_owner.commands.clear();
    // 3963 posts kMsgSourceExchange (1, 1) to the panel, clears the flag and the menu check, sends
    // commands 5 then 2, enables the equaliser again and leaves source 3.
    Command(3963);
    ASSERT_EQ(panel.posted.size(), 1u);
    EXPECT_EQ(panel.posted[0].msg, CInPutDlg::kMsgSourceExchange);
    EXPECT_EQ(panel.posted[0].w, 1u);
    EXPECT_EQ(panel.posted[0].l, 1);
    EXPECT_EQ(system_data[4], 0);
    EXPECT_EQ(m_page->MenuButton().GetCheck(), 0);
    EXPECT_EQ(m_owner.commands, (std::vector<int>{5, 2}));
    EXPECT_TRUE(m_page->GainEdit(0).isEnabled());
    EXPECT_EQ(g_nInputSource.load(), 3);
}

TEST_F(InputPageTest, SourceModesMapTheSourceAndHideItsButtons) {
    struct Case {
        int source, mode, mapped;
        std::vector<int> hidden;
        int panelButton;
    };
    // Each case: starting source, chosen mode, the source it maps to, the source buttons the mode
    // hides and the panel button left checked.
    const Case cases[] = {
        {5, 1, 3, {3965}, 2710},
        {4, 2, 3, {3964, 3965}, 2713},
        {1, 2, 1, {3964, 3965}, 2704},
        {4, 0, 4, {}, 2707},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source * 10 + c.mode);
        // The mode starts different from the one chosen, so each command is a change; a mode 0
        // case starts from 1.
        g_nSourceMode = c.mode == 0 ? 1 : 0;
        g_nInputSource = c.source;
        // Mode buttons are 3956 plus the mode; e.g. source 5 in mode 1 becomes 3 and hides 3965.
        Command(3956 + c.mode);
        EXPECT_EQ(g_nSourceMode.load(), c.mode);
        EXPECT_EQ(g_nInputSource.load(), c.mapped);
        for (int id : {3961, 3963, 3964, 3965})
            EXPECT_EQ(Shown(id), std::find(c.hidden.begin(), c.hidden.end(), id) == c.hidden.end())
                << id;
        // 3960 and 3962 are hidden in every mode tried here.
        EXPECT_FALSE(Shown(3960));
        EXPECT_FALSE(Shown(3962));
        EXPECT_EQ(m_page->ModeButton(c.mode).GetCheck(), 1);
        EXPECT_EQ(m_page->ModePanel().Button(c.panelButton).GetCheck(), 1);
        EXPECT_FALSE(m_page->ModePanel().Button(c.panelButton).isHidden());
    }
}

TEST_F(InputPageTest, APanelPressChecksItsButtonAndPostsTheSource) {
    CInMode_Dlg& panel = m_page->ModePanel();
    // Clears the panel's choice so the click below is the only one checked.
    panel.CheckSource(0, 0);
    // Checking 2706 unchecks 2705; the page learns of it only through a posted message, hence the
    // processEvents.
    QTest::mouseClick(&panel.Button(2706), Qt::LeftButton);
    EXPECT_EQ(panel.Button(2706).GetCheck(), 1);
    EXPECT_EQ(panel.Button(2705).GetCheck(), 0);
    QCoreApplication::processEvents(); // 1425 (0, 3) reaches the page
    EXPECT_EQ(g_nInputSource.load(), 3);
    EXPECT_EQ(m_page->SourceButton(3).GetCheck(), 1);
    // The panel's tray lies over the page's ground, its rounded corners showing the ground.
    const QImage grab = m_page->grab().toImage();
    // Just inside the tray's top-left corner at (221, 462) the page ground still shows, while
    // inside the tray the colour differs.
    EXPECT_EQ(grab.pixelColor(222, 463), kPanelGround);
    EXPECT_NE(grab.pixelColor(221 + 375, 462 + 10), kPanelGround);
}

TEST_F(InputPageTest, TheMenuNamesItsItemsGreysTheUnavailableAndSetsTheSubIndex) {
    g_nLanguage = 1;
    g_nInputSource = 1;
    std::vector<std::pair<QString, bool>> shown;
    // Records each item's text and whether it is enabled, then chooses item 176 without showing
    // the menu.
    ScopedPopupMenuAnswerer choose([&](QMenu& menu, const QPoint&) -> UINT {
        for (QAction* a : menu.actions())
            shown.emplace_back(a->text(), a->isEnabled());
        return 176;
    });
    Command(3967);
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[0].first, "数字");
    EXPECT_EQ(shown[3].first, "AUX1");
    EXPECT_EQ(shown[6].first, "关闭");
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(shown[size_t(k)].second, g_SourceEnableTable.table6[1][k] != 0) << k;
    // Item 176 is sub-index 2.
    EXPECT_EQ(g_SourceEnableTable.currentSource, 2);
    EXPECT_EQ(m_page->MenuButton().CurrentFaceId(), 3102u);
    // Choosing sends command 2 once and sets face 3102.
    EXPECT_EQ(m_owner.commands, std::vector<int>{2});
    // A pair without a row leaves the face; a sub-index the source lacks becomes "OFF".
    m_page->UpdateSourceButton(5, 1);
    EXPECT_EQ(m_page->MenuButton().CurrentFaceId(), 3102u);
    m_page->UpdateSourceButton(2, 0);
    EXPECT_EQ(g_SourceEnableTable.currentSource, CSourceEnableTable::kNoSource);
    EXPECT_EQ(m_page->MenuButton().CurrentFaceId(), 3106u);
}

TEST_F(InputPageTest, TheKeysCycleOverTheFieldsOfTheMode) {
    // Focus moves are only checked in an active window.
    m_page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_page.get()));
    struct Case {
        int graphic;
        UINT msg;
        int from, key, to;
    };
    // With 1724, key 39 moves down a column and wraps to the next column's first band, 37 moves
    // back (3550 back to 3664); 1725 moves across a band's fields and on to the next band's first
    // field (3650 to 3551, 3664 to 3550).
    const Case cases[] = {
        {1, 1724, 3664, 39, 3650}, {1, 1724, 3650, 37, 3664}, {1, 1724, 3655, 39, 3656},
        {0, 1724, 3564, 39, 3600}, {0, 1724, 3614, 39, 3650}, {0, 1724, 3664, 39, 3550},
        {0, 1724, 3550, 37, 3664}, {0, 1725, 3550, 0, 3600},  {0, 1725, 3604, 0, 3654},
        {0, 1725, 3650, 0, 3551},  {0, 1725, 3664, 0, 3550},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 100 + c.key);
        m_page->EqModeButton().SetCheck(c.graphic);
        m_page->ApplyEqMode(c.graphic);
        m_page->GetDlgItem(c.from)->setFocus();
        m_page->OnMessage(c.msg, WPARAM(c.from), LPARAM(c.key));
        EXPECT_EQ(FocusId(), c.to);
        // The highlighted label follows the focus: (3654 - 3550) % 50 gives band 4.
        EXPECT_EQ(m_page->HighlightedLabel(), &m_page->BandLabel((c.to - 3550) % 50));
    }
    // Enter in a field posts the mode's move; Tab always the forward one.
    m_page->EqModeButton().SetCheck(0);
    m_page->ApplyEqMode(0);
    m_page->GetDlgItem(3552)->setFocus();
    // Return in 3552 follows 1725 to 3602; Tab from 3602 follows 1724 to 3603.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(FocusId(), 3602);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(FocusId(), 3603);
}

TEST_F(InputPageTest, ASourceWithoutAMusicInputBindsNothingAndDisablesTheEqualiser) {
    // Source 4 has no music input: nothing is bound and the graph has no filter.
    Command(3964);
    EXPECT_EQ(g_nInputSource.load(), 4);
    EXPECT_EQ(m_page->CurrentInput(), nullptr);
    EXPECT_EQ(m_page->Graph().GetCurFilter(), nullptr);
    const std::vector<QWidget*> controls{&m_page->GainEdit(0),       &m_page->FreqEdit(14),
                                         &m_page->BypassButton(3),   &m_page->EqModeButton(),
                                         &m_page->AllBypassButton(), &m_page->ResetButton()};
    for (QWidget* w : controls)
        EXPECT_FALSE(w->isEnabled());
    EXPECT_FALSE(m_page->Fader(2).IsSliderEnabled());
    // Nothing to edit: the edits and the questions do nothing.
    ScopedModalAnswerer yes([](const ModalRequest&) { return IDYES; });
    // Bypass all, reset and band 2's gain edit each find no input: no question and no reset.
    Command(3950);
    Command(3951);
    Command(3652);
    EXPECT_EQ(yes.MessageBoxCount(), 0);
    EXPECT_TRUE(m_owner.resets.empty());
    // The sources stay usable.
    EXPECT_TRUE(m_page->SourceButton(1).isEnabled());
    // Going back to source 1 binds an input again and re-enables the equaliser.
    Command(3961);
    EXPECT_TRUE(m_page->GainEdit(0).isEnabled());
}

// A page that is only held, as the view holds its page, builds none of its controls: it adds only
// itself, its source panel and the panel's buttons to the program's widgets. A call without a
// window builds them, and the window made afterwards places those very controls, laid out as on the
// page made with its window.
TEST_F(InputPageTest, AHeldPageBuildsItsControlsOnlyWhenReachedOrGivenItsWindow) {
    // Counts every widget before and after holding the page: only the page, its panel and the
    // panel's buttons may appear.
    const qsizetype before = QApplication::allWidgets().size();
    CInPutDlg held;
    held.SetOwner(&m_owner);
    EXPECT_EQ(QApplication::allWidgets().size() - before, 2 + CInMode_Dlg::kButtons);
    EXPECT_FALSE(held.ControlsBuilt());
    // The gain is set before binding, so the held page must show "6.0" when it first reads band 4.
    Band(0, 4).SetGainIndex(260);
    held.SetData(m_data.get());
    // Refreshing without a window builds the controls; Create afterwards places those same
    // controls.
    held.RefreshPage();
    EXPECT_TRUE(held.ControlsBuilt());
    held.Create();
    held.RefreshPage();
    m_page->RefreshPage();
    // Every template item must exist and match the page made with its window in geometry and
    // hidden state.
    for (const DialogItem& item : held.Template().items) {
        SCOPED_TRACE(item.id);
        QWidget* control = held.GetDlgItem(item.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), m_page->GetDlgItem(item.id)->geometry());
        EXPECT_EQ(control->isHidden(), !Shown(item.id));
    }
    EXPECT_EQ(held.GetDlgItem(kGain + 4), &held.GainEdit(4));
    EXPECT_EQ(held.GainEdit(4).text(), "6.0");
}

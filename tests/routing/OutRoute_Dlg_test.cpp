// The speaker-position strip: its menu's checks and greys from the allocation, what it posts to
// its owner, its captions, its keys and its phase-settings member.

#include "AfxMessageBox.h"
#include "Artwork.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "MenuEntries.h"
#include "ModalSeam.h"
#include "OutRoute_Dlg.h"
#include "ParamImage.h"
#include "PopupMenu.h"
#include "SpeakerTypeMenu.h"
#include "WidgetApplication.h"
#include "WindowRecorder.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <map>

namespace {

class StripTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallArtwork();
        g_nLanguage = 0;
        CurrentOutput = 0;
        MenuSpeakerType = LoadSpeakerTypeMenu(kMenuSpeakerTypeEnglish);
        SetTypes({});
        m_owner.resize(400, 100);
        for (int i = 0; i < 2; ++i) {
            COutRoute_Dlg& strip = Strip(i);
            strip.setParent(&m_owner);
            strip.Create();
            strip.SetBackgroundBitmap(1151);
            strip.SetSelectButtonBitmaps(818 + 3 * i, 817 + 3 * i, 819 + 3 * i);
            strip.MoveWindow(QRect(8 + 106 * i, 10, 99, 47));
            strip.SetOutputIndex(i);
            strip.SetOwner(&m_owner);
            strip.UpdateSpeakerCaption();
        }
        m_owner.show();
    }
    void TearDown() override {
        MenuSpeakerType.reset();
        SetTypes({});
    }

    // Outputs 0.. take these types, the others none; the table is rebuilt from them.
    static void SetTypes(std::initializer_list<int> types) {
        ResetSpeakerTypeTable();
        for (int i = 0; i < kSpeakerOutputs; ++i)
            ChannelType(i) = 0;
        int i = 0;
        for (int t : types)
            ChannelType(i++) = uint8_t(t);
        ReapplySpeakerTypes();
    }
    COutRoute_Dlg& Strip(int i) { return m_strips[size_t(i)]; }
    // Opens strip i's menu, answers it with `choice` and returns what the menu showed.
    std::map<int, MenuEntryState> OpenMenu(int i, UINT choice = 0) {
        std::map<int, MenuEntryState> states;
        ScopedPopupMenuAnswerer answer([&](QMenu& menu, const QPoint& at) {
            CollectMenuEntries(menu, states);
            m_menuAt = at;
            return choice;
        });
        QTest::mouseClick(&Strip(i).SpeakerButton(), Qt::LeftButton);
        // The chosen command reaches the strip, and what it posts its owner.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return states;
    }

    WindowRecorder m_owner;
    std::array<COutRoute_Dlg, 2> m_strips;
    QPoint m_menuAt;
};

} // namespace

TEST_F(StripTest, MenuShowsTakenBlockedAndFreePositionsAndChangesNothing) {
    SetTypes({1}); // output 0 plays the front-left tweeter
    uint8_t before[kSpeakerTableSize];
    std::memcpy(before, g_bySpeakerTypeTable, sizeof before);
    struct Row {
        int strip;
        int command;
        MenuEntryState shown;
    };
    const Row rows[] = {
        {1, 4101, {false, true}},  // taken by output 0: ticked and grey
        {1, 4104, {false, false}}, // midrange and tweeter clash with it
        {1, 4106, {false, false}}, // so does the full range
        {1, 4102, {true, false}},  {1, 4103, {true, false}}, {1, 4105, {true, false}},
        {1, 4107, {true, false}},  {1, 4124, {true, false}}, {1, 4100, {true, false}},
        {0, 4101, {true, true}},  // the output's own position
        {0, 4104, {true, false}}, // free while the output itself gives its position up
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "strip " << row.strip << " command " << row.command);
        const auto states = OpenMenu(row.strip);
        ASSERT_EQ(states.size(), size_t(kSpeakerTypeCount));
        EXPECT_EQ(states.at(row.command).enabled, row.shown.enabled);
        EXPECT_EQ(states.at(row.command).checked, row.shown.checked);
        EXPECT_EQ(std::memcmp(before, g_bySpeakerTypeTable, sizeof before), 0);
    }
    // At the button's left edge, two pixels below it.
    const QRect button = Strip(0).SpeakerButton().geometry();
    EXPECT_EQ(m_menuAt, Strip(0).mapToGlobal(QPoint(button.left(), button.bottom() + 3)));
    // The snapshot shows output 0's own type and its position as if it had none.
    EXPECT_EQ(Strip(0).SpeakerSnapshot()[kChannelTypeBase], 1);
    EXPECT_EQ(Strip(0).SpeakerSnapshot()[1], kSpeakerAvailable);
    EXPECT_TRUE(m_owner.messages.empty());
}

TEST_F(StripTest, OnlyANewPositionIsPosted) {
    SetTypes({6});
    struct Step {
        int typeBefore; // the output's type when the menu opens (-1: as it is)
        UINT choice;
        int posted; // lParam of 1249, -1 for none
    };
    const Step steps[] = {
        {-1, 4106, -1}, // the position it already has
        {-1, 4100, 0},  // NULL for an output with a position
        {0, 4100, -1},  // NULL again once the view has applied it
        {0, 4124, 24},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "choice " << step.choice);
        if (step.typeBefore >= 0) SetTypes({step.typeBefore});
        m_owner.messages.clear();
        OpenMenu(0, step.choice);
        const auto posted = m_owner.Of(COutRoute_Dlg::kMsgSpeakerPosition);
        ASSERT_EQ(posted.size(), step.posted < 0 ? 0u : 1u);
        if (step.posted >= 0) {
            EXPECT_EQ(posted[0].wParam, 0u);
            EXPECT_EQ(posted[0].lParam, step.posted);
        }
    }
}

TEST_F(StripTest, ChannelButtonIndicatorsAndKeys) {
    QTest::mouseClick(&Strip(1).ChannelButton(), Qt::LeftButton);
    ASSERT_TRUE(m_owner.WaitFor(COutRoute_Dlg::kMsgChannel, 1));
    EXPECT_EQ(m_owner.messages.back().wParam, 1u);
    EXPECT_EQ(m_owner.messages.back().lParam, 0);
    // Indicator 3 (2821, "H3"): routed, then not routed again, its pictures following.
    EXPECT_EQ(Strip(1).InputIndicator(3).CurrentFaceId(), 1066u);
    for (int flag : {1, 0}) {
        m_owner.messages.clear();
        SendMessage(&Strip(1), WM_COMMAND, MAKEWPARAM(2821, 0), 0);
        ASSERT_TRUE(m_owner.WaitFor(1235, 1));
        EXPECT_EQ(m_owner.messages[0].wParam, 1u);
        EXPECT_EQ(m_owner.messages[0].lParam, flag);
        EXPECT_EQ(Strip(1).InputRouted(3), flag);
        EXPECT_EQ(Strip(1).InputIndicator(3).CurrentFaceId(), flag ? 1067u : 1066u);
    }
    // Ctrl+C and Ctrl+V change nothing and reach nobody.
    m_owner.messages.clear();
    uint8_t before[kSpeakerTableSize];
    std::memcpy(before, g_bySpeakerTypeTable, sizeof before);
    for (QWidget* target :
         {static_cast<QWidget*>(&Strip(0)), static_cast<QWidget*>(&Strip(0).ChannelButton())})
        for (Qt::Key key : {Qt::Key_C, Qt::Key_V})
            QTest::keyClick(target, key, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_owner.messages.empty());
    EXPECT_EQ(std::memcmp(before, g_bySpeakerTypeTable, sizeof before), 0);
    // Escape and Tab neither close the strip nor move the focus on.
    Strip(0).ChannelButton().setFocus();
    QTest::keyClick(&Strip(0).ChannelButton(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &Strip(0));
    QTest::keyClick(&Strip(0), Qt::Key_Escape);
    EXPECT_TRUE(Strip(0).isVisible());
}

TEST_F(StripTest, CaptionsAndTheSelectedLook) {
    SetTypes({4, 5, 10, 11, 0});
    const char* english[] = {"FL-M && T", "FL-M && WF", "FR-M && T", "FR-M && WF", "NULL"};
    for (int i = 0; i < 5; ++i) {
        Strip(0).SetOutputIndex(i);
        Strip(0).UpdateSpeakerCaption();
        EXPECT_EQ(Strip(0).SpeakerButton().GetWindowText(), QString::fromUtf8(english[i])) << i;
    }
    g_nLanguage = 1;
    Strip(0).SetOutputIndex(0);
    Strip(0).UpdateSpeakerCaption();
    EXPECT_EQ(Strip(0).SpeakerButton().GetWindowText(), QString::fromUtf8("前置左中高频"));
    // Selected: the red field in every state; otherwise the dark field.
    Strip(0).SetSpeakerButtonSelected(1);
    EXPECT_EQ(Strip(0).SpeakerButton().CurrentFaceId(), 596u);
    Strip(0).SetSpeakerButtonSelected(0);
    EXPECT_EQ(Strip(0).SpeakerButton().CurrentFaceId(), 594u);
    Strip(0).SpeakerButton().setEnabled(false);
    EXPECT_EQ(Strip(0).SpeakerButton().CurrentFaceId(), 641u);
    Strip(0).SetSelectCheck(1);
    EXPECT_EQ(Strip(0).ChannelButton().CurrentFaceId(), 819u);
    // The link fields and the group pictures.
    Strip(0).SetLinkFields(5);
    EXPECT_EQ(Strip(0).LinkFieldA(), 5);
    EXPECT_EQ(Strip(0).LinkFieldB(), 5);
    EXPECT_EQ(Strip(0).GroupPicture(9, 1), 1101u);
    EXPECT_EQ(Strip(0).GroupPicture(12, 0), 1108u);
    EXPECT_EQ(Strip(0).LinkGroupMenu().actions().size(), 4);
    EXPECT_TRUE(Strip(0).IsTimerRunning(5));
}

// The background timer has nothing to do: it runs, yet it never wakes the strip (twelve strips
// would wake the program 240 times a second while it waits).
TEST_F(StripTest, TheBackgroundTimerRunsWithoutWakingTheStrip) {
    struct TimerCounter : QObject {
        int events = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Timer) ++events;
            return false;
        }
    } counter;
    Strip(0).installEventFilter(&counter);
    Strip(0).SetBackgroundBitmap(1151); // set again: the timer restarts
    EXPECT_TRUE(Strip(0).IsTimerRunning(5));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(counter.events, 0);
    Strip(0).removeEventFilter(&counter);
}

TEST(StripLifeTest, PhaseSettingsLiveAndDieWithTheStripWithoutAWindow) {
    QWidget owner;
    auto* strip = new COutRoute_Dlg(&owner);
    strip->Create();
    EXPECT_FALSE(strip->PhaseSettings().IsCreated());
    EXPECT_FALSE(strip->PhaseSettings().isVisible());
    EXPECT_FALSE(strip->LinkButton().isVisibleTo(strip));
    for (int k = 1; k <= COutRoute_Dlg::kInputs; ++k)
        EXPECT_FALSE(strip->InputIndicator(k).isVisibleTo(strip)) << k;
    delete strip;
}

TEST(StripLifeTest, OpenPhaseSettingsRunsTheOutputsDialogModally) {
    QWidget owner;
    auto* strip = new COutRoute_Dlg(&owner);
    strip->Create();
    CKTV_OutData out;
    strip->SetOutputIndex(4);
    strip->SetOutData(&out);
    strip->SetWindowText(QStringLiteral("CH5"));
    ScopedModalAnswerer answer([](const ModalRequest&) { return IDCANCEL; });
    EXPECT_EQ(strip->OpenPhaseSettings(), IDCANCEL);
    ASSERT_EQ(answer.Requests().size(), 1u);
    EXPECT_EQ(answer.Requests()[0].dialog, &strip->PhaseSettings());
    EXPECT_EQ(strip->PhaseSettings().GetChannelIndex(), 4);
    EXPECT_EQ(strip->PhaseSettings().windowTitle(), QStringLiteral("CH5"));
    EXPECT_EQ(strip->PhaseSettings().parentWidget(), strip);
    delete strip;
}

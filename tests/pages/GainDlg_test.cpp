// The gain strip: its layout at the view's place, the level texts in both languages, the step
// buttons at the ends, the slider's reports during a drag and at release, the mute byte, the
// unit list, the keys of the value field, and its picture.

#include "AfxMessageBox.h"
#include "Artwork.h"
#include "DrawingObjects.h"
#include "GainDlg.h"
#include "LinkState.h"
#include "ModalSeam.h"
#include "ParamImage.h"
#include "WidgetApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <vector>

namespace {

// The view stand-in: records what the strip posts to it and what it asks of its owner.
class HostView : public CWnd<QWidget>, public CGainOwner {
public:
    // One posted message as OnMessage recorded it; the vector below keeps them in arrival order.
    struct Message {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    // Records every message and answers 0 without filtering, so Take and Values pick by number
    // afterwards.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        messages.push_back({msg, wParam, lParam});
        return 0;
    }
    // The owner's calls only count or record, so a test can check what the strip asked of its view
    // without anything being sent or focused.
    void QueueCommand98() override { ++command98; }
    void StartHoldOff() override { ++holdOffs; }
    void SetSystemDataPending(int flag) override { pending.push_back(flag); }
    void FocusOutputPageField(int id) override { focusTargets.push_back(id); }

    // Delivers what is queued (and what that queues in turn), then the messages numbered msg, in
    // order.
    std::vector<Message> Take(UINT msg) {
        // Each pass delivers what the previous one left queued, so a message posted while another
        // is being handled still arrives; three passes bound that chain.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
        // Unlike Clear, nothing is forgotten here: successive Values calls return everything since
        // the last Clear, which is why the drag test first sees {10, 25, 40} and then {10, 25, 40,
        // 42}.
        std::vector<Message> out;
        for (const Message& m : messages)
            if (m.msg == msg) out.push_back(m);
        return out;
    }
    // The lParam of each value-changed report, i.e. the level the strip reported, oldest first.
    std::vector<LPARAM> Values() {
        std::vector<LPARAM> values;
        for (const Message& m : Take(CGainDlg::kMsgValueChanged))
            values.push_back(m.lParam);
        return values;
    }
    // Delivers the queue before clearing, so a report posted by an earlier step cannot turn up
    // after the clear and be counted by the next check.
    void Clear() {
        QCoreApplication::processEvents();
        messages.clear();
    }

    std::vector<Message> messages;
    // Number of QueueCommand98 calls; the tests expect 0 except when a refused value is answered
    // Yes.
    int command98 = 0;
    int holdOffs = 0;
    // The flags passed to SetSystemDataPending, one entry per call.
    std::vector<int> pending;
    std::vector<int> focusTargets;
};

// The strip's control id; every value or unit report must carry it as wParam.
constexpr int kStripId = 737;

} // namespace

class GainStripTest : public ::testing::Test {
protected:
    // Artwork and drawing objects are process-wide, so the objects are created only on the first
    // test; language and the hold-off status are saved or zeroed because tests change them.
    void SetUp() override {
        InstallArtwork();
        if (!DrawingObjectsCreated()) CreateDrawingObjects();
        m_savedLanguage = g_nLanguage.load();
        g_nStatus[kStatusHoldOff] = 0;
        m_host.resize(1200, 100);
        m_host.SetDlgCtrlID(0);
        // The view's set-up of its strip, in its order.
        m_strip = new CGainDlg(&m_host);
        m_strip->SetDlgCtrlID(kStripId);
        // The background depends on the language: 739 when it is 1, 1153 otherwise.
        m_strip->SetBackgroundBitmap(g_nLanguage == 1 ? 739 : 1153);
        m_strip->Create();
        m_strip->SetOwner(&m_host);
        m_strip->SetDropButtonBitmap(1148, 0);
        // Three unit entries, so the unit test's entry 2 is the last one.
        for (const char* unit : {"毫秒", "厘米", "英寸"})
            m_strip->AddDropListItem(QString::fromUtf8(unit));
        m_strip->SetDropListSel(0);
        m_strip->SetSliderChannelBitmaps(357, 1337, false, 0, 0, 0);
        m_strip->SetSliderThumbBitmaps(358, 282, false, 0, 0, 0);
        // Levels 0..66; the texts read level minus 60 dB with 0 shown as OFF, so 1 gives -59dB, 42
        // gives -18dB and 66 gives 6dB.
        m_strip->SetSliderRange(0, 66, false);
        m_strip->MoveWindow(QRect(820, 33, 350, 31));
        m_strip->show();
    }
    // The strip is deleted before the host member is destroyed; language and hold-off go back so
    // the next test starts as this one did.
    void TearDown() override {
        delete m_strip;
        g_nLanguage = m_savedLanguage;
        g_nStatus[kStatusHoldOff] = 0;
    }
    // Focus checks need an active window; without it hasFocus stays false whatever the strip does.
    void ShowActive() {
        m_host.show();
        m_host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_host));
    }
    // (5, 5) lies inside every button face, so the click lands on the button rather than next to
    // it.
    void Click(CBitButton& button) { QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5)); }

    HostView m_host;
    CGainDlg* m_strip = nullptr;
    int m_savedLanguage = 1;
};

TEST_F(GainStripTest, SitsAtTheViewsPlaceWithItsControls) {
    EXPECT_EQ(m_strip->geometry(), QRect(820, 33, 350, 31));
    // GetDlgItem must resolve the ids to the same widgets the accessors return, since both ways
    // are used below.
    EXPECT_EQ(m_strip->GetDlgItem(CGainDlg::IDC_VALUE), &m_strip->Field());
    EXPECT_EQ(m_strip->GetDlgItem(CGainDlg::IDC_SLIDER), &m_strip->Slider());
    // The field at (5, 5) 27 x 10 dialog units of an 8-point dialog.
    EXPECT_EQ(m_strip->Field().geometry(), QRect(8, 8, 40, 16));
    EXPECT_FALSE(m_strip->Field().isHidden());
    // The spin is hidden yet still drives the value: the field-and-spin test sets its position and
    // reports from it.
    EXPECT_TRUE(m_strip->Spin().isHidden());
    EXPECT_TRUE(m_strip->UnitList().isHidden());
    // The unit list is hidden and disabled but still holds its three entries with entry 0
    // selected.
    EXPECT_FALSE(m_strip->UnitList().isEnabled());
    // Controls that take the size of their faces, all inside the strip's 31 pixels.
    EXPECT_EQ(m_strip->Slider().size(), QSize(162, 24));
    EXPECT_EQ(m_strip->StepDownButton().geometry(), QRect(62, 3, 24, 24));
    EXPECT_EQ(m_strip->StepUpButton().geometry(), QRect(255, 3, 24, 24));
    EXPECT_EQ(m_strip->MuteButton().geometry(), QRect(294, 5, 48, 22));
    EXPECT_EQ(m_strip->Slider().GetRangeMin(), 0);
    EXPECT_EQ(m_strip->Slider().GetRangeMax(), 66);
    EXPECT_EQ(m_strip->UnitList().GetCount(), 3);
    EXPECT_EQ(m_strip->UnitList().GetCurSel(), 0);
}

TEST_F(GainStripTest, LevelTextsInBothLanguages) {
    struct Case {
        int level, language;
        const char* text;
    };
    const Case cases[] = {
        {0, 1, "关闭"}, {0, 0, "OFF"},  {1, 1, "-59dB"}, {1, 0, "-59dB"},
        {60, 1, "0dB"}, {60, 0, "0dB"}, {66, 1, "6dB"},  {66, 0, "6dB"},
    };
    for (const Case& c : cases) {
        g_nLanguage = c.language;
        // SetValue with the value already held reformats nothing, so a different value goes first;
        // for level 0 that is 1, for the others 0.
        m_strip->SetValue(c.level == 0 ? 1 : 0); // a change, so the text is formatted anew
        m_strip->SetValue(c.level);
        EXPECT_EQ(m_strip->Field().text(), QString::fromUtf8(c.text)) << c.level << c.language;
        EXPECT_EQ(m_strip->GetValue(), c.level);
        EXPECT_EQ(m_strip->Slider().GetPos(), c.level);
    }
    // A shown "OFF" follows a language switch.
    g_nLanguage = 1;
    m_strip->SetValue(0);
    g_nLanguage = 0;
    // The OFF text is refreshed and the strip told of the language before reading, the order a
    // language switch uses.
    m_strip->Field().RefreshOffText();
    m_strip->OnLanguageChanged();
    EXPECT_EQ(m_strip->Field().text(), "OFF");
    EXPECT_TRUE(m_host.Values().empty()); // setting the value reports nothing
}

TEST_F(GainStripTest, StepButtonsClampAtTheEndsAndStillReport) {
    struct Case {
        int start;
        bool up;
        int expected;
    };
    // At the ends the step clamps (0 down stays 0, 66 up stays 66) yet still posts one report; in
    // the middle it moves by one.
    const Case cases[] = {{0, false, 0}, {66, true, 66}, {30, true, 31}, {30, false, 29}};
    for (const Case& c : cases) {
        m_strip->SetValue(c.start);
        // Cleared after SetValue so only the click's report is counted.
        m_host.Clear();
        Click(c.up ? m_strip->StepUpButton() : m_strip->StepDownButton());
        const auto posted = m_host.Take(CGainDlg::kMsgValueChanged);
        ASSERT_EQ(posted.size(), 1u) << c.start << c.up;
        EXPECT_EQ(posted[0].wParam, WPARAM(kStripId));
        EXPECT_EQ(posted[0].lParam, c.expected);
        EXPECT_EQ(m_strip->GetValue(), c.expected);
        EXPECT_EQ(m_strip->Slider().GetPos(), c.expected);
    }
    EXPECT_EQ(m_host.command98, 0);
}

TEST_F(GainStripTest, DragReportsEveryMoveAndTheReleaseOnce) {
    m_host.Clear();
    for (int p : {10, 25, 40}) {
        // The slider is put where the message says, as a real drag would leave it, before the
        // strip hears of the move.
        m_strip->Slider().SetPos(p);
        SendMessage(m_strip, CBitmapSlider::kMsgMoving, CGainDlg::IDC_SLIDER, p);
    }
    EXPECT_EQ(m_host.Values(), (std::vector<LPARAM>{10, 25, 40}));
    m_strip->Slider().SetPos(42);
    SendMessage(m_strip, CBitmapSlider::kMsgMoved, CGainDlg::IDC_SLIDER, 42);
    // The release adds exactly one report, and the field shows 42 as -18dB.
    EXPECT_EQ(m_host.Values(), (std::vector<LPARAM>{10, 25, 40, 42}));
    EXPECT_EQ(m_strip->GetValue(), 42);
    EXPECT_EQ(m_strip->Field().text(), "-18dB");
    // Slider messages of another control are not the strip's.
    SendMessage(m_strip, CBitmapSlider::kMsgMoving, 1234, 5);
    SendMessage(m_strip, CBitmapSlider::kMsgMoved, 1234, 5);
    EXPECT_EQ(m_host.Values().size(), 4u);
}

// The release never sends anything to the device, whether or not a window had the focus: the
// strip's window is hidden here, so the field cannot take the focus.
TEST_F(GainStripTest, ReleaseWithoutAnyFocusStillReportsAndQueuesNothing) {
    // With the host hidden no widget can hold the focus, so the release runs its no-focus path.
    m_host.hide();
    m_host.Clear();
    m_strip->Slider().SetPos(33);
    SendMessage(m_strip, CBitmapSlider::kMsgMoved, CGainDlg::IDC_SLIDER, 33);
    EXPECT_EQ(m_host.command98, 0);
    EXPECT_EQ(m_host.Values(), (std::vector<LPARAM>{33}));
}

TEST_F(GainStripTest, ReleaseGivesTheFieldTheFocus) {
    ShowActive();
    // The slider holds the focus first, so the field having it afterwards is the release's doing.
    m_strip->Slider().setFocus();
    m_strip->Slider().SetPos(12);
    SendMessage(m_strip, CBitmapSlider::kMsgMoved, CGainDlg::IDC_SLIDER, 12);
    EXPECT_TRUE(m_strip->Field().hasFocus());
    EXPECT_EQ(m_host.command98, 0);
}

TEST_F(GainStripTest, RealDragEndsOnTheSlidersPosition) {
    ShowActive();
    m_host.Clear();
    CBitmapSlider& slider = m_strip->Slider();
    const QRect thumb = slider.ThumbRect();
    QTest::mousePress(&slider, Qt::LeftButton, {}, thumb.center());
    for (int dx : {20, 40, 60}) {
        // Waiting longer than the drag timer between moves lets each move be reported on its own.
        QTest::qWait(CBitmapSlider::kDragTimerMs + 20);
        QTest::mouseMove(&slider, thumb.center() + QPoint(dx, 0));
    }
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, thumb.center() + QPoint(60, 0));
    const std::vector<LPARAM> values = m_host.Values();
    ASSERT_GE(values.size(), 2u);
    EXPECT_GT(slider.GetPos(), 0);
    // Whatever moves were reported, the last report equals where the slider finally stopped.
    EXPECT_EQ(values.back(), slider.GetPos());
    EXPECT_EQ(m_strip->GetValue(), slider.GetPos());
    EXPECT_EQ(m_host.command98, 0);
}

TEST_F(GainStripTest, RefusedValueQueuesCommand98AndReportsNothing) {
    // A slider whose range goes beyond the spin's: the spin asks whether to restore the defaults.
    m_strip->SetSliderRange(0, 80, false);
    m_strip->Slider().SetPos(70);
    m_host.Clear();
    // Answers Yes to any message box and counts how many were shown.
    ScopedModalAnswerer yes([](const ModalRequest&) { return IDYES; });
    SendMessage(m_strip, CBitmapSlider::kMsgMoving, CGainDlg::IDC_SLIDER, 70);
    // One question, one command 98 queued and no level reported: the refused value never reaches
    // the host as a change.
    EXPECT_EQ(yes.MessageBoxCount(), 1);
    EXPECT_EQ(m_host.command98, 1);
    EXPECT_TRUE(m_host.Values().empty());
}

TEST_F(GainStripTest, FieldAndSpinChangesMoveTheSliderAndReport) {
    m_strip->Spin().SetPos(45);
    m_host.Clear();
    // A WM_COMMAND from the field copies the spin's position to the slider; one from the spin does
    // the same, and each posts a report.
    SendMessage(m_strip, WM_COMMAND, MAKEWPARAM(CGainDlg::IDC_VALUE, 0), 0);
    EXPECT_EQ(m_strip->Slider().GetPos(), 45);
    m_strip->Spin().SetPos(46);
    SendMessage(m_strip, WM_COMMAND, MAKEWPARAM(CGainDlg::IDC_SPIN, 0), 0);
    EXPECT_EQ(m_host.Values(), (std::vector<LPARAM>{45, 46}));
}

TEST_F(GainStripTest, MuteFlipsTheSoundOnByteAndPostsNothing) {
    // The sound-on byte starts at 1 so the first click must clear it.
    system_data[6] = 1;
    m_host.Clear();
    // The first click checks the button, clears the byte, sets the hold-off status, starts one
    // hold-off and marks system data pending with flag 1.
    Click(m_strip->MuteButton());
    EXPECT_EQ(m_strip->MuteButton().GetCheck(), 1);
    EXPECT_EQ(system_data[6], 0);
    EXPECT_EQ(g_nStatus[kStatusHoldOff].load(), 1);
    EXPECT_EQ(m_host.holdOffs, 1);
    EXPECT_EQ(m_host.pending, (std::vector<int>{1}));
    // The second click restores the byte and marks pending again; no value report comes from
    // either click.
    Click(m_strip->MuteButton());
    EXPECT_EQ(m_strip->MuteButton().GetCheck(), 0);
    EXPECT_EQ(system_data[6], 1);
    EXPECT_EQ(m_host.pending, (std::vector<int>{1, 1}));
    EXPECT_TRUE(m_host.Values().empty());
    EXPECT_EQ(m_strip->MuteButton().CurrentFaceId(), 1007u);
}

TEST_F(GainStripTest, UnitChoiceReportsTheEntryPlusOne) {
    m_strip->UnitList().SetCurSel(2);
    m_host.Clear();
    // Message 0x722 names the unit list and its entry 2; the strip reports entry plus one, here 3.
    SendMessage(m_strip, 0x722, CGainDlg::IDC_UNITS, 2);
    const auto posted = m_host.Take(CGainDlg::kMsgUnitChosen);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, WPARAM(kStripId));
    EXPECT_EQ(posted[0].lParam, 3);
}

TEST_F(GainStripTest, KeysInTheFieldMoveTheFocusToTheOutputPage) {
    ShowActive();
    struct Case {
        Qt::Key key;
        int target;
    };
    // Return, Tab and Right all ask for field 1004; Left asks for 2817.
    const Case cases[] = {
        {Qt::Key_Return, 1004}, {Qt::Key_Tab, 1004}, {Qt::Key_Right, 1004}, {Qt::Key_Left, 2817}};
    for (const Case& c : cases) {
        m_host.focusTargets.clear();
        m_strip->Field().setFocus();
        QTest::keyClick(&m_strip->Field(), c.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_host.focusTargets, (std::vector<int>{c.target})) << c.key;
    }
    // 1725 moves to the high-pass field.
    m_host.focusTargets.clear();
    // Sent, not a key, so no focus is needed for the request to be made.
    SendMessage(m_strip, CGainDlg::kMsgFocusHighPass, 0, 0);
    EXPECT_EQ(m_host.focusTargets, (std::vector<int>{1004}));
}

TEST_F(GainStripTest, EscapeTakesTheFocusAndClosesNothing) {
    ShowActive();
    m_strip->SetValue(50);
    m_strip->Field().setFocus();
    m_host.Clear();
    // Escape only drops the focus: the strip stays visible, reports nothing, asks for no focus
    // move and keeps its value of 50.
    QTest::keyClick(&m_strip->Field(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_strip->Field().hasFocus());
    EXPECT_TRUE(m_strip->isVisible());
    EXPECT_TRUE(m_host.Values().empty());
    EXPECT_TRUE(m_host.focusTargets.empty());
    EXPECT_EQ(m_strip->GetValue(), 50);
}

TEST_F(GainStripTest, PictureInBothLanguages) {
    QImage mute[2];
    for (int language : {0, 1}) {
        g_nLanguage = language;
        // The background is chosen by language before the LanguageChange event, as the fixture's
        // set-up does.
        m_strip->SetBackgroundBitmap(language == 1 ? 739 : 1153);
        // As the view's language switch tells its panels.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(m_strip, &change);
        // 0 then 54 forces a fresh text; 54 reads -6dB (54 minus 60).
        m_strip->SetValue(0);
        m_strip->SetValue(54);
        const QImage image = m_strip->grab().toImage();
        image.save(QDir(QCoreApplication::applicationDirPath())
                       .filePath(language == 1 ? "gain-strip-zh.png" : "gain-strip-en.png"));
        ASSERT_EQ(image.size(), QSize(350, 31));
        // A dark panel: the ground between the controls is dark, no placeholder red anywhere.
        const QColor ground = image.pixelColor(200, 29);
        EXPECT_LT(ground.lightness(), 80);
        int light = 0, red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 120 && c.green() < 40 && c.blue() < 40) ++red;
                // Bright pixels in the leftmost 48 columns come from the field's text.
                if (x < 48 && c.lightness() > 150) ++light; // the text "-6dB" in the field
            }
        EXPECT_EQ(red, 0);
        EXPECT_GT(light, 10);
        // The slider's channel is filled with the accent up to the thumb.
        const QRect slider = m_strip->Slider().geometry();
        // 20 pixels into the slider and 13 down falls on the channel left of the thumb, which sits
        // at 54 of 66.
        const QColor filled = image.pixelColor(slider.left() + 20, slider.top() + 13);
        EXPECT_GT(filled.blue(), 150);
        // Only the mute button's rectangle is kept, to compare the two languages' faces.
        mute[language] = image.copy(m_strip->MuteButton().geometry());
    }
    EXPECT_NE(mute[0], mute[1]) << "the mute face is worded in each language";
}

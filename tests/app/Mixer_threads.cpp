// The mixer in the main view: its pictures in both languages, the markers' hooks that the view
// calls around an output selection, the refresh that ends the view's full refresh after a Yes
// (command 98 reaches the device), a default mix that reaches the device through the send loop, and
// the output it shows and edits after another one became current.

#include "ViewLinkFixture.h"

#include "AfxMessageBox.h"
#include "Artwork.h"
#include "GrabFile.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "ModalSeam.h"
#include "Texts.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QTest>
#include <functional>

using devsim::Request;

class ViewMixerTest : public ViewLinkTest {
protected:
    void SetUp() override {
        ViewLinkTest::SetUp();
        mixer = &view->Mixer();
        CurrentOutput = 0;
    }
    void TearDown() override {
        g_nProductVariant = 2;
        g_nLanguage = 0;
        CurrentOutput = 0;
        ViewLinkTest::TearDown();
    }
    CKTV_OutData& Out(int o) { return *view->GetData()->GetOutData(o); }
    // The output page or the mixer by the view's button 2823.
    void TogglePanel() {
        QTest::mouseClick(&view->PanelToggleButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    bool DeviceSaw(uint8_t dataClass, int channel, int unit = -1) const {
        const auto all = device.Requests();
        return std::any_of(all.begin(), all.end(), [&](const Request& r) {
            return r.command == kCommandWrite && r.dataClass == dataClass && r.channel == channel &&
                   (unit < 0 || r.unit == unit);
        });
    }

    CMixInPutCom* mixer = nullptr; // owned by the view
};

TEST_F(ViewMixerTest, PicturesOfTheMixerInBothLanguages) {
    view->resize(1276, 732);
    view->OutputPage().hide();
    mixer->show();
    struct Case {
        int language, configuration, source;
        const char* file;
    };
    const Case cases[] = {
        {0, 2, 1, "mixer-en.png"},
        {1, 2, 1, "mixer-zh.png"},
        {0, 0, 3, "mixer-aux-en.png"},
        {1, 0, 3, "mixer-aux-zh.png"},
    };
    for (const Case& c : cases) {
        g_nLanguage = c.language;
        g_nProductVariant = c.configuration;
        mixer->ShowLayout(c.source);
        const QImage image = mixer->grab().toImage();
        ASSERT_TRUE(SaveGrab(image, QString::fromLatin1(c.file)));
        const QImage ground = LoadFaceOrPlaceholder(c.language == 1 ? 993 : 994, u"bitmap");
        // The ground with its title, and the rows at the template's places.
        EXPECT_EQ(image.pixelColor(640, 31), ground.pixelColor(640, 31)) << c.file;
        EXPECT_EQ(mixer->LevelEdit(0).geometry().topLeft(), QPoint(201, 90));
        EXPECT_EQ(mixer->LevelSlider(1).geometry(), QRect(891, 84, 340, 32));
        EXPECT_EQ(mixer->OnOffButton(15).geometry().topLeft(), QPoint(774, 543));
        // Hi.Level 1 editable (source 1) or display-only (source 3): a bright switch or a dim mark.
        const QRect onOff = mixer->OnOffButton(0).geometry();
        const QColor face = image.pixelColor(onOff.center() + QPoint(0, -4));
        EXPECT_NE(face, ground.pixelColor(onOff.center() + QPoint(0, -4))) << c.file;
        // Rows 10 and 11 (AUX5 and AUX6 with six Hi-Level inputs) show nothing but the ground.
        const QRect aux6 = mixer->LevelSlider(11).geometry();
        const bool hidden = c.configuration == 0;
        EXPECT_EQ(image.pixelColor(aux6.center()) == ground.pixelColor(aux6.center()), hidden)
            << c.file;
        // No marker window exists.
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(dynamic_cast<CRouteMixCom*>(window) && window->isVisible());
    }
}

// A view that notes, for each marker hook it calls on the mixer, the marker and the output
// current at the call.
class HookRecordingView : public CTOLMARView {
public:
    struct Call {
        int marker, current;
        bool operator==(const Call&) const = default;
    };
    void MixerChannelLeave(int i) override {
        leaves.push_back({i, CurrentOutput.load()});
        CTOLMARView::MixerChannelLeave(i);
    }
    void MixerChannelEnter(int i) override {
        enters.push_back({i, CurrentOutput.load()});
        CTOLMARView::MixerChannelEnter(i);
    }
    std::vector<Call> leaves, enters;
};

class MarkerHookTest : public ViewMixerTest {
protected:
    std::unique_ptr<CTOLMARView> MakeView() override {
        return std::make_unique<HookRecordingView>();
    }
    HookRecordingView& Recorder() { return static_cast<HookRecordingView&>(*view); }
};

// A strip's output selection calls every marker's leave hook while the old output is current and
// its enter hook once the new one is.
TEST_F(MarkerHookTest, TheViewsOutputSelectionCallsTheMarkersHooksAroundTheChange) {
    Recorder().leaves.clear();
    Recorder().enters.clear();
    ::PostMessage(view.get(), CTOLMARView::kMsgSelectOutput, 3, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(CurrentOutput.load(), 3);
    std::vector<HookRecordingView::Call> leaves, enters;
    for (int i = 0; i < CMixInPutCom::kMarkers; ++i) {
        leaves.push_back({i, 0});
        enters.push_back({i, 3});
    }
    EXPECT_EQ(Recorder().leaves, leaves);
    EXPECT_EQ(Recorder().enters, enters);
}

TEST_F(ViewMixerTest, AYesToTheLevelQuestionSendsCommand98AndEndsTheFullRefresh) {
    ASSERT_TRUE(Connect(Transport::Hid));
    device.ClearRequests();
    Out(0).SetMixA(2, 120);
    Out(0).SetMixB(1, 120);
    // The output page's first band holds a bad gain too: one question for both panels.
    CFilter& band = *Out(0).GetBand(0);
    const int gain = band.GetGainIndex();
    band.SetGainIndex(60);
    {
        ScopedModalAnswerer no([](const ModalRequest&) { return IDNO; });
        EXPECT_TRUE(view->RefreshPanelsFromData());
        EXPECT_EQ(no.MessageBoxCount(), 1) << "one question for the whole refresh";
        EXPECT_EQ(view->OutputPage().BandGainEdit(0).text(), "-12.0");
        EXPECT_EQ(mixer->LevelEdit(2).GetValue(), 100);
        EXPECT_EQ(mixer->LevelEdit(9).GetValue(), 100);
    }
    band.SetGainIndex(gain);
    ScopedModalAnswerer yes([](const ModalRequest&) { return IDYES; });
    EXPECT_FALSE(view->RefreshPanelsFromData());
    EXPECT_EQ(yes.MessageBoxCount(), 1);
    EXPECT_TRUE(WaitUntil([&] { return DeviceSaw(kClassSystem, 98); }));
    EXPECT_EQ(Out(0).GetMixA(2), 120) << "the model keeps the stored level";
}

TEST_F(ViewMixerTest, ADefaultMixWithAutoSendReachesTheDevice) {
    ASSERT_TRUE(Connect(Transport::Hid));
    g_bAutoSend = 1;
    mixer->SetDefaultMix(4, 19);
    ASSERT_TRUE(WaitUntil([&] {
        return DeviceSaw(kClassOutput, 4, CKTV_OutData::kMixAUnit) &&
               DeviceSaw(kClassOutput, 4, CKTV_OutData::kMixBUnit);
    }));
    const auto state = device.State();
    const int base = kOutBase + kOutSize * 4 + 264;
    const int expected[16] = {50, 50, 0, 0, 0, 0, 0, 0, 0, 0, 50, 50, 50, 50, 50, 50};
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(state.working[size_t(base + k)], expected[k]) << "row " << k;
}

// The panel writes image bytes while the link's thread reads and writes the same image.
TEST_F(ViewMixerTest, LevelChangesReachTheDeviceWhileTheLinkRuns) {
    ASSERT_TRUE(Connect(Transport::Tcp));
    g_bAutoSend = 1;
    for (int k = 0; k < CMixInPutCom::kRows; ++k) {
        mixer->LevelSlider(k).SetPos(5 * k + 3);
        mixer->OnLevelSliderReleased(CMixInPutCom::kRowIds[size_t(k)].slider);
        QCoreApplication::processEvents();
    }
    const int base = kOutBase + 264; // output 0
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        const auto state = device.State();
        for (int k = 0; k < CMixInPutCom::kRows; ++k)
            if (state.working[size_t(base + k)] != 5 * k + 3) return false;
        return true;
    }));
    ModelGuard guard(ModelLock());
    for (int k = 0; k < CMixInPutCom::kRows; ++k)
        EXPECT_EQ(g_byCurImage[base + k], 5 * k + 3) << "row " << k;
}

// Whatever makes another output current (a car icon, a linked strip's selection), the mixer then
// shows that output, and a level typed next reaches that output's model and device unit; the
// output that was current keeps its level.
TEST_F(ViewMixerTest, TheMixerShowsAndEditsTheOutputThatBecameCurrent) {
    struct Path {
        const char* name;
        int from, to;
        std::function<void(int)> select;
    };
    const Path paths[] = {
        {"car icon", 0, 1,
         [&](int n) {
             QTest::mouseClick(&view->OutputPage().SpeakerIcon(ChannelType(n)), Qt::LeftButton);
         }},
        {"linked strip", 1, 3, [&](int n) { view->SelectLinkedOutput(n); }},
    };
    constexpr int kRow = 4; // Hi.Level 5
    for (const Path& path : paths)
        Out(path.to).SetMixA(kRow, 55);
    mixer->ShowLayout(1); // Hi.Level 1..10 editable
    ASSERT_TRUE(Connect(Transport::Tcp));
    g_bAutoSend = 1;
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        ASSERT_EQ(CurrentOutput.load(), path.from);
        const auto levelAt = [&](int o) { return kOutBase + kOutSize * o + 264 + kRow; };
        const int before = Out(path.from).GetMixA(kRow);
        const uint8_t deviceBefore = device.State().working[size_t(levelAt(path.from))];
        const int typed = before == 30 ? 40 : 30; // a level the old output does not have
        device.ClearRequests();
        if (view->PanelToggleButton().GetCheck() != 0) TogglePanel();
        path.select(path.to);
        ASSERT_EQ(CurrentOutput.load(), path.to);
        TogglePanel();
        ASSERT_TRUE(mixer->isVisible());
        EXPECT_EQ(mixer->LevelEdit(kRow).GetValue(), 55) << "the mixer shows the new output";
        CNumEdit& edit = mixer->LevelEdit(kRow);
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, QString::number(typed));
        mixer->setFocus();
        const auto writes = WaitForDeviceWrites(
            [&](const Request& r) {
                return r.dataClass == kClassOutput && r.unit == CKTV_OutData::kMixAUnit;
            },
            1);
        ASSERT_FALSE(writes.empty());
        for (const Request& r : writes)
            EXPECT_EQ(r.channel, path.to) << "only the new output's unit is written";
        EXPECT_EQ(writes.front().payload[kRow], typed);
        EXPECT_EQ(Out(path.to).GetMixA(kRow), typed);
        EXPECT_EQ(Out(path.from).GetMixA(kRow), before);
        const auto state = device.State();
        EXPECT_EQ(state.working[size_t(levelAt(path.to))], typed);
        EXPECT_EQ(state.working[size_t(levelAt(path.from))], deviceBefore);
    }
}

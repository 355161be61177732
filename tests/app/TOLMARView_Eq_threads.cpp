#include "ViewLinkFixture.h"

#include "AfxMessageBox.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkTable.h"
#include "ModalSeam.h"
#include "NumEditTypes.h"
#include "OutputDlg.h"
#include "ValueTables.h"
#include "WaitUntil.h"

#include <QTest>
#include <algorithm>
#include <map>

// The output page's requests that reach the device: command 98 after a refused value, the
// all-bands bypass and the EQ reset, through the view's queue to the device emulator.

using devsim::Request;

namespace {

// Writes of an output record: whole blocks (unit 0xFF-free frames of the output class) and the
// general unit, as (channel, unit) pairs in arrival order.
std::vector<std::pair<int, int>> OutputWrites(const std::vector<Request>& requests) {
    std::vector<std::pair<int, int>> out;
    for (const Request& r : requests)
        if (r.command == kCommandWrite && r.dataClass == kClassOutput)
            out.emplace_back(r.channel, r.unit);
    return out;
}

} // namespace

class ViewEqTest : public ViewLinkTest {
protected:
    void SetUp() override {
        ViewLinkTest::SetUp();
        // The view's own output page, made by its first update.
        page = &view->OutputPage();
        CurrentOutput = 1;
        OutputLinkTable.group[2] = OutputLinkTable.group[1].load();
    }
    void TearDown() override {
        for (int k = 0; k < kOutCount; ++k)
            OutputLinkTable.group[k] = k;
        CurrentOutput = 0;
        ViewLinkTest::TearDown();
    }
    CKTV_OutData& Out(int k) { return *view->GetData()->GetOutData(k); }
    size_t WritesSeen() const {
        const auto all = device.Requests();
        return size_t(std::count_if(all.begin(), all.end(),
                                    [](const Request& r) { return r.command == kCommandWrite; }));
    }

    COutputDlg* page = nullptr; // owned by the view
};

TEST_F(ViewEqTest, NothingIsQueuedWhileNoLinkIsOpen) {
    view->QueueCommand98();
    view->ResetLinkedOutputEqFreqs();
    EXPECT_TRUE(TakeQueue().empty());
    // The reset itself is done all the same.
    EXPECT_EQ(Out(2).GetBand(6)->GetFreq(), g_nIsoBandFreqs[6]);
}

TEST_F(ViewEqTest, AYesToTheLoadQuestionSendsCommand98WithTheReadBackSlot) {
    ASSERT_TRUE(Connect(Transport::Hid));
    device.ClearRequests();
    g_nStatus[36] = 3;
    Out(1).GetBand(4)->SetGainIndex(60);
    ScopedModalAnswerer yes([](const ModalRequest&) { return IDYES; });
    EXPECT_FALSE(page->RefreshChannel());
    EXPECT_EQ(yes.MessageBoxCount(), 1);
    ASSERT_TRUE(WaitUntil([&] { return WritesSeen() >= 1; }));
    const auto requests = device.Requests();
    const auto it = std::find_if(requests.begin(), requests.end(), [](const Request& r) {
        return r.command == kCommandWrite && r.dataClass == kClassSystem && r.channel == 98;
    });
    ASSERT_NE(it, requests.end());
    EXPECT_EQ(it->slot, 3);
}

TEST_F(ViewEqTest, AllBandsBypassSendsTheCurrentOutputAndItsLinkedOutput) {
    for (int a = 0; a < 31; ++a) {
        Out(1).GetBand(a)->SetGainIndex(230);
        Out(2).GetBand(a)->SetGainIndex(230);
    }
    page->LoadChannel();
    ASSERT_TRUE(Connect(Transport::Hid));
    // The device holds the bands at +3 dB as well.
    device.Mutate([](devsim::DeviceState& state) {
        for (int k : {1, 2})
            for (int a = 0; a < 31; ++a)
                WriteWord(&state.working[size_t(UnitOffset(kClassOutput, k, a) + 2)], 230 + 400);
    });
    device.ClearRequests();
    ScopedModalAnswerer yes([](const ModalRequest&) { return IDYES; });
    page->OnAllBypass();
    ASSERT_TRUE(WaitUntil([&] { return WritesSeen() >= 9; }));
    const auto writes = OutputWrites(device.Requests());
    const int general = Out(1).GetGeneralUnit();
    ASSERT_EQ(writes.size(), 9u);
    // Current output twice (the plain send and its group's locked send), then output 2.
    const int channels[] = {1, 1, 2};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(writes[size_t(3 * k)], std::make_pair(channels[k], general)) << k;
        EXPECT_NE(writes[size_t(3 * k + 1)].second, general) << k; // the whole block
        EXPECT_EQ(writes[size_t(3 * k + 2)], std::make_pair(channels[k], general)) << k;
    }
    // The device holds the bypassed bands of both outputs: each at 0 dB.
    const auto working = device.State().working;
    for (int k : {1, 2})
        for (int a = 0; a < 31; ++a)
            EXPECT_EQ(ReadWord(&working[size_t(UnitOffset(kClassOutput, k, a) + 2)]), 200 + 400)
                << k << " " << a;
    EXPECT_EQ(Out(2).UpdateEqBypass(), 1);
}

TEST_F(ViewEqTest, ResetSendsWholeBlocksOfTheGroupAndReloadsThePage) {
    Out(1).GetBand(6)->SetFreq(777, 1);
    Out(2).GetBand(6)->SetGainIndex(260);
    Out(3).GetBand(6)->SetGainIndex(260);
    page->LoadChannel();
    ASSERT_TRUE(Connect(Transport::Hid));
    device.ClearRequests();
    ScopedModalAnswerer yes([](const ModalRequest&) { return IDYES; });
    page->OnResetEq();
    ASSERT_TRUE(WaitUntil([&] { return WritesSeen() >= 2; }));
    const auto writes = OutputWrites(device.Requests());
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].first, 1);
    EXPECT_EQ(writes[1].first, 2);
    for (int a = 0; a < 31; ++a) {
        for (int k : {1, 2}) {
            const CFilter& band = *Out(k).GetBand(a);
            EXPECT_EQ(band.GetFreq(), g_nIsoBandFreqs[size_t(a)]) << k << " " << a;
            EXPECT_EQ(band.GetGainIndex(), 200);
            EXPECT_NEAR(band.GetBandwidth(), 0.65, 1e-9);
        }
    }
    EXPECT_EQ(Out(3).GetBand(6)->GetGainIndex(), 260);
    EXPECT_EQ(page->BandFreqEdit(6).GetValue(), 80);
    EXPECT_EQ(page->BandGainEdit(6).text(), "0.0");
}

TEST_F(ViewEqTest, BandEditsWithLiveSendingReachTheDeviceForTheLinkedOutputsOnly) {
    page->LoadChannel();
    ASSERT_TRUE(Connect(Transport::Hid));
    g_bAutoSend = 1;
    device.ClearRequests();
    constexpr int kBand = 5;
    page->BandGainEdit(kBand).SetValue(250);
    page->OnMessage(WM_COMMAND, WPARAM(5000 + kBand), 0);
    page->BandFreqEdit(9).SetValue(1200);
    page->OnMessage(WM_COMMAND, WPARAM(5200 + 9), 0);
    ASSERT_TRUE(WaitUntil([&] { return OutputWrites(device.Requests()).size() >= 4; }));
    // Any stray unit goes out before the status polls that follow.
    ASSERT_TRUE(WaitForTwoStatusPolls());
    g_bAutoSend = 0;
    auto writes = OutputWrites(device.Requests());
    std::sort(writes.begin(), writes.end());
    writes.erase(std::unique(writes.begin(), writes.end()), writes.end());
    const std::vector<std::pair<int, int>> expected{{1, kBand}, {1, 9}, {2, kBand}, {2, 9}};
    EXPECT_EQ(writes, expected);
}

// The output page's delay field stepped with the arrow keys in cm and in inch, for an output and
// for its linked partner (outputs 1 and 2, as the L/R link pairs them) each in turn current:
// every step shows another delay, the nearest one the field shows differently, up and down; it
// moves the current output's own delay only, which is sent once per step.
TEST_F(ViewEqTest, DelayFieldStepsShowAChangeInCmAndInchForTheOutputAndItsLinkedPartner) {
    ASSERT_TRUE(Connect(Transport::Hid));
    g_bAutoSend = 1;
    const auto delaysSent = [&](int k) {
        std::vector<int> delays;
        for (const Request& r : device.Requests())
            if (r.command == kCommandWrite && r.dataClass == kClassOutput && r.channel == k &&
                r.unit == 31)
                delays.push_back(r.payload.at(4) | (r.payload.at(5) << 8));
        return delays;
    };
    Out(1).SetDelay(101);
    Out(2).SetDelay(301);
    ASSERT_TRUE(WaitUntil([&] { return !delaysSent(1).empty() && !delaysSent(2).empty(); }));
    device.ClearRequests();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    CNumEdit& field = page->DelayEdit();
    // The text a delay shows in the field's unit.
    const auto shown = [&](int delay) {
        NumEditFields f = field.Fields();
        f.value = delay;
        QString text;
        FormatNumEdit(f, 0, text);
        return text;
    };
    std::map<int, std::vector<int>> expected;
    for (const int current : {1, 2}) {
        SCOPED_TRACE(current == 1 ? "output 2" : "output 3, its partner");
        view->OnMessage(CTOLMARView::kMsgSelectOutput, WPARAM(current), 0);
        ASSERT_EQ(CurrentOutput.load(), current);
        const int other = 3 - current;
        const int otherDelay = Out(other).GetDelay();
        for (const int unit : {1, 2}) {
            SCOPED_TRACE(unit == 1 ? "cm" : "inch");
            page->DelayUnitList().SetCurSel(unit);
            page->OnMessage(WM_COMMAND, MAKEWPARAM(4001, 1), 0);
            ASSERT_EQ(field.GetValueType(), unit);
            field.setFocus();
            ASSERT_TRUE(field.hasFocus());
            for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down}) {
                const int dir = key == Qt::Key_Up ? 1 : -1;
                const QString before = field.text();
                QTest::keyClick(view->windowHandle(), key);
                const int after = Out(current).GetDelay();
                EXPECT_EQ(field.text(), shown(after));
                EXPECT_NE(field.text(), before) << "a step shows another delay";
                EXPECT_EQ(shown(after - dir), before) << "the nearest such delay";
                EXPECT_EQ(Out(other).GetDelay(), otherDelay);
                expected[current].push_back(after);
                ASSERT_TRUE(WaitUntil(
                    [&] { return delaysSent(current).size() >= expected[current].size(); }));
            }
        }
    }
    // Two status polls after the last write: the link has nothing more to send.
    ASSERT_TRUE(WaitUntil([&] {
        const auto all = device.Requests();
        const auto polls =
            std::find_if(all.rbegin(), all.rend(),
                         [](const Request& r) { return r.command == kCommandWrite; }) -
            all.rbegin();
        return polls >= 2;
    }));
    EXPECT_EQ(delaysSent(1), expected[1]);
    EXPECT_EQ(delaysSent(2), expected[2]);
}

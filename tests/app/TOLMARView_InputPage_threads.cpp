#include "ViewLinkFixture.h"

#include "AfxMessageBox.h"
#include "InPutDlg.h"
#include "KTVEQ.h"
#include "KTV_Data.h"
#include "ModalSeam.h"
#include "Music_InData.h"
#include "ValueTables.h"
#include "WaitUntil.h"

#include <algorithm>
#include <chrono>
#include <thread>

// The input page bound to the view's data: what its band edits, its all-bands bypass and its reset
// send to the device emulator over loopback TCP.

using devsim::Request;

namespace {

// Writes of music-input records as (channel, unit) pairs in arrival order.
std::vector<std::pair<int, int>> MusicWrites(const std::vector<Request>& requests) {
    std::vector<std::pair<int, int>> out;
    for (const Request& r : requests)
        if (r.command == kCommandWrite && r.dataClass == kClassMusic)
            out.emplace_back(r.channel, r.unit);
    return out;
}

} // namespace

class InputPageLinkTest : public ViewLinkTest {
protected:
    void SetUp() override {
        ViewLinkTest::SetUp();
        g_nInputSource = 1;
        page = std::make_unique<CInPutDlg>();
        page->SetOwner(view.get());
        page->Create();
        page->SetData(view->GetData());
        page->RefreshPage();
    }
    void TearDown() override {
        page.reset();
        g_nInputSource = 0;
        ViewLinkTest::TearDown();
    }
    CFilter& Band(int i) { return *view->GetData()->GetMusicInData(1)->GetBand(i); }
    size_t MusicWritesSeen() const { return MusicWrites(device.Requests()).size(); }

    std::unique_ptr<CInPutDlg> page;
};

TEST_F(InputPageLinkTest, BandEditsReachTheDeviceAsTheInputsBandUnits) {
    ASSERT_TRUE(Connect(Transport::Tcp));
    g_bAutoSend = 1;
    device.ClearRequests();
    page->GainEdit(3).SetValue(250);
    page->OnMessage(WM_COMMAND, 3653, 0);
    page->FreqEdit(7).SetValue(900);
    page->OnMessage(WM_COMMAND, 3557, 0);
    page->OnMessage(WM_COMMAND, 3611, 0); // Q as it is: nothing to send
    ASSERT_TRUE(WaitUntil([&] { return MusicWritesSeen() >= 2; }));
    // Any stray unit goes out before the status polls that follow.
    ASSERT_TRUE(WaitForTwoStatusPolls());
    g_bAutoSend = 0;
    auto writes = MusicWrites(device.Requests());
    std::sort(writes.begin(), writes.end());
    writes.erase(std::unique(writes.begin(), writes.end()), writes.end());
    const std::vector<std::pair<int, int>> expected{{1, 3}, {1, 7}};
    EXPECT_EQ(writes, expected);
}

TEST_F(InputPageLinkTest, BypassAllSendsTheInputsBlockBetweenItsLevelUnits) {
    Band(5).SetGainIndex(240);
    page->RefreshPage();
    ASSERT_TRUE(Connect(Transport::Tcp));
    device.ClearRequests();
    ScopedModalAnswerer yes([](const ModalRequest&) { return IDYES; });
    page->OnMessage(WM_COMMAND, 3950, 0);
    ASSERT_TRUE(WaitUntil([&] { return MusicWritesSeen() >= 3; }));
    const auto writes = MusicWrites(device.Requests());
    ASSERT_EQ(writes.size(), 3u);
    const int level = view->GetData()->GetMusicInData(1)->GetLevelUnit();
    EXPECT_EQ(writes[0], std::make_pair(1, level));
    EXPECT_EQ(writes[1].first, 1);
    EXPECT_NE(writes[1].second, level); // the whole block
    EXPECT_EQ(writes[2], std::make_pair(1, level));
    EXPECT_EQ(Band(5).IsBypassedOrFlat(), 1);
}

TEST_F(InputPageLinkTest, ResetGivesTheBandsTheirTableFrequenciesAndSendsTheBlockWhenConnected) {
    auto scramble = [&] {
        for (int i = 0; i < CInPutDlg::kBands; ++i) {
            Band(i).SetFreq(777, 1);
            Band(i).SetGainIndex(260);
        }
    };
    auto expectReset = [&] {
        for (int i = 0; i < CInPutDlg::kBands; ++i) {
            const int freq =
                i < kMusicBandCount ? g_nMusicBandFreqs[size_t(i)] : g_nIsoBandFreqs[size_t(i)];
            EXPECT_EQ(Band(i).GetFreq(), freq) << i;
            EXPECT_EQ(Band(i).GetGainIndex(), 200) << i;
        }
        EXPECT_EQ(g_nIsoBandFreqs[15], 630);
    };
    // No link: the bands are reset and nothing is queued.
    scramble();
    view->ResetInputEqFreqs(1);
    expectReset();
    EXPECT_TRUE(TakeQueue().empty());

    scramble();
    page->RefreshPage();
    ASSERT_TRUE(Connect(Transport::Tcp));
    device.ClearRequests();
    ScopedModalAnswerer yes([](const ModalRequest&) { return IDYES; });
    page->OnMessage(WM_COMMAND, 3951, 0);
    ASSERT_TRUE(WaitUntil([&] { return MusicWritesSeen() >= 1; }));
    EXPECT_EQ(MusicWrites(device.Requests())[0].first, 1);
    expectReset();
    EXPECT_EQ(page->FreqEdit(4).GetValue(), g_nMusicBandFreqs[4]);
    EXPECT_EQ(page->GainEdit(4).text(), "0.0");
}

// The link's replies write the system data block while the page reads its source flag (system
// data byte 4): the page reads it under the model lock, as ThreadSanitizer checks on this test.
TEST_F(InputPageLinkTest, ThePageReadsTheSourceFlagUnderTheModelLockWhileTheLinkWritesIt) {
    ASSERT_TRUE(Connect(Transport::Hid));
    device.Mutate([](devsim::DeviceState& s) { s.systemData[4] = 1; });
    constexpr size_t kReads = 40;
    {
        ModelGuard guard(ModelLock());
        for (size_t i = 0; i < kReads; ++i)
            view->GetKTVCommand().AddToQueue(BuildReadCommandFrame(kItemSystemData, 0));
    }
    const auto reads = [&] {
        const auto all = device.Requests();
        return size_t(std::count_if(all.begin(), all.end(), [](const Request& r) {
            return r.command == kCommandRead && r.channel == kItemSystemData;
        }));
    };
    // The page looks at the flag while the replies arrive, without any other synchronisation.
    for (int i = 0; i < 100; ++i) {
        page->ApplyEnableState();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(WaitUntil([&] { return reads() >= kReads; }));
    ASSERT_TRUE(WaitUntil([&] {
        ModelGuard guard(ModelLock());
        return view->GetKTVCommand().GetQueueHead() == nullptr;
    }));
    page->ApplyEnableState();
    EXPECT_FALSE(page->EqModeButton().isEnabled()) << "the device's flag disables the page";
    // A source choice takes the flag and clears it: the page is enabled again.
    page->SelectSource(g_nInputSource.load(), false);
    EXPECT_TRUE(page->EqModeButton().isEnabled());
    ModelGuard guard(ModelLock());
    EXPECT_EQ(system_data[4], 0);
}

/*
 * Tests the dynamics and advanced setting windows of a view connected to the device emulator. The
 * fixture connects over TCP with auto-send on and clears the emulator's request log, so each
 * test's waits see only the writes its own edits cause. Teardown puts every output back in its own
 * link group. Modal and popup-menu answerers stand in for the user, and WaitForDeviceWrites
 * collects the matching writes as they reach the device.
 */
#include "ViewLinkFixture.h"

#include "Adv_Seting.h"
#include "AfxMessageBox.h"
#include "CurSYSDlg.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkTable.h"
#include "ModalSeam.h"
#include "Music_InData.h"
#include "PopupMenu.h"
#include "WaitUntil.h"

#include <QApplication>
#include <algorithm>

// The dynamics windows on a connected view: what their edits send to the device emulator, and the
// view's calls to an open advanced setting dialog.

using devsim::Request;

class ViewDynamicsTest : public ViewLinkTest {
protected:
    void SetUp() override {
        ViewLinkTest::SetUp();
        ASSERT_TRUE(Connect(Transport::Tcp));
        // With auto-send on, each edit goes out at once. Clearing the log after the connect drops
        // the connection's own traffic.
        g_bAutoSend = 1;
        device.ClearRequests();
    }
    void TearDown() override {
        // Tests link outputs by copying one group index into another. This restores the
        // one-group-per-output layout, so later tests start unlinked.
        for (int k = 0; k < kOutCount; ++k)
            OutputLinkTable.group[k] = k;
        ViewLinkTest::TearDown();
    }
    // Matches system-class requests for one item, which the request carries in its channel field.
    static auto SystemItem(int item) {
        return
            [item](const Request& r) { return r.dataClass == kClassSystem && r.channel == item; };
    }
};

TEST_F(ViewDynamicsTest, Command8803OpensThePageWhoseEditsReachTheDevice) {
    // Puts output 2 in output 0's group, so the limiter step on output 0 must also reach output 2.
    OutputLinkTable.group[2] = OutputLinkTable.group[0].load();
    int shown = 0;
    ScopedModalAnswerer answer([&](const ModalRequest& request) {
        auto* page = dynamic_cast<CCurSYSDlg*>(request.dialog);
        if (!page) return IDCANCEL;
        ++shown;
        EXPECT_EQ(page->Data(), view->GetData());
        // The page is edited yet answered with cancel: the writes below show that edits go out as
        // they are made, not on closing.
        page->Spin(CCurSYSDlg::kLimLevel, 0).OnDeltaPos(-1);
        page->GateSpin().OnDeltaPos(+1);
        return IDCANCEL;
    });
    ::SendMessage(view.get(), WM_COMMAND, MAKEWPARAM(CTOLMARView::kCmdSystem, BN_CLICKED), 0);
    EXPECT_EQ(shown, 1);
    const auto limiter = WaitForDeviceWrites(
        [](const Request& r) { return r.dataClass == kClassOutput && r.unit == 35; }, 2);
    ASSERT_EQ(limiter.size(), 2u);
    std::vector<int> channels;
    for (const Request& r : limiter) {
        channels.push_back(r.channel);
        EXPECT_EQ(r.payload[0] | (r.payload[1] << 8), 419);
    }
    // Sorted because the two linked writes may arrive in either order.
    std::sort(channels.begin(), channels.end());
    EXPECT_EQ(channels, (std::vector<int>{0, 2}));
    const auto gate = WaitForDeviceWrites(
        [](const Request& r) { return r.dataClass == kClassMusic && r.unit == 33; }, 1);
    ASSERT_EQ(gate.size(), 1u);
    EXPECT_EQ(gate[0].channel, 0);
    EXPECT_EQ(gate[0].payload[0], view->GetData()->GetMusicInData(0)->GetGate());
}

TEST_F(ViewDynamicsTest, TheAdvancedDialogsResetSourceAndPlaySettingsReachTheDevice) {
    CAdv_Seting dlg(view.get());
    dlg.SetData(view->GetData());
    dlg.SetOwner(view.get());
    dlg.Create();
    EXPECT_TRUE(dlg.Button(CAdv_Seting::IDC_FACTORY_RESET)->isEnabled());
    ::SendMessage(&dlg, WM_COMMAND, MAKEWPARAM(CAdv_Seting::IDC_FACTORY_RESET, BN_CLICKED), 0);
    EXPECT_EQ(WaitForDeviceWrites(SystemItem(65), 1).size(), 1u);

    system_play_type[4] = 0;
    {
        ModelGuard guard(ModelLock());
        g_nSourceCaps[1] = 1;
    }
    ScopedPopupMenuAnswerer answer(
        [](QMenu&, const QPoint&) { return UINT(CAdv_Seting::kMenuSourceFirst + 1); });
    ::SendMessage(&dlg, WM_COMMAND, MAKEWPARAM(CAdv_Seting::IDC_SOURCE, BN_CLICKED), 0);
    QApplication::processEvents();
    EXPECT_EQ(WaitForDeviceWrites(SystemItem(kItemSourceSet), 1).size(), 1u);
    const auto play = WaitForDeviceWrites(SystemItem(kItemPlayType), 1);
    ASSERT_EQ(play.size(), 1u);
    EXPECT_EQ(play[0].payload[4], 1);

    // Cleared so the spin step's writes are not confused with the menu's.
    device.ClearRequests();
    dlg.Spin(2793)->OnDeltaPos(+1); // play-settings byte 6
    EXPECT_EQ(WaitForDeviceWrites(SystemItem(kItemSourceSet), 1).size(), 1u);
    const auto byte6 = WaitForDeviceWrites(SystemItem(kItemPlayType), 1);
    ASSERT_EQ(byte6.size(), 1u);
    EXPECT_EQ(byte6[0].payload[6], system_play_type[6]);
    {
        ModelGuard guard(ModelLock());
        g_nSourceCaps[1] = 0;
    }
}

TEST_F(ViewDynamicsTest, TheViewRefreshesAnOpenAdvancedDialogAndNothingOnceItIsClosed) {
    // None open: the read-back and a connection change call nothing.
    view->OnSlotRead(0);
    view->UpdateLinkIndicator(1);
    auto dlg = std::make_unique<CAdv_Seting>(view.get());
    dlg->SetData(view->GetData());
    dlg->SetOwner(view.get());
    // Created with auto-send off, so factory reset starts disabled. The read-back below turns
    // auto-send on, and the dialog follows.
    g_bAutoSend = 0;
    dlg->Create();
    EXPECT_FALSE(dlg->Button(CAdv_Seting::IDC_FACTORY_RESET)->isEnabled());
    dlg->SelectChannel(4);
    system_data[2] = 77;
    view->OnSlotRead(0); // sets auto-send
    EXPECT_EQ(dlg->Spin(CAdv_Seting::IDC_SYSTEM2_SPIN)->GetPos(), 77);
    // The read-back also puts the dialog back on channel 0, away from channel 4.
    EXPECT_EQ(dlg->SelectedChannel(), 0);
    EXPECT_TRUE(dlg->Button(CAdv_Seting::IDC_FACTORY_RESET)->isEnabled());
    g_bAutoSend = 0;
    view->UpdateLinkIndicator(0);
    EXPECT_FALSE(dlg->Button(CAdv_Seting::IDC_FACTORY_RESET)->isEnabled());
    dlg->close();
    // Closing clears the view's pointer to the dialog, so the calls made after the delete leave it
    // alone.
    EXPECT_EQ(AdvancedSettingPointer, nullptr);
    dlg.reset();
    view->OnSlotRead(0);
    view->UpdateLinkIndicator(1);
}

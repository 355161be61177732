#include "ViewLinkFixture.h"

#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "Level_Delay_Dlg.h"
#include "WaitUntil.h"

#include <QApplication>

// The level and delay panel as a child of a connected view: what its edits send to the device
// emulator.

using devsim::Request;

class ViewLevelDelayTest : public ViewLinkTest {
protected:
    void SetUp() override {
        ViewLinkTest::SetUp();
        ASSERT_TRUE(Connect(Transport::Tcp));
        g_bAutoSend = 1;
        panel = std::make_unique<CLevel_Delay_Dlg>(view.get());
        panel->SetOwner(view.get());
        panel->SetData(view->GetData());
        panel->SetInputPage(&view->InputPage());
        panel->Create();
        panel->ApplyLanguage();
        panel->RefreshFromData();
        device.ClearRequests();
    }
    void TearDown() override {
        panel.reset();
        {
            ModelGuard guard(ModelLock());
            system_data[4] = 0;
            g_nInputSource = 0;
            pc_source_set[0] = 0;
        }
        ViewLinkTest::TearDown();
    }
    void Command(int id) { panel->OnMessage(WM_COMMAND, WPARAM(id), 0); }
    static bool SystemData(const Request& r) {
        return r.dataClass == kClassSystem && r.channel == kItemSystemData;
    }

    std::unique_ptr<CLevel_Delay_Dlg> panel;
};

TEST_F(ViewLevelDelayTest, TheMasterTheOutputLevelAndTheSourceReachTheDevice) {
    {
        ModelGuard guard(ModelLock());
        system_data[6] = 0;
    }
    // Two master changes: the system data go out once for each, the system switched on.
    for (int v : {50, 52}) {
        panel->MasterSpin().SetPos(v);
        Command(CLevel_Delay_Dlg::IDC_MASTER_EDIT);
        Command(CLevel_Delay_Dlg::IDC_MASTER_SPIN); // the same value: nothing more
        const auto sent = WaitForDeviceWrites(SystemData, v == 50 ? 1 : 2);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().payload[0], v);
        EXPECT_EQ(sent.back().payload[6], 1);
    }

    // An output that is off: its level switches it on, and its general unit carries both.
    CKTV_OutData* out = view->GetData()->GetOutData(2);
    out->SetOn(0);
    panel->RefreshFromData();
    panel->OutputSpin(2).SetPos(300);
    Command(CLevel_Delay_Dlg::IDC_OUTPUT_EDIT_FIRST + 2);
    const auto general = WaitForDeviceWrites(
        [](const Request& r) {
            return r.dataClass == kClassOutput && r.channel == 2 && r.unit == 31 &&
                   r.payload[0] == 1 && (r.payload[2] | (r.payload[3] << 8)) == 300;
        },
        1);
    EXPECT_EQ(general.size(), 1u);
    EXPECT_EQ(WaitForDeviceWrites(SystemData, 0).size(),
              2u); // sent before the output, nothing since

    // Another source: the source set goes out with it.
    Command(CLevel_Delay_Dlg::IDC_SOURCE_FIRST + 2);
    const auto source = WaitForDeviceWrites(
        [](const Request& r) {
            return r.dataClass == kClassSystem && r.channel == kItemSourceSet && r.payload[0] == 2;
        },
        1);
    EXPECT_EQ(source.size(), 1u);
}

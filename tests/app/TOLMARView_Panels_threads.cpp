#include "ViewLinkFixture.h"

#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkTable.h"
#include "MessageBoxSeam.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <algorithm>

// What the view's panel messages send: the linked gain, the speaker position, the master level,
// the source; and the network module's factory-default note over TCP.

namespace {

using devsim::Request;

class PanelLinkTest : public ViewLinkTest {
protected:
    void TearDown() override {
        for (int k = 0; k < kOutCount; ++k)
            OutputLinkTable.group[k] = k;
        CurrentOutput = 0;
        qunsetenv(kDeviceAddressVariable);
        ViewLinkTest::TearDown();
    }
    // Waits until the device saw writes matching `match`, at least `count` of them.
    template <typename Match> bool SeenWrites(Match match, size_t count = 1) {
        return WaitUntil([&] {
            QCoreApplication::processEvents();
            const auto all = device.Requests();
            return size_t(std::count_if(all.begin(), all.end(), [&](const Request& r) {
                       return r.command == kCommandWrite && match(r);
                   })) >= count;
        });
    }
    static auto SystemItem(int item) {
        return
            [item](const Request& r) { return r.dataClass == kClassSystem && r.channel == item; };
    }
    static auto OutputChannel(int n) {
        return [n](const Request& r) { return r.dataClass == kClassOutput && r.channel == n; };
    }
};

} // namespace

TEST_F(PanelLinkTest, PanelMessagesReachTheDevice) {
    ASSERT_TRUE(Connect(Transport::Hid));
    g_bAutoSend = 1;
    OutputLinkTable.group[2] = 1;
    device.ClearRequests();
    // Linked gain: both outputs' general units.
    view->OnMessage(CTOLMARView::kMsgStripGain, 1, 333);
    EXPECT_TRUE(SeenWrites(OutputChannel(1)));
    EXPECT_TRUE(SeenWrites(OutputChannel(2)));
    // A new speaker position: both speaker-type items.
    view->OnMessage(CTOLMARView::kMsgStripSpeakerType, 11, 14);
    EXPECT_TRUE(SeenWrites(SystemItem(kItemSpeakerTypesLow)));
    EXPECT_TRUE(SeenWrites(SystemItem(kItemSpeakerTypesHigh)));
    // The master level: the system settings and the source set.
    view->GainStrip().SetValue(12);
    view->OnMessage(CGainDlg::kMsgValueChanged, 737, 12);
    EXPECT_TRUE(SeenWrites(SystemItem(kItemSystemData)));
    EXPECT_TRUE(SeenWrites(SystemItem(kItemSourceSet)));
    // A new source: one more source frame; the same source again sends none.
    device.ClearRequests();
    for (int i = 0; i < 2; ++i) {
        view->SourceList().SetCurSel(1);
        view->OnMessage(0x722, 2820, 1);
    }
    EXPECT_TRUE(SeenWrites(SystemItem(kItemSourceSet)));
    EXPECT_EQ(CTOLMARView::CurrentSourceCode(), 2);
    g_bAutoSend = 0;
    view->GetCommLink().StopCommThread(0);
    const auto all = device.Requests();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), SystemItem(kItemSourceSet)), 1);
}

TEST_F(PanelLinkTest, FactoryDefaultNoteOverTcpClosesTheLinkAndStaysOnLoopback) {
    // The module's factory address, in tests the loopback emulator.
    const QString address = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    qputenv(kDeviceAddressVariable, address.toUtf8());
    ASSERT_TRUE(Connect(Transport::Tcp));
    MessageBoxSeam boxes([](CMessageBox&) { return IDOK; });
    view->OnMessage(kMsgConfirmResult, 0, 1);
    EXPECT_EQ(view->IsConnected(), 0);
    EXPECT_EQ(view->GetNetSocket().IsReachable(), 0);
    EXPECT_EQ(g_strDeviceIp.Get(), "127.0.0.1");
    EXPECT_EQ(g_nDevicePort.load(), server.Port());
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, "Connection failure!");
}

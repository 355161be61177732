#include "ViewLinkFixture.h"

#include "AfxMessageBox.h"
#include "DefSourceDlg.h"
#include "InputNoise.h"
#include "JoDeSet_Dlg.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkTable.h"
#include "ModalSeam.h"
#include "ReMap_Dlg.h"
#include "SpeakerType.h"
#include "TOLMAR.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

// The view's commands on a connected view: what the joint debug dialog's groups, the boot source,
// the play-settings button and the noise gate send to the device emulator over loopback TCP, and
// what the output-map question sends when the program's end closes it.

using devsim::Request;

namespace {

bool IsCommandsSystemWrite(const Request& r, int item) {
    return r.command == kCommandWrite && r.dataClass == kClassSystem && r.channel == item;
}

// The output writes as (channel, unit, first payload byte); a whole record shows unit -1.
struct CommandsOutputWrite {
    int channel, unit, first;
    bool operator==(const CommandsOutputWrite&) const = default;
};

void PrintTo(const CommandsOutputWrite& w, std::ostream* os) {
    *os << "(" << w.channel << ", " << w.unit << ", " << w.first << ")";
}

} // namespace

class ViewCommandsDeviceTest : public ViewLinkTest {
protected:
    void SetUp() override {
        ViewLinkTest::SetUp();
        ASSERT_TRUE(Connect(Transport::Tcp));
        g_bAutoSend = 1;
        device.ClearRequests();
    }
    void TearDown() override {
        for (int k = 0; k < kOutCount; ++k)
            OutputLinkTable.group[k] = k;
        CurrentOutput = 0;
        ViewLinkTest::TearDown();
    }
    CKTV_OutData& Out(int i) { return *view->GetData()->GetOutData(i); }
};

// Strip 3's "new group" command: the dialog moves channel 5 to the group, OK hands the groups to
// the output page through the view, which links the two outputs and sends the mute, the copy and
// the restore in that order.
TEST_F(ViewCommandsDeviceTest, ANewLinkGroupReachesTheDeviceMutedAroundTheCopy) {
    Out(2).GetBand(3)->SetGain(4.0);
    Out(4).GetBand(3)->SetGain(-3.0);
    // The two band changes go out on their own first.
    WaitForDeviceWrites([](const Request& r) { return r.dataClass == kClassOutput && r.unit == 3; },
                        2);
    device.ClearRequests();
    ScopedModalAnswerer answer([](const ModalRequest& request) {
        auto* dlg = dynamic_cast<CJoDeSet_Dlg*>(request.dialog);
        if (!dlg) return IDCANCEL;
        CReportList& list = dlg->OperableList();
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemText(row, 1) == QStringLiteral("Channel5"))
                QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                                  list.visualItemRect(list.topLevelItem(row)).center());
        QTest::mouseClick(&dlg->Button(CJoDeSet_Dlg::IDC_MOVE), Qt::LeftButton);
        QTest::mouseClick(&dlg->Button(IDOK), Qt::LeftButton);
        return IDOK;
    });
    view->Strip(2).OnMessage(WM_COMMAND, COutRoute_Dlg::ID_CREATE_LINK_GROUP, 0);
    ASSERT_EQ(answer.Requests().size(), 1u);
    EXPECT_EQ(view->Strip(2).LinkMask(), 0b10100);
    EXPECT_EQ(view->Strip(4).LinkMask(), 0b10100);
    EXPECT_EQ(view->Strip(3).LinkMask(), 0b1000);

    const auto writes = WaitForDeviceWrites(
        [](const Request& r) {
            return r.dataClass == kClassOutput && r.unit == CKTV_OutData::kGeneralUnit &&
                   r.channel == 4 && !r.payload.empty() && r.payload[0] == 1;
        },
        1);
    ASSERT_EQ(writes.size(), 1u);
    std::vector<CommandsOutputWrite> order;
    for (const Request& r : device.Requests())
        if (r.command == kCommandWrite && r.dataClass == kClassOutput)
            order.push_back({r.channel, r.payload.size() > 64 ? -1 : r.unit,
                             r.payload.empty() ? -1 : r.payload[0]});
    const int g = CKTV_OutData::kGeneralUnit;
    ASSERT_EQ(order.size(), 5u) << testing::PrintToString(order);
    EXPECT_EQ(order[0], (CommandsOutputWrite{2, g, 0}));
    EXPECT_EQ(order[1], (CommandsOutputWrite{4, g, 0}));
    EXPECT_EQ(order[2].channel, 4);
    EXPECT_EQ(order[2].unit, -1);
    EXPECT_EQ(order[3], (CommandsOutputWrite{2, g, 1}));
    EXPECT_EQ(order[4], (CommandsOutputWrite{4, g, 1}));

    EXPECT_EQ(OutputLinkTable.group[2].load(), OutputLinkTable.group[4].load());
    EXPECT_NE(OutputLinkTable.group[3].load(), OutputLinkTable.group[2].load());
    EXPECT_EQ(Out(4).GetBand(3)->GetGain(), 4.0);
    EXPECT_EQ(Out(4).GetOn(), 1);
    // The device holds output 5's record as the program does.
    const int from = RecordBase(kClassOutput, 4);
    const auto state = device.State();
    ModelGuard guard(ModelLock());
    EXPECT_TRUE(std::equal(g_byCurImage + from, g_byCurImage + from + kOutSize,
                           state.working.begin() + from));
}

// The boot source's new choice goes out once as the play-settings item; each press of the
// play-settings button toggles byte 2 and sends the item again.
TEST_F(ViewCommandsDeviceTest, BootSourceAndPlaySettingsButtonReachTheDevice) {
    system_play_type[1] = 1;
    system_play_type[2] = 0;
    ScopedModalAnswerer answer([](const ModalRequest& request) {
        auto* dialog = dynamic_cast<CDefSourceDlg*>(request.dialog);
        if (!dialog) return IDCANCEL;
        dialog->Picker().List()->SetCurSel(1); // "AUX"
        ::SendMessage(&dialog->Picker(), CDefSourceDlg::kMsgDropListSelect, 1, 0);
        QCoreApplication::processEvents();
        return IDCANCEL;
    });
    ::SendMessage(view.get(), WM_COMMAND, MAKEWPARAM(32777, 0), 0);
    EXPECT_EQ(system_play_type[1], 3);
    // The button's first press comes after the choice: its frame is the second of item 8.
    QTest::mouseClick(&view->PlaySettingsButton(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(system_play_type[2], 1);
    const auto isPlayType = [](const Request& r) {
        return IsCommandsSystemWrite(r, kItemPlayType);
    };
    auto frames = WaitForDeviceWrites(isPlayType, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].bytes.size(), 24u);
    EXPECT_EQ(frames[0].payload[1], 3);
    EXPECT_EQ(frames[0].payload[2], 0);
    EXPECT_EQ(frames[1].payload[2], 1);
    QTest::mouseClick(&view->PlaySettingsButton(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(system_play_type[2], 0);
    frames = WaitForDeviceWrites(isPlayType, 3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2].payload[1], 3);
    EXPECT_EQ(frames[2].payload[2], 0);
    EXPECT_EQ(device.State().playType[1], 3);
}

TEST_F(ViewCommandsDeviceTest, TheNoiseGateSendsTheSystemDataBlock) {
    system_data[3] = 0;
    ScopedModalAnswerer answer([](const ModalRequest& request) {
        auto* dialog = dynamic_cast<CInputNoise*>(request.dialog);
        if (dialog) QTest::mouseClick(&dialog->GateButton(), Qt::LeftButton, {}, QPoint(4, 4));
        return IDCANCEL;
    });
    ::SendMessage(view.get(), WM_COMMAND, MAKEWPARAM(728, 0), 0);
    ASSERT_EQ(answer.Requests().size(), 1u);
    EXPECT_EQ(system_data[3], 45);
    const auto blocks = WaitForDeviceWrites(
        [](const Request& r) {
            return IsCommandsSystemWrite(r, kItemSystemData) && r.payload.size() > 3 &&
                   r.payload[3] == 45;
        },
        1);
    EXPECT_EQ(blocks.size(), 1u);
    EXPECT_EQ(device.State().systemData[3], 45);
}

// The program is told to end while the output-map question is open (a real modal run): the
// question ends without a choice, so every output keeps its position, mix and crossover, and
// nothing goes to the device before a write queued afterwards.
TEST_F(ViewCommandsDeviceTest, TheOutputMapQuestionEndedByTheProgramsEndChangesNothing) {
    struct Kept {
        int type, hpf, lpf;
        std::array<int, 8> mixA, mixB;
        bool operator==(const Kept&) const = default;
    };
    const auto keep = [&] {
        std::vector<Kept> kept;
        for (int i = 0; i < kOutCount; ++i) {
            Kept k{ChannelType(i), Out(i).GetHPF()->GetFreq(), Out(i).GetLPF()->GetFreq(), {}, {}};
            for (int r = 0; r < 8; ++r) {
                k.mixA[size_t(r)] = Out(i).GetMixA(r);
                k.mixB[size_t(r)] = Out(i).GetMixB(r);
            }
            kept.push_back(k);
        }
        return kept;
    };
    const std::vector<Kept> before = keep();
    g_nStatus[35] = 7;
    CTOLMARApp app; // the program's termination handler
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(GetDlgItem(view.get(), CTOLMARView::kCmdOutputMapReset), Qt::LeftButton);
    });
    bool opened = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!dynamic_cast<CReMap_Dlg*>(QApplication::activeModalWidget())) return;
        opened = true;
        poll.stop();
        app.OnTerminationRequest();
    });
    poll.start(5);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    ASSERT_TRUE(opened);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(g_nStatus[35].load(), 7);
    EXPECT_TRUE(keep() == before) << "no output changed";
    // A write queued now is the first the device sees.
    view->SendCommand(kItemPlayType, 0);
    const auto writes = WaitForDeviceWrites([](const Request&) { return true; }, 1);
    ASSERT_FALSE(writes.empty());
    EXPECT_TRUE(IsCommandsSystemWrite(writes.front(), kItemPlayType));
}

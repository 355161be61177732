#include "ViewLinkFixture.h"

#include "AddSet_Dlg.h"
#include "AfxMessageBox.h"
#include "BitButton.h"
#include "ChEnEdit.h"
#include "ComboGridCtrl.h"
#include "FactoryData.h"
#include "LoadSaveDlg.h"
#include "ModalSeam.h"
#include "ProgramDlg.h"
#include "SaveDlg.h"
#include "WaitUntil.h"

#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <tuple>

// The machine-preset picker on the main view, with the communication thread running against the
// device emulator: what a call and a store send and what the emulator then holds.

namespace {

using devsim::Request;

class MachinePresetLinkTest : public ViewLinkTest {
protected:
    void SetUp() override {
        ViewLinkTest::SetUp();
        ASSERT_TRUE(Connect(Transport::Tcp));
        // The connection's own reads are answered first: a late answer to its preset-number
        // read would otherwise overwrite the number a call sets.
        ASSERT_TRUE(WaitUntil([&] {
            ModelGuard guard(ModelLock());
            return view->GetKTVCommand().GetQueueHead() == nullptr;
        }));
        g_bAutoSend = 1;
    }
    // Handles the view's events until `done` (ten seconds at most).
    bool HandleEventsUntil(const std::function<bool()>& done) {
        return WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                return done();
            },
            std::chrono::milliseconds(10000));
    }
    // Handles the view's messages until a call or store through the view has ended: the queue
    // is empty, the edits are sent again, no transfer runs and the dialog that waited disabled is
    // enabled again.
    bool WaitForTheEnd(QWidget& dialog) {
        return HandleEventsUntil([&] {
            ModelGuard guard(ModelLock());
            return view->GetKTVCommand().GetQueueHead() == nullptr && g_bAutoSend == 1 &&
                   g_bTransfer == 0 && dialog.isEnabled();
        });
    }
    bool WaitForMessage(UINT msg) {
        return HandleEventsUntil([&] { return recorder.Count(msg) >= 1; });
    }
    // The view's part of the end of a transfer (its messages go to the recorder here), then the
    // progress window's next tick enables the picker again.
    bool EndTransferAndWaitEnabled(QWidget& picker) {
        if (!WaitForMessage(kMsgTransferDone)) return false;
        g_bTransfer = 0;
        return HandleEventsUntil([&] { return picker.isEnabled(); });
    }
    // Runs the picker of command 4703 or 4704; `act` works in it while it is open.
    void RunPicker(UINT command, const std::function<void(CLoadSaveDlg&)>& act,
                   const QString& typed = {}) {
        ScopedModalAnswerer seam([&](const ModalRequest& r) {
            if (auto* name = dynamic_cast<CSaveDlg*>(r.dialog)) {
                name->NameEdit().setText(typed);
                QTest::mouseClick(name->GetDlgItem(IDOK), Qt::LeftButton);
                return IDOK;
            }
            auto* picker = dynamic_cast<CLoadSaveDlg*>(r.dialog);
            if (!picker) {
                boxes << r.text;
                return IDOK;
            }
            EXPECT_EQ(g_pMachinePresetDlg, picker);
            presets.dialog = g_pMachinePresetDlg;
            act(*picker);
            return IDOK;
        });
        // The view's skin button, as the user presses it.
        QWidget* button = GetDlgItem(view.get(), int(command));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        presets.dialog = nullptr;
        EXPECT_EQ(g_pMachinePresetDlg, nullptr);
    }
    QStringList boxes;
};

} // namespace

TEST_F(MachinePresetLinkTest, CallingSlotThreeReadsItWhileThePickerWaitsDisabled) {
    RunPicker(4703, [&](CLoadSaveDlg& picker) {
        EXPECT_EQ(picker.GetMode(), 1);
        QTest::mouseClick(&picker.SlotButton(3), Qt::LeftButton);
        EXPECT_FALSE(picker.isEnabled());
        EXPECT_EQ(picker.SlotButton(3).GetCheck(), 1);
        EXPECT_TRUE(EndTransferAndWaitEnabled(picker));
        // Until the called data are in place (the auto-send flag set again) a click only tells.
        QTest::mouseClick(&picker.SlotButton(1), Qt::LeftButton);
        EXPECT_EQ(boxes, QStringList({"Not connected to device!"}));
        EXPECT_EQ(picker.SlotButton(3).GetCheck(), 1);
    });
    const auto requests = device.Requests();
    const auto reads = std::count_if(requests.begin(), requests.end(), [](const Request& r) {
        return r.command == kCommandRead && r.dataClass != kClassSystem && r.slot == 3;
    });
    EXPECT_EQ(reads, 16);
    ModelGuard guard(ModelLock());
    EXPECT_EQ(g_byPresetNumber[0], 3);
}

TEST_F(MachinePresetLinkTest, StoringWritesTheCurrentDataAndNameIntoTheSlot) {
    {
        ModelGuard guard(ModelLock());
        const int base = RecordBase(kClassOutput, 5);
        for (int i = 0; i < 40; ++i)
            g_byCurImage[base + i] = static_cast<uint8_t>(i * 7 + 1);
    }
    RunPicker(
        4704,
        [&](CLoadSaveDlg& picker) {
            QTest::mouseClick(&picker.SlotButton(2), Qt::LeftButton);
            EXPECT_EQ(picker.SlotButton(2).GetWindowText(), QStringLiteral("Club Mix"));
            EXPECT_EQ(picker.SlotButton(2).GetCheck(), 1);
            EXPECT_TRUE(EndTransferAndWaitEnabled(picker));
        },
        QStringLiteral("Club Mix"));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(view->PresetNameButton().GetWindowText(), QStringLiteral("Club Mix"));
    const auto state = device.State();
    const auto& stored = state.stored[1];
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(stored.data()), 9),
              QByteArray("Club Mix\0", 9));
    ModelGuard guard(ModelLock());
    const int from = RecordBase(kClassMusic, 0);
    const int to = RecordBase(kClassOutput, kOutCount - 1) + kOutSize;
    EXPECT_TRUE(std::equal(g_byCurImage + from, g_byCurImage + to, stored.begin() + from));
    EXPECT_EQ(state.presetNumber, 2);
}

namespace {

// The 16 name bytes of an image: `name`, NUL-padded.
void SetNameBytes(uint8_t* image, const char* name) {
    std::fill_n(image, 16, uint8_t(0));
    std::copy_n(name, std::strlen(name), image);
}

QByteArray NameBytes(const uint8_t* image) {
    return QByteArray(reinterpret_cast<const char*>(image), 16);
}

// A call of slot 3 as each window that calls makes it: the picker's slot button (4703) and the
// manager's Load on row 3 (720, a command no menu offers), with the link's messages reaching the
// view as in the program.
class MachinePresetCallTest : public MachinePresetLinkTest,
                              public ::testing::WithParamInterface<UINT> {};

} // namespace

INSTANTIATE_TEST_SUITE_P(PickerAndManager, MachinePresetCallTest, ::testing::Values(4703u, 720u));

TEST_P(MachinePresetCallTest, TheCalledNameStaysInTheProgramOnTheDeviceAndOnTheNameButton) {
    // The device plays "Old" and keeps "Club" in memory 3; the program knows both names.
    devsim::HoldDefaultData(device);
    device.Mutate([](devsim::DeviceState& s) {
        SetNameBytes(s.working.data(), "Old");
        SetNameBytes(s.stored[2].data(), "Club");
    });
    {
        ModelGuard guard(ModelLock());
        SetNameBytes(g_byCurImage, "Old");
        SetNameBytes(PresetImage(3), "Club");
    }
    view->ShowPresetName();
    SendLinkMessagesToView();
    bool called = false;
    ScopedModalAnswerer seam([&](const ModalRequest& r) {
        if (r.IsMessageBox()) {
            boxes << r.text;
            return IDOK;
        }
        presets.dialog = g_pMachinePresetDlg;
        if (auto* picker = dynamic_cast<CLoadSaveDlg*>(r.dialog)) {
            QTest::mouseClick(&picker->SlotButton(3), Qt::LeftButton);
            called = WaitForTheEnd(*picker);
        } else if (auto* manager = dynamic_cast<CProgramDlg*>(r.dialog)) {
            manager->Grid().SetFocusCell({3, 1});
            QTest::mouseClick(manager->GetDlgItem(CProgramDlg::IDC_OK), Qt::LeftButton);
            called = WaitForTheEnd(*manager);
        }
        presets.dialog = nullptr;
        return IDOK;
    });
    view->OnMessage(WM_COMMAND, GetParam(), 0);
    ASSERT_TRUE(called);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    const QByteArray club("Club\0\0\0\0\0\0\0\0\0\0\0\0", 16);
    EXPECT_EQ(NameBytes(device.State().working.data()).left(15), club.left(15));
    {
        ModelGuard guard(ModelLock());
        EXPECT_EQ(NameBytes(g_byCurImage), club);
        EXPECT_EQ(g_byPresetNumber[0], 3);
    }
    EXPECT_EQ(view->PresetNameButton().GetWindowText(), QStringLiteral("Club"));
}

namespace {

// A store through the picker (4704) and through the manager's Save As (721), into slot 2 and into
// slot 6, with the link's messages reaching the view as in the program.
class MachinePresetStoreTest : public MachinePresetLinkTest,
                               public ::testing::WithParamInterface<std::tuple<UINT, int>> {
protected:
    // Handles the view's messages until the link is closed and the dialog that waited disabled
    // is enabled again.
    bool WaitForLostLink(QWidget& dialog) {
        return HandleEventsUntil([&] { return view->IsConnected() == 0 && dialog.isEnabled(); });
    }
};

// A device that falls silent from the first request `first` accepts on, as when it is switched
// off. The fault owns its state: the emulator's thread may still ask it after the test's end.
devsim::Fault SwitchedOffAt(std::function<bool(const Request&)> first,
                            std::shared_ptr<std::atomic<bool>> switchedOff) {
    return devsim::Fault{devsim::FaultKind::Silent, 0,
                         [first = std::move(first), switchedOff](const Request& r) {
                             if (first(r)) *switchedOff = true;
                             return switchedOff->load();
                         }};
}

} // namespace

INSTANTIATE_TEST_SUITE_P(PickerAndManager, MachinePresetStoreTest,
                         ::testing::Combine(::testing::Values(4704u, 721u),
                                            ::testing::Values(2, 6)));

// The device falls silent at the slot's first output record, as when it is switched off in the
// middle of the store: the box says that the preset was not saved, and the slot keeps its name,
// in the program and in the window that stored it, which marks the current preset as before.
TEST_P(MachinePresetStoreTest, AStoreCutByALostLinkLeavesTheSlotAsItWas) {
    const UINT command = std::get<0>(GetParam());
    const int slot = std::get<1>(GetParam());
    const QByteArray oldName = QStringLiteral("Old %1").arg(slot).toLatin1();
    {
        ModelGuard guard(ModelLock());
        SetNameBytes(PresetImage(slot), oldName.constData());
        SetNameBytes(PresetImage(4), "Four");
        SetNameBytes(g_byCurImage, "Four");
        g_byPresetNumber[0] = 4;
    }
    const auto switchedOff = std::make_shared<std::atomic<bool>>(false);
    device.SetStandingFault(SwitchedOffAt(
        [slot](const Request& r) { return r.dataClass == kClassOutput && r.slot == slot; },
        switchedOff));
    SendLinkMessagesToView();
    bool lost = false;
    ScopedModalAnswerer seam([&](const ModalRequest& r) {
        if (auto* name = dynamic_cast<CSaveDlg*>(r.dialog)) {
            name->NameEdit().setText(QStringLiteral("KILLME"));
            QTest::mouseClick(name->GetDlgItem(IDOK), Qt::LeftButton);
            return IDOK;
        }
        if (r.IsMessageBox()) {
            boxes << r.text;
            return IDOK;
        }
        presets.dialog = g_pMachinePresetDlg;
        if (auto* picker = dynamic_cast<CLoadSaveDlg*>(r.dialog)) {
            QTest::mouseClick(&picker->SlotButton(slot), Qt::LeftButton);
            EXPECT_EQ(picker->SlotButton(slot).GetWindowText(), QStringLiteral("KILLME"));
            EXPECT_EQ(picker->SlotButton(slot).GetCheck(), 1);
            lost = WaitForLostLink(*picker);
            EXPECT_EQ(picker->SlotButton(slot).GetWindowText(), QString::fromLatin1(oldName));
            EXPECT_EQ(picker->SlotButton(slot).GetCheck(), 0);
            EXPECT_EQ(picker->SlotButton(4).GetCheck(), 1);
        } else if (auto* manager = dynamic_cast<CProgramDlg*>(r.dialog)) {
            manager->Grid().SetFocusCell({slot, 1});
            QTest::mouseClick(manager->GetDlgItem(CProgramDlg::IDC_OK), Qt::LeftButton);
            EXPECT_EQ(manager->Grid().GetItemText(slot, 1), QStringLiteral("KILLME"));
            lost = WaitForLostLink(*manager);
            EXPECT_EQ(manager->Grid().GetItemText(slot, 1), QString::fromLatin1(oldName));
        }
        presets.dialog = nullptr;
        return IDOK;
    });
    view->OnMessage(WM_COMMAND, command, 0);
    ASSERT_TRUE(lost);
    EXPECT_TRUE(*switchedOff);
    EXPECT_EQ(boxes, QStringList({"Connection failure! The machine preset was not saved."}));
    ModelGuard guard(ModelLock());
    EXPECT_EQ(NameBytes(PresetImage(slot)), oldName.leftJustified(16, '\0'));
    EXPECT_EQ(NameBytes(g_byCurImage), QByteArray("Four").leftJustified(16, '\0'));
    EXPECT_EQ(g_byPresetNumber[0], 4);
}

// Save As in the manager while no link is open: the store cannot begin, and the slot keeps its
// name in the program and in the manager.
TEST_F(ViewLinkTest, AStoreThatCannotBeginLeavesTheSlotAsItWas) {
    {
        ModelGuard guard(ModelLock());
        SetNameBytes(PresetImage(2), "Old Two");
        SetNameBytes(g_byCurImage, "Four");
        g_byPresetNumber[0] = 4;
    }
    QString shown;
    ScopedModalAnswerer seam([&](const ModalRequest& r) {
        if (auto* name = dynamic_cast<CSaveDlg*>(r.dialog)) {
            name->NameEdit().setText(QStringLiteral("NEW"));
            QTest::mouseClick(name->GetDlgItem(IDOK), Qt::LeftButton);
        } else if (auto* manager = dynamic_cast<CProgramDlg*>(r.dialog)) {
            presets.dialog = g_pMachinePresetDlg;
            manager->Grid().SetFocusCell({2, 1});
            QTest::mouseClick(manager->GetDlgItem(CProgramDlg::IDC_OK), Qt::LeftButton);
            shown = manager->Grid().GetItemText(2, 1);
            presets.dialog = nullptr;
        }
        return IDOK;
    });
    view->OnMessage(WM_COMMAND, 721, 0);
    EXPECT_EQ(shown, QStringLiteral("Old Two"));
    ModelGuard guard(ModelLock());
    EXPECT_EQ(NameBytes(PresetImage(2)), QByteArray("Old Two").leftJustified(16, '\0'));
    EXPECT_EQ(NameBytes(g_byCurImage), QByteArray("Four").leftJustified(16, '\0'));
    EXPECT_EQ(g_byPresetNumber[0], 4);
}

namespace {

// What runs when the link is lost, some time after a store into slot 2 has finished.
struct LaterLoss {
    const char* name; // nothing (Idle) or a call of slot 3 that the loss cuts (CallCut)
    bool callCut;
    const char* box;     // what the box then says
    const char* current; // the current name afterwards
    int number;          // the current preset number afterwards
};

const LaterLoss kLaterLosses[] = {
    {"Idle", false, "Connection failure!", "New Two", 2},
    {"CallCut", true, "Connection failure! Reading the device data did not finish.", "Three", 3},
};

void PrintTo(const LaterLoss& c, std::ostream* os) {
    *os << c.name;
}

class FinishedStoreTest : public MachinePresetLinkTest,
                          public ::testing::WithParamInterface<LaterLoss> {
protected:
    bool WaitForLostLink() {
        return HandleEventsUntil([&] { return view->IsConnected() == 0; });
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(IdleOrCut, FinishedStoreTest, ::testing::ValuesIn(kLaterLosses),
                         [](const auto& info) { return std::string(info.param.name); });

// A store that finished stands, however the link is lost later: the slot keeps its new name in
// the program and in the open picker, and no box says that the preset was not saved.
TEST_P(FinishedStoreTest, ALinkLostAfterAFinishedStoreKeepsTheStoredName) {
    const LaterLoss& c = GetParam();
    {
        ModelGuard guard(ModelLock());
        SetNameBytes(PresetImage(2), "Old Two");
        SetNameBytes(PresetImage(3), "Three");
        SetNameBytes(PresetImage(4), "Four");
        SetNameBytes(g_byCurImage, "Four");
        g_byPresetNumber[0] = 4;
    }
    SendLinkMessagesToView();
    RunPicker(
        4704,
        [&](CLoadSaveDlg& picker) {
            QTest::mouseClick(&picker.SlotButton(2), Qt::LeftButton);
            ASSERT_TRUE(WaitForTheEnd(picker));
            ASSERT_EQ(device.State().presetNumber, 2);
            if (c.callCut) return;
            // Switched off while the picker is still open.
            device.SetStandingFault(devsim::Fault{devsim::FaultKind::Silent, 0, {}});
            EXPECT_TRUE(WaitForLostLink());
            EXPECT_EQ(picker.SlotButton(2).GetWindowText(), QStringLiteral("New Two"));
            EXPECT_EQ(picker.SlotButton(2).GetCheck(), 1);
        },
        QStringLiteral("New Two"));
    if (c.callCut) {
        // The device falls silent at the called slot's records.
        device.SetStandingFault(devsim::Fault{devsim::FaultKind::Silent, 0, [](const Request& r) {
                                                  return r.command == kCommandRead && r.slot == 3;
                                              }});
        RunPicker(4703, [&](CLoadSaveDlg& picker) {
            QTest::mouseClick(&picker.SlotButton(3), Qt::LeftButton);
            EXPECT_TRUE(WaitForLostLink());
            EXPECT_EQ(picker.SlotButton(2).GetWindowText(), QStringLiteral("New Two"));
        });
    }
    EXPECT_EQ(boxes, QStringList({c.box}));
    ModelGuard guard(ModelLock());
    EXPECT_EQ(NameBytes(PresetImage(2)), QByteArray("New Two").leftJustified(16, '\0'));
    EXPECT_EQ(NameBytes(g_byCurImage), QByteArray(c.current).leftJustified(16, '\0'));
    EXPECT_EQ(g_byPresetNumber[0], c.number);
}

// A store while the data are locked: the slot receives the outputs in their locked form.
TEST_F(MachinePresetLinkTest, StoringLockedDataWritesTheOutputsLocked) {
    const QByteArray password("123456");
    {
        ModelGuard guard(ModelLock());
        g_nStatus[kStatusDataLocked] = 1;
        g_strLockPassword = QString::fromLatin1(password);
        uint8_t* out0 = g_byCurImage + kOutBase;
        out0[kLockMarkerByte] = kLockMarkerLocked;
        out0[kLockMarkerByte + 1] = 1;
        std::copy(password.begin(), password.end(), out0 + kLockPasswordByte);
    }
    RunPicker(
        4704,
        [&](CLoadSaveDlg& picker) {
            QTest::mouseClick(&picker.SlotButton(5), Qt::LeftButton);
            EXPECT_TRUE(EndTransferAndWaitEnabled(picker));
        },
        QStringLiteral("Locked"));
    EXPECT_TRUE(boxes.isEmpty());
    const auto stored = device.State().stored[4];
    ModelGuard guard(ModelLock());
    const int inputs = RecordBase(kClassMusic, 0);
    EXPECT_TRUE(std::equal(g_byCurImage + inputs, g_byCurImage + kOutBase, stored.begin() + inputs))
        << "the inputs go plain";
    for (int k = 0; k < kOutCount; ++k)
        for (int i = 0; i < kOutSize; ++i) {
            const int at = kOutBase + k * kOutSize + i;
            uint8_t plain = g_byCurImage[at];
            if (k == 0 && i >= kLockPasswordByte) plain = uint8_t(password[i - kLockPasswordByte]);
            const uint8_t locked = k == 0 && i == kLockMarkerByte       ? kLockMarkerLocked
                                   : k == 0 && i == kLockMarkerByte + 1 ? plain
                                                                        : plain ^ kLockXor;
            ASSERT_EQ(stored[size_t(at)], locked) << "output " << k << " byte " << i;
        }
}

// Without the thread: what a delete queues.
TEST_F(ViewLinkTest, DeletingTheCurrentPresetSendsTheEmptyNameAndNumberZero) {
    ASSERT_TRUE(OpenLink(Transport::Tcp));
    g_bAutoSend = 1;
    g_byPresetNumber[0] = 4;
    std::memcpy(PresetImage(4), "Four", 4);
    std::memcpy(PresetImage(2), "Two", 3);
    ScopedModalAnswerer seam([](const ModalRequest&) { return IDYES; });
    EXPECT_EQ(view->DeleteMachinePreset(QStringLiteral("Four"), 4), 1);
    auto q = TakeQueue();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_TRUE(q[0].IsItem(kCommandWrite, kItemName, 4));
    EXPECT_EQ(q[0].Payload(0), 0);
    EXPECT_TRUE(q[1].IsItem(kCommandWrite, kItemPresetNumber));
    EXPECT_EQ(q[1].Payload(0), 0);
    EXPECT_EQ(g_byPresetNumber[0], 0);
    EXPECT_EQ(view->DeleteMachinePreset(QStringLiteral("Two"), 2), 1);
    q = TakeQueue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_TRUE(q[0].IsItem(kCommandWrite, kItemName, 2));
    EXPECT_EQ(q[0].Payload(0), 0);
}

// The quick preset panel on the main view: a recall reads the device's preset, the language
// button switches the view's faces too.
TEST_F(MachinePresetLinkTest, TheQuickPanelRecallsThroughTheViewAndSwitchesItsLanguage) {
    CAddSet_Dlg panel;
    panel.SetOwner(view.get());
    panel.Create();
    panel.show();
    QTest::mouseClick(&panel.Button(2823), Qt::LeftButton);
    EXPECT_EQ(panel.Button(2823).GetCheck(), 1);
    ASSERT_TRUE(WaitForMessage(kMsgTransferDone));
    const auto requests = device.Requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const Request& r) {
                                return r.command == kCommandRead && r.dataClass != kClassSystem &&
                                       r.slot == 2;
                            }),
              16);
    auto* call = dynamic_cast<CBitButton*>(GetDlgItem(view.get(), 4703));
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->CurrentFaceId(), 1214u);
    QTest::mouseClick(&panel.Button(2834), Qt::LeftButton);
    QTest::mouseClick(&panel.Button(2835), Qt::LeftButton);
    EXPECT_EQ(g_nLanguage, 1);
    EXPECT_EQ(call->CurrentFaceId(), 1232u);
    // Back to English: the language's name is program-wide and outlives the test.
    QTest::mouseClick(&panel.Button(2835), Qt::LeftButton);
    EXPECT_EQ(call->CurrentFaceId(), 1214u);
}

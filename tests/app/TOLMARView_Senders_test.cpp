/*
 * Checks what each sender of the view puts into the send queue: the order of the frames, their
 * sequence numbers, the last-read and last-send marks, the hold-off writes of system byte 6, and
 * the progress bars. No communication thread runs. SetUp only marks a USB link connected, and
 * TakeQueue collects the frames as they were left. IsRecordRead, IsRecordWrite and IsMarker match
 * single frames, and ExpectRecords walks the 16 records of one slot. Later tests cover the
 * unconnected case, where only the read-backs and the slot write show a failure box in the link
 * type's text, and the extension check of the update-file browse.
 */
#include "MessageBoxSeam.h"
#include "ViewLinkFixture.h"

#include "CommThread.h"
#include "GradientProgressCtrl.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "ModalSeam.h"
#include "Music_InData.h"
#include "Registry.h"
#include "SpeakerType.h"
#include "Texts.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <algorithm>

// What the view's senders put into the send queue: order, numbering, last marks, the hold-off and
// the progress window. The link is marked connected but no thread runs, so the queue is looked at
// as it was left.

namespace {

class SendersTest : public ViewLinkTest {
protected:
    // The USB link type and the connected flag let the senders queue instead of reporting a
    // failure.
    void SetUp() override {
        ViewLinkTest::SetUp();
        g_nLinkType = kLinkUsb;
        view->SetConnected(1);
    }
    // The progress bar inside the display dialog; the view's own bar is checked separately through
    // ProgressBar.
    CGradientProgressCtrl& Bar() { return *view->GetDisplayDlg()->GetProgressBar(); }
};

bool IsRecordRead(const Queued& q, int slot, int cls, int channel, int unit) {
    return q.Command() == kCommandRead && q.Slot() == slot && q.Class() == cls &&
           q.Channel() == channel && q.Unit() == unit;
}
bool IsRecordWrite(const Queued& q, int slot, int cls, int channel) {
    // A record write is also recognised by its frame length: the class's record frame size plus
    // 16.
    return q.Command() == kCommandWrite && q.Slot() == slot && q.Class() == cls &&
           q.Channel() == channel && static_cast<int>(q.frame.size()) == RecordFrameSize(cls) + 16;
}
bool IsMarker(const Queued& q, int start, int slot) {
    // Payload 0 is 1 for the marker before a slot's records and 0 for the one after, as the
    // whole-machine test shows. Payload 1 is the slot.
    return q.IsItem(kCommandWrite, kItemTransferMarker) && q.Payload(0) == start &&
           q.Payload(1) == slot;
}

// The 16 records of one slot from `at`: 4 music inputs, then 12 outputs.
template <typename Pred> void ExpectRecords(const std::vector<Queued>& q, size_t at, Pred is) {
    // Stops the test before indexing past the queue.
    ASSERT_GE(q.size(), at + 16);
    for (int c = 0; c < 16; ++c) {
        // Records 0..3 are music inputs 0..3; records 4..15 are outputs 0..11.
        const int cls = c < 4 ? kClassMusic : kClassOutput;
        EXPECT_TRUE(is(q[at + c], cls, c < 4 ? c : c - 4)) << "record " << c;
    }
}

} // namespace

TEST_F(SendersTest, ConnectionRequestsAreTheReadyProbeThenOneNumberedRunOfTheWholeData) {
    // Argument 0 only probes: ready and version reads whose sequence numbers sum to zero, with the
    // ready-wait status set.
    view->RequestSystemData(0);
    EXPECT_EQ(g_nStatus[kStatusReadyWait], 1);
    auto q = TakeQueue();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_TRUE(q[0].IsItem(kCommandRead, kItemReady));
    EXPECT_TRUE(q[1].IsItem(kCommandRead, kItemVersion));
    EXPECT_EQ(q[0].seq + q[1].seq, 0);

    {
        ModelGuard guard(ModelLock());
        // The counter reset and both requests happen under the model lock. Together they queue 6
        // slot-name reads, 7 system items and 16 records of the current data: 29 frames.
        view->SetSeqCount(0);
        view->RequestSystemData(1);
        view->RequestSlotChannels(0, 1);
    }
    q = TakeQueue();
    ASSERT_EQ(q.size(), 6u + 7u + 16u);
    for (int s = 1; s <= 6; ++s)
        EXPECT_TRUE(q[s - 1].IsItem(kCommandRead, kItemName, s)) << s;
    const int items[] = {kItemName,       kItemPresetNumber,    kItemSourceSet,
                         kItemSystemData, kItemSpeakerTypesLow, kItemSpeakerTypesHigh,
                         kItemPlayType};
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(q[6 + i].IsItem(kCommandRead, items[i])) << i;
    ExpectRecords(q, 13, [](const Queued& m, int cls, int c) {
        return IsRecordRead(m, 0, cls, c, kStoredPresetMarker);
    });
    // One run 0..28: the last record keeps the counter's value and alone carries the mark.
    for (size_t i = 0; i < q.size(); ++i) {
        EXPECT_EQ(q[i].seq, static_cast<int>(std::min<size_t>(i, 28))) << i;
        EXPECT_EQ(q[i].lastRead, i + 1 == q.size() ? 1 : 0) << i;
    }
    EXPECT_EQ(view->GetSeqCount(), 28);
    // The bar ends at the final counter value, 28, not at the frame count, 29.
    EXPECT_EQ(Bar().GetUpper(), 28);
    EXPECT_EQ(g_bTransfer, 1);
    EXPECT_EQ(g_bAutoSend, 0);
    EXPECT_TRUE(view->GetDisplayDlg()->isVisible());
    EXPECT_FALSE(view->isEnabled()); // the read of the current data names the view as owner
    // Hiding the transmission window enables the view again.
    view->GetDisplayDlg()->HideTransmission();
    EXPECT_TRUE(view->isEnabled());
}

TEST_F(SendersTest, ASlotReadIsFramedByTheHoldOffAndReadsWithoutTheMarker) {
    {
        ModelGuard guard(ModelLock());
        // Byte 6 is given a non-zero value so the hold-off shows: zeroed in the first frame,
        // restored in the last.
        system_data[6] = 0x5A;
        std::copy_n("Club", 5, g_byCurImage); // the caller has named the current data
    }
    // Reading slot 3 also makes 3 the current preset number.
    view->RequestSlotChannels(3, 1);
    EXPECT_EQ(g_byPresetNumber[0], 3);
    auto q = TakeQueue();
    // The frames are the hold-off write, 16 reads of slot 3 in unit 0, the name write and the
    // restoring system write.
    ASSERT_EQ(q.size(), 1u + 16u + 1u + 1u);
    EXPECT_TRUE(q[0].IsItem(kCommandWrite, kItemSystemData));
    EXPECT_EQ(q[0].Payload(6), 0);
    ExpectRecords(q, 1,
                  [](const Queued& m, int cls, int c) { return IsRecordRead(m, 3, cls, c, 0); });
    // The last record, q[16], is numbered 15 and carries the last-read mark. The name write after
    // it shares 15, and the bar ends there.
    EXPECT_EQ(q[16].seq, 15);
    EXPECT_EQ(q[16].lastRead, 1);
    // The device takes the current name, the called slot's.
    EXPECT_TRUE(q[17].IsItem(kCommandWrite, kItemName, 0));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(q[17].frame.data()) + kFramePayload, 5),
              QByteArray("Club", 5));
    EXPECT_EQ(q[17].seq, 15);
    EXPECT_TRUE(q[18].IsItem(kCommandWrite, kItemSystemData));
    EXPECT_EQ(q[18].Payload(6), 0x5A);
    EXPECT_EQ(Bar().GetUpper(), 15);
    EXPECT_EQ(g_nStatus[kStatusHoldOff], 1);
    // Selector 1 with no machine-preset dialog open: nothing is disabled.
    EXPECT_TRUE(view->GetDisplayDlg()->isVisible());
    EXPECT_TRUE(view->isEnabled());
}

TEST_F(SendersTest, TheWholeMachineWriteNumbers118RecordsInMarkedSlots) {
    {
        ModelGuard guard(ModelLock());
        system_data[6] = 7;
    }
    // The flag is set so the test can see that the whole-machine write clears it.
    g_bChangedSinceRecall = 1;
    view->SendWholeMachine();
    const auto q = TakeQueue();
    // Walks the expected order. First the hold-off write with byte 6 zeroed. Next the current data
    // between markers, led by three system items. Then slots 1..6, each between markers with its
    // name first. Last come the source set and the restoring system write.
    size_t i = 0;
    EXPECT_TRUE(q[i].IsItem(kCommandWrite, kItemSystemData));
    EXPECT_EQ(q[i++].Payload(6), 0);
    EXPECT_TRUE(IsMarker(q[i++], 1, 0));
    for (int item : {kItemSpeakerTypesLow, kItemSpeakerTypesHigh, kItemPlayType})
        EXPECT_TRUE(q[i++].IsItem(kCommandWrite, item)) << item;
    ExpectRecords(q, i,
                  [](const Queued& m, int cls, int c) { return IsRecordWrite(m, 0, cls, c); });
    i += 16;
    EXPECT_TRUE(IsMarker(q[i++], 0, 0));
    for (int s = 1; s <= 6; ++s) {
        EXPECT_TRUE(IsMarker(q[i++], 1, s)) << s;
        EXPECT_TRUE(q[i++].IsItem(kCommandWrite, kItemName, s)) << s;
        ExpectRecords(q, i,
                      [s](const Queued& m, int cls, int c) { return IsRecordWrite(m, s, cls, c); });
        i += 16;
        EXPECT_TRUE(IsMarker(q[i++], 0, s)) << s;
    }
    EXPECT_TRUE(q[i++].IsItem(kCommandWrite, kItemSourceSet));
    EXPECT_TRUE(q[i].IsItem(kCommandWrite, kItemSystemData));
    EXPECT_EQ(q[i++].Payload(6), 7);
    EXPECT_EQ(i, q.size());

    // Only records and names are numbered, in one run; other system-class frames are skipped.
    // Count: 16 current records + 6 × (1 name + 16 records) = 118.
    int numbered = 0, lastSends = 0;
    for (const Queued& m : q) {
        lastSends += m.lastSend;
        if (m.Class() != kClassSystem || m.Channel() == kItemName) {
            EXPECT_EQ(m.seq, numbered++);
        }
    }
    EXPECT_EQ(numbered, 118);
    EXPECT_EQ(lastSends, 1);
    EXPECT_EQ(q[q.size() - 4].lastSend, 1); // output 11 of slot 6
    // The last record is numbered 117 while the bar ends at 118, the count of numbered frames.
    EXPECT_EQ(q[q.size() - 4].seq, 117);
    EXPECT_EQ(Bar().GetLower(), 0);
    EXPECT_EQ(Bar().GetUpper(), 118);
    EXPECT_EQ(Bar().GetPos(), 0);
    EXPECT_EQ(view->ProgressBar().GetUpper(), 118); // the view's own bar too
    EXPECT_EQ(view->ProgressBar().GetPos(), 0);
    EXPECT_EQ(g_bTransfer, 1);
    EXPECT_EQ(g_bChangedSinceRecall, 0);
}

TEST_F(SendersTest, TheWholeMachineReadAsksForTheFileThenNumbers96StoredReads) {
    // With choose at 0 the file choice is declined: nothing is queued, no transfer starts and 0 is
    // returned.
    presets.choose = 0;
    EXPECT_EQ(view->ReadWholeMachineFromDevice(), 0);
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_EQ(g_bTransfer, 0);

    presets.choose = 1;
    EXPECT_EQ(view->ReadWholeMachineFromDevice(), 1);
    const auto q = TakeQueue();
    // Six slots times 16 records give 96 stored-preset reads, numbered 0..95 with the last-read
    // mark on 95 only. Both bars end at 96.
    ASSERT_EQ(q.size(), 96u);
    for (int s = 1; s <= 6; ++s)
        ExpectRecords(q, (s - 1) * 16u, [s](const Queued& m, int cls, int c) {
            return IsRecordRead(m, s, cls, c, kStoredPresetMarker);
        });
    for (size_t i = 0; i < q.size(); ++i) {
        EXPECT_EQ(q[i].seq, static_cast<int>(i));
        EXPECT_EQ(q[i].lastRead, i == 95 ? 1 : 0);
    }
    EXPECT_EQ(Bar().GetUpper(), 96);
    EXPECT_EQ(view->ProgressBar().GetUpper(), 96);
    // Both calls asked for a file choice, the declined one included.
    EXPECT_EQ(presets.choices, 2);
}

// A slot write from the model numbers its name, two items and the records; the last record
// carries the final counter value, which is also the bar's end.
TEST_F(SendersTest, ASlotWriteEndsWithTheFinalCounterValue) {
    // fromModel picks the path, upper is the expected final counter and bar end, and count is the
    // expected frame total.
    struct Case {
        int fromModel;
        int upper;
        size_t count;
    };
    // Both cases queue 23 frames, but only the model case numbers up to 18; without the model the
    // run ends at 16.
    for (const Case& c : {Case{1, 18, 2u + 2u + 2u + 16u + 1u}, Case{0, 16, 2u + 2u + 16u + 3u}}) {
        view->SendCurrentToSlot(2, c.fromModel);
        const auto q = TakeQueue();
        ASSERT_EQ(q.size(), c.count) << c.fromModel;
        const size_t first = c.fromModel ? 0 : 1; // the hold-off write leads without the model
        EXPECT_TRUE(IsMarker(q[first], 1, 2));
        EXPECT_TRUE(q[first + 1].IsItem(kCommandWrite, kItemName, 2));
        EXPECT_EQ(q[first + 1].seq, 0);
        // Without the model, one more frame follows the end marker, so the last record sits third
        // from the end instead of second.
        const Queued& last = q[q.size() - (c.fromModel ? 2 : 3)];
        EXPECT_TRUE(IsRecordWrite(last, 2, kClassOutput, 11));
        EXPECT_EQ(last.lastSend, 1);
        EXPECT_EQ(last.seq, c.upper);
        EXPECT_TRUE(IsMarker(q[q.size() - (c.fromModel ? 1 : 2)], 0, 2));
        EXPECT_EQ(Bar().GetUpper(), c.upper);
        EXPECT_EQ(view->ProgressBar().GetUpper(), c.upper);
        EXPECT_EQ(g_byPresetNumber[0], 2);
    }
}

TEST_F(SendersTest, HoldOffZeroesSystemByteSixUntilRestoredAndTimesOut) {
    {
        ModelGuard guard(ModelLock());
        system_data[6] = 0x33;
    }
    // Argument 0 queues the zeroed write, sets the hold-off status and starts its timer. Argument
    // 1 queues the restoring write. system_data itself keeps 0x33 throughout.
    view->SetHoldOff(0);
    EXPECT_EQ(g_nStatus[kStatusHoldOff], 1);
    EXPECT_TRUE(view->IsTimerRunning(CTOLMARView::kHoldOffTimer));
    view->SetHoldOff(1);
    auto q = TakeQueue();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].Payload(6), 0);
    EXPECT_EQ(q[1].Payload(6), 0x33);
    EXPECT_EQ(system_data[6], 0x33);
    // Firing the timer ends the hold-off and stops the timer.
    view->OnTimer(CTOLMARView::kHoldOffTimer);
    EXPECT_EQ(g_nStatus[kStatusHoldOff], 0);
    EXPECT_FALSE(view->IsTimerRunning(CTOLMARView::kHoldOffTimer));
}

TEST_F(SendersTest, CommandsPresetSelectAndTheFactoryDefault) {
    // The command queues a play-type write without confirmation. The preset select queues the
    // slot's name and then the preset number with payload 0. Neither starts a transfer.
    view->SendCommand(8, 0);
    view->SendPresetSelect(4);
    auto q = TakeQueue();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_TRUE(q[0].IsItem(kCommandWrite, kItemPlayType));
    EXPECT_EQ(q[0].confirm, 0);
    EXPECT_TRUE(q[1].IsItem(kCommandWrite, kItemName, 4));
    EXPECT_TRUE(q[2].IsItem(kCommandWrite, kItemPresetNumber));
    EXPECT_EQ(q[2].Payload(0), 0);
    EXPECT_EQ(g_bTransfer, 0);

    // This command asks for confirmation, starts a transfer and opens the display in factory mode
    // with a bar ending at 110.
    view->SendCommand(kItemWifiDefault, 0);
    q = TakeQueue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].confirm, 1);
    EXPECT_EQ(g_bTransfer, 1);
    EXPECT_EQ(view->GetDisplayDlg()->IsFactoryMode(), 1);
    EXPECT_TRUE(view->GetDisplayDlg()->isVisible());
    EXPECT_EQ(Bar().GetUpper(), 110);
}

TEST_F(SendersTest, OutputTypesAndSingleChannels) {
    // The type set through ChannelType(5) reaches output 5's data when the types are sent,
    // followed by the low and high type writes.
    ChannelType(5) = 3;
    view->SendOutputTypes(5, 0);
    EXPECT_EQ(doc->GetData().GetOutData(5)->GetSpeakerType(), 3);
    auto q = TakeQueue();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_TRUE(q[0].IsItem(kCommandWrite, kItemSpeakerTypesLow));
    EXPECT_TRUE(q[1].IsItem(kCommandWrite, kItemSpeakerTypesHigh));

    // Mode 1 queues 16 frames, with outputs 0..11 at positions 3..14 in unit 32. Mode 2 queues
    // nothing.
    view->SendOutputTypes(0, 1);
    q = TakeQueue();
    ASSERT_EQ(q.size(), 1u + 2u + 12u + 1u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(q[3 + i].Class(), kClassOutput);
        EXPECT_EQ(q[3 + i].Channel(), i);
        EXPECT_EQ(q[3 + i].Unit(), 32);
    }
    view->SendOutputTypes(0, 2);
    EXPECT_TRUE(TakeQueue().empty());

    // A locked output write is framed by two unit-31 frames around the record write.
    view->SendOutputChannelLocked(7);
    q = TakeQueue();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].Unit(), 31);
    EXPECT_TRUE(IsRecordWrite(q[1], 0, kClassOutput, 7));
    EXPECT_EQ(q[2].Unit(), 31);

    CMusic_InData* in = doc->GetData().GetMusicInData(2);
    in->SetOn(1);
    view->SendInputChannelMuted(2);
    q = TakeQueue();
    ASSERT_EQ(q.size(), 5u);
    EXPECT_TRUE(q[0].IsItem(kCommandWrite, kItemSystemData));
    EXPECT_EQ(q[1].Unit(), 31);
    // Payload index 251 - 248 = 3 in the unit-31 frames gives 0 before the input's record write
    // and 1 after it. The input ends switched on, with its level-dirty flag cleared.
    EXPECT_EQ(q[1].Payload(251 - 248), 0); // switched off
    EXPECT_TRUE(IsRecordWrite(q[2], 0, kClassMusic, 2));
    EXPECT_EQ(q[3].Payload(251 - 248), 1); // back on
    EXPECT_TRUE(q[4].IsItem(kCommandWrite, kItemSystemData));
    EXPECT_EQ(in->GetOn(), 1);
    EXPECT_EQ(in->GetLevelDirty(), 0);
}

TEST_F(SendersTest, PendingRequestsNeedALink) {
    view->SetSystemDataPending(1);
    view->SetSourceSetPending(1);
    EXPECT_EQ(g_nStatus[kStatusSystemDataPending], 1);
    EXPECT_EQ(g_nStatus[kStatusSourceSetPending], 1);
    // After SetConnected(0) the same setters leave both pending flags at 0.
    view->SetConnected(0);
    view->SetSystemDataPending(1);
    view->SetSourceSetPending(1);
    EXPECT_EQ(g_nStatus[kStatusSystemDataPending], 0);
    EXPECT_EQ(g_nStatus[kStatusSourceSetPending], 0);
}

// Without a link nothing is queued; the read-backs and the slot write say so once, in the text of
// the link type; the other senders say nothing.
TEST_F(SendersTest, NotConnectedQueuesNothingAndReadBacksShowTheFailureOnce) {
    struct Case {
        int linkType;
        int language;
        const char* text; // nullptr: nothing shown
    };
    const Case cases[] = {
        {kLinkUsb, 0, "Connection failure!"},
        {kLinkUsb, 1, "连接失败  请检查USB线缆是否插好或\n该设备已经连接上了另一软件!"},
        {kLinkWifi, 1, "连接失败  请检查WIFI是否已连接到设备或\n该设备已经连接上了另一软件!"},
        {kLinkNone, 0, nullptr},
    };
    view->SetConnected(0);
    for (const Case& c : cases) {
        g_nLinkType = c.linkType;
        g_nLanguage = c.language;
        // A fresh seam per case records every box. All the calls before the loop must show none.
        MessageBoxSeam seam([](CMessageBox&) { return IDOK; });
        view->SendCommand(5, 0);
        view->SendPresetSelect(1);
        view->SendOutputTypes(1, 0);
        view->SendOutputTypes(1, 1);
        view->SendWholeMachine();
        view->SendCurrentToSlot(0, 0);
        view->SendOutputChannel(1);
        view->SendOutputChannelLocked(1);
        view->SendInputChannelMuted(1);
        view->SetHoldOff(0);
        view->SetHoldOff(1);
        view->RequestSystemData(1);
        EXPECT_TRUE(seam.seen.empty());
        // Each of the three calls must show exactly one box with code 2000 when the case has a
        // text, and none for kLinkNone.
        for (int step = 0; step < 3; ++step) {
            if (step == 0) view->RequestSlotChannels(3, 1);
            if (step == 1) {
                EXPECT_EQ(view->ReadWholeMachineFromDevice(), 0);
            }
            if (step == 2) view->SendCurrentToSlot(4, 1);
            ASSERT_EQ(seam.seen.size(), c.text ? 1u : 0u) << step;
            if (c.text) {
                EXPECT_EQ(seam.seen[0].text, QString::fromUtf8(c.text));
                EXPECT_EQ(seam.seen[0].code, 2000);
            }
            seam.seen.clear();
        }
        // In every case nothing was queued, no transfer started and no progress window opened.
        EXPECT_EQ(view->GetKTVCommand().GetQueueCount(), 0);
        EXPECT_EQ(g_bTransfer, 0);
        EXPECT_FALSE(view->GetDisplayDlg()->isVisible());
    }
    // No file choice is asked without a link, not even by the whole-machine read-back.
    EXPECT_EQ(presets.choices, 0);
}

TEST_F(SendersTest, TheUsbFailureIsQuietDuringAFirmwareUpdate) {
    MessageBoxSeam seam([](CMessageBox&) { return IDOK; });
    // The first call shows the box. Once firmware mode is set, the second call shows none.
    view->ShowUsbConnectionFailure();
    g_nStatus[kStatusFirmwareMode] = 1;
    view->ShowUsbConnectionFailure();
    ASSERT_EQ(seam.seen.size(), 1u);
    EXPECT_EQ(seam.seen[0].text, "Connection failure!");
}

TEST_F(SendersTest, TheUpdateFileMustEndInSmallBin) {
    QTemporaryDir dir;
    // The registry file is moved to the temporary folder and reset at the end of the test.
    Registry::SetStorageFile(dir.filePath("registry.ini"));
    // Both files exist, so only the extension decides. b.BIN is still stored as the update path,
    // but BrowseUpdateFile returns 0 for it and 1 for a.bin.
    for (const char* name : {"a.bin", "b.BIN"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const char* name : {"b.BIN", "a.bin"}) {
        ScopedModalAnswerer answers([&](const ModalRequest& request) {
            auto* dialog = qobject_cast<QFileDialog*>(request.dialog);
            if (dialog == nullptr) return IDCANCEL;
            dialog->selectFile(dir.filePath(name));
            return IDOK;
        });
        const int taken = view->BrowseUpdateFile();
        EXPECT_EQ(QFileInfo(UpdateFilePath.Get()).fileName(), name);
        EXPECT_EQ(taken, QByteArray(name) == "a.bin" ? 1 : 0) << name;
    }
    // The update folder follows the folder of the chosen file.
    EXPECT_EQ(QDir(view->Folder(CTOLMARView::kUpdateFolder)).absolutePath(),
              QDir(dir.path()).absolutePath());
    UpdateFilePath.Set(QString());
    Registry::SetStorageFile(QString());
}

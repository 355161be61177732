/*
 * Builds the message sequences the view sends to the device. Each sender checks the link, takes
 * the model lock while it reads or changes the shared image, and passes frames to Queue,
 * QueueNumbered or QueueLast. Bulk sends are bracketed by SetHoldOff(0) and SetHoldOff(1): the
 * system byte is zero while the bracket runs and is restored afterwards. A transfer sets its
 * progress range from the numbered count, calls BeginTransfer and opens the transmission window.
 * EndTransfer clears the flag, and ReportCutTransfer reports a cut transfer and undoes an
 * unfinished store.
 */
#include "TOLMARView.h"

#include "AfxMessageBox.h"
#include "DisplayDlg.h"
#include "Frames.h"
#include "KTVCommand.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "MachinePresetOwner.h"
#include "MachinePresetServices.h"
#include "MachinePresets.h"
#include "ModelFrameBuilders.h"
#include "ModelLock.h"
#include "Music_InData.h"
#include "ParamImage.h"
#include "SpeakerType.h"
#include "Texts.h"
#include "UpdateFileChoice.h"

#include <QFileInfo>

#include <algorithm>
#include <mutex>

// Everything the view puts into the send queue goes through the queue's own locked append, and
// nothing is queued while no link is open. Bulk operations number their messages (m_nSeqCount) so
// that the progress window follows the replies, and mark their last message so that its reply
// ends the transfer. The model lock is also the send lock that keeps a sequence together.

namespace {

constexpr int kSystemByteHeldOff = 6; // byte of system_data that is 0 while the hold-off write runs
constexpr int kInputRecords = kMusicCount;
// Equals the requests that ReadWholeMachineFromDevice numbers: one per record per slot. The final
// request is ReadNumbered, so it is counted too.
constexpr int kWholeMachineRead = kPresetSlots * (kMusicCount + kOutCount); // 96 requests
// Equals the messages that SendWholeMachine numbers: the current records once, then each slot's
// name frame plus its records. Markers and item frames are unnumbered, so they are not counted.
constexpr int kWholeMachineWrite =
    (kMusicCount + kOutCount) + kPresetSlots * (1 + kMusicCount + kOutCount); // 118

// The connection-failure text of a link type; empty for a type that shows nothing.
QString ConnectionFailureText(int linkType) {
    if (linkType == kLinkUsb) return TextUsbConnectFail.Text(g_nLanguage.load());
    if (linkType == kLinkWifi) return TextWifiConnectFail.Text(g_nLanguage.load());
    return QString();
}

void ShowFailureText(QObject* owner, const QString& text) {
    // An empty text shows nothing, so a link type with no failure text stays silent.
    if (!text.isEmpty()) TimedMessageBox(owner, text, QString(), MB_OK, g_nLanguage.load(), 2000);
}

} // namespace

// --- Queueing ---------------------------------------------------------------------------------

void CTOLMARView::Queue(std::unique_ptr<CSendData> message) {
    // A message dropped here, because the link is closed or the pointer is null, is destroyed when
    // the parameter goes out of scope.
    if (m_bConnected && message) GetKTVCommand().AddToQueue(std::move(message));
}

void CTOLMARView::QueueNumbered(std::unique_ptr<CSendData> message) {
    if (!m_bConnected || !message) return;
    // Post-increment: after m_nSeqCount = 0, three calls number their messages 0, 1 and 2 and
    // leave the count at 3.
    message->SetSeq(m_nSeqCount++);
    Queue(std::move(message));
}

void CTOLMARView::QueueLast(std::unique_ptr<CSendData> message, LastMark mark) {
    if (!m_bConnected || !message) return;
    // Read and Send reuse the current number without advancing, while the Numbered variants take
    // it and advance. With a count of 17, Send gives seq 17 and the count stays 17; SendNumbered
    // gives seq 17 and the count becomes 18.
    const bool advance = mark == LastMark::ReadNumbered || mark == LastMark::SendNumbered;
    message->SetSeq(advance ? m_nSeqCount++ : m_nSeqCount);
    // Read and ReadNumbered set last-read; every other mark sets last-send.
    if (mark == LastMark::Read || mark == LastMark::ReadNumbered)
        message->SetLastRead(1);
    else
        message->SetLastSend(1);
    Queue(std::move(message));
}

void CTOLMARView::QueueMarker(int start, int slot) {
    {
        // Callers pass start 1 before a slot's frames and 0 after them. Both values are cut to 8
        // bits.
        ModelGuard guard(ModelLock());
        g_byTransferMarker[0] = static_cast<uint8_t>(start);
        g_byTransferMarker[1] = static_cast<uint8_t>(slot);
    }
    Queue(BuildCommandFrame(kItemTransferMarker, 0));
}

void CTOLMARView::QueueRecords(const RecordFrame& frame, LastMark mark) {
    // All input records are numbered first, then the output records. Only the final output record
    // can carry a last mark; with LastMark::None it is numbered like the rest.
    for (int c = 0; c < kInputRecords; ++c)
        QueueNumbered(frame(kClassMusic, c));
    for (int c = 0; c < kOutCount; ++c) {
        if (c == kOutCount - 1 && mark != LastMark::None)
            QueueLast(frame(kClassOutput, c), mark);
        else
            QueueNumbered(frame(kClassOutput, c));
    }
}

void CTOLMARView::QueueItems(std::initializer_list<int> items) {
    // Item frames are unnumbered and built with argument 0, so they do not move the progress
    // count.
    for (int item : items)
        Queue(BuildCommandFrame(item, 0));
}

// --- System commands and hold-off -------------------------------------------------------------

void CTOLMARView::SendCommand(int code, int argument) {
    // When the link is closed, nothing is queued and no transfer starts.
    if (!m_bConnected) return;
    {
        ModelGuard guard(ModelLock());
        auto message = BuildCommandFrame(code, argument);
        // The network module's factory default is answered only once the module has reset.
        if (code == kItemWifiDefault && message) message->SetConfirm(1);
        Queue(std::move(message));
    }
    // Only the network factory default opens a transfer and the progress window; every other
    // command returns here after queueing.
    if (code != kItemWifiDefault) return;
    BeginTransfer(Transfer::Other);
    if (m_pDisplayDlg) m_pDisplayDlg->BeginFactoryReset();
    ShowTransmission(CDisplayDlg::kOwnerPresetDialog);
}

void CTOLMARView::SetHoldOff(int restore) {
    StartHoldOff();
    {
        ModelGuard guard(ModelLock());
        // The calls must pair, 0 then 1. A second 0 before the 1 would save the byte that is
        // already zeroed, and the later 1 would write back zero.
        if (restore == 0) {
            m_bySavedSystemByte = system_data[kSystemByteHeldOff];
            system_data[kSystemByteHeldOff] = 0;
        } else {
            system_data[kSystemByteHeldOff] = m_bySavedSystemByte;
        }
    }
    // Both halves queue the system-data frame, so a bracketed send begins and ends with a
    // system-data write.
    Queue(BuildCommandFrame(kItemSystemData, 0));
}

void CTOLMARView::SendOutputTypes(int n, int mode) {
    ModelGuard guard(ModelLock());
    // Mode 0 updates one channel's speaker type in the model and queues both type items. Mode 1
    // runs only while connected: inside a hold-off it queues the types and every output's
    // crossover. Any other mode does nothing.
    if (mode == 0) {
        if (CKTV_OutData* out = m_pData ? m_pData->GetOutData(n) : nullptr)
            out->SetSpeakerType(ChannelType(n));
        QueueItems({kItemSpeakerTypesLow, kItemSpeakerTypesHigh});
    } else if (mode == 1 && m_bConnected) {
        SetHoldOff(0);
        QueueItems({kItemSpeakerTypesLow, kItemSpeakerTypesHigh});
        for (int i = 0; m_pData && i < kOutCount; ++i)
            if (CKTV_OutData* out = m_pData->GetOutData(i))
                Queue(ToQueueMessage(out->SendCrossover()));
        SetHoldOff(1);
    }
}

void CTOLMARView::SendPresetSelect(int slot) {
    if (!m_bConnected) return;
    ModelGuard guard(ModelLock());
    Queue(BuildCommandFrame(kItemName, slot));
    // The preset-number frame is built after the byte is set to 0, so the device receives number 0
    // right after the slot's name.
    g_byPresetNumber[0] = 0;
    Queue(BuildCommandFrame(kItemPresetNumber, 0));
}

void CTOLMARView::SetSystemDataPending(int flag) {
    // A pending flag is recorded only while connected; otherwise the status is cleared to 0.
    g_nStatus[kStatusSystemDataPending] = flag && m_bConnected ? 1 : 0;
}

void CTOLMARView::SetSourceSetPending(int flag) {
    g_nStatus[kStatusSourceSetPending] = flag && m_bConnected ? 1 : 0;
}

void CTOLMARView::ShowConnectionFailure() {
    ShowFailureText(this, ConnectionFailureText(g_nLinkType.load()));
}

// --- Transfers and their end ----------------------------------------------------------------

void CTOLMARView::BeginTransfer(Transfer kind) {
    m_transfer = kind;
    g_bTransfer = 1;
}

void CTOLMARView::EndTransfer() {
    // Nothing of a finished store is left to undo, whatever the link does later.
    if (m_transfer == Transfer::Store) KeepStoredName();
    g_bTransfer = 0;
}

void CTOLMARView::UndoStore() {
    // UndoStoredName returns the slot whose name it put back. Slot 0 means there is nothing to
    // tell the preset dialog.
    const int slot = UndoStoredName();
    QWidget* dialog = m_pPresets ? m_pPresets->MachinePresetDialog() : nullptr;
    if (slot != 0 && dialog != nullptr) ::SendMessage(dialog, kMsgStoreUndone, 0, slot);
}

void CTOLMARView::ReportCutTransfer(Transfer cut) {
    struct CutText {
        Transfer kind;
        TextPair text;
    };
    static constexpr CutText kCutTexts[] = {
        {Transfer::Store,
         {u"连接失败  机器预置场景未保存!",
          u"Connection failure! The machine preset was not saved."}},
        {Transfer::LoadAll,
         {u"连接失败  整机场景未加载完成!",
          u"Connection failure! Load All Presets did not finish."}},
        {Transfer::SaveAll,
         {u"连接失败  整机场景未读取完成!",
          u"Connection failure! Save All Presets did not finish."}},
        {Transfer::ReadBack,
         {u"连接失败  设备数据未读取完成!",
          u"Connection failure! Reading the device data did not finish."}},
    };
    // A cut store first restores the slot's previous name.
    if (cut == Transfer::Store) UndoStore();
    // In place of the connection-failure text, on the links that show one.
    const QString failure = ConnectionFailureText(g_nLinkType.load());
    const auto named = std::find_if(std::begin(kCutTexts), std::end(kCutTexts),
                                    [cut](const CutText& c) { return c.kind == cut; });
    // The kind's own text replaces the link text only when the link shows one and the kind has an
    // entry. With Wi-Fi and LoadAll, the Load All text is shown; Transfer::Other gets the plain
    // link text, and a link with no text shows nothing.
    ShowFailureText(this, named == std::end(kCutTexts) || failure.isEmpty() ? failure
                                                                            : named->text.Text());
}

void CTOLMARView::ShowUsbConnectionFailure() {
    // Not shown while the firmware-mode status is set.
    if (g_nStatus[kStatusFirmwareMode] == 0) ShowFailureText(this, ConnectionFailureText(kLinkUsb));
}

// --- Connection requests and read-backs -------------------------------------------------------

void CTOLMARView::RequestSystemData(int full) {
    // The handshake: it sets the ready-wait status and queues unnumbered reads of the ready and
    // version items.
    if (full == 0) {
        g_nStatus[kStatusReadyWait] = 1;
        Queue(BuildReadCommandFrame(kItemReady, 0));
        Queue(BuildReadCommandFrame(kItemVersion, 0));
        return;
    }
    // The full read numbers the names of slots 1 to kPresetSlots, then the current name and the
    // system items.
    for (int slot = 1; slot <= kPresetSlots; ++slot)
        QueueNumbered(BuildReadCommandFrame(kItemName, slot));
    for (int item : {kItemName, kItemPresetNumber, kItemSourceSet, kItemSystemData,
                     kItemSpeakerTypesLow, kItemSpeakerTypesHigh, kItemPlayType})
        QueueNumbered(BuildReadCommandFrame(item, 0));
}

void CTOLMARView::RequestDeviceData() {
    // The count is reset here, so the records that RequestSlotChannels(0, 1) queues continue the
    // numbering after the system reads.
    m_nSeqCount = 0;
    RequestSystemData(1);
    RequestSlotChannels(0, 1);
}

void CTOLMARView::RequestSlotChannels(int slot, int /*flag*/) {
    // Auto-send is cleared even when the link is closed.
    g_bAutoSend = 0;
    if (!m_bConnected) {
        ShowConnectionFailure();
        return;
    }
    g_bChangedSinceRecall = 0;
    // The lock is taken only for a stored slot. Slot 0 neither resets the count nor writes a
    // hold-off.
    std::unique_lock lock(ModelLock(), std::defer_lock);
    const bool stored = slot != 0;
    if (stored) {
        // Slot 0 continues the numbering of its caller, which holds the lock.
        lock.lock();
        m_nSeqCount = 0;
        SetHoldOff(0);
    }
    {
        ModelGuard guard(ModelLock());
        g_byPresetNumber[0] = static_cast<uint8_t>(slot);
    }
    // Each record is read from the given slot. The last output record is marked last-read without
    // advancing the count.
    QueueRecords([slot](int cls, int c) { return BuildReadBlockFrame(slot, cls, c, 1, 1); },
                 LastMark::Read);
    // The bar range is the count at this point. For a stored slot, it leaves out the last-read
    // request and the name frame queued after it.
    ResetProgressRange();
    BeginTransfer(Transfer::ReadBack);
    if (stored) {
        // The current name is already the called slot's: the device takes it as its own.
        QueueNumbered(BuildCommandFrame(kItemName, 0));
        SetHoldOff(1);
        lock.unlock();
        ShowTransmission(CDisplayDlg::kOwnerPresetDialog);
    } else {
        ShowTransmission(CDisplayDlg::kOwnerView);
    }
    // Cleared again at the end, since the calls above run between the two clears.
    g_bChangedSinceRecall = 0;
}

int CTOLMARView::ReadWholeMachineFromDevice() {
    if (!m_bConnected) {
        ShowConnectionFailure();
        return 0;
    }
    // A cancelled file choice returns 0 before anything is queued.
    if (!ChooseWholeMachineFileCmd()) return 0;
    {
        ModelGuard guard(ModelLock());
        m_nSeqCount = 0;
        // Only the last slot's final output record is ReadNumbered, so the count reaches
        // kWholeMachineRead.
        for (int slot = 1; slot <= kPresetSlots; ++slot)
            QueueRecords([slot](int cls, int c) { return BuildReadBlockFrame(slot, cls, c, 0, 1); },
                         slot == kPresetSlots ? LastMark::ReadNumbered : LastMark::None);
        SetTransferRange(kWholeMachineRead);
        BeginTransfer(Transfer::SaveAll);
    }
    ShowTransmission(CDisplayDlg::kOwnerPresetDialog);
    return 1;
}

// --- Bulk writes ------------------------------------------------------------------------------

void CTOLMARView::SendWholeMachine() {
    if (!m_bConnected) return;
    {
        ModelGuard guard(ModelLock());
        // The order is: hold-off, the current image (slot 0) between markers, then every slot
        // between its markers with its name first.
        m_nSeqCount = 0;
        SetHoldOff(0);
        QueueMarker(1, 0);
        QueueItems({kItemSpeakerTypesLow, kItemSpeakerTypesHigh, kItemPlayType});
        QueueRecords([](int cls, int c) { return BuildBlockFrame(0, cls, c, 1, 1); },
                     LastMark::None);
        QueueMarker(0, 0);
        for (int slot = 1; slot <= kPresetSlots; ++slot) {
            QueueMarker(1, slot);
            QueueNumbered(BuildCommandFrame(kItemName, slot));
            QueueRecords([slot](int cls, int c) { return BuildBlockFrame(slot, cls, c, 0, 1); },
                         slot == kPresetSlots ? LastMark::SendNumbered : LastMark::None);
            QueueMarker(0, slot);
        }
        // The byte is restored directly instead of with SetHoldOff(1), so the system-data frame
        // goes out once, after the source set.
        system_data[kSystemByteHeldOff] = m_bySavedSystemByte;
        QueueItems({kItemSourceSet, kItemSystemData});
        g_bChangedSinceRecall = 0;
        SetTransferRange(kWholeMachineWrite);
        BeginTransfer(Transfer::LoadAll);
    }
    ShowTransmission(CDisplayDlg::kOwnerPresetDialog);
}

void CTOLMARView::SendCurrentToSlot(int slot, int fromModel) {
    // Only slots 1 to kPresetSlots count as a store; slot 0 sends the current data without opening
    // one.
    const bool stored = slot >= 1 && slot <= kPresetSlots;
    if (!m_bConnected) {
        if (stored) {
            UndoStore(); // the store never began: the slot keeps its name
            ShowConnectionFailure();
        }
        return;
    }
    m_nSeqCount = 0;
    std::unique_lock lock(ModelLock(), std::defer_lock);
    if (stored) lock.lock();
    // Data from the model are first copied into the image, and that path writes no hold-off. The
    // other path brackets the send with a hold-off.
    if (fromModel == 1) {
        if (m_pData) m_pData->StoreToImage();
    } else {
        SetHoldOff(0);
    }
    {
        ModelGuard guard(ModelLock());
        g_byPresetNumber[0] = static_cast<uint8_t>(slot);
    }
    QueueMarker(1, slot);
    QueueNumbered(BuildCommandFrame(kItemName, slot));
    QueueItems({kItemSpeakerTypesLow, kItemSpeakerTypesHigh});
    // From the model, the current name and preset number also go out, numbered.
    if (fromModel == 1) {
        QueueNumbered(BuildCommandFrame(kItemName, 0));
        QueueNumbered(BuildCommandFrame(kItemPresetNumber, 0));
    }
    QueueRecords([slot](int cls, int c) { return BuildBlockFrame(slot, cls, c, 1, 1); },
                 LastMark::Send);
    QueueMarker(0, slot);
    if (fromModel == 0) SetHoldOff(1);
    g_bChangedSinceRecall = 0;
    // The range is the numbered count: one name frame plus every record but the last, and two more
    // when fromModel is 1.
    SetTransferRange(m_nSeqCount);
    BeginTransfer(stored ? Transfer::Store : Transfer::Other);
    // The lock is owned only for a stored slot.
    if (lock.owns_lock()) lock.unlock();
    ShowTransmission(CDisplayDlg::kOwnerPresetDialog);
}

// --- Single channels --------------------------------------------------------------------------

void CTOLMARView::SendOutputChannelLocked(int n) {
    ModelGuard guard(ModelLock());
    SendOutputChannel(n);
}

// Takes no lock itself; SendOutputChannelLocked adds it. The sequence is: general block, image
// write, the output block built from the image, then the general block again.
void CTOLMARView::SendOutputChannel(int n) {
    CKTV_OutData* out = m_pData ? m_pData->GetOutData(n) : nullptr;
    if (!m_bConnected || out == nullptr) return;
    Queue(ToQueueMessage(out->WriteGeneralBlock(1)));
    out->WriteAllToImage();
    Queue(BuildBlockFrame(0, kClassOutput, n, 1, 1));
    Queue(ToQueueMessage(out->WriteGeneralBlock(1)));
}

void CTOLMARView::SendInputChannelMuted(int n) {
    CMusic_InData* in = m_pData ? m_pData->GetMusicInData(n) : nullptr;
    if (!m_bConnected || in == nullptr) return;
    ModelGuard guard(ModelLock());
    SetHoldOff(0);
    // The on state is kept in the shared m_nSavedOn. The channel is muted for the level block and
    // the image write, then restored for a second level block, and the dirty flag is cleared after
    // each change.
    m_nSavedOn = in->GetOn();
    in->SetOn(0);
    in->SetLevelDirty(0);
    Queue(ToQueueMessage(in->WriteLevelBlock(1)));
    in->WriteToImage();
    Queue(BuildBlockFrame(0, kClassMusic, n, 1, 1));
    in->SetOn(m_nSavedOn);
    in->SetLevelDirty(0);
    Queue(ToQueueMessage(in->WriteLevelBlock(1)));
    SetHoldOff(1);
}

void CTOLMARView::SendOutputGeneralMuted(int n) {
    CKTV_OutData* out = m_pData ? m_pData->GetOutData(n) : nullptr;
    if (!m_bConnected || out == nullptr) return;
    ModelGuard guard(ModelLock());
    // Only the muted general block is queued. The restored on state stays in the model, and its
    // dirty flag is cleared.
    m_nSavedOn = out->GetOn();
    out->SetOn(0);
    Queue(ToQueueMessage(out->WriteGeneralBlock(1)));
    out->SetOn(m_nSavedOn);
    out->SetGeneralDirty(0);
}

// --- Progress and the update file -------------------------------------------------------------

void CTOLMARView::ResetProgressRange() {
    SetWindowBarRange(m_nSeqCount);
}

int CTOLMARView::BrowseUpdateFile() {
    // Returns 0 when the browse was cancelled. The callback saves the settings.
    if (!::BrowseUpdateFile(this, m_szFolders[kUpdateFolder], [this] { SaveDspMcuSettings(); }))
        return 0;
    // The path is kept whatever its extension; only a ".bin" file (in small letters) is taken.
    return QFileInfo(UpdateFilePath.Get()).suffix() == ExtFirmware ? 1 : 0;
}

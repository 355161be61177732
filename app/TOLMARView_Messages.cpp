/*
 * Dispatches the view's link and device messages: WM_COMMAND ids for connection, settings,
 * language, system, firmware and link type, plus messages and timers posted by the communication
 * side. Handlers hold ModelLock while touching the image and system tables, and reach the device
 * through GetKTVCommand's queue. A slot read reloads the data model and panels from the image. The
 * speaker-type message removes duplicate types and ends any left/right link. The device-status
 * message copies changed source and level bytes into pc_source_set.
 */
#include "TOLMARView.h"

#include "Adv_Seting.h"
#include "AfxMessageBox.h"
#include "CommThread.h"
#include "DelaySteps.h"
#include "DeviceVersion.h"
#include "FirmwareTexts.h"
#include "Frames.h"
#include "KTVCommand.h"
#include "KTV_Data.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "Ping_Net_Thread.h"
#include "SpeakerType.h"
#include "UpdateLink.h"

namespace {
constexpr UINT kMsgNetworkRetry = 1177;
constexpr UINT kMsgReopenUsb = 1179;
constexpr UINT kMsgNetworkData = 1624;
constexpr TextPair TextDeviceAbnormal{u"设备异常 请更新固件!", u"Please Update the Firmware!"};
} // namespace

bool CTOLMARView::OnLinkMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND: {
        // Only the low word of wParam is compared, so any notification code is accepted.
        const UINT id = static_cast<UINT>(wParam & 0xFFFF);
        if (id == kCmdConnect) {
            OnConnect();
            return true;
        }
        if (id == kCmdSettingsMenu) {
            PopUpBelowButton(m_menuSettings, kCmdSettingsMenu);
            return true;
        }
        if (id == kCmdLanguage) {
            SwitchLanguage(1);
            return true;
        }
        if (id == kCmdSystem) {
            OnSystemButton();
            return true;
        }
        if (id == kCmdFirmwareUpdate) {
            OnFirmwareUpdateCmd();
            return true;
        }
        if (id == kCmdUsb || id == kCmdNetwork || (id >= kCmdUsbFirst && id <= kCmdUsbLast)) {
            OnConnectCommand(id);
            return true;
        }
        return false;
    }
    case kMsgSlotRead:
        OnSlotRead(static_cast<int>(wParam));
        return true;
    case kMsgRestoreReadBack:
        ReadBackAfterRestore();
        return true;
    case kMsgMachineRead:
        SaveWholeMachineFile();
        // The transfer flag is cleared after the machine file has been saved.
        g_bTransfer = 0;
        return true;
    case kMsgSpeakerTypes:
        OnSpeakerTypes(wParam != 0);
        return true;
    case kMsgDeviceStatus:
        OnDeviceStatus();
        return true;
    case kMsgTransferDone:
        EndTransfer();
        return true;
    case kMsgUpdateDone:
        OnUpdateEnd(lParam);
        return true;
    case kMsgLinkLost:
        OnLinkLost();
        return true;
    case kMsgNetworkRetry:
        OnNetworkRetry();
        return true;
    case kMsgReopenUsb:
        OnReopenUsbDevice();
        return true;
    case kMsgFirstConnect:
        OnFirstConnect();
        return true;
    case kMsgPausePolling:
        GetReachabilityWatch().StopPolling(1);
        return true;
    case kMsgUpdateNetFailed:
        ShowConnectionFailure();
        AfxMessageBox(TextUpdateFailed.Text(), MB_OK, kBoxWarningTimed);
        return true;
    case kMsgDeviceAbnormal:
        OnDeviceAbnormal();
        return true;
    case kMsgDeviceVersion:
        OnDeviceVersion();
        return true;
    case kMsgDeviceReachable:
        OnDeviceReachable();
        return true;
    case kMsgNetworkData:
        // A zero lParam is ignored.
        if (lParam != 0) GetKTVCommand().OnNetworkData(static_cast<int>(lParam));
        return true;
    default:
        return false;
    }
}

bool CTOLMARView::OnLinkTimer(UINT id) {
    // Both timers are one-shot and kill themselves before acting; the first-connect work is
    // deferred again by posting a message.
    if (id == kFirstConnectTimer) {
        KillTimer(kFirstConnectTimer);
        ::PostMessage(this, kMsgFirstConnect);
        return true;
    }
    if (id == kFactoryResetTimer) {
        KillTimer(kFactoryResetTimer);
        LoadDefaultDataFile();
        return true;
    }
    return false;
}

void CTOLMARView::OnDeviceVersion() {
    // A refused version disconnects, if connected, before RefuseDeviceVersion runs. An accepted
    // one requests the device data under the model lock and then enables auto-send.
    if (!IsDeviceVersionAccepted()) {
        // A device of another product family: disconnected without a word.
        if (m_bConnected) OnConnect();
        RefuseDeviceVersion(GetKTVCommand());
        return;
    }
    {
        ModelGuard guard(ModelLock());
        RequestDeviceData();
    }
    g_nProductVariant = 2;
    g_bAutoSend = 1;
}

void CTOLMARView::OnLinkLost() {
    if (!m_bConnected) return;
    // The interrupted transfer kind is read before StopCommThread; with no transfer running it
    // counts as Other.
    const Transfer cut = g_bTransfer ? m_transfer : Transfer::Other;
    StopCommThread(1);
    // The failed update is reported while the firmware-mode status is still set, and the mode is
    // cleared only after that.
    if (g_nStatus[kStatusFirmwareMode]) ReportUpdateFailed();
    SetFirmwareMode(0);
    ReportCutTransfer(cut);
    CloseLinkOfCurrentType();
    GetKTVCommand().ClearQueue();
}

void CTOLMARView::OnDeviceAbnormal() {
    if (m_bConnected) {
        StopCommThread(1);
        CloseLinkOfCurrentType();
    }
    AfxMessageBox(TextDeviceAbnormal.Text(), MB_OK, kBoxWarningTimed);
}

void CTOLMARView::OnDeviceReachable() {
    if (ConnectNetwork()) ::PostMessage(this, kMsgPausePolling);
}

void CTOLMARView::OnSlotRead(int slot) {
    // Order matters here. The lock state comes first so the right panels show. The model loads
    // from the image under the lock. The link state is applied only after the panels refresh.
    g_nStatus[kStatusLastReadSlot] = slot;
    ReadLockStateFromImage();
    ShowDataPanels(GetLockState());
    if (m_pData) {
        ModelGuard guard(ModelLock());
        m_pData->LoadFromImage(g_byCurImage, slot);
    }
    g_bChangedSinceRecall = 0;
    RefreshPanelsFromData();
    ApplyOutputLinkState();
    SelectInputSource(CurrentSourceCode(), 0);
    ShowCurrentPresetName();
    g_bAutoSend = 1;
    g_bTransfer = 0;
    g_ChannelMarkSet.Reset();
    UpdateOutput2Switch();
    if (AdvancedSettingPointer) {
        AdvancedSettingPointer->RefreshFromDevice();
        AdvancedSettingPointer->EnableDeviceButton(g_bAutoSend.load());
    }
}

void CTOLMARView::OnSpeakerTypes(int all) {
    // With all set, 12 types are read and item 7 is resent; otherwise 8 types and item 6. The
    // resend happens only when duplicates were removed.
    const int count = all ? 12 : 8;
    bool corrected = false;
    {
        ModelGuard guard(ModelLock());
        system_data[4] = 0;
        // The boot default source is the input page's sub-index; 255 (off) is "OFF".
        const int boot = system_play_type[4];
        g_SourceEnableTable.currentSource =
            boot <= CSourceEnableTable::kNoSource ? boot : CSourceEnableTable::kNoSource;
        ResetSpeakerTypeTable();
        for (int i = 0; i < count; ++i)
            ChannelType(i) = system_spk_type[i];
        // The corrected types go back to system_spk_type only when duplicates were found.
        if (RemoveDuplicateSpeakerTypes()) {
            for (int i = 0; i < count; ++i)
                system_spk_type[i] = ChannelType(i);
            corrected = true;
        }
    }
    if (corrected) SendCommand(all ? 7 : 6, 0);
    if (all)
        UpdateSpeakerCaptions(8, 9);
    else
        UpdateSpeakerCaptions(0, 7);
    if (m_pData) {
        ModelGuard guard(ModelLock());
        // Every output's type is pushed into the data model under the lock, keeping its
        // frequencies.
        for (int i = 0; i < kOutCount; ++i)
            m_pData->GetOutData(i)->SetSpeakerTypeKeepFreqs(system_spk_type[i]);
    }
    ReapplySpeakerTypes();
    if (g_bLRLink) {
        // The flag is cleared before UndoLeftRightLink, which also clears g_nLinkMode and the
        // stored byte.
        g_bLRLink = 0;
        UndoLeftRightLink();
    }
    g_nInputSource = CurrentSourceCode();
    SelectInputSource(CurrentSourceCode(), 0);
    // The current preset's name, queued as the parser's reply handling queues it.
    GetKTVCommand().AddToQueue(BuildCommandFrame(0, 0));
}

namespace {

// What the device's status (the source capability table) says that the view does not show: another
// source, or other master levels or sound-on byte, which the user's own stand while the hold-off
// runs. Call under the model lock.
struct StatusChanges {
    bool source = false;
    bool levels = false;
};

// Source differs when capability 0 differs from pc_source_set[0]. Levels are bytes 2 to 7 plus the
// sound-on byte compared with capability 14, and they are compared only while the hold-off status
// is 0.
StatusChanges ChangesOfDeviceStatus() {
    StatusChanges changes;
    changes.source = g_nSourceCaps[0] != pc_source_set[0];
    if (g_nStatus[kStatusHoldOff] == 0) {
        for (int i = 2; i <= 7; ++i)
            changes.levels |= g_nSourceCaps[i] != pc_source_set[i];
        changes.levels |= g_nSourceCaps[14] != system_data[6];
    }
    return changes;
}

} // namespace

// A read-only check under the lock; nothing is copied.
bool CTOLMARView::DeviceStatusChangesView() {
    ModelGuard guard(ModelLock());
    const StatusChanges changes = ChangesOfDeviceStatus();
    return changes.source || changes.levels;
}

void CTOLMARView::OnDeviceStatus() {
    // Ignored while disconnected. The changes are copied under the lock, and the view is updated
    // only after the lock is released.
    if (!m_bConnected) return;
    StatusChanges changes;
    {
        ModelGuard guard(ModelLock());
        changes = ChangesOfDeviceStatus();
        if (changes.source) pc_source_set[0] = static_cast<uint8_t>(g_nSourceCaps[0]);
        if (changes.levels) {
            for (int i = 2; i <= 7; ++i)
                pc_source_set[i] = static_cast<uint8_t>(g_nSourceCaps[i]);
            system_data[6] = static_cast<uint8_t>(g_nSourceCaps[14]);
        }
    }
    if (changes.source) SelectInputSource(CurrentSourceCode(), 0);
    if (changes.levels) ShowSourceLevel();
}

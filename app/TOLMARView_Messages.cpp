#include "TOLMARView.h"

#include "AfxMessageBox.h"
#include "CommThread.h"
#include "DeviceVersion.h"
#include "FirmwareTexts.h"
#include "KTVCommand.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "Ping_Net_Thread.h"
#include "UpdateLink.h"

namespace {
constexpr UINT kMsgNetworkData = 1624;
constexpr TextPair TextDeviceAbnormal{u"设备异常 请更新固件!", u"Please Update the Firmware!"};
constexpr LPARAM kUpdateFinished = 57;
} // namespace

bool CTOLMARView::OnLinkMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND: {
        const UINT id = static_cast<UINT>(wParam & 0xFFFF);
        if (id == kCmdConnect) {
            OnConnect();
            return true;
        }
        if (id == kCmdUsb || id == kCmdNetwork || (id >= kCmdUsbFirst && id <= kCmdUsbLast)) {
            OnConnectCommand(id);
            return true;
        }
        return false;
    }
    case kMsgTransferDone:
        g_bTransfer = 0;
        return true;
    case kMsgUpdateDone:
        OnUpdateEnd(lParam);
        return true;
    case kMsgLinkLost:
        OnLinkLost();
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
        if (lParam != 0) GetKTVCommand().OnNetworkData(static_cast<int>(lParam));
        return true;
    default:
        return false;
    }
}

bool CTOLMARView::OnLinkTimer(UINT id) {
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
    if (!IsDeviceVersionAccepted()) {
        // A device of another product family: disconnected without a word.
        if (m_bConnected) OnConnect();
        RefuseDeviceVersion(GetKTVCommand());
        return;
    }
    {
        ModelGuard guard(ModelLock());
        RequestSystemData(1);
        RequestSlotChannels(0, 1);
    }
    g_nProductVariant = 2;
    g_bAutoSend = 1;
}

void CTOLMARView::OnLinkLost() {
    if (!m_bConnected) return;
    StopCommThread(1);
    if (g_nStatus[kStatusFirmwareMode])
        AfxMessageBox(TextUpdateFailed.Text(), MB_OK, kBoxWarningTimed);
    SetFirmwareMode(0);
    ShowConnectionFailure();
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

void CTOLMARView::OnUpdateEnd(LPARAM lParam) {
    if (lParam != kUpdateFinished) return;
    StopCommThread(1);
    SetFirmwareMode(0);
    CloseLinkOfCurrentType();
    AfxMessageBox(TextUpdateDone.Text(), MB_OK, kBoxPromptTimed);
}

void CTOLMARView::OnDeviceReachable() {
    if (ConnectNetwork()) ::PostMessage(this, kMsgPausePolling);
}

#include "TOLMARView.h"

#include "AfxMessageBox.h"
#include "Frames.h"
#include "KTV_Data.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "Texts.h"
#include "UnEncryption.h"
#include "ViewGlobals.h"

#include <algorithm>

// The data lock: the lock command with its password dialog, the lock check of received data and
// the page area by the lock state. While the data is locked the output records travel scrambled
// (the frame builders see status word 29) and the lock picture covers the page area.

namespace {

constexpr TextPair kLockMismatch{
    u"输入密码与加密文件密码不匹配!",
    u"Password and enter the password to encrypt the file does not match!"};
constexpr int kLockBoxCode = 2000; // the box closes itself after 2 s

uint8_t* OutputRecord(int k) {
    return g_byCurImage + kOutBase + k * kOutSize;
}

// The lock unit of output record 0: the marker, the link-mode byte (the stored left/right link
// setting that every load reads back) and the lock password. Call under the model lock.
void WriteLockUnit(uint8_t marker) {
    uint8_t* record = OutputRecord(0);
    record[kLockMarkerByte] = marker;
    record[kLockMarkerByte + 1] = static_cast<uint8_t>(g_nLinkMode.load() & 0xFF);
    const LockPassword password = LockPasswordBytes();
    std::copy(password.begin(), password.end(), record + kLockPasswordByte);
}

// Undoes the locked form of the twelve whole output records in the image. Call under the model
// lock.
void UnscrambleOutputs() {
    for (int k = 0; k < kOutCount; ++k)
        UnlockOutputRecord(OutputRecord(k), k, kOutSize);
}

} // namespace

bool CTOLMARView::OnLockMessage(UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    if (msg == WM_COMMAND && LOWORD(wParam) == kCmdDataLock) {
        OnDataLockButton();
        return true;
    }
    if (msg == kMsgPresetFileRead) {
        OnPresetFileRead();
        return true;
    }
    return false;
}

void CTOLMARView::OnDataLockButton() {
    g_nStatus[kStatusLockCommand] = 1;
    OnLockData(m_btnLock.GetCheck() ? 0 : 1);
}

void CTOLMARView::OnLockData(int lock) {
    CUnEncryption dialog(this);
    dialog.SetMode(lock ? 0 : 1);
    const int result = dialog.DoModal();
    if (lock) {
        if (result != IDOK) return;
        {
            ModelGuard guard(ModelLock());
            g_strLockPassword = dialog.EnteredPassword();
            g_nStatus[kStatusDataLocked] = 1;
            g_nStatus[kStatusUnlockMarker] = 0;
            WriteLockUnit(kLockMarkerLocked);
        }
        SendCurrentToSlot(0, 1);
        ShowDataPanels(1);
        return;
    }
    if (result == IDOK) {
        g_strTypedPassword = dialog.EnteredPassword();
        bool matches = false;
        {
            ModelGuard guard(ModelLock());
            matches = g_strTypedPassword == g_strLockPassword;
            if (matches) {
                g_nStatus[kStatusDataLocked] = 0;
                g_nStatus[kStatusUnlockMarker] = 1;
                WriteLockUnit(kLockMarkerUnlocked);
            }
        }
        if (!matches) {
            AfxMessageBox(kLockMismatch.Text(), MB_OK, kLockBoxCode);
            return;
        }
        SendCurrentToSlot(0, 1);
        RefreshPanelsFromData();
        ShowDataPanels(0);
        return;
    }
    if (dialog.ResetRequested()) ResetLockedOutputs();
}

void CTOLMARView::ResetLockedOutputs() {
    AttachDocumentData();
    {
        ModelGuard guard(ModelLock());
        g_nStatus[kStatusDataLocked] = 0;
        g_nStatus[kStatusUnlockMarker] = 0;
        for (int k = 0; k < kOutCount; ++k)
            std::copy_n(g_byDefaultOutputs[k], kOutSize, OutputRecord(k));
    }
    if (m_pData) m_pData->LoadFromImage(g_byCurImage, -1);
    ApplyOutputLinkState();
    SendCurrentToSlot(0, 0);
    RefreshPanelsFromData();
    ShowDataPanels(0);
}

void CTOLMARView::ReadLockStateFromImage() {
    ModelGuard guard(ModelLock());
    if (OutputRecord(0)[kLockMarkerByte] == kLockMarkerUnlocked) {
        g_nStatus[kStatusDataLocked] = 0;
        return;
    }
    UnscrambleOutputs();
    g_strLockPassword = LockPasswordFromRecord(OutputRecord(0));
    g_nStatus[kStatusDataLocked] = 1;
}

int CTOLMARView::GetLockState() const {
    return g_nStatus[kStatusDataLocked];
}

void CTOLMARView::ShowDataPanels(int locked) {
    m_btnLock.SetCheck(locked ? 1 : 0);
    ShowMainPanel(0, m_btnPanelToggle.GetCheck());
}

void CTOLMARView::OnPresetFileRead() {
    const int locked = GetLockState();
    if (locked == 1) {
        ModelGuard guard(ModelLock());
        g_strLockPassword = LockPasswordFromRecord(OutputRecord(0));
    }
    ShowDataPanels(locked == 1);
    RefreshPanelsFromData();
    update();
}

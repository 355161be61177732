/*
 * Keeps the output link groups in OutputLinkTable and copies EQ between outputs. On a link change
 * it rebuilds every output's group from the strip masks. Then, under the send lock, it mutes the
 * masked outputs, copies output a's EQ to its group, restores their on states and refreshes the
 * strips. It also answers copy-EQ messages and the refresh button, and holds small setters for
 * gain, on states, mix routing and pictures.
 */
#include "OutputDlg.h"

#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "ModelLock.h"
#include "SharedRoutines.h"
#include "SpeakerType.h"
#include "WinMessage.h"

#include <mutex>

// Confirmed link groups, the EQ copies between outputs and the page's remaining commands.

namespace {

constexpr int kLinkOutputs = 12;
constexpr int kRefreshButton = 5689;

// Example: word 0b101 holds outputs 0 and 2.
bool InWord(int word, int i) {
    return (word & (1 << i)) != 0;
}

} // namespace

bool COutputDlg::DispatchLinkMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kMsgLinkGroups:
        OnLinkGroupsChanged(int(wParam));
        return true;
    case kMsgCopyEq:
        OnCopyEq(int(wParam), int(lParam));
        return true;
    case WM_COMMAND:
        if (LOWORD(wParam) != kRefreshButton || HIWORD(wParam) != 0) return false;
        if (m_pOwner) ::PostMessage(m_pOwner, kMsgShowPage2, 0, 0);
        return true;
    default:
        return false;
    }
}

// Every group is rebuilt before CopyEqToLinkGroup reads them, and an out-of-range a changes
// nothing at all. The recursive lock is held through the strip refresh.
void COutputDlg::OnLinkGroupsChanged(int a) {
    if (a < 0 || a >= kLinkOutputs) return;
    for (int i = 0; i < kLinkOutputs; ++i)
        OutputLinkTable.group[i] = LinkIdOfMask(i, StripLinkMask(i));
    const int word = StripLinkMask(a);
    std::lock_guard<std::recursive_mutex> lock(SendLock());
    // The mute call saves each masked output's on state in m_nSavedOn, and the unmute call below
    // puts those saved states back, so the two calls stay paired.
    MuteMaskedOutputs(a, 1);
    CopyEqToLinkGroup(a);
    MuteMaskedOutputs(a, 0);
    SyncLinkedRoutePanels(a, word);
}

void COutputDlg::MuteMaskedOutputs(int a, int mute) {
    // With auto-send off, neither call touches the outputs or m_nSavedOn.
    if (g_bAutoSend.load() == 0 || !m_pData || a < 0 || a >= kLinkOutputs) return;
    const int word = StripLinkMask(a);
    ModelGuard guard(ModelLock());
    for (int i = 0; i < kLinkOutputs; ++i) {
        CKTV_OutData* out = m_pData->GetOutData(i);
        if (!InWord(word, i) || !out) continue;
        if (mute) {
            m_nSavedOn[size_t(i)] = out->GetOn();
            out->SetOn(0);
        } else {
            out->SetOn(m_nSavedOn[size_t(i)]);
        }
        out->SetGeneralDirty(0);
        if (m_pView) m_pView->QueueOutputGeneral(i);
    }
}

// g_nLinkMode becomes 1 as soon as any other member exists, even without a view.
void COutputDlg::CopyEqToLinkGroup(int a) {
    if (a < 0 || a >= kLinkOutputs) return;
    const int group = OutputLinkTable.group[a].load();
    for (int i = 0; i < kLinkOutputs; ++i) {
        if (i == a || OutputLinkTable.group[i].load() != group) continue;
        if (m_pView) m_pView->CopyOutputEqByType(a, i);
        g_nLinkMode = 1;
    }
}

// If any masked strip is selected, every masked strip becomes selected. Then each masked strip
// other than a shows a's gain, delay, on state, polarity and the low byte of its six mix routes,
// as inputs 1 to 6.
void COutputDlg::SyncLinkedRoutePanels(int a, int word) {
    if (!m_pView || !m_pData || a < 0 || a >= kLinkOutputs) return;
    int any = 0;
    for (int j = 0; j < kLinkOutputs; ++j) {
        const COutputStrip* strip = m_pView->OutputStrip(j);
        if (InWord(word, j) && strip && strip->GetSelectCheck()) any = 1;
    }
    const CKTV_OutData* source = m_pData->GetOutData(a);
    for (int j = 0; j < kLinkOutputs; ++j) {
        COutputStrip* strip = m_pView->OutputStrip(j);
        if (!InWord(word, j) || !strip) continue;
        strip->SetSelectCheck(any);
        if (j == a || !source) continue;
        strip->ShowGain(source->GetGain());
        strip->ShowDelay(source->GetDelay());
        strip->ShowOnState(source->GetOn());
        strip->ShowPolarity(source->GetPolarity());
        for (int k = 0; k < 6; ++k)
            strip->SetInputRouted(k + 1, source->GetMixA(k) & 0xFF);
    }
}

// Each used pair overwrites m_nOnState, so the last used pair's side decides: side 0 reads the
// first output and any other value reads the second.
void COutputDlg::ReadLinkedPairOnState(int side) {
    if (!m_pData) return;
    BuildLeftRightSpeakerPairs();
    for (const SpeakerPair& pair : LeftRightPairList) {
        if (!pair.used) continue;
        const CKTV_OutData* out = m_pData->GetOutData(side == 0 ? pair.first : pair.second);
        if (out) m_nOnState = out->GetOn();
    }
}

void COutputDlg::OnCopyEq(int from, int to) {
    if (m_pView) m_pView->CopyOutputEqByType(from, to);
    LoadChannel();
}

// --- Members the program does not call -------------------------------------------------------

void COutputDlg::SetOutputGainLinked(int n, int g) {
    CKTV_OutData* out = m_pData ? m_pData->GetOutData(n) : nullptr;
    if (!out) return;
    if (out->GetGain() != g) {
        out->SetGain(g);
        out->SetOn(1);
    }
    const int group = OutputLinkTable.group[n].load();
    for (int i = 0; i < kLinkOutputs; ++i) {
        COutputStrip* strip = m_pView ? m_pView->OutputStrip(i) : nullptr;
        if (i != n && strip && OutputLinkTable.group[i].load() == group) strip->ShowGain(g);
    }
}

void COutputDlg::SetMixAState(int k, int n, int keep) {
    CKTV_OutData* out = m_pData ? m_pData->GetOutData(n) : nullptr;
    if (out && k >= 0 && k < 6) out->SetMixA(k, keep ? m_nKeptMixA[size_t(k)] : 0);
}

// Example: for n 0, mask 0b1001 gives 1 and mask 0b1 gives 0.
int COutputDlg::IsOutputLinked(int n) {
    if (n < 0 || n >= kLinkOutputs) return 0;
    return (StripLinkMask(n) & ~(1 << n)) != 0 ? 1 : 0;
}

void COutputDlg::ShowLinkPictures(int show) {
    for (int id : {5080, 5081, 5082})
        if (QWidget* picture = GetDlgItem(id)) picture->setVisible(show != 0);
}

void COutputDlg::SwapDelayPictures(int flag) {
    m_stPicture2.setVisible(flag != 0);
    m_stPicture3.setVisible(flag == 0);
}

void COutputDlg::MarkAllGeneralDirty() {
    if (!m_pData) return;
    for (int i = 0; i < kLinkOutputs; ++i)
        if (CKTV_OutData* out = m_pData->GetOutData(i)) out->SetGeneralDirty(1);
}

void COutputDlg::ToggleOutputOn(int n) {
    if (CKTV_OutData* out = m_pData ? m_pData->GetOutData(n) : nullptr)
        out->SetOn(out->GetOn() ? 0 : 1);
}

void COutputDlg::ReadAllOnStates() {
    if (!m_pData) return;
    for (int i = 0; i < kLinkOutputs; ++i)
        if (const CKTV_OutData* out = m_pData->GetOutData(i)) m_nOnState = out->GetOn();
}

// The same image id, chosen by language base plus k, is set for all six button states.
void COutputDlg::SetSourceButtonImage(int k) {
    const UINT id = UINT((g_nLanguage.load() == 1 ? 459 : 452) + k);
    m_btnSource.SetBitmaps(id, id, id, id, id, id);
}

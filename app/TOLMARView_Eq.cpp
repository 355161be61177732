#include "TOLMARView.h"

#include "Frames.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "ModelLock.h"
#include "OutputDlg.h"
#include "ParamImage.h"
#include "ValueTables.h"

// What the output page asks of the view beyond the single-channel sends.

namespace {
constexpr int kCommandRestoreDefaults = 98;
constexpr int kStatusReadBackSlot = 36; // the preset slot of the last complete read-back
} // namespace

void CTOLMARView::QueueCommand98() {
    if (!m_bConnected) return;
    Queue(BuildCommandFrame(kCommandRestoreDefaults, g_nStatus[kStatusReadBackSlot].load()));
    // The caller is inside a load that its own end completes (a read-back's handler sets the
    // auto-send flag and ends the transfer): the read starts after it.
    if (m_bRestoreReadPending) return;
    m_bRestoreReadPending = true;
    ::PostMessage(this, kMsgRestoreReadBack);
}

void CTOLMARView::ReadBackAfterRestore() {
    m_bRestoreReadPending = false;
    if (!m_bConnected) return;
    ModelGuard guard(ModelLock());
    RequestDeviceData();
}

void CTOLMARView::RequestOutputEqFreqReset() {
    ResetLinkedOutputEqFreqs();
}

void CTOLMARView::ResetLinkedOutputEqFreqs() {
    {
        ModelGuard guard(ModelLock());
        const int current = CurrentOutput.load();
        ResetOutputEqFreqs(current);
        const int group = OutputLinkTable.group[current].load();
        for (int i = 0; i < kOutCount; ++i)
            if (i != current && OutputLinkTable.group[i].load() == group) ResetOutputEqFreqs(i);
    }
    if (m_outputPage.IsCreated()) m_outputPage.LoadBands();
}

void CTOLMARView::ResetOutputEqFreqs(int n) {
    CKTV_OutData* out = m_pData ? m_pData->GetOutData(n) : nullptr;
    if (!out) return;
    for (int b = 0; b < kIsoBands; ++b)
        if (CFilter* band = out->GetBand(b)) band->ResetBand(g_nIsoBandFreqs[size_t(b)]);
    if (!m_bConnected) return;
    out->WriteAllToImage();
    Queue(BuildBlockFrame(0, kClassOutput, n, 1, 1));
}

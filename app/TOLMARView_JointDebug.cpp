#include "TOLMARView.h"

// The strips' link masks and channel buttons for their link-group commands.

int CTOLMARView::StripLinkMask(int output) const {
    if (output < 0 || output >= kOutputs) return 0;
    return m_strips[size_t(output)].LinkMask();
}

void CTOLMARView::SetStripLinkMask(int output, int mask) {
    if (output >= 0 && output < kOutputs) m_strips[size_t(output)].SetLinkMask(mask);
}

void CTOLMARView::SetStripChannelCheck(int output, int check) {
    if (output >= 0 && output < kOutputs) m_strips[size_t(output)].SetSelectCheck(check);
}

void CTOLMARView::SyncLinkedRoutePanels(int output, int mask) {
    m_outputPage.SyncLinkedRoutePanels(output, mask);
}

/*
 * Gives link-group code per-output access to the strips' link masks, select checks and link-button
 * checks, and reaches the application's link-group tables. Each per-output accessor ignores an
 * output outside 0..kOutputs-1 and reads 0 for it. Selecting an output checks only that strip,
 * makes it current on the output page and repaints the view and the strip area.
 */
#include "TOLMARView.h"

#include "TOLMAR.h"

// The strips' link masks and channel buttons for their link-group commands, and what their link
// buttons' numbered groups need of the view and the application.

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

// Without an application object there are no tables: this returns null and FindFreeLinkGroup
// returns group 0.
LinkGroupTables* CTOLMARView::LinkGroupBook() {
    CTOLMARApp* app = AfxGetApp();
    return app ? &app->LinkGroups() : nullptr;
}

int CTOLMARView::FindFreeLinkGroup() {
    const CTOLMARApp* app = AfxGetApp();
    return app ? app->FindFreeLinkGroup() : 0;
}

int CTOLMARView::StripLinkCheck(int output) const {
    if (output < 0 || output >= kOutputs) return 0;
    return m_strips[size_t(output)].LinkButtonCheck();
}

void CTOLMARView::SelectLinkedOutput(int output) {
    if (output < 0 || output >= kOutputs) return;
    for (int i = 0; i < kOutputs; ++i)
        m_strips[size_t(i)].SetSelectCheck(i == output ? 1 : 0);
    m_outputPage.MakeOutputCurrent(output);
    update();
    InvalidateStripArea();
}

void CTOLMARView::RepaintResponseGraph() {
    m_outputPage.Graph().HighlightBand(-1);
}

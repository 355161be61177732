// The speaker-position strip's link-group commands (menu 962): forming groups with the joint
// debug dialog, leaving and dissolving a group. They cover outputs 1..8.

#include "JoDeSet_Dlg.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "OutRoute_Dlg.h"
#include "ParamImage.h"
#include "RouteLinkOwner.h"

namespace {

// Every command returns at once when the owner is no link owner or the output lies outside
// 0..kLinkChannels-1.
constexpr int kLinkChannels = CJoDeSet_Dlg::kChannels;

CRouteLinkOwner* LinksOf(QWidget* owner) {
    return dynamic_cast<CRouteLinkOwner*>(owner);
}

} // namespace

// A new group hands the strip's m_nLinkB and m_nLinkMask to the dialog, while a join sets only
// m_nJoin. DoModal blocks, so the handler returns only after the dialog closes.
void COutRoute_Dlg::RunJointDebug(bool newGroup) {
    CRouteLinkOwner* links = LinksOf(m_pOwner);
    if (!links || m_nOutput < 0 || m_nOutput >= kLinkChannels) return;
    CJoDeSet_Dlg dlg(links, m_pOwner, this);
    dlg.m_nOutput = m_nOutput;
    if (newGroup) {
        dlg.m_nNewGroup = 1;
        dlg.m_nLinkB = m_nLinkB;
        dlg.m_nLinkMask = m_nLinkMask;
    } else {
        dlg.m_nJoin = 1;
    }
    dlg.DoModal();
}

void COutRoute_Dlg::OnCreateLinkGroup() {
    RunJointDebug(true);
}

void COutRoute_Dlg::OnJoinLinkGroup() {
    RunJointDebug(false);
}

// The strip's mask is set first, because the table id is derived from the output and that mask
// before the route panels are synced.
void COutRoute_Dlg::ApplyLinkMask(CRouteLinkOwner& links, int i, int mask) {
    links.SetStripLinkMask(i, mask);
    OutputLinkTable.group[i] = LinkIdOfMask(i, mask);
    links.SyncLinkedRoutePanels(i, mask);
}

void COutRoute_Dlg::OnLeaveLinkGroup() {
    CRouteLinkOwner* links = LinksOf(m_pOwner);
    if (!links || m_nOutput < 0 || m_nOutput >= kLinkChannels) return;
    const int m = m_nLinkMask;
    const int b = 1 << m_nOutput;
    // Example: mask 0b1011 and output 1 (b = 0b10) give output 1 the mask 0b10 and outputs 0 and 3
    // the mask 0b1001. Output 2 is untouched.
    for (int i = 0; i < kLinkChannels; ++i)
        if ((m >> i) & 1) ApplyLinkMask(*links, i, i == m_nOutput ? b : m & ~b);
    // When the leaving output is current, the other former members lose their check; otherwise
    // only the leaving output does.
    const bool current = CurrentOutput.load() == m_nOutput;
    for (int i = 0; i < kLinkChannels; ++i)
        if (((m >> i) & 1) && (current ? i != m_nOutput : i == m_nOutput))
            links->SetStripChannelCheck(i, 0);
}

void COutRoute_Dlg::OnDissolveLinkGroup() {
    CRouteLinkOwner* links = LinksOf(m_pOwner);
    if (!links || m_nOutput < 0 || m_nOutput >= kLinkChannels) return;
    const int m = m_nLinkMask;
    // Each member keeps only its own bit, and every member except the current output loses its
    // channel check.
    for (int i = 0; i < kLinkChannels; ++i)
        if ((m >> i) & 1) ApplyLinkMask(*links, i, 1 << i);
    for (int i = 0; i < kLinkChannels; ++i)
        if (((m >> i) & 1) && i != CurrentOutput.load()) links->SetStripChannelCheck(i, 0);
}

// Scans all 12 outputs, not only the first kLinkChannels.
bool COutRoute_Dlg::IsOtherGroupLinked() const {
    for (int i = 0; i < 12; ++i)
        if (!((m_nLinkMask >> i) & 1) && IsOutputLinked(i)) return true;
    return false;
}

// True only when each of the first kLinkChannels table ids equals 255.
bool COutRoute_Dlg::AreFirstEightIdsUnset() const {
    for (int i = 0; i < kLinkChannels; ++i)
        if (OutputLinkTable.group[i].load() != 255) return false;
    return true;
}

bool COutRoute_Dlg::IsOutputLinkedToOther() const {
    return IsOutputLinked(m_nOutput) != 0;
}

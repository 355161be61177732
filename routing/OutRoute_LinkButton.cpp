// The strip's link button: numbered link groups 1..12 formed from single, double and right clicks.
// A group's number reaches the device in the last byte of each member's limiter unit.

#include "KTV_OutData.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "ModelLock.h"
#include "OutRoute_Dlg.h"
#include "ParamImage.h"
#include "RouteLinkOwner.h"

namespace {

constexpr int kSingleClick = 513;
constexpr int kDoubleClick = 515;
constexpr int kRightClick = 516;
constexpr int kLinkOutputs = 12;
constexpr int kGroupByte = 287; // of the output's record: the last byte of its limiter unit

// The group index 0..11 an output's link-table id stands for; -1 when it is in no group.
int GroupIndexOf(int output) {
    return LinkGroupNumber(OutputLinkTable.group[output].load()) - 1;
}

int Bit(int output) {
    return 1 << output;
}

// One click on the link button of output o's strip.
class LinkButtonClick {
public:
    LinkButtonClick(COutRoute_Dlg& strip, CRouteLinkOwner& links, LinkGroupTables& book)
        : m_strip(strip), m_links(links), m_book(book), m_o(strip.OutputIndex()) {}

    // o leaves its group g (-1: the table holds no group for it any more). A step-out keeps o in
    // g's mask, so that it may re-join.
    void Leave(int g, bool stepOut) {
        OutputLinkTable.group[m_o] = m_o;
        if (g >= 0) {
            if (--m_book.memberCounts[size_t(g)] <= 0) {
                m_book.memberCounts[size_t(g)] = 0;
                m_book.inUse[size_t(g)] = 0;
            }
            if (!stepOut) m_book.memberMasks[size_t(g)] &= ~Bit(m_o);
        }
        m_book.rejoin[size_t(m_o)] = {stepOut && g >= 0 ? 1 : 0, g >= 0 ? g : 0};
        OutputEditedFlags[m_o] = 0;
        g_nStatus[kStatusLinkForming] = 0;
        if (g < 0 || m_book.inUse[size_t(g)] != 0) return;
        // The group is gone: nobody recorded in it may re-join it.
        for (int i = 0; i < kLinkOutputs; ++i)
            if (m_book.memberMasks[size_t(g)] & Bit(i)) m_book.rejoin[size_t(i)].flag = 0;
        m_book.memberMasks[size_t(g)] = 0;
    }

    // o founds a group with the lowest free number; `select` makes o the current output.
    void Found(bool select) {
        const int k = m_links.FindFreeLinkGroup();
        ShowGroup(k);
        OutputLinkTable.group[m_o] = LinkGroupId(k + 1);
        if (select) m_links.SelectLinkedOutput(m_o);
        g_nStatus[kStatusLinkForming] = 1;
        m_book.starter = m_o;
        Enter(k);
    }

    // o joins the group of output s, taking s's EQ.
    void Join(int s) {
        OutputLinkTable.group[m_o] = OutputLinkTable.group[s].load();
        m_links.CopyOutputEq(s, m_o);
        m_links.SyncLinkedStripButtons(s, OutputLinkTable.group[s].load());
        g_nLinkMode = 1;
        m_links.RepaintResponseGraph();
        const int k = GroupIndexOf(m_o);
        ShowGroup(k);
        Enter(k);
    }

    // Right and single clicks leave the group: the channel buttons that go unchecked.
    void UncheckChannels() {
        if (m_o != CurrentOutput.load()) {
            m_links.SetStripChannelCheck(m_o, 0);
            return;
        }
        for (int i = 0; i < kLinkOutputs; ++i)
            if (i != m_o) m_links.SetStripChannelCheck(i, 0);
    }

    // The output whose group a single click on o joins, or -1 to found a new group.
    int JoinTarget() const {
        const int cur = CurrentOutput.load();
        if (cur >= 0 && cur < kLinkOutputs && cur != m_o && m_links.StripLinkCheck(cur) &&
            GroupIndexOf(cur) >= 0)
            return cur;
        const int s = m_book.starter;
        if (m_o == cur || s < 0 || s >= kLinkOutputs || g_nStatus[kStatusLinkForming] != 1)
            return -1;
        return GroupIndexOf(s) >= 0 ? s : -1;
    }

    // The present member of group g that a re-joining output takes its EQ from; -1 when none.
    int PresentMember(int g) const {
        for (int i = 0; i < kLinkOutputs; ++i)
            if ((m_book.memberMasks[size_t(g)] & Bit(i)) && m_book.rejoin[size_t(i)].flag == 0 &&
                GroupIndexOf(i) == g)
                return i;
        return -1;
    }

    bool AnyGroupInUse() const {
        for (int used : m_book.inUse)
            if (used != 0) return true;
        return false;
    }

    // The group number in the output's record, its limiter unit marked for the send loop.
    void StoreGroupByte() {
        {
            ModelGuard guard(ModelLock());
            g_byCurImage[kOutBase + kOutSize * m_o + kGroupByte] =
                uint8_t(LinkGroupNumber(OutputLinkTable.group[m_o].load()));
        }
        if (CKTV_OutData* out = m_strip.OutData()) out->SetLimiterDirty(1);
    }

private:
    void ShowGroup(int k) {
        const UINT picture = m_strip.GroupPicture(k + 1, m_strip.Language());
        if (picture != 0) m_strip.LinkButton().SetCheckedBitmaps(picture);
    }
    void Enter(int k) {
        if (k < 0) return;
        m_book.inUse[size_t(k)] = 1;
        ++m_book.memberCounts[size_t(k)];
        m_book.memberMasks[size_t(k)] |= Bit(m_o);
        m_book.rejoin[size_t(m_o)] = {0, k};
    }

    COutRoute_Dlg& m_strip;
    CRouteLinkOwner& m_links;
    LinkGroupTables& m_book;
    const int m_o;
};

} // namespace

void COutRoute_Dlg::OnLinkButtonClick(int code) {
    auto* links = dynamic_cast<CRouteLinkOwner*>(m_pOwner);
    LinkGroupTables* book = links ? links->LinkGroupBook() : nullptr;
    if (!book || m_nOutput < 0 || m_nOutput >= kLinkOutputs) return;
    if (code != kSingleClick && code != kDoubleClick && code != kRightClick) return;
    if (code == kSingleClick) m_nLinkClickMode = 1;
    if (code == kDoubleClick) m_nLinkClickMode = 2;
    const bool inGroup = m_btnLink.GetCheck() != 0;
    if (code == kRightClick && !inGroup) return;

    LinkButtonClick click(*this, *links, *book);
    const int o = m_nOutput;
    const int g = GroupIndexOf(o);
    bool checked = true;
    if (code == kRightClick) {
        click.UncheckChannels();
        click.Leave(g, false);
        checked = false;
    } else if (inGroup && m_nLinkClickMode == 2) {
        click.Leave(g, false);
        click.Found(true);
    } else if (inGroup) {
        click.UncheckChannels();
        click.Leave(g, true);
        if (!click.AnyGroupInUse())
            for (auto& record : book->rejoin)
                record.flag = 0;
        checked = false;
    } else if (m_nLinkClickMode == 2) {
        const LinkGroupTables::Rejoin record = book->rejoin[size_t(o)];
        if (record.flag == 1) book->memberMasks[size_t(record.group)] &= ~(1 << o);
        click.Found(true);
    } else {
        const LinkGroupTables::Rejoin record = book->rejoin[size_t(o)];
        const int present = record.flag == 1 && OutputEditedFlags[o].load() == 0
                                ? click.PresentMember(record.group)
                                : -1;
        const int s = present >= 0 ? present : click.JoinTarget();
        if (s >= 0)
            click.Join(s);
        else
            click.Found(false);
    }
    click.StoreGroupByte();
    m_btnLink.SetCheck(checked ? 1 : 0);
}

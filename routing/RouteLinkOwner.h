#pragma once

#include <array>

// The bookkeeping of the numbered link groups the strips' link buttons form, one entry per group k
// (group number k + 1) or per output. The application holds the one copy for the whole run (all
// zero at start, no group starter); the strips reach it through their owner. Whether an output
// was edited since its link last changed is OutputEditedFlags of the parameter image, and the
// forming flag is status word 27.
struct LinkGroupTables {
    std::array<int, 12> memberCounts{}; // per group: number of present members
    std::array<int, 12> inUse{};        // per group: 1 while the group has members
    std::array<int, 12> memberMasks{};  // per group: bit i for every output recorded in it
    struct Rejoin {
        int flag = 0; // 1: the output stepped out of `group` and may re-join it
        int group = 0;
    };
    std::array<Rejoin, 12> rejoin{};
    int starter = -1; // the output whose click founded the latest group; -1 before any
};

// Numbered group n (1..12) is held in the output link table as id 100 + n, apart from the ids
// 0..11 an output keeps while it is in no group, so that no grouped output counts as linked with
// an ungrouped one.
inline constexpr int kLinkGroupIdBase = 100;
inline constexpr int LinkGroupId(int number) {
    return kLinkGroupIdBase + number;
}
// The group number 1..12 a link-table id stands for; 0 for any other id.
inline constexpr int LinkGroupNumber(int id) {
    return id > kLinkGroupIdBase && id <= kLinkGroupIdBase + 12 ? id - kLinkGroupIdBase : 0;
}

// What the speaker-position strips' link-group commands, their link buttons and the joint debug
// dialog need from the window that owns the strips (the view implements it): the link masks of
// its strips (outputs 0..11), their channel and link buttons, the output page's mirroring of a
// linked output's values, and the numbered groups' bookkeeping.
class CRouteLinkOwner {
public:
    virtual int StripLinkMask(int output) const = 0;
    virtual void SetStripLinkMask(int output, int mask) = 0;
    virtual void SetStripChannelCheck(int output, int check) = 0;
    virtual void SyncLinkedRoutePanels(int output, int mask) = 0;

    // --- The link buttons' numbered groups ----------------------------------------------------
    // The application's bookkeeping; null when there is none.
    virtual LinkGroupTables* LinkGroupBook() { return nullptr; }
    // The lowest group 0..11 without members; 0 when every group has members.
    virtual int FindFreeLinkGroup() { return 0; }
    // 1 while the link button of the output's strip is checked (the output is in a group).
    virtual int StripLinkCheck(int /*output*/) const { return 0; }
    // Output `to` takes output `from`'s EQ; connected, its whole record goes to the device.
    virtual void CopyOutputEq(int /*from*/, int /*to*/) {}
    // The channel buttons of the output's group share one check.
    virtual void SyncLinkedStripButtons(int /*output*/, int /*group*/) {}
    // The output becomes the current one: its channel button alone checked, the output page
    // loaded with it, the view repainted.
    virtual void SelectLinkedOutput(int /*output*/) {}
    // Repaints the output page's response graph.
    virtual void RepaintResponseGraph() {}

protected:
    ~CRouteLinkOwner() = default;
};

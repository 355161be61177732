#pragma once

// What the speaker-position strips' link-group commands and the joint debug dialog need from the
// window that owns the strips (the view implements it): the link masks of its strips (outputs
// 0..11), their channel buttons, and the output page's mirroring of a linked output's values.
class CRouteLinkOwner {
public:
    virtual int StripLinkMask(int output) const = 0;
    virtual void SetStripLinkMask(int output, int mask) = 0;
    virtual void SetStripChannelCheck(int output, int check) = 0;
    virtual void SyncLinkedRoutePanels(int output, int mask) = 0;

protected:
    ~CRouteLinkOwner() = default;
};

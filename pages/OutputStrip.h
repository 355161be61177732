#pragma once

// What the output page asks of one of the view's speaker-position strips (one per output): mark
// it as a member of the current output's group, read its link mask, mirror values on it. The
// strips implement it; the page reaches them through its owner (COutputOwner::OutputStrip).
class COutputStrip {
public:
    virtual ~COutputStrip() = default;

    virtual void SetSelectCheck(int flag) = 0;
    virtual int GetSelectCheck() const = 0;
    virtual void SetSpeakerButtonSelected(int flag) = 0;
    virtual void SetLinkFields(int value) = 0;
    // Bit i set: output i is linked with the strip's output.
    virtual int LinkMask() const = 0;
    // False while the strip's output cannot be made current (its channel button is disabled).
    virtual bool IsSelectable() const { return true; }
    virtual void UpdateSpeakerCaption() = 0;
    // Input k (1..16) routed (1) or not (0).
    virtual void SetInputRouted(int k, int flag) = 0;
    // Values of a linked output mirrored on the strip.
    virtual void ShowGain(int) {}
    virtual void ShowDelay(int) {}
    virtual void ShowOnState(int) {}
    virtual void ShowPolarity(int) {}
};

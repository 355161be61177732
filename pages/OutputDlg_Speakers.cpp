/*
 * Maps the 24 positions of the car picture to speaker icon buttons. It shows one icon per output
 * at the position given by its speaker type, and makes an output current from an icon click or a
 * selection. Each kSpeakerIcons row gives a button (its id minus 4600 indexes m_btnSpeaker) and
 * that button's images. Each shown icon carries its output index as a tag, which OnSpeakerIcon
 * reads back. Every switch goes through MakeOutputCurrent, which stores CurrentOutput, reloads the
 * page and tells the view. Link groups come from OutputLinkTable for icon clicks, and from each
 * strip's link mask for SelectOutput.
 */
#include "OutputDlg.h"

#include "LinkTable.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "SpeakerType.h"

// The car picture's speaker icons and the choice of the current output from them.

namespace {

// The number of positions and of icon buttons; a position p runs 1..24.
constexpr int kPositions = 24;

// One icon button: its control id and the images for its normal, hover and pressed states, plus
// one image used for all three lit states.
struct IconRow {
    int id; // control 4600..4623
    UINT normal, hover, pressed;
    UINT lit;
};

// Position p (1..24) at row p - 1.
constexpr std::array<IconRow, kPositions> kSpeakerIcons{{
    {4605, 7100, 7101, 7102, 7102}, {4604, 7103, 7104, 7105, 7105}, {4603, 7106, 7107, 7108, 7108},
    {4606, 7103, 7104, 7105, 7105}, {4607, 7103, 7104, 7105, 7105}, {4608, 7103, 7104, 7105, 7105},
    {4611, 7110, 7111, 7112, 7112}, {4610, 7113, 7114, 7115, 7115}, {4609, 7116, 7117, 7118, 7118},
    {4612, 7113, 7114, 7115, 7115}, {4613, 7113, 7114, 7115, 7115}, {4614, 7113, 7114, 7115, 7115},
    {4616, 7100, 7101, 7102, 7102}, {4615, 7106, 7107, 7108, 7108}, {4619, 7106, 7107, 7108, 7108},
    {4618, 7110, 7111, 7112, 7112}, {4617, 7116, 7117, 7118, 7118}, {4620, 7116, 7117, 7118, 7118},
    {4601, 7120, 7121, 7122, 7122}, {4600, 7123, 7124, 7125, 7125}, {4602, 7123, 7124, 7125, 7125},
    {4621, 585, 586, 587, 587},     {4622, 588, 589, 590, 590},     {4623, 582, 583, 584, 584},
}};

bool IsPosition(int p) {
    return p >= 1 && p <= kPositions;
}

bool IsOutputIndex(int n) {
    return n >= 0 && n < kSpeakerOutputs;
}

// Also true when i == n, so a group loop that must skip the output itself checks that first.
bool SameGroup(int i, int n) {
    return OutputLinkTable.group[i].load() == OutputLinkTable.group[n].load();
}

} // namespace

// The m_btnSpeaker index of position p. For example, position 1 is row 0, id 4605, index 5.
// Positions outside 1..24 give 0.
int COutputDlg::SpeakerIconIndex(int p) {
    return IsPosition(p) ? kSpeakerIcons[size_t(p - 1)].id - 4600 : 0;
}

// Loads both image sets of every button and hides them all; icons appear only through
// ShowSpeakerIcon.
void COutputDlg::SetupSpeakerIcons() {
    for (const IconRow& icon : kSpeakerIcons) {
        CBtnPng& button = m_btnSpeaker[size_t(icon.id - 4600)];
        button.LoadStdImage(icon.normal, icon.hover, icon.pressed);
        button.LoadAltImage(icon.lit, icon.lit, icon.lit);
        button.ShowWindow(0);
    }
}

// Hides and unchecks every icon, then shows one per output at its type's position, lit for the
// current output. Outputs whose type is not a position stay hidden. If two outputs share a
// position, the later output's tag and check win.
void COutputDlg::RefreshSpeakerIcons() {
    for (CBtnPng& icon : m_btnSpeaker) {
        icon.SetCheck(0);
        icon.ShowWindow(0);
    }
    for (int i = 0; i < kSpeakerOutputs; ++i)
        ShowSpeakerIcon(ChannelType(i), i == CurrentOutput.load() ? 1 : 0, i);
}

void COutputDlg::ShowSpeakerIcon(int p, int lit, int n) {
    if (!IsPosition(p)) return;
    CBtnPng& icon = SpeakerIcon(p);
    icon.SetCheck(lit ? 1 : 0);
    icon.SetTag(n);
    // Icons at positions 1..21 have their partners cleared; positions 22..24 keep theirs.
    if (p < 22) icon.SetPartners(nullptr, nullptr);
    icon.ShowWindow(1);
}

void COutputDlg::HideSpeakerIcon(int p) {
    if (IsPosition(p)) SpeakerIcon(p).ShowWindow(0);
}

void COutputDlg::SetSpeakerIconCheck(int p, int lit) {
    if (IsPosition(p)) SpeakerIcon(p).SetCheck(lit ? 1 : 0);
}

void COutputDlg::ShowSpeakerIconWindow(int p, int show) {
    if (IsPosition(p)) SpeakerIcon(p).ShowWindow(show ? 1 : 0);
}

// Does nothing without a view or without a strip for output i.
void COutputDlg::MarkStrip(int i, int flag) {
    if (COutputStrip* strip = m_pView ? m_pView->OutputStrip(i) : nullptr) {
        strip->SetSelectCheck(flag);
        strip->SetSpeakerButtonSelected(flag);
    }
}

// Without a strip, an output counts as linked only with itself: output 3 gives 1 << 3 = 8.
int COutputDlg::StripLinkMask(int i) {
    const COutputStrip* strip = m_pView ? m_pView->OutputStrip(i) : nullptr;
    return strip ? strip->LinkMask() : 1 << i;
}

// k is the button index 0..23, not a position. Clicking the lit icon of the current output does
// nothing.
void COutputDlg::OnSpeakerIcon(int k) {
    if (k < 0 || k >= kPositions) return;
    CBtnPng& icon = m_btnSpeaker[size_t(k)];
    const int n = icon.GetTag();
    // An icon that was never shown stands for no output; an output whose strip cannot be
    // selected (output 2 under the play settings) cannot be selected through its icon either.
    if (!IsOutputIndex(n)) return;
    if (const COutputStrip* strip = m_pView ? m_pView->OutputStrip(n) : nullptr)
        if (!strip->IsSelectable()) return;
    if (icon.GetCheck() != 0 && n == CurrentOutput.load()) return;
    // Every strip is unmarked, and the view is told each channel leaves, before the switch.
    for (int i = 0; i < kSpeakerOutputs; ++i) {
        MarkStrip(i, 0);
        if (m_pView) m_pView->MixerChannelLeave(i);
    }
    m_nIconChannel = n;
    const int current = CurrentOutput.load();
    // The old output's icon and group are unlit while CurrentOutput still names it, that is,
    // before MakeOutputCurrent.
    if (IsOutputIndex(current)) {
        SetSpeakerIconCheck(ChannelType(current), 0);
        UnmarkLinkGroup(current);
    }
    SetSpeakerIconCheck(ChannelType(n), 1);
    MakeOutputCurrent(n);
    for (int i = 0; i < kSpeakerOutputs; ++i) {
        // SameGroup(n, n) is true, so the new output's own strip is marked too.
        if (SameGroup(i, n)) MarkStrip(i, 1);
        if (m_pView) m_pView->MixerChannelEnter(i);
    }
    if (m_pView) m_pView->InvalidateStripArea();
}

// For every other member of n's group, clears the strip's link fields, unlights its icon and
// clears the graph's band highlight.
void COutputDlg::UnmarkLinkGroup(int n) {
    if (!IsOutputIndex(n)) return;
    for (int i = 0; i < kSpeakerOutputs; ++i) {
        if (i == n || !SameGroup(i, n)) continue;
        if (COutputStrip* strip = m_pView ? m_pView->OutputStrip(i) : nullptr)
            strip->SetLinkFields(0);
        m_graph.HighlightBand(-1);
        SetSpeakerIconCheck(ChannelType(i), 0);
    }
}

void COutputDlg::MarkLinkGroup(int n) {
    if (!IsOutputIndex(n)) return;
    for (int i = 0; i < kSpeakerOutputs; ++i) {
        if (i == n || !SameGroup(i, n)) continue;
        MarkStrip(i, 1);
        m_graph.HighlightBand(-1);
        SetSpeakerIconCheck(ChannelType(i), 1);
    }
}

// Uses the strips' link masks instead of the link table. For example, a mask of 0b101 marks
// outputs 0 and 2. Selecting the current output, or an index out of range, changes nothing.
void COutputDlg::SelectOutput(int n) {
    const int current = CurrentOutput.load();
    if (n == current || !IsOutputIndex(n)) return;
    const int oldMask = IsOutputIndex(current) ? StripLinkMask(current) : 0;
    for (int i = 0; i < kSpeakerOutputs; ++i)
        if (oldMask & (1 << i)) MarkStrip(i, 0);
    MakeOutputCurrent(n);
    const int newMask = StripLinkMask(n);
    for (int i = 0; i < kSpeakerOutputs; ++i)
        if (newMask & (1 << i)) MarkStrip(i, 1);
}

void COutputDlg::MakeOutputCurrent(int n) {
    if (!IsOutputIndex(n)) return;
    // Stored before LoadChannel because loading reads CurrentOutput.
    CurrentOutput = n;
    LoadChannel();
    update();
    if (m_pView) m_pView->CurrentOutputChanged(n);
}

// Acts only while g_bLRLink is set. With no speaker type assigned, it clears the flag and unchecks
// the delay dialog's button. If the current output has no type, the first output with a type is
// selected.
void COutputDlg::ToggleLinkView() {
    if (g_bLRLink.load() == 0) return;
    if (!HasAnySpeakerType()) {
        g_bLRLink = 0;
        if (CBitButton* button = m_delayUnitDlg.Button(CDelayDlg::IDC_PICTURE_2))
            button->SetCheck(0);
        return;
    }
    const int current = CurrentOutput.load();
    if (IsOutputIndex(current) && ChannelType(current) != 0) return;
    for (int i = 0; i < kSpeakerOutputs; ++i)
        if (ChannelType(i) != 0) {
            SelectOutput(i);
            return;
        }
}

void COutputDlg::SetOutputSpeakerType(int n, int t) {
    if (!IsOutputIndex(n) || !IsSpeakerType(t)) return;
    // The old type is released before the new one is stored and taken.
    ReleaseSpeakerType(ChannelType(n), n);
    ChannelType(n) = uint8_t(t);
    {
        // The guard is scoped so the model lock is released before the view and the page are
        // called.
        ModelGuard guard(ModelLock());
        system_spk_type[n] = uint8_t(t);
    }
    TakeSpeakerType(t, 0);
    if (m_pView) m_pView->SendOutputTypes(n, 0);
    if (n == CurrentOutput.load()) LoadCurrentChannel();
    RefreshDelayTripleLock();
    m_graph.HighlightBand(-1);
}

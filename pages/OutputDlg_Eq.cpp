/*
 * Turns the page's band controls and the graph's element messages into changes of the current
 * output's EQ bands. Each change is then mirrored on the linked outputs that LinkedOutputs
 * returns. OnMessage is the entry point: it tries channel and link messages first, then band
 * commands, crossover and channel commands, slider moves and graph notifications. The handlers
 * share m_pCurOut, the last band touched in m_pBand and the highlighted field m_pHiEdit. Most of
 * them write the current band first, then the linked bands, and call MarkEdited last.
 */
#include "OutputDlg.h"

#include "AfxMessageBox.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "ParamImage.h"
#include "ValueTables.h"

// The band grid: band edits, the band sliders, bypass, the all-bands bypass, the mode switch, the
// reset and the graph's element messages. Every band edit goes to the current output and then, with
// the same value, to the same band of every other output of its link group.

namespace {
// ShowBandBypass puts this index into a band's gain spin and slider while the band is bypassed or
// flat. The filter keeps its own stored gain.
constexpr int kGainIndexFlat = 200; // 0 dB

// A refused set stops the handler; the view has then queued command 98.
struct Questions {
    // AskYesNo shows the chinese text and caption when g_nLanguage is 1, and the english ones for
    // any other value.
    const char16_t* english;
    const char16_t* chinese;
};
constexpr Questions kAskBypassAll{u"Whether ByPass All EQ?", u"是否直通所有均衡?"};
constexpr Questions kAskRestoreAll{u"Whether Restore All EQ?", u"是否恢复所有均衡?"};
constexpr Questions kAskToGraphic{u"Whether the P.EQ Mode convert to G.EQ Mode?",
                                  u"是否把参量均衡模式转换为图示均衡模式?"};
constexpr Questions kAskToParametric{u"Whether the G.EQ Mode convert to P.EQ Mode?",
                                     u"是否把图示均衡模式转换为参量均衡模式?"};
constexpr Questions kAskResetAll{u"Whether the reset All EQ?", u"是否重置所有均衡?"};
} // namespace

// Example: with CurrentOutput 0 and groups 3, 3, 5, 3 in the first four slots, the list holds
// outputs 1 and 3, plus any later slot in group 3. An out-of-range current index or a group of one
// gives an empty list, so the callers' loops write nothing.
std::vector<CKTV_OutData*> COutputDlg::LinkedOutputs() const {
    std::vector<CKTV_OutData*> linked;
    const int current = CurrentOutput.load();
    if (current < 0 || current >= kOutCount) return linked;
    const int group = OutputLinkTable.group[current].load();
    for (int i = 0; i < kOutCount; ++i) {
        if (i == current || OutputLinkTable.group[i].load() != group) continue;
        if (CKTV_OutData* out = OutputLinkTable.out[i].load()) linked.push_back(out);
    }
    return linked;
}

void COutputDlg::MarkEdited() {
    const int current = CurrentOutput.load();
    if (current >= 0 && current < kOutCount) OutputEditedFlags[current] = 1;
}

// fieldKind picks the field to highlight. Callers pass 0 from the frequency edit, 1 from the
// bandwidth edit, and 2 from gain, slider and bypass edits.
void COutputDlg::MarkBand(int a, int fieldKind) {
    m_graph.HighlightBand(a);
    HighlightBandLabel(a, true);
    HighlightField(a, fieldKind, true);
}

bool COutputDlg::AskYesNo(const char16_t* english, const char16_t* chinese) const {
    const bool zh = g_nLanguage.load() == 1;
    return AfxMessageBox(QString::fromUtf16(zh ? chinese : english), MB_YESNO,
                         zh ? kCaptionPromptChinese : kCaptionPromptEnglish) == IDYES;
}

// --- Supporting operations -------------------------------------------------------------------

void COutputDlg::ShowBandBypass(int off, int a) {
    if (a < 0 || a >= kBands) return;
    const auto i = size_t(a);
    m_btnBandBypass[i].SetChecked(off ? 1 : 0);
    // Only the display changes here. Switching a band on just unchecks the button and leaves the
    // gain controls at 0 dB, so OnBandBypass puts the stored gain back with RestoreBandGain.
    if (!off) return;
    m_edBandGain[i].setText(QStringLiteral("0.0"));
    m_spBandGain[i].SetPos(kGainIndexFlat);
    m_slBandGain[i].SetPosByMode(kGainIndexFlat);
}

void COutputDlg::UpdateAllBypassButton() {
    if (!CurOut()) return;
    m_bAllBypass = m_pCurOut->UpdateEqBypass();
    m_btnAllBypass.SetChecked(m_bAllBypass);
}

void COutputDlg::EnableBandFreqEdits(int graphic) {
    for (int a = 0; a < kBands; ++a) {
        m_edBandFreq[size_t(a)].EnableWindow(graphic == 0);
        m_edBandBw[size_t(a)].EnableWindow(graphic == 0);
    }
}

// In graphic mode a band whose fixed centre lies outside the crossover pass range gets the other
// thumb. Example: with the high-pass at 100 and the low-pass at 10000, a band centred at 63 is
// outside and one at 1000 is inside. Missing filters count as 20 and 20000. It reads both
// frequencies and the mode back from the data, so it runs after those change.
void COutputDlg::UpdateBandThumbs() {
    CKTV_OutData* out = CurOut();
    if (!out) return;
    const bool graphic = out->GetEqFixedFreq() != 0;
    const int hp = out->GetHPF() ? out->GetHPF()->GetFreq() : 20;
    const int lp = out->GetLPF() ? out->GetLPF()->GetFreq() : 20000;
    for (int a = 0; a < kBands; ++a) {
        const int centre = g_nIsoBandFreqs[size_t(a)];
        const bool outside = graphic && (centre < hp || centre > lp);
        if (outside)
            m_slBandGain[size_t(a)].SetBitmapThumb(612, 612);
        else
            m_slBandGain[size_t(a)].SetBitmapThumb(611, 613);
        m_slBandGain[size_t(a)].update();
    }
}

// A set refused during an edit stops the edit; the view queues command 98.
static bool SetOrStop(CNumSpin& spin, int value, COutputOwner* view) {
    // On false the callers return at once, skipping the linked outputs and MarkEdited.
    if (spin.SetPos(value)) return true;
    if (view) view->QueueCommand98();
    return false;
}

// --- Band edits ------------------------------------------------------------------------------

void COutputDlg::OnBandFreqChanged(int a) {
    if (!CurOut() || a < 0 || a >= kBands) return;
    const int f = m_spBandFreq[size_t(a)].GetPos();
    // m_pBand keeps the band for later handlers. Linked bands are written only when the value
    // really changes, but the highlight and the edited flag follow every call.
    m_pBand = m_pCurOut->GetBand(a);
    if (m_pBand && m_pBand->GetFreq() != f) {
        m_pBand->SetFreq(f, 1);
        for (CKTV_OutData* out : LinkedOutputs())
            if (CFilter* band = out->GetBand(a)) band->SetFreq(f, 1);
    }
    MarkBand(a, 0);
    MarkEdited();
}

void COutputDlg::OnBandBwChanged(int a) {
    if (!CurOut() || a < 0 || a >= kBands) return;
    const int index = m_spBandBw[size_t(a)].GetPos();
    m_pBand = m_pCurOut->GetBand(a);
    if (m_pBand && m_pBand->GetBwIndex() != index) {
        m_pBand->SetBwIndex(index);
        for (CKTV_OutData* out : LinkedOutputs())
            if (CFilter* band = out->GetBand(a)) band->SetBwIndex(index);
    }
    MarkBand(a, 1);
    MarkEdited();
}

// Callers have already checked m_pCurOut and the band range. An unchanged gain returns early,
// leaving the bypass display, the linked bands and the all-bypass button as they are.
void COutputDlg::ApplyGainToLinked(int a, int g) {
    m_pBand = m_pCurOut->GetBand(a);
    if (!m_pBand || m_pBand->GetGainIndex() == g) return;
    m_pBand->SetGainIndex(g);
    ShowBandBypass(m_pBand->IsBypassedOrFlat(), a);
    for (CKTV_OutData* out : LinkedOutputs())
        if (CFilter* band = out->GetBand(a)) band->SetGainIndex(g);
    UpdateAllBypassButton();
}

void COutputDlg::OnBandGainChanged(int a) {
    if (!CurOut() || a < 0 || a >= kBands) return;
    const int g = m_spBandGain[size_t(a)].GetPos();
    m_slBandGain[size_t(a)].SetPosByMode(g);
    ApplyGainToLinked(a, g);
    MarkBand(a, 2);
    MarkEdited();
}

// This is the reverse path of OnBandGainChanged: the slider's value goes into the spin first. On
// false, OnMessage returns without marking the output edited, and on success OnMessage marks it.
bool COutputDlg::OnBandSlider(int a) {
    if (!CurOut() || a < 0 || a >= kBands) return false;
    const int g = m_slBandGain[size_t(a)].GetPosByMode();
    if (!SetOrStop(m_spBandGain[size_t(a)], g, m_pView)) return false;
    ApplyGainToLinked(a, g);
    MarkBand(a, 2);
    return true;
}

// The caller must supply a current output and a valid band. A missing band counts as success. The
// stored gain index goes back into the spin and then the slider, undoing the 0 dB display.
bool COutputDlg::RestoreBandGain(int a) {
    CFilter* band = m_pCurOut->GetBand(a);
    if (!band) return true;
    if (!SetOrStop(m_spBandGain[size_t(a)], band->GetGainIndex(), m_pView)) return false;
    m_slBandGain[size_t(a)].SetPosByMode(band->GetGainIndex());
    return true;
}

void COutputDlg::OnBandBypass(int a) {
    if (!CurOut() || a < 0 || a >= kBands) return;
    m_pBand = m_pCurOut->GetBand(a);
    if (!m_pBand) return;
    const int v = 1 - m_btnBandBypass[size_t(a)].GetChecked();
    m_pBand->SetFlat(v);
    // The band's resulting state decides the display, and linked bands receive that state rather
    // than the clicked value.
    m_nBypass = m_pBand->IsBypassedOrFlat();
    if (m_nBypass) {
        ShowBandBypass(m_nBypass, a);
    } else {
        if (!RestoreBandGain(a)) return;
        m_btnBandBypass[size_t(a)].SetChecked(0);
    }
    for (CKTV_OutData* out : LinkedOutputs())
        if (CFilter* band = out->GetBand(a)) band->SetFlat(m_nBypass);
    UpdateAllBypassButton();
    MarkBand(a, 2);
    if (m_pHiEdit) m_pHiEdit->setFocus();
    MarkEdited();
}

// --- All bands -------------------------------------------------------------------------------

void COutputDlg::OnAllBypass() {
    // Example: with the button unchecked, want is 1, so every band is bypassed and kAskBypassAll
    // is asked. Answering No calls SetAllBandsBypass(0) and unchecks the button again.
    if (!CurOut()) return;
    ClearHighlights();
    const int want = 1 - m_btnAllBypass.GetChecked();
    m_bAllBypass = want;
    m_pCurOut->SetAllBandsBypass(want);
    if (want == 0 && m_pCurOut->UpdateEqBypass()) {
        // Restoring leaves every band off: nothing to ask and nothing to send.
        m_pCurOut->SetAllBandsBypass(1);
        m_btnAllBypass.SetChecked(1);
        return;
    }
    m_bAllBypass = m_pCurOut->UpdateEqBypass();
    const Questions& q = m_bAllBypass ? kAskBypassAll : kAskRestoreAll;
    if (!AskYesNo(q.english, q.chinese)) {
        m_pCurOut->SetAllBandsBypass(1 - m_bAllBypass);
        m_btnAllBypass.SetChecked(1 - m_bAllBypass);
        return;
    }
    for (int a = 0; a < kBands; ++a) {
        CFilter* band = m_pCurOut->GetBand(a);
        if (!band) continue;
        // While restoring, a refused spin ends the handler before anything is sent.
        if (!m_bAllBypass && !RestoreBandGain(a)) return;
        ShowBandBypass(band->IsBypassedOrFlat(), a);
    }
    const int current = CurrentOutput.load();
    if (m_pView) m_pView->SendOutputChannel(current);
    const int group = OutputLinkTable.group[current].load();
    for (int i = 0; i < kOutCount; ++i) {
        if (OutputLinkTable.group[i].load() != group) continue;
        CKTV_OutData* out = OutputLinkTable.out[i].load();
        // An output already in the wanted state keeps its saved band states.
        if (i != current && out && out->UpdateEqBypass() != m_bAllBypass)
            out->SetAllBandsBypass(m_bAllBypass);
        // Every member of the group is sent, the current output a second time, including outputs
        // whose bands were already in the wanted state.
        if (m_pView) m_pView->SendOutputChannelLocked(i);
    }
    m_btnAllBypass.SetChecked(m_bAllBypass);
    m_graph.HighlightBand(-1);
    MarkEdited();
}

void COutputDlg::OnGraphicEqMode() {
    if (!CurOut()) return;
    // m is the mode after the toggle, nonzero meaning graphic. On No nothing changes, not even the
    // button.
    const int m = 1 - m_btnGraphicEq.GetChecked();
    const Questions& q = m ? kAskToGraphic : kAskToParametric;
    if (!AskYesNo(q.english, q.chinese)) return;
    m_bGraphicEq = m;
    m_btnGraphicEq.SetChecked(m);
    EnableBandFreqEdits(m);
    // This is stored before UpdateBandThumbs, which reads the mode back from the output data.
    m_pCurOut->SetEqFixedFreq(m);
    UpdateBandThumbs();
    if (m_pView) m_pView->RequestOutputEqFreqReset();
    m_graph.HighlightBand(-1);
}

void COutputDlg::OnResetEq() {
    if (!AskYesNo(kAskResetAll.english, kAskResetAll.chinese)) return;
    if (m_pView) m_pView->RequestOutputEqFreqReset();
    m_graph.HighlightBand(-1);
}

// --- Graph messages --------------------------------------------------------------------------

namespace {
// A bypassed or flat band shows 0 dB but keeps its gain for when it is switched on again: a linked
// band takes that stored gain and keeps its own switches; a band in use gives its gain index.
void CopyStoredGain(const CFilter& from, CFilter& to) {
    // Example: a bypassed band with stored gain 3.5 passes 3.5 through SetGain. A band in use, or
    // a bypassed one whose gain is 0.0, passes its gain index.
    if (from.IsBypassedOrFlat() && from.GetGain() != 0.0)
        to.SetGain(from.GetGain());
    else
        to.SetGainIndex(from.GetGainIndex());
}
} // namespace

void COutputDlg::OnGraphElementChanged(int a) {
    if (!CurOut() || a < 0 || a >= kBands) return;
    const auto i = size_t(a);
    m_pBand = m_pCurOut->GetBand(a);
    if (!m_pBand) return;
    m_nFreq = m_pBand->GetFreq();
    m_nBwIndex = m_pBand->GetBwIndex();
    m_nGainIndex = m_pBand->GetGainIndex();
    m_nBypass = m_pBand->IsBypassedOrFlat();
    // The || chain stops at the first refused spin, so the later spins, the slider, the display
    // and the linked bands are left untouched.
    if (!SetOrStop(m_spBandFreq[i], m_nFreq, m_pView) ||
        !SetOrStop(m_spBandBw[i], m_nBwIndex, m_pView) ||
        !SetOrStop(m_spBandGain[i], m_nGainIndex, m_pView))
        return;
    m_slBandGain[i].SetPosByMode(m_nGainIndex);
    ShowBandBypass(m_nBypass, a);
    for (CKTV_OutData* out : LinkedOutputs()) {
        CFilter* band = out->GetBand(a);
        if (!band) continue;
        // Linked bands take frequency and bandwidth directly, and take the gain through
        // CopyStoredGain so their own bypass switches stay as they are.
        band->SetFreq(m_nFreq, 1);
        band->SetBwIndex(m_nBwIndex);
        CopyStoredGain(*m_pBand, *band);
    }
    m_graph.HighlightBand(-1);
    UpdateAllBypassButton();
    HighlightBandLabel(a, true);
    HighlightField(a, 2, true);
    if (m_graph.IsReleased()) {
        m_graph.ClearReleased();
        if (m_pHiEdit) m_pHiEdit->setFocus();
    }
    MarkEdited();
}

// Elements below kBands are bands, kBands is the high-pass handle and kBands + 1 is the low-pass
// handle. Any other value does nothing.
void COutputDlg::OnGraphElementSelected(int element) {
    if (element >= 0 && element < kBands) {
        HighlightBandLabel(element, true);
        HighlightField(element, 2, true);
        m_edBandGain[size_t(element)].setFocus();
    } else if (element == kBands) {
        HighlightBandLabel(-1, false);
        m_edHpfFreq.setFocus();
    } else if (element == kBands + 1) {
        m_edLpfFreq.setFocus();
    }
}

// --- Messages --------------------------------------------------------------------------------

bool COutputDlg::DispatchCommand(int id) {
    struct Family {
        int field, spin;
        void (COutputDlg::*handler)(int);
    };
    static constexpr Family kFamilies[] = {
        {5200, 5240, &COutputDlg::OnBandFreqChanged},
        {4500, 4540, &COutputDlg::OnBandBwChanged},
        {5000, 5040, &COutputDlg::OnBandGainChanged},
        {5320, 5320, &COutputDlg::OnBandBypass},
    };
    // Families are tried in order and the first matching range wins. Example: id 5203 is the
    // frequency field of band 3 when kBands exceeds 3, so OnBandFreqChanged(3) runs. The bypass
    // family is tested twice with the same base.
    for (const Family& f : kFamilies) {
        for (int base : {f.field, f.spin}) {
            if (id < base || id >= base + kBands) continue;
            (this->*f.handler)(id - base);
            return true;
        }
    }
    if (id >= 4600 && id < 4624) {
        OnSpeakerIcon(id - 4600);
        return true;
    }
    switch (id) {
    case 1976:
        OnAllBypass();
        return true;
    case 5686:
        OnGraphicEqMode();
        return true;
    case 5687:
        OnResetEq();
        return true;
    default:
        return false;
    }
}

LRESULT COutputDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (DispatchChannelMessage(msg, wParam, lParam)) return 1;
    if (DispatchLinkMessage(msg, wParam, lParam)) return 0;
    if (msg == kMsgNavigate || msg == kMsgEnterKey) {
        if (msg == kMsgNavigate)
            OnNavigate(int(wParam), int(lParam));
        else
            OnEnterKey(int(wParam));
        return 0;
    }
    switch (msg) {
    case WM_COMMAND:
        // Band commands are taken only with notification code 0. The crossover and channel
        // dispatchers see every code.
        if (HIWORD(wParam) == 0 && DispatchCommand(int(LOWORD(wParam)))) return 0;
        if (DispatchCrossoverCommand(int(LOWORD(wParam)), int(HIWORD(wParam)))) return 0;
        if (DispatchChannelCommand(int(LOWORD(wParam)), int(HIWORD(wParam)))) return 0;
        break;
    case kMsgListSelect:
        OnDropListSelect(int(wParam));
        return 0;
    case CBitmapSlider::kMsgMoving:
    case CBitmapSlider::kMsgMoved: {
        // Subtracting 5100 from the reported id gives the band. Any other id falls through to
        // CDialog.
        const int a = int(wParam) - 5100;
        if (a < 0 || a >= kBands) break;
        if (!OnBandSlider(a)) return 1;
        // The released slider's band is highlighted now: its field takes the focus.
        if (msg == CBitmapSlider::kMsgMoved && m_pHiEdit) m_pHiEdit->setFocus();
        MarkEdited();
        return 1;
    }
    case kMsgGraphNotify:
        // The range 0 to kBands + 1 covers the bands and both crossover handles. Other values are
        // swallowed.
        if (int(wParam) >= 0 && int(wParam) <= kBands + 1) {
            // The flag is cleared before the handler runs, so a question the handler opens is
            // not asked again on the graph's next tick.
            const bool released = m_graph.IsReleased() != 0;
            m_graph.ClearReleased();
            if (int(wParam) < kBands)
                OnGraphElementChanged(int(wParam));
            else
                OnCrossoverElementChanged(int(wParam));
            if (released && m_pHiEdit) m_pHiEdit->setFocus();
        }
        return 0;
    case kMsgGraphFocusLost:
    case CBitmapSlider::kMsgMouseMove:
        return 0;
    case kMsgGraphSelect:
        OnGraphElementSelected(int(wParam));
        return 0;
    default:
        break;
    }
    return CDialog::OnMessage(msg, wParam, lParam);
}

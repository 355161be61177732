/*
 * Fills the output page's controls from the current output, re-fills lists and button faces when
 * the language changes, and keeps at most one band label and one band edit highlighted. CurOut
 * looks up the current output and caches it in m_pCurOut; LoadBand, LoadCrossover,
 * LoadGainAndDelay and LoadPolarityAndLimiter read that cache without checking it, so each load
 * entry point refreshes it first, through LoadEqButtons or CurOut. Spins are set through SetSpin:
 * the first refused position sets m_bLoadRefused and queues a command on the view, and later spins
 * of the same load are only clamped into place. The load entry points clear the flag before and
 * after, and LoadChannelChecked reports whether it stayed clear.
 */
#include "OutputDlg.h"

#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "ParamImage.h"
#include "SpeakerTypeMenu.h"

#include <algorithm>

// Loading the controls from the current output, the language switch and the highlights.

namespace {
// Text colour of a band label that is not highlighted; HighlightBandLabel puts it back on the
// previously lit label.
constexpr QColor kLabelColour{147, 156, 171};
constexpr QColor kLabelHighlight{255, 0, 0};

// Keeps a stored index inside a list's entries. For example, index 7 with 5 entries gives 4; with
// an empty list the upper bound is max(0, -1) = 0, so the result is 0.
int ClampToList(int index, const CComBoxBtn& list) {
    return std::clamp(index, 0, std::max(0, list.GetCount() - 1));
}
} // namespace

// Refreshes the cache on every call: null when there is no data object, otherwise whatever
// GetOutData returns for CurrentOutput.
CKTV_OutData* COutputDlg::CurOut() {
    m_pCurOut = m_pData ? m_pData->GetOutData(CurrentOutput.load()) : nullptr;
    return m_pCurOut;
}

// --- Spins -----------------------------------------------------------------------------------

void COutputDlg::SetSpinQuietly(CNumSpin& spin, int value) {
    // The upper bound is raised to at least the lower one because std::clamp needs lo <= hi. For
    // example, with a range of 0..180, the value 250 becomes 180. SetPos's result is ignored here,
    // so this path never stops a load.
    int lower = 0, upper = 0;
    spin.GetRange32(lower, upper);
    spin.SetPos(std::clamp(value, lower, std::max(lower, upper)));
}

// Returns SetPos's answer. Once a load has been refused, the remaining spins are only clamped into
// range and report false, so StopLoad runs once per refusal and not once per spin.
bool COutputDlg::SetSpin(CNumSpin& spin, int value) {
    if (m_bLoadRefused) {
        SetSpinQuietly(spin, value);
        return false;
    }
    if (spin.SetPos(value)) return true;
    StopLoad();
    return false;
}

// Marks the running load as refused; the view, when there is one, is asked to queue its command.
void COutputDlg::StopLoad() {
    m_bLoadRefused = true;
    if (m_pView) m_pView->QueueCommand98();
}

// --- Loading ---------------------------------------------------------------------------------

bool COutputDlg::LoadEqButtons() {
    // Refreshes m_pCurOut through CurOut, which is why LoadChannelChecked and LoadBands call it
    // first. It returns false without an output, and both callers then skip the band loads.
    CKTV_OutData* out = CurOut();
    if (!out) return false;
    m_bAllBypass = out->UpdateEqBypass();
    m_btnAllBypass.SetChecked(m_bAllBypass);
    m_bGraphicEq = out->GetEqFixedFreq();
    m_btnGraphicEq.SetChecked(m_bGraphicEq);
    // The band frequency edits follow the fixed-frequency flag just read.
    EnableBandFreqEdits(m_bGraphicEq);
    return true;
}

// Reads m_pCurOut, which the caller must have refreshed. A band that GetBand does not return
// counts as loaded.
bool COutputDlg::LoadBand(int a) {
    const auto i = size_t(a);
    CFilter* band = m_pCurOut->GetBand(a);
    if (!band) return true;
    bool ok = SetSpin(m_spBandFreq[i], band->GetFreq());
    // The SetSpin call sits left of && so every spin is still set after an earlier one has failed.
    ok = SetSpin(m_spBandBw[i], band->GetBwIndex()) && ok;
    ok = SetSpin(m_spBandGain[i], band->GetGainIndex()) && ok;
    m_slBandGain[i].SetPosByMode(band->GetGainIndex());
    // The band reports to its gain slider from now on.
    band->SetNotifyWnd(&m_slBandGain[i]);
    ShowBandBypass(band->IsBypassedOrFlat(), a);
    return ok;
}

// Loads every band even after a failure and returns true only if none failed.
bool COutputDlg::LoadAllBands() {
    bool ok = true;
    for (int a = 0; a < kBands; ++a)
        ok = LoadBand(a) && ok;
    return ok;
}

// Reads both filters from m_pCurOut and changes no control unless both exist. With clampLists, the
// stored family and slope indices are first fitted to their lists; without it they go to SetCurSel
// as read. SetSpin's results are ignored, but a refusal still sets m_bLoadRefused for the caller.
void COutputDlg::LoadCrossover(bool clampLists) {
    m_pHpf = m_pCurOut->GetHPF();
    m_pLpf = m_pCurOut->GetLPF();
    if (!m_pHpf || !m_pLpf) return;
    m_nHpfFreq = m_pHpf->GetFreq();
    m_nHpfFamily = m_pHpf->GetFamily();
    m_nHpfSlope = m_pHpf->GetSlope();
    SetSpin(m_spHpfFreq, m_nHpfFreq);
    // The HPF slope list was refilled by both callers just before this, so the clamp uses its
    // current count.
    if (clampLists) {
        m_nHpfFamily = ClampToList(m_nHpfFamily, m_cbHpfFamily);
        m_nHpfSlope = ClampToList(m_nHpfSlope, m_cbHpfSlope);
    }
    m_cbHpfFamily.SetCurSel(m_nHpfFamily);
    m_cbHpfSlope.SetCurSel(m_nHpfSlope);
    m_nLpfFreq = m_pLpf->GetFreq();
    m_nLpfFamily = m_pLpf->GetFamily();
    m_nLpfSlope = m_pLpf->GetSlope();
    // With clamping, the band thumbs are updated after both filters are read and before the LPF
    // spin is set. LoadCurrentChannel passes false and updates them itself after the whole
    // crossover.
    if (clampLists) UpdateBandThumbs();
    SetSpin(m_spLpfFreq, m_nLpfFreq);
    if (clampLists) {
        m_nLpfFamily = ClampToList(m_nLpfFamily, m_cbLpfFamily);
        m_nLpfSlope = ClampToList(m_nLpfSlope, m_cbLpfSlope);
    }
    m_cbLpfFamily.SetCurSel(m_nLpfFamily);
    m_cbLpfSlope.SetCurSel(m_nLpfSlope);
}

void COutputDlg::LoadGainAndDelay() {
    // Gain and delay are kept as 16-bit values, so larger words wrap.
    m_nGain = int16_t(m_pCurOut->GetGain());
    SetSpin(m_spGain, m_nGain);
    m_slGain.SetPos(m_nGain);
    const int unit = g_nStatus[37].load();
    // The unit index goes to the list as stored, while the edit's value type below is clamped to
    // 0..2: a unit of 5 selects entry 5 but gives value type 2.
    m_cbDelayUnit.SetCurSel(unit);
    m_nDelay = int16_t(m_pCurOut->GetDelay());
    m_edDelay.SetValue(m_nDelay);
    SetSpin(m_spDelay, m_nDelay);
    m_edDelay.SetValueType(std::clamp(unit, 0, 2));
}

void COutputDlg::LoadPolarityAndLimiter() {
    m_nPolarity = m_pCurOut->GetPolarity();
    // Only a polarity of 1 checks the phase button; any other value leaves it clear.
    m_btnPhase.SetCheck(m_nPolarity == 1 ? 1 : 0);
    // The thumb is reset to 0 before the face for the polarity is set.
    m_slPolarity.SetBitmapThumb(0);
    m_slPolarity.SetBitmapThumb(m_nPolarity == 1 ? 1179 : 1178);
    m_nOnState = m_pCurOut->GetOn();
    // The mute button is checked when the on-state is 0.
    m_btnMute.SetCheck(m_nOnState == 0 ? 1 : 0);
    // The limiter fields are hidden: an out-of-range word is shown clamped, never asked about.
    m_edAttack.SetValue(m_pCurOut->GetAttack());
    SetSpinQuietly(m_spAttack, m_pCurOut->GetAttack());
    m_edRelease.SetValue(m_pCurOut->GetRelease());
    SetSpinQuietly(m_spRelease, m_pCurOut->GetRelease());
}

// Loads the whole page for the current output and returns false if there is no output or any spin
// refused its value. The CSpinLoad object lives for the whole load. The order matters:
// LoadEqButtons refreshes m_pCurOut, and the HPF slope list is refilled before LoadCrossover(true)
// clamps to it. The flag is cleared again at the end so spins set outside a load are not treated
// as refused.
bool COutputDlg::LoadChannelChecked() {
    const CSpinLoad load;
    m_bLoadRefused = false;
    if (!LoadEqButtons()) return false;
    LoadAllBands();
    RefillHpfSlopeList();
    LoadCrossover(true);
    HighlightBandLabel(-1, false);
    HighlightField(0, 0, false);
    LoadGainAndDelay();
    LoadPolarityAndLimiter();
    m_graph.ShowOutput(CurrentOutput.load());
    UpdateSourceButton();
    RefreshDelayTripleLock();
    // For example, output 0 is labelled "CH1".
    m_stChannel.setText(QStringLiteral("CH%1").arg(CurrentOutput.load() + 1));
    const bool loaded = !m_bLoadRefused;
    m_bLoadRefused = false;
    return loaded;
}

// The speaker icons are redrawn only after a load that went through.
bool COutputDlg::RefreshChannel() {
    const bool loaded = LoadChannelChecked();
    if (loaded) RefreshSpeakerIcons();
    return loaded;
}

// Reloads only the EQ buttons and bands; if there is no output, nothing but the flag changes. A
// refusal here is not reported.
void COutputDlg::LoadBands() {
    const CSpinLoad load;
    m_bLoadRefused = false;
    if (LoadEqButtons()) {
        LoadAllBands();
        HighlightBandLabel(-1, false);
        HighlightField(0, 0, false);
    }
    m_bLoadRefused = false;
}

// Reloads the crossover without clamping the list indices and clears the graph's band highlight.
// The HPF slope list is refilled even when there is no output.
void COutputDlg::LoadCurrentChannel() {
    const CSpinLoad load;
    m_bLoadRefused = false;
    RefillHpfSlopeList();
    if (CurOut()) {
        LoadCrossover(false);
        UpdateBandThumbs();
        m_graph.HighlightBand(-1);
    }
    m_bLoadRefused = false;
}

void COutputDlg::RefillHpfSlopeList() {
    FillSlopeList(m_cbHpfSlope, g_nLanguage.load() == 1);
}

// All six faces use one bitmap, the language's base plus the input source. For example, language
// flag 1 and source 2 give 461.
void COutputDlg::UpdateSourceButton() {
    const int source = g_nInputSource.load();
    const UINT first = g_nLanguage.load() == 1 ? 459 : 452;
    m_btnSource.SetBitmaps(first + UINT(source), first + UINT(source), first + UINT(source),
                           first + UINT(source), first + UINT(source), first + UINT(source));
}

// --- Language --------------------------------------------------------------------------------

void COutputDlg::ApplyLanguage() {
    // Refilling a list replaces its entries, so each list's selection is read before its refill
    // and put back after it. The delay-unit dialog's states are applied again with its own current
    // values, and the four number edits refresh their off text.
    const bool chinese = g_nLanguage.load() == 1;
    m_nLpfFamily = m_cbLpfFamily.GetCurSel();
    FillFamilyList(m_cbLpfFamily, chinese);
    m_cbLpfFamily.SetCurSel(m_nLpfFamily);
    m_nLpfSlope = m_cbLpfSlope.GetCurSel();
    FillSlopeList(m_cbLpfSlope, chinese);
    m_cbLpfSlope.SetCurSel(m_nLpfSlope);
    m_nHpfFamily = m_cbHpfFamily.GetCurSel();
    FillFamilyList(m_cbHpfFamily, chinese);
    m_cbHpfFamily.SetCurSel(m_nHpfFamily);
    m_nHpfSlope = m_cbHpfSlope.GetCurSel();
    RefillHpfSlopeList();
    m_cbHpfSlope.SetCurSel(m_nHpfSlope);
    MenuSpeakerType = LoadSpeakerTypeMenu(chinese ? 106 : 107);
    ApplyLanguageButtons(chinese);
    const int unit = m_cbDelayUnit.GetCurSel();
    FillDelayUnitList(m_cbDelayUnit, chinese);
    m_cbDelayUnit.SetCurSel(unit);
    m_btnSpare.SetCheck(chinese ? 1 : 0);
    for (CNumEdit* edit : {&m_edDelayMs, &m_edDelayCm, &m_edDelayInch, &m_edGain2})
        edit->RefreshOffText();
    UpdateSourceButton();
    m_delayUnitDlg.SetUnitStates(m_delayUnitDlg.GetUnitMs(), m_delayUnitDlg.GetUnitCm(),
                                 m_delayUnitDlg.GetUnitInch());
    update();
}

// Picks the face set of the phase, reset, all-bypass and graphic-EQ buttons by the language flag.
void COutputDlg::ApplyLanguageButtons(bool chinese) {
    if (chinese) {
        m_btnPhase.SetBitmaps(4380, 4381, 4383, 4383, 4384, 4380);
        m_btnResetEq.SetBitmaps(7004, 7003, 7003, 7004, 7003, 7003);
        m_btnAllBypass.SetBitmaps(7002, 7001, 7001, 7000, 7005, 7005);
        m_btnGraphicEq.SetBitmaps(746, 745, 745, 744, 747, 747);
    } else {
        m_btnPhase.SetBitmaps(4370, 4371, 4373, 4373, 4374, 4370);
        m_btnResetEq.SetBitmaps(359, 360, 360, 359, 360, 360);
        m_btnAllBypass.SetBitmaps(8822, 8823, 8823, 8820, 8821, 8821);
        m_btnGraphicEq.SetBitmaps(742, 741, 741, 740, 743, 743);
    }
}

// --- Highlights ------------------------------------------------------------------------------

void COutputDlg::HighlightBandLabel(int a, bool on) {
    // Restores the previously lit label first, and only if it is a CFontStatic. Passing a band of
    // -1 or on = false just clears the highlight.
    if (auto* label = dynamic_cast<CFontStatic*>(m_pHiLabel)) label->SetTextColor(kLabelColour);
    m_pHiLabel = nullptr;
    // Bands outside 0..kBands-1 leave no label lit.
    if (!on || a < 0 || a >= kBands) return;
    m_pHiLabel = &m_stBandLabel[size_t(a)];
    m_stBandLabel[size_t(a)].SetTextColor(kLabelHighlight);
}

// Keeps at most one band edit highlighted: the previous one is switched off before a new one is
// chosen.
void COutputDlg::HighlightField(int a, int kind, bool on) {
    if (m_pHiEdit) m_pHiEdit->SetHighlight(false);
    m_pHiEdit = nullptr;
    if (!on || a < 0 || a >= kBands) return;
    const auto i = size_t(a);
    // A kind of 0 picks the frequency edit and 1 the bandwidth edit; any other value picks the
    // gain edit.
    m_pHiEdit = kind == 0 ? &m_edBandFreq[i] : kind == 1 ? &m_edBandBw[i] : &m_edBandGain[i];
    m_pHiEdit->SetHighlight(true);
}

void COutputDlg::HighlightBandAndLabel(int a) {
    HighlightBandLabel(a, true);
    m_graph.HighlightBand(a);
}

// Clears both highlights and the graph's band highlight. The graph's filter selection is set from
// whether the graph is enabled.
void COutputDlg::ClearHighlights() {
    HighlightBandLabel(-1, false);
    HighlightField(0, 0, false);
    m_graph.SelectFilter(m_graph.isEnabled());
    m_graph.HighlightBand(-1);
}

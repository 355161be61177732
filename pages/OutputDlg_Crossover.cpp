#include "OutputDlg.h"

#include "KTV_OutData.h"
#include "ValueTables.h"

// The crossover panel: the high-pass and low-pass frequency fields, their family and slope lists,
// the hidden centre-frequency list of the high-pass filter and the graph's crossover handles.
// Every change goes to the current output and, with the same value, to the same filter of every
// other output of its link group. The current output's high-pass frequency is never left above
// its low-pass frequency by an edit of the page; linked outputs take the current output's value
// as it is.

namespace {

constexpr int kHpfElement = 31;
constexpr int kLpfElement = 32;

enum CrossoverId : int {
    kHpfField = 1004,
    kLpfField = 1005,
    kHpfSpin = 1351,
    kLpfSpin = 1352,
    kHpfFamilyList = 1010,
    kLpfFamilyList = 1011,
    kHpfSlopeList = 1012,
    kLpfSlopeList = 1013,
    kHpfCentreList = 4703,
    kLpfCentreList = 4704,
    // The list ids the drop-down buttons report with message 1826.
    kHpfFamilyListId = 1014,
    kHpfSlopeListId = 1015,
    kLpfFamilyListId = 1016,
    kLpfSlopeListId = 1017,
    kHpfCentreListId = 1100,
    kLpfCentreListId = 1101,
    kDelayUnitListId = 1102,
};

CFilter* Crossover(CKTV_OutData* out, bool highPass) {
    return out ? (highPass ? out->GetHPF() : out->GetLPF()) : nullptr;
}

} // namespace

// --- Frequencies -----------------------------------------------------------------------------

void COutputDlg::OnHpfFreqChanged() {
    OnCrossoverFreqChanged(true);
}

void COutputDlg::OnLpfFreqChanged() {
    OnCrossoverFreqChanged(false);
}

void COutputDlg::OnCrossoverFreqChanged(bool highPass) {
    if (!CurOut()) return;
    CNumSpin& spin = highPass ? m_spHpfFreq : m_spLpfFreq;
    const int f = spin.GetPos();
    CFilter* filter = Crossover(m_pCurOut, highPass);
    if (filter && filter->GetFreq() != f) {
        const int clamped = ClampCrossoverFreq(f, highPass);
        if (clamped != f && !spin.SetPos(clamped)) {
            if (m_pView) m_pView->QueueCommand98();
            return;
        }
        SetCrossoverFreq(clamped, highPass);
    }
    FinishCrossoverEdit(highPass);
}

int COutputDlg::ClampCrossoverFreq(int f, bool highPass) {
    CFilter* opposite = Crossover(m_pCurOut, !highPass);
    if (!opposite) return f;
    const int other = opposite->GetFrequency();
    if (highPass && f > other) return other;
    if (!highPass && f < other) return other;
    return f;
}

void COutputDlg::SetCrossoverFreq(int f, bool highPass) {
    if (CFilter* filter = Crossover(m_pCurOut, highPass)) filter->SetFreq(f, 1);
    UpdateBandThumbs();
    for (CKTV_OutData* out : LinkedOutputs())
        if (CFilter* filter = Crossover(out, highPass)) filter->SetFreq(f, 1);
}

void COutputDlg::FinishCrossoverEdit(bool highPass) {
    m_graph.HighlightBand(highPass ? kHpfElement : kLpfElement);
    HighlightBandLabel(-1, false);
    MarkEdited();
}

// --- Family and slope ------------------------------------------------------------------------

void COutputDlg::OnHpfFamily() {
    OnCrossoverList(m_cbHpfFamily, m_nHpfFamily, true, &CFilter::GetFamily, &CFilter::SetFamily);
}

void COutputDlg::OnHpfSlope() {
    OnCrossoverList(m_cbHpfSlope, m_nHpfSlope, true, &CFilter::GetSlope, &CFilter::SetSlope);
}

void COutputDlg::OnLpfFamily() {
    OnCrossoverList(m_cbLpfFamily, m_nLpfFamily, false, &CFilter::GetFamily, &CFilter::SetFamily);
}

void COutputDlg::OnLpfSlope() {
    OnCrossoverList(m_cbLpfSlope, m_nLpfSlope, false, &CFilter::GetSlope, &CFilter::SetSlope);
}

void COutputDlg::OnCrossoverList(CComBoxBtn& list, int& stored, bool highPass,
                                 int (CFilter::*get)() const, void (CFilter::*set)(int, int)) {
    if (!CurOut()) return;
    const int v = list.GetCurSel();
    stored = v;
    CFilter* filter = Crossover(m_pCurOut, highPass);
    if (filter && v >= 0 && (filter->*get)() != v) {
        (filter->*set)(v, 1);
        for (CKTV_OutData* out : LinkedOutputs())
            if (CFilter* linked = Crossover(out, highPass)) (linked->*set)(v, 1);
    }
    m_graph.HighlightBand(highPass ? kHpfElement : kLpfElement);
    MarkEdited();
}

// --- The hidden centre-frequency lists -------------------------------------------------------

void COutputDlg::OnHpfCentreList() {
    if (!CurOut()) return;
    const int index = m_cbHpfCentre.GetCurSel();
    if (index < 0 || index >= int(g_nIsoBandFreqs.size())) return;
    // The spin stays where it is; only the filters move.
    SetCrossoverFreq(ClampCrossoverFreq(g_nIsoBandFreqs[size_t(index)], true), true);
    FinishCrossoverEdit(true);
}

// --- The graph's crossover handles -----------------------------------------------------------

void COutputDlg::OnCrossoverElementChanged(int element) {
    const bool highPass = element == kHpfElement;
    if (!CurOut() || (element != kHpfElement && element != kLpfElement)) return;
    HighlightBandLabel(-1, false);
    CFilter* filter = Crossover(m_pCurOut, highPass);
    if (!filter) return;
    const int f = filter->GetFrequency();
    (highPass ? m_nHpfFreq : m_nLpfFreq) = f;
    if (!(highPass ? m_spHpfFreq : m_spLpfFreq).SetPos(f)) {
        if (m_pView) m_pView->QueueCommand98();
        return;
    }
    for (CKTV_OutData* out : LinkedOutputs())
        if (CFilter* linked = Crossover(out, highPass)) linked->SetFreq(f, 1);
    UpdateBandThumbs();
    m_graph.HighlightBand(element);
    // The crossover field takes the field highlight.
    CNumEdit& field = highPass ? m_edHpfFreq : m_edLpfFreq;
    if (m_pHiEdit && m_pHiEdit != &field) m_pHiEdit->SetHighlight(false);
    field.SetHighlight(true);
    m_pHiEdit = &field;
}

// --- Dispatch --------------------------------------------------------------------------------

bool COutputDlg::DispatchCrossoverCommand(int id, int code) {
    if (code == 0) {
        switch (id) {
        case kHpfField:
        case kHpfSpin:
            OnHpfFreqChanged();
            return true;
        case kLpfField:
        case kLpfSpin:
            OnLpfFreqChanged();
            return true;
        default:
            return false;
        }
    }
    if (code != 1) return false;
    switch (id) {
    case kHpfFamilyList:
        OnHpfFamily();
        return true;
    case kHpfSlopeList:
        OnHpfSlope();
        return true;
    case kLpfFamilyList:
        OnLpfFamily();
        return true;
    case kLpfSlopeList:
        OnLpfSlope();
        return true;
    case kHpfCentreList:
        OnHpfCentreList();
        return true;
    case kLpfCentreList:
        return true; // the low-pass twin has no effect
    default:
        return false;
    }
}

void COutputDlg::OnDropListSelect(int listId) {
    switch (listId) {
    case kHpfFamilyListId:
        OnHpfFamily();
        break;
    case kHpfSlopeListId:
        OnHpfSlope();
        break;
    case kLpfFamilyListId:
        OnLpfFamily();
        break;
    case kLpfSlopeListId:
        OnLpfSlope();
        break;
    case kHpfCentreListId:
        OnHpfCentreList();
        break;
    case kDelayUnitListId:
        OnDelayUnit();
        break;
    case kLpfCentreListId: // no effect
    default:
        break;
    }
    HighlightBandLabel(-1, false);
}

/*
 * Routes the channel-strip controls of the output page to their handlers. DispatchChannelCommand
 * takes control notifications by id, and DispatchChannelMessage takes slider moves, delay-unit
 * buttons and delay steps. Each handler reads the spin (or slider) of its setting, brings the
 * setting's other controls to the same value, then writes the current output's record or posts to
 * the owner. When a spin refuses a value, the handler stops there and has the view queue command
 * 98. m_nGain, m_nDelay, m_nPolarity and m_nOnState keep the last values set here.
 */
#include "OutputDlg.h"

#include "DelayLink.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "SpeakerType.h"

// The channel strip of the output page: mute, gain, polarity, delay and its unit, and the
// controls the page keeps hidden (a second gain, the delay triple in ms, cm and inch, the limiter
// attack and release). Gain and mute go to the view as messages, since the view also moves the
// linked outputs; delay and polarity go straight to the current output only.

namespace {

// The dispatchers match these ids. The three delay-triple fields and the three spins are
// consecutive, so the offset from kTripleField or kTripleSpin is k (0 ms, 1 cm, 2 inch).
enum ChannelId : int {
    kMuteButton = 1001,
    kPhaseButton = 2825,
    kGainField = 2827,
    kGainSpin = 2829,
    kGainSlider = 2826,
    kDelayField = 2817,
    kDelaySpin = 2828,
    kDelayUnitList = 4001,
    kGain2Field = 4002,
    kGain2Spin = 4003,
    kGain2Slider = 4004,
    kTripleField = 4010, // ms, cm, inch fields 4010..4012, spins 4013..4015
    kTripleSpin = 4013,
    kAttackField = 2806,
    kAttackSpin = 2848,
    kReleaseField = 2807,
    kReleaseSpin = 2849,
};

// These are the thumb pictures of the polarity slider. OnPolarity shows kThumbNormal when the old
// polarity was 1.
constexpr int kThumbNormal = 1178;
constexpr int kThumbInverted = 1179;

// Guards the setters that take an output index from outside the page.
bool ValidOutput(int n) {
    return n >= 0 && n < kOutCount;
}

} // namespace

// --- Mute and gain ---------------------------------------------------------------------------

void COutputDlg::OnMute() {
    // A lit button means off, so the old state is the new on/off value.
    const int s = m_btnMute.GetCheck() ? 1 : 0;
    // Example: the lit button (output off) gives s = 1, so the button goes unlit and the owner
    // gets (output, 1). The model itself is not touched here.
    m_btnMute.SetCheck(1 - s);
    PostMessage(m_pOwner, kMsgMute, WPARAM(CurrentOutput.load()), LPARAM(s));
}

// The spin is read whether the field or the spin changed. The slider and spin are then set to that
// value so all three agree. The result of SetPos is not checked on this path.
void COutputDlg::OnGainChanged() {
    m_nGain = int16_t(m_spGain.GetPos());
    m_slGain.SetPos(m_nGain);
    m_spGain.SetPos(m_nGain);
    PostMessage(m_pOwner, kMsgGain, WPARAM(CurrentOutput.load()), LPARAM(m_nGain));
    MarkEdited();
}

// Both drag and release land here; the flag is ignored. The gain field takes the focus on every
// move.
bool COutputDlg::OnGainSlider(bool) {
    m_nGain = int16_t(m_slGain.GetPos());
    if (!m_spGain.SetPos(m_nGain)) {
        if (m_pView) m_pView->QueueCommand98();
        return false;
    }
    m_edGain.setFocus();
    PostMessage(m_pOwner, kMsgGain, WPARAM(CurrentOutput.load()), LPARAM(m_nGain));
    MarkEdited();
    return true;
}

void COutputDlg::SetChannelOn(int output, int on) {
    // Does nothing without data, for an index outside 0..kOutCount-1, or when the state is already
    // the same.
    CKTV_OutData* out = m_pData && ValidOutput(output) ? m_pData->GetOutData(output) : nullptr;
    if (out && out->GetOn() != on) out->SetOn(on);
}

// --- Polarity --------------------------------------------------------------------------------

void COutputDlg::OnPolarity() {
    CKTV_OutData* out = CurOut();
    if (!out) return;
    // Any polarity other than 1 counts as 0. Example: polarity 1 shows thumb 1178, unchecks the
    // button, and stores 0. The thumb is cleared to 0 before the new picture is set.
    const int p = out->GetPolarity() == 1 ? 1 : 0;
    m_slPolarity.SetBitmapThumb(0);
    m_slPolarity.SetBitmapThumb(p == 1 ? kThumbNormal : kThumbInverted);
    m_btnPhase.SetCheck(1 - p);
    m_nPolarity = 1 - p;
    out->SetPolarity(1 - p);
}

void COutputDlg::SetChannelPolarity(int output, int polarity) {
    CKTV_OutData* out = m_pData && ValidOutput(output) ? m_pData->GetOutData(output) : nullptr;
    if (out && out->GetPolarity() != polarity) out->SetPolarity(polarity);
}

// --- Delay and its unit ----------------------------------------------------------------------

void COutputDlg::OnDelayFieldChanged() {
    CKTV_OutData* out = CurOut();
    if (!out) return;
    // A value equal to the model does nothing. A refused value leaves the model unchanged. The
    // model takes the spin's position read back after the set.
    const int v = m_edDelay.GetValue();
    if (v == out->GetDelay()) return;
    if (!m_spDelay.SetPos(v)) {
        if (m_pView) m_pView->QueueCommand98();
        return;
    }
    m_nDelay = int16_t(m_spDelay.GetPos());
    out->SetDelay(m_nDelay);
}

void COutputDlg::OnDelaySpinChanged() {
    CKTV_OutData* out = CurOut();
    if (!out) return;
    // The spin value is stored without a range check, and only when it differs.
    const int v = m_spDelay.GetPos();
    if (v == out->GetDelay()) return;
    m_nDelay = int16_t(v);
    out->SetDelay(v);
}

void COutputDlg::OnDelayUnit() {
    const int u = m_cbDelayUnit.GetCurSel();
    // Only selections 0..2 are used; no selection (-1) is ignored.
    if (u < 0 || u > 2) return;
    m_edDelay.SetValueType(u, QString());
    g_nStatus[37] = u; // every later load shows the delay in this unit
}

void COutputDlg::OnDelayUnitButton(int unit) {
    // The delay-unit panel's buttons 1 ms, 2 cm, 3 inch; the program-wide unit stays.
    if (unit >= 1 && unit <= 3) m_edDelay.SetValueType(unit - 1, QString());
}

// --- The hidden second gain ------------------------------------------------------------------

void COutputDlg::OnGain2Changed() {
    // Unlike the visible gain, the hidden gain writes the model directly and posts nothing. Any
    // change also turns an off output on.
    CKTV_OutData* out = CurOut();
    if (!out) return;
    m_nGain = int16_t(m_spGain2.GetPos());
    if (m_nGain != out->GetGain()) out->SetGain(m_nGain);
    if (out->GetOn() == 0) {
        out->SetOn(1);
        m_nOnState = 1;
    }
    m_slGain2.SetPosByMode(m_nGain);
}

// The model is written and the output turned on before the spin check. After a refusal, the model
// already holds the slider's value.
bool COutputDlg::OnGain2Slider(bool released) {
    CKTV_OutData* out = CurOut();
    if (!out) return false;
    m_nGain = int16_t(m_slGain2.GetPosByMode());
    if (m_nGain != out->GetGain()) out->SetGain(m_nGain);
    if (out->GetOn() == 0) {
        out->SetOn(1);
        m_nOnState = 1;
    }
    if (!m_spGain2.SetPos(m_nGain)) {
        if (m_pView) m_pView->QueueCommand98();
        return false;
    }
    // The focus moves only when the slider is released.
    if (released) m_edGain2.setFocus();
    MarkEdited();
    return true;
}

// --- The hidden delay triple -----------------------------------------------------------------

void COutputDlg::OnDelayTripleChanged(int k) {
    // The value v of field k goes, as the same number, into the other two spins in order. Example:
    // k = 1 sets the ms spin, then the inch spin. A refusal stops the loop, so a spin set earlier
    // keeps v and the model is left as it was.
    CKTV_OutData* out = CurOut();
    if (!out || k < 0 || k > 2) return;
    CNumSpin* spins[] = {&m_spDelayMs, &m_spDelayCm, &m_spDelayInch};
    const int v = spins[k]->GetPos();
    for (int j = 0; j < 3; ++j) {
        if (j == k) continue;
        if (!spins[j]->SetPos(v)) {
            if (m_pView) m_pView->QueueCommand98();
            return;
        }
    }
    if (v != out->GetDelay()) out->SetDelay(v);
}

// The linked outputs move by as many units as the stepped field shows.
void COutputDlg::OnDelayTripleStepped(int spinId, int steps) {
    const CNumEdit* fields[] = {&m_edDelayMs, &m_edDelayCm, &m_edDelayInch};
    // Spin ids 4013..4015 give k 0..2; any other id is ignored.
    const int k = spinId - kTripleSpin;
    if (!m_pData || k < 0 || k > 2) return;
    StepLinkedGroupDelays(g_SpeakerGroupMap, *m_pData, CurrentOutput.load(), fields[k]->Fields(),
                          steps);
}

void COutputDlg::RefreshDelayTripleLock() {
    const SpeakerGroupRef group =
        SpeakerGroupOfType(g_SpeakerGroupMap, ChannelType(CurrentOutput.load()));
    // Passes the group's mode when it has one, else -1.
    OnDelayLinkMode(group.mode ? *group.mode : -1);
    m_edDelayMs.setReadOnly(m_stPicture1.isVisibleTo(this));
}

// --- The hidden limiter fields ---------------------------------------------------------------

bool COutputDlg::OnLimiterChanged(CNumEdit& edit, CNumSpin& spin, int model,
                                  void (CKTV_OutData::*set)(int)) {
    // The spin drives the value, and a value equal to the model returns true with no change. The
    // write goes through m_pCurOut using the given setter.
    const int v = spin.GetPos();
    if (v == model) return true;
    edit.SetValue(v);
    if (!spin.SetPos(v)) {
        if (m_pView) m_pView->QueueCommand98();
        return false;
    }
    (m_pCurOut->*set)(spin.GetPos());
    return true;
}

void COutputDlg::OnAttackChanged() {
    if (CKTV_OutData* out = CurOut())
        OnLimiterChanged(m_edAttack, m_spAttack, out->GetAttack(), &CKTV_OutData::SetAttack);
}

void COutputDlg::OnReleaseChanged() {
    if (CKTV_OutData* out = CurOut())
        OnLimiterChanged(m_edRelease, m_spRelease, out->GetRelease(), &CKTV_OutData::SetRelease);
}

// --- Dispatch --------------------------------------------------------------------------------

bool COutputDlg::DispatchChannelCommand(int id, int code) {
    // Only the delay-unit list acts on code 1. Every other control here acts on code 0, and both a
    // triple field and its spin reach OnDelayTripleChanged with the same k.
    if (code == 1 && id == kDelayUnitList) {
        OnDelayUnit();
        return true;
    }
    if (code != 0) return false;
    if (id >= kTripleField && id < kTripleField + 3) {
        OnDelayTripleChanged(id - kTripleField);
        return true;
    }
    if (id >= kTripleSpin && id < kTripleSpin + 3) {
        OnDelayTripleChanged(id - kTripleSpin);
        return true;
    }
    struct Handler {
        int id;
        void (COutputDlg::*handler)();
    };
    // A field and its spin share one handler, because each handler reads the spin.
    static constexpr Handler kHandlers[] = {
        {kMuteButton, &COutputDlg::OnMute},
        {kPhaseButton, &COutputDlg::OnPolarity},
        {kGainField, &COutputDlg::OnGainChanged},
        {kGainSpin, &COutputDlg::OnGainChanged},
        {kDelayField, &COutputDlg::OnDelayFieldChanged},
        {kDelaySpin, &COutputDlg::OnDelaySpinChanged},
        {kGain2Field, &COutputDlg::OnGain2Changed},
        {kGain2Spin, &COutputDlg::OnGain2Changed},
        {kAttackField, &COutputDlg::OnAttackChanged},
        {kAttackSpin, &COutputDlg::OnAttackChanged},
        {kReleaseField, &COutputDlg::OnReleaseChanged},
        {kReleaseSpin, &COutputDlg::OnReleaseChanged},
    };
    // The first matching id is handled. An unknown id returns false so the caller can try its
    // other dispatchers.
    for (const Handler& h : kHandlers) {
        if (h.id != id) continue;
        (this->*h.handler)();
        return true;
    }
    return false;
}

bool COutputDlg::DispatchChannelMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case CDelayDlg::kMsgDelayUnit:
        OnDelayUnitButton(int(lParam));
        return true;
    case CNumSpin::kMsgDelayStepped:
        OnDelayTripleStepped(int(wParam), int(lParam));
        return true;
    case CBitmapSlider::kMsgMoving:
    case CBitmapSlider::kMsgMoved:
        // Moving and moved both go to the slider's handler, with released true only for moved. An
        // unknown slider id returns false.
        if (int(wParam) == kGainSlider)
            OnGainSlider(msg == CBitmapSlider::kMsgMoved);
        else if (int(wParam) == kGain2Slider)
            OnGain2Slider(msg == CBitmapSlider::kMsgMoved);
        else
            return false;
        return true;
    default:
        return false;
    }
}

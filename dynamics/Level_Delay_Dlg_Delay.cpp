/*
 * Builds and drives the delay map. Each output's speaker type picks a delay field, its spin and an
 * icon through kTypes, and ShowDelayForOutput records that trio in m_delay under the output. One
 * field can serve several speaker types, so each spin's tag names the output the field currently
 * shows, and the commit, focus and icon handlers go through that tag. Link buttons flip a group's
 * mode in the shared g_SpeakerGroupMap. Mode 1 makes the members' fields read-only, and a step on
 * one member's spin is then applied to every other member through the model. SetUpDelayMap must
 * run first, because ShowCentre moves the centre widgets back to the rectangles it saves.
 */
#include "Level_Delay_Dlg.h"

#include "DelaySteps.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "NumEditTypes.h"
#include "SpeakerType.h"
#include "SpinBtn.h"

#include <algorithm>

// The output delay map: one delay field and one speaker icon per speaker type over the car, the
// unit buttons and the link buttons of the speaker groups.

namespace {

enum Group : int { kNoGroup, kFrontLeft, kFrontRight, kRearLeft, kRearRight, kCentre, kSub };

// A speaker type's field (index of 6000 + k, -1 none), icon (index of 6040 + k), icon pictures
// (normal, then hover and pressed) and the group whose link steps it.
struct DelayType {
    int field;
    int icon;
    UINT picture;
    Group group;
};
// Indexed by speaker type. Entry 0 is unused, and IsMapType excludes it. Types that share a field,
// such as 2, 4, 5 and 6 on field 1, show in one widget whose spin tag follows the last output
// placed there. Types 19 to 21 are the centre types that ShowCentre handles.
constexpr DelayType kTypes[kSpeakerTypeCount] = {
    {-1, -1, 0, kNoGroup},     {0, 0, 7100, kFrontLeft},   {1, 1, 7103, kFrontLeft},
    {2, 2, 7106, kFrontLeft},  {1, 3, 7103, kFrontLeft},   {1, 4, 7103, kFrontLeft},
    {1, 5, 7103, kNoGroup},    {3, 6, 7110, kFrontRight},  {4, 7, 7113, kFrontRight},
    {5, 8, 7116, kFrontRight}, {4, 9, 7113, kFrontRight},  {4, 10, 7113, kFrontRight},
    {4, 11, 7113, kNoGroup},   {8, 15, 7100, kRearLeft},   {9, 16, 7106, kRearLeft},
    {9, 17, 7106, kNoGroup},   {10, 18, 7110, kRearRight}, {11, 19, 7116, kRearRight},
    {11, 20, 7116, kNoGroup},  {6, 12, 7120, kCentre},     {7, 13, 7123, kCentre},
    {7, 14, 7123, kNoGroup},   {12, 21, 585, kSub},        {13, 22, 588, kSub},
    {14, 23, 582, kNoGroup}};

// Type 0 and any type past the table have no place on the map.
bool IsMapType(int t) {
    return t >= 1 && t < kSpeakerTypeCount;
}

// Link buttons 6800 + k: their group and their first picture (the checked set follows at + 3).
struct LinkRow {
    Group group;
    UINT picture;
};
// The rear, centre and sub groups each have exactly one row, which ShowLinkButtons finds by
// search. The front groups have four rows each, at 0..3 for left and 4..7 for right.
constexpr LinkRow kLinks[CLevel_Delay_Dlg::kLinkButtons] = {
    {kFrontLeft, 7340},  {kFrontLeft, 7400},  {kFrontLeft, 7390},  {kFrontLeft, 7410},
    {kFrontRight, 7350}, {kFrontRight, 7430}, {kFrontRight, 7420}, {kFrontRight, 7440},
    {kRearLeft, 7360},   {kRearRight, 7370},  {kCentre, 7330},     {kSub, 7380}};
// The front groups' buttons by sub-mode 1..4, as offsets from 6800 (left) or 6804 (right).
constexpr int kFrontButtonOfSubMode[5] = {-1, 1, 2, 3, 0};
// Icon and field indices of the centre tweeter (type 19) and centre woofer (type 20), matching
// their kTypes rows.
constexpr int kCentreIcon = 12, kCentreWoofer = 13, kCentreField = 6, kCentreWooferField = 7;

// The group's mode and member list in the speaker group map.
struct GroupRef {
    int* mode;
    const int* members;
    int subMode; // front groups only, else 0
};
// Points into the global g_SpeakerGroupMap, so a write through mode changes the shared state.
// members is indexed by output, and a value of 0 or more marks a member. kNoGroup and unknown
// values give null pointers, which OnLinkedDelayStep checks before use.
GroupRef GroupOf(Group g) {
    CSpeakerGroupMap& map = g_SpeakerGroupMap;
    switch (g) {
    case kFrontLeft:
        return {&map.frontLeft.mode, map.frontLeft.members, map.frontLeft.subMode};
    case kFrontRight:
        return {&map.frontRight.mode, map.frontRight.members, map.frontRight.subMode};
    case kRearLeft:
        return {&map.rearLeft.mode, map.rearLeft.members, 0};
    case kRearRight:
        return {&map.rearRight.mode, map.rearRight.members, 0};
    case kCentre:
        return {&map.centre.mode, map.centre.members, 0};
    case kSub:
        return {&map.sub.mode, map.sub.members, 0};
    default:
        return {nullptr, nullptr, 0};
    }
}

// Keeps a stepped delay within the spins' range of 0 to kMaxDelayStep.
int Clamp960(int d) {
    return std::clamp(d, 0, kMaxDelayStep);
}

} // namespace

// --- Set-up ----------------------------------------------------------------------------------

void CLevel_Delay_Dlg::SetUpDelayMap() {
    // Normal, hover and pressed pictures come from three consecutive ids, and the alternate set
    // repeats the pressed one. For example, picture 7100 loads 7100, 7101 and 7102, then 7102
    // three times.
    auto skinIcon = [this](int k, UINT picture) {
        CBtnPng& icon = m_btnIcon[size_t(k)];
        icon.LoadStdImage(picture, picture + 1, picture + 2);
        icon.LoadAltImage(picture + 2, picture + 2, picture + 2);
        icon.EnableMoveNotify(true);
    };
    // The centre woofer and tweeter are skinned first, so their home rectangles and those of their
    // fields are saved before anything moves them. ShowCentre puts them back at slots 0, 2, 4 and
    // 6.
    skinIcon(kCentreWoofer, kTypes[20].picture);
    m_rcCentre[2] = m_rcCentre[3] = m_btnIcon[kCentreWoofer].geometry();
    m_rcCentre[6] = m_rcCentre[7] = m_edDelay[kCentreWooferField].geometry();
    skinIcon(kCentreIcon, kTypes[19].picture);
    m_rcCentre[0] = m_rcCentre[1] = m_btnIcon[kCentreIcon].geometry();
    m_rcCentre[4] = m_rcCentre[5] = m_edDelay[kCentreField].geometry();
    // Types 19 and 20 were skinned above. Type 21 has its own icon, 14, and is skinned here.
    for (int t = 1; t < kSpeakerTypeCount; ++t)
        if (t != 19 && t != 20) skinIcon(kTypes[t].icon, kTypes[t].picture);
    for (int k = 0; k < kLinkButtons; ++k) {
        const UINT p = kLinks[k].picture;
        m_btnLink[size_t(k)].LoadStdImage(p, p + 1, p + 2);
        // The checked pictures start three ids later. For example, 7340 to 7342 are the normal set
        // and 7343 to 7345 the checked one.
        m_btnLink[size_t(k)].LoadAltImage(p + 3, p + 4, p + 5);
    }
    for (int k = 0; k < kDelayFields; ++k) {
        CNumEdit& field = m_edDelay[size_t(k)];
        CNumSpin& spin = m_spDelay[size_t(k)];
        // Each field gets an overlay spin under IDC_OVERLAY_FIRST + k, bound to its own m_spDelay
        // spin. That spin holds the value in delay steps from 0 to kMaxDelayStep.
        field.CreateOverlaySpin(UINT(IDC_OVERLAY_FIRST + k));
        if (CSpinBtn* overlay = field.OverlaySpin()) overlay->SetBitmaps(800, 801, 802, 803);
        field.BindOverlaySpin(UINT(IDC_OVERLAY_FIRST + k), &spin);
        spin.SetBuddy(&field);
        spin.SetRange32(0, kMaxDelayStep);
        spin.SetValueType(2);
        // Units 1 to 3 map to field value types 0 to 2, as in SetDelayUnit. Any other stored unit
        // leaves the field's type as it is.
        if (g_nDelayMapUnit >= 1 && g_nDelayMapUnit <= 3)
            field.SetValueType(g_nDelayMapUnit - 1, QString());
        field.LimitText(10);
        field.setAlignment(Qt::AlignCenter);
        field.SetValue(0);
    }
}

// --- Refresh ---------------------------------------------------------------------------------

void CLevel_Delay_Dlg::ShowDelayForOutput(int type, int o) {
    if (o < 0 || o >= kOutputs) return;
    // An output without a map type drops its record, so CommitDelay, StepMemberDelay and
    // OnIconClicked skip it.
    if (!IsMapType(type)) {
        m_delay[size_t(o)] = {};
        return;
    }
    const DelayType& t = kTypes[type];
    CNumEdit& field = m_edDelay[size_t(t.field)];
    CNumSpin& spin = m_spDelay[size_t(t.field)];
    CBtnPng& icon = m_btnIcon[size_t(t.icon)];
    // The tag makes this output the one the field now shows. A later output whose type uses the
    // same field takes the tag over.
    spin.SetTag(o);
    field.ShowWindow(1);
    icon.ShowWindow(1);
    m_delay[size_t(o)] = {&field, &spin, &icon};
    if (type >= 19 && type <= 21) ShowCentre(type);
}

// The centre icons and fields back at their places; both centre speakers show when both are in
// use, the full-range type takes both icons and the woofer's field.
void CLevel_Delay_Dlg::ShowCentre(int type) {
    CBtnPng& tweeter = m_btnIcon[kCentreIcon];
    CBtnPng& woofer = m_btnIcon[kCentreWoofer];
    // both holds for the full-range type, or when the other centre speaker is already visible,
    // e.g. type 19 while the woofer icon shows. place only shows and never hides, so icons shown
    // earlier stay up.
    const bool both = type == 21 || (type == 19 ? !woofer.isHidden() : !tweeter.isHidden());
    auto place = [this](QWidget& w, int slot, bool show) {
        w.setGeometry(m_rcCentre[size_t(slot)]);
        if (show) w.show();
    };
    place(tweeter, 0, both || type == 19);
    place(woofer, 2, both || type == 20);
    // With type 21 the tweeter field is moved home but not shown, and the delay goes in the woofer
    // field.
    place(m_edDelay[kCentreField], 4, type != 21 && (both || type == 19));
    place(m_edDelay[kCentreWooferField], 6, type == 21 || both || type == 20);
}

// Redraws the link buttons from each group's mode: -1 hides the button, 0 shows it unchecked, and
// 1 shows it checked and makes the members' fields read-only.
void CLevel_Delay_Dlg::ShowLinkButtons() {
    constexpr Group kOrder[] = {kCentre, kFrontLeft, kFrontRight, kRearLeft, kRearRight, kSub};
    for (Group g : kOrder) {
        const GroupRef ref = GroupOf(g);
        const int mode = *ref.mode;
        CBtnPng* button = nullptr;
        if (g == kFrontLeft || g == kFrontRight) {
            const int first = g == kFrontLeft ? 0 : 4;
            for (int k = 0; k < 4; ++k)
                m_btnLink[size_t(first + k)].ShowWindow(0);
            if (mode == -1 || ref.subMode < 1 || ref.subMode > 4) continue;
            // Sub-mode 4 selects offset 0, so the front left group shows button 6800 and the front
            // right group 6804. Sub-modes 1 to 3 select offsets 1 to 3.
            button = &m_btnLink[size_t(first + kFrontButtonOfSubMode[ref.subMode])];
        } else {
            const auto it = std::find_if(std::begin(kLinks), std::end(kLinks),
                                         [g](const LinkRow& r) { return r.group == g; });
            button = &m_btnLink[size_t(it - std::begin(kLinks))];
            if (mode == -1) button->ShowWindow(0);
        }
        // For the front groups, any other mode leaves all four buttons hidden by the loop above.
        if (mode != 0 && mode != 1) continue;
        button->ShowWindow(1);
        button->SetCheck(mode);
        if (mode == 1) SetGroupEditsReadOnly(ref.members, 1);
    }
}

// --- Editing ---------------------------------------------------------------------------------

void CLevel_Delay_Dlg::CommitDelay(int o) {
    // Writes the spin's position to the model only when it differs, then selects o. Callers pass
    // the spin's tag, so the output changed is the one the field shows.
    CKTV_OutData* out = Out(o);
    if (!out || !m_delay[size_t(o)].spin) return;
    m_nDelay = m_delay[size_t(o)].spin->GetPos();
    if (m_nDelay != out->GetDelay()) out->SetDelay(m_nDelay);
    SelectOutput(o);
}

// Runs on kMsgDelayStepped. Only a linked group (mode 1) repeats the step, on each member output
// other than o, through StepMemberDelay. Types in kNoGroup get a null mode and stop here.
// m_nStepOutput keeps the output that started the step.
void CLevel_Delay_Dlg::OnLinkedDelayStep(int spinId, int step) {
    const int k = spinId - IDC_DELAY_SPIN_FIRST;
    if (k < 0 || k >= kDelayFields) return;
    const int o = m_spDelay[size_t(k)].GetTag();
    if (o < 0 || o >= kOutputs) return;
    const int t = SpeakerTypeOf(o);
    if (!IsMapType(t)) return;
    const GroupRef ref = GroupOf(kTypes[t].group);
    if (!ref.mode || *ref.mode != 1) return;
    m_nStepOutput = o;
    for (int m = 0; m < kOutputs; ++m)
        if (ref.members[m] >= 0 && m != o) StepMemberDelay(m, step);
}

// A member moves from its own delay in the model: a field shared by several speaker types shows
// only one of them, so its spin may hold another output's delay, and only moves for its own.
void CLevel_Delay_Dlg::StepMemberDelay(int m, int step) {
    CKTV_OutData* out = Out(m);
    const DelayRecord* record = m >= 0 && m < kOutputs ? &m_delay[size_t(m)] : nullptr;
    if (!out || !record || !record->spin || !record->edit) return;
    // A result above kMaxDelayStep or below 0 is pulled back into range, so a member already at
    // that limit is not written.
    const int d = Clamp960(StepShownDelay(record->edit->Fields(), out->GetDelay(), step));
    if (d == out->GetDelay()) return;
    out->SetDelay(d);
    if (record->spin->GetTag() == m) record->spin->SetPos(d);
}

// A flag of 1 locks the field of every member that has a record, and 0 unlocks it. A field shared
// with another type changes for that type too.
void CLevel_Delay_Dlg::SetGroupEditsReadOnly(const int* members, int flag) {
    for (int o = 0; o < kOutputs; ++o)
        if (members[o] >= 0 && m_delay[size_t(o)].edit)
            m_delay[size_t(o)].edit->SetReadOnly(flag != 0);
}

void CLevel_Delay_Dlg::ToggleGroupLink(int buttonId) {
    const int k = buttonId - IDC_LINK_FIRST;
    if (k < 0 || k >= kLinkButtons) return;
    const Group g = kLinks[k].group;
    const GroupRef ref = GroupOf(g);
    // Any mode other than 0, including -1, becomes 0, so a click turns linking on only from mode
    // 0.
    const int mode = *ref.mode == 0 ? 1 : 0;
    *ref.mode = mode;
    SetGroupEditsReadOnly(ref.members, mode);
    CBtnPng* button = &m_btnLink[size_t(k)];
    // Front-left button 0 checks itself. The other front buttons check the one chosen by the
    // group's sub-mode; for example, right button 6805 with sub-mode 4 checks 6804.
    const bool bySubMode = (g == kFrontLeft && k != 0) || g == kFrontRight;
    if (bySubMode && ref.subMode >= 1 && ref.subMode <= 4)
        button = &m_btnLink[size_t((g == kFrontLeft ? 0 : 4) + kFrontButtonOfSubMode[ref.subMode])];
    button->SetCheck(mode);
    // Clears the icon highlights without making a new selection.
    SelectOutput(-1);
}

// --- Units and icons -------------------------------------------------------------------------

void CLevel_Delay_Dlg::SetDelayUnit(int unit) {
    // The stored unit is replaced even when it is invalid. In that case no unit button is left
    // checked, and the fields' value types stay as they were.
    if (g_nDelayMapUnit >= 1 && g_nDelayMapUnit <= 3) UnitButton(g_nDelayMapUnit).SetCheck(0);
    g_nDelayMapUnit = unit;
    if (unit < 1 || unit > 3) return;
    UnitButton(unit).SetCheck(1);
    for (CNumEdit& field : m_edDelay)
        field.SetValueType(unit - 1, QString());
}

void CLevel_Delay_Dlg::OnUnitButton(int unit) {
    if (unit == g_nDelayMapUnit) return;
    SetDelayUnit(unit);
    SelectOutput(-1);
}

// Finds the records whose icon is the clicked widget and selects the output named by that field's
// spin tag, then focuses the field. An id with no widget does nothing.
void CLevel_Delay_Dlg::OnIconClicked(int iconId) {
    QWidget* icon = GetDlgItem(iconId);
    for (int o = 0; o < kOutputs; ++o) {
        const DelayRecord& r = m_delay[size_t(o)];
        if (!icon || r.icon != icon) continue;
        SelectOutput(r.spin->GetTag());
        r.edit->setFocus(Qt::OtherFocusReason);
    }
}

// n is an output whose speaker type picks the icon. Outputs without a map type are ignored.
void CLevel_Delay_Dlg::HighlightOutputIcon(int n, bool on) {
    const int t = SpeakerTypeOf(n);
    if (!IsMapType(t)) return;
    m_btnIcon[size_t(kTypes[t].icon)].SetCheck(on ? 1 : 0);
}

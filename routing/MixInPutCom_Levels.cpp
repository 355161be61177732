/*
 * Keeps the sixteen mix-level rows of the current output in step. Each row has an editable form
 * (edit box, spin, slider, on switch) and a display form (label, display slider, mark). A handler
 * takes the value from the control the user moved, copies it to the row's other controls, and
 * writes it to the output data through the row's setter; most handlers then post the change to
 * this window. The default mix of a speaker position fills all sixteen levels from a table. Row
 * layout and placement both depend on whether the product variant has ten or six Hi-Level inputs.
 */
#include "MixInPutCom.h"

#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "ParamImage.h"
#include "Texts.h"
#include "WinMessage.h"

#include <algorithm>
#include <string_view>

// The level controls of the rows, the standard mix of a speaker position and the row layout of
// an input source.

namespace {

using MixSetter = void (CKTV_OutData::*)(int);
// Row k's setter sits at index k: rows 0..7 write the A levels and rows 8..15 the B levels, so
// this order must follow the row order.
constexpr std::array<MixSetter, CMixInPutCom::kRows> kSetters{
    &CKTV_OutData::SetMixA0, &CKTV_OutData::SetMixA1, &CKTV_OutData::SetMixA2,
    &CKTV_OutData::SetMixA3, &CKTV_OutData::SetMixA4, &CKTV_OutData::SetMixA5,
    &CKTV_OutData::SetMixA6, &CKTV_OutData::SetMixA7, &CKTV_OutData::SetMixB0,
    &CKTV_OutData::SetMixB1, &CKTV_OutData::SetMixB2, &CKTV_OutData::SetMixB3,
    &CKTV_OutData::SetMixB4, &CKTV_OutData::SetMixB5, &CKTV_OutData::SetMixB6,
    &CKTV_OutData::SetMixB7};

constexpr int kShow = 5; // SW_SHOW
constexpr int kHide = 0; // SW_HIDE

// True for product variants 2 and 3, which select the ten-Hi-Level tables for the mix, the layout
// and the placement; any other variant uses the six-Hi-Level ones.
bool TenHiLevelInputs() {
    const int configuration = g_nProductVariant.load();
    return configuration == 2 || configuration == 3;
}

} // namespace

// --- Building blocks --------------------------------------------------------------------------

void CMixInPutCom::ShowOnSliders(int k, int v) {
    // Both sliders of the row get the level, so the editable and the display form agree whichever
    // one is shown.
    m_sliderLevel[size_t(k)].SetPosByMode(v);
    m_sliderShow[size_t(k)].SetPosByMode(v);
}

void CMixInPutCom::CopyText(int k) {
    // The label copies the edit box's text, so this must run after the edit box holds the new
    // value.
    m_labelLevel[size_t(k)].setText(m_editLevel[size_t(k)].text());
}

void CMixInPutCom::Store(int k, int v) {
    // Nothing is written while no output data is bound. The mask keeps the low byte, which holds
    // levels 0..100 unchanged (100 stays 100).
    if (m_pOutData) (m_pOutData->*kSetters[size_t(k)])(v & 0xFF);
}

void CMixInPutCom::SetMark(int k, bool on) {
    // One face serves all six button states, so the mark shows the same picture however the
    // pointer touches it.
    const UINT face = on ? kMarkOn : kMarkOff;
    m_btnOnMark[size_t(k)].SetBitmaps(face, face, face, face, face, face);
}

void CMixInPutCom::ShowOnOff(int k, int v) {
    // Any nonzero level counts as on: a level of 1 checks the switch and lights the mark, and only
    // 0 clears them.
    m_btnOn[size_t(k)].SetCheck(v != 0 ? 1 : 0);
    SetMark(k, v != 0);
}

void CMixInPutCom::Announce(int k, int v) {
    // The change records the current output and the 1-based row (row 0 is sent as 1). The packed
    // pair goes in wParam and the level in lParam.
    m_change = {CurrentOutput.load(), k + 1};
    ::PostMessage(this, kMsgLevelChanged, PackMixChange(m_change), v);
}

// --- Handlers ---------------------------------------------------------------------------------

void CMixInPutCom::OnLevelSlider(int sliderId) {
    // The row is found by its slider's control id in kRowIds; an id that matches no row is
    // ignored.
    int k = 0;
    while (k < kRows && kRowIds[size_t(k)].slider != sliderId)
        ++k;
    if (k == kRows) return;
    const auto i = size_t(k);
    const int v = m_sliderLevel[i].GetPosByMode();
    m_nStepLevel = v;
    m_nLevel[i] = v;
    m_editLevel[i].SetValue(v);
    // When the spin rejects the position, the view's QueueCommand98 is called, and the display
    // slider, label, model, mark and announcement are skipped.
    if (!m_spinLevel[i].SetPos(v)) {
        if (m_pView) m_pView->QueueCommand98();
        return;
    }
    m_sliderShow[i].SetPosByMode(v);
    CopyText(k);
    Store(k, v);
    ShowOnOff(k, v);
    Announce(k, v);
}

void CMixInPutCom::OnLevelEdited(int k) {
    const auto i = size_t(k);
    ::PostMessage(this, kMsgRepaintStrip, WPARAM(k + 1), 0);
    const int v = m_editLevel[i].GetValue();
    m_nStepLevel = v;
    m_spinLevel[i].SetPos(v);
    ShowOnSliders(k, v);
    Store(k, v);
    ShowOnOff(k, v);
    m_nLevel[i] = v;
    Announce(k, v);
}

void CMixInPutCom::OnLevelSpin(int k) {
    const auto i = size_t(k);
    const int v = m_spinLevel[i].GetPos();
    m_nStepLevel = v;
    m_editLevel[i].SetValue(v);
    ShowOnSliders(k, v);
    CopyText(k);
    m_nLevel[i] = v;
    Store(k, v);
    ShowOnOff(k, v);
    Announce(k, v);
}

void CMixInPutCom::OnLevelStep(int k, int delta) {
    const auto i = size_t(k);
    // The step starts from the spin's position and is kept within 0..100: at 98, a step of +5
    // gives 100; at 3, a step of -5 gives 0.
    const int v = std::clamp(m_spinLevel[i].GetPos() + delta, 0, 100);
    m_nStepLevel = v;
    m_editLevel[i].SetValue(v);
    ShowOnSliders(k, v);
    m_spinLevel[i].SetPos(v);
    CopyText(k);
    m_nLevel[i] = v;
    Store(k, v);
    Announce(k, v);
}

// The switch changes the model and the row's editable form only; nothing is announced.
void CMixInPutCom::OnRowSwitch(int n) {
    if (n < 1 || n > kRows) return;
    const int k = n - 1;
    const auto i = size_t(k);
    // A checked switch saves the spin's level in m_nLevel and zeroes the row. An unchecked one
    // restores the saved level, or 100 when the saved level is 0.
    const bool turnOff = m_btnOn[i].GetCheck() != 0;
    int v = 0;
    if (turnOff) {
        m_nLevel[i] = m_spinLevel[i].GetPos();
    } else {
        if (m_nLevel[i] == 0) m_nLevel[i] = 100;
        v = m_nLevel[i];
    }
    m_editLevel[i].SetValue(v);
    m_spinLevel[i].SetPos(v);
    m_sliderLevel[i].SetPosByMode(v);
    Store(k, v);
    ShowOnOff(k, v);
}

// --- Default mix ------------------------------------------------------------------------------

namespace {

// One group's default: every listed row gets the same level. A list that names all eight rows has
// no -1 and uses every entry.
struct MixGroup {
    int level;
    std::array<int, 8> rows; // -1 ends the list
};

// The groups of positions: 1-6 and 22 left, 7-12 and 23 right, 13-15 rear left, 16-18 rear
// right, 19-21 centre, 24 subwoofer; 0 and anything above 24 mixes nothing.
int GroupOf(int position) {
    if ((position >= 1 && position <= 6) || position == 22) return 0;
    if ((position >= 7 && position <= 12) || position == 23) return 1;
    if (position >= 13 && position <= 15) return 2;
    if (position >= 16 && position <= 18) return 3;
    if (position >= 19 && position <= 21) return 4;
    if (position == 24) return 5;
    return -1;
}

constexpr std::array<MixGroup, 6> kTenHiLevelMix{{
    {100, {0, 10, 12, 14, -1}},
    {100, {1, 11, 13, 15, -1}},
    {100, {2, 10, 12, 14, -1}},
    {100, {3, 11, 13, 15, -1}},
    {50, {0, 1, 10, 11, 12, 13, 14, 15}},
    {100, {0, 1, 10, 11, 12, 13, 14, 15}},
}};
constexpr std::array<MixGroup, 6> kSixHiLevelMix{{
    {100, {0, 6, 12, 14, -1}},
    {100, {1, 7, 13, 15, -1}},
    {100, {2, 8, 12, 14, -1}},
    {100, {3, 9, 13, 15, -1}},
    {50, {0, 1, 6, 7, 12, 13, 14, 15}},
    {100, {0, 1, 6, 7, 12, 13, 14, 15}},
}};

// Position 3 falls in group 0, so with ten Hi-Level inputs rows 0, 10, 12 and 14 get 100 and the
// other twelve get 0. Position 20 (group 4) gives 50 to its eight listed rows. Position 0 leaves
// all sixteen at 0.
std::array<int, CMixInPutCom::kRows> DefaultLevels(int position) {
    std::array<int, CMixInPutCom::kRows> levels{};
    const int group = GroupOf(position);
    if (group < 0) return levels;
    const MixGroup& mix = (TenHiLevelInputs() ? kTenHiLevelMix : kSixHiLevelMix)[size_t(group)];
    for (const int row : mix.rows) {
        if (row < 0) break;
        levels[size_t(row)] = mix.level;
    }
    return levels;
}

// Row forms by source (E editable, D display-only, H hidden), rows 0..15.
struct SourceLayout {
    // One string per variant, one character per row; a character other than E or D hides all of
    // the row's controls.
    std::string_view tenHiLevel, sixHiLevel;
};
constexpr std::array<SourceLayout, 6> kLayouts{{
    {"DDDDDDDDDDDDEEDD", "DDDDDDDDDDHHEEDD"},
    {"EEEEEEEEEEDDDDDD", "EEEEEEDDDDHHDDDD"},
    {"DDDDDDDDDDDDDDEE", "DDDDDDDDDDHHDDEE"},
    {"DDDDDDDDDDEEDDDD", "DDDDDDEEEEHHDDDD"},
    {"DDDDDDDDDDDDEEDD", "DDDDDDDDDDHHEEDD"},
    {"DDDDDDDDDDDDDDEE", "DDDDDDDDDDHHDDEE"},
}};

// The forms of the rows under source s; empty for a source without a layout.
std::string_view LayoutOf(int source) {
    // An unknown source yields an empty view, which the callers' loops test so that no row is
    // touched.
    if (source < 0 || source >= int(kLayouts.size())) return {};
    const SourceLayout& layout = kLayouts[size_t(source)];
    return TenHiLevelInputs() ? layout.tenHiLevel : layout.sixHiLevel;
}

} // namespace

void CMixInPutCom::SetDefaultMix(int output, int position) {
    // Without data, or for an output that has none, nothing changes.
    CKTV_OutData* out = m_pData ? m_pData->GetOutData(output) : nullptr;
    if (!out) return;
    // All sixteen levels are written to the target output, zeros included, so nothing of its
    // previous mix remains.
    const auto levels = DefaultLevels(position);
    for (int k = 0; k < kRows; ++k)
        (out->*kSetters[size_t(k)])(levels[size_t(k)]);
    // The rows keep editing the current output; another output's default mix is model only.
    if (output != CurrentOutput.load()) return;
    // The rows are rebound to the target's data, so later edits write there.
    m_pOutData = out;
    for (int k = 0; k < kRows; ++k) {
        const int v = levels[size_t(k)];
        m_nLevel[size_t(k)] = v;
        m_spinLevel[size_t(k)].SetPos(v);
        ShowRow(k, v);
    }
    // Value labels are shown for the display-only rows of the source in pc_source_set[0] and
    // hidden for all other rows; an unknown source leaves them as they are.
    const std::string_view layout = LayoutOf(pc_source_set[0]);
    for (int k = 0; k < kRows && !layout.empty(); ++k)
        m_labelLevel[size_t(k)].setVisible(layout[size_t(k)] == 'D');
}

// --- Layout -----------------------------------------------------------------------------------

void CMixInPutCom::ShowRowForm(int k, char form) {
    const auto i = size_t(k);
    // 'E' shows the edit box, slider and switch; 'D' shows the mark, label and display slider; 'H'
    // or any other character hides all six.
    const bool editable = form == 'E';
    const bool display = form == 'D';
    m_editLevel[i].ShowWindow(editable ? kShow : kHide);
    m_sliderLevel[i].setVisible(editable);
    m_btnOn[i].ShowWindow(editable ? kShow : kHide);
    m_btnOnMark[i].ShowWindow(display ? kShow : kHide);
    m_labelLevel[i].setVisible(display);
    m_sliderShow[i].setVisible(display);
    if (display) ShowAsEditable(k);
}

// A typed level and the row's switch leave the value label, the display slider and the mark
// where they were: a row turning display-only shows the level its editable form holds.
void CMixInPutCom::ShowAsEditable(int k) {
    CopyText(k);
    // The display slider takes the editable slider's position rather than m_nLevel.
    m_sliderShow[size_t(k)].SetPosByMode(m_sliderLevel[size_t(k)].GetPosByMode());
    SetMark(k, m_btnOn[size_t(k)].GetCheck() != 0);
}

void CMixInPutCom::ShowLayout(int source) {
    const std::string_view layout = LayoutOf(source);
    for (int k = 0; k < kRows && !layout.empty(); ++k)
        ShowRowForm(k, layout[size_t(k)]);
}

// --- Placement --------------------------------------------------------------------------------

namespace {
// The line of each row in pixels: with six Hi-Level inputs AUX1..AUX4 take the lines of the
// last Hi-Level pairs and the AUX captions' line.
constexpr std::array<int, CMixInPutCom::kRows> kTenHiLevelLines{
    90, 90, 182, 182, 276, 276, 750, 750, 825, 825, 366, 366, 456, 456, 548, 548};
constexpr std::array<int, CMixInPutCom::kRows> kSixHiLevelLines{
    90, 90, 182, 182, 276, 276, 366, 366, 750, 750, 825, 825, 456, 456, 548, 548};
} // namespace

void CMixInPutCom::PlaceRows() {
    // Rows alternate columns: even rows sit in the left column and odd rows 624 pixels to the
    // right. Each row moves by its line minus row 0's line, so the stored rectangles are row 0's.
    // Row 7 moves by (624, 660) with ten Hi-Level inputs and by (624, 276) with six.
    const auto& lines = TenHiLevelInputs() ? kTenHiLevelLines : kSixHiLevelLines;
    const int rightShift = 624; // the right column lies this far right of the left one
    for (int k = 0; k < kRows; ++k) {
        const auto i = size_t(k);
        const int dx = k % 2 == 0 ? 0 : rightShift;
        const int dy = lines[i] - lines[0];
        const auto place = [dx, dy](QWidget& w, const QRect& row0) {
            w.move(row0.topLeft() + QPoint(dx, dy));
        };
        place(m_editLevel[i], m_rcEdit);
        place(m_labelLevel[i], m_rcEdit);
        place(m_sliderLevel[i], m_rcSlider);
        place(m_sliderShow[i], m_rcSlider);
        place(m_btnOn[i], m_rcSwitch);
        place(m_btnOnMark[i], m_rcSwitch);
    }
}

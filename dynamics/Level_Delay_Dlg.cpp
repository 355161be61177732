/*
 * Builds and drives the level and delay panel. PanelTemplate lays out every control in pixels, and
 * the constructor binds each one to its member in the same order. OnInitDialog loads both
 * backgrounds, registers the panel in LevelDelayPanelPointer and configures every control through
 * InitControls. RefreshFromData pushes the master, input and output values from system_data and
 * the parameter set into spins and sliders, shows or hides strips by speaker type and source mode,
 * and rebuilds the delay map. ApplyLanguage swaps bitmap ids between the English and Chinese sets,
 * and paintEvent draws the background and a dark well behind each visible numeric field.
 */
#include "Level_Delay_Dlg.h"

#include "Artwork.h"
#include "DynamicsOwner.h"
#include "InPutDlg.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "ModelLock.h"
#include "Music_InData.h"
#include "ParamImage.h"
#include "PixelRect.h"
#include "SpeakerType.h"

#include <QPainter>
#include <cmath>

// The panel's dialog, its set-up, the refresh from the data, the input columns, painting and the
// language. The level handlers, selection, sources and keys are in Level_Delay_Dlg_Levels.cpp,
// the delay map in Level_Delay_Dlg_Delay.cpp.

void CPictureStatic::SetPicture(UINT bitmapId) {
    // The widget takes the image's size so paintEvent can draw it at 0,0 without scaling or
    // clipping.
    m_picture = LoadFaceOrPlaceholder(bitmapId, u"bitmap");
    resize(m_picture.size());
    update();
}

void CPictureStatic::paintEvent(QPaintEvent*) {
    QPainter(this).drawImage(0, 0, m_picture);
}

namespace {

constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTabField = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// --- Places in pixels ------------------------------------------------------------------------
// The input columns: slider, edit and source button.
constexpr int kInputX = 556, kInputPitch = 114;
// These rects are relative to their column: At shifts them by kInputX + kInputPitch * k, so column
// 2's slider starts at x 556 + 228 = 784.
constexpr QRect kInputSlider{0, 38, 60, 150};
constexpr QRect kInputEdit{0, 192, 60, 18};
// The button is 20 pixels wider than its column and starts 10 to its left, which centres it under
// the 60-wide slider and edit.
constexpr QRect kInputButton{-10, 214, 80, 22};
// The output strips, CH1 at x 668 and one every 72 pixels.
constexpr int kOutputX = 668, kOutputPitch = 72;
// These rects are relative to their strip and stack top to bottom as polarity, on/off, lamp,
// slider, edit and label. Strip i sits at x 668 + 72 * i, so CH8 is at 1172.
constexpr QRect kStripPolarity{5, 280, 50, 21};
constexpr QRect kStripOn{5, 304, 50, 21};
constexpr QRect kStripLamp{2, 330, 56, 8};
constexpr QRect kStripSlider{0, 342, 60, 176};
constexpr QRect kStripEdit{0, 522, 60, 18};
constexpr QRect kStripLabel{0, 544, 60, 18};

// The delay map: fields (64 x 18), icons (20 x 14, the subwoofers 22 x 14), link buttons.
constexpr QPoint kDelayFieldAt[CLevel_Delay_Dlg::kDelayFields] = {
    {156, 316}, {156, 354}, {156, 392}, {430, 316}, {430, 354}, {430, 392}, {194, 290}, {392, 290},
    {156, 498}, {156, 528}, {430, 498}, {430, 528}, {156, 568}, {430, 568}, {293, 592}};
// The trailing numbers are the icon ids, IDC_ICON_FIRST + index, so a position's index is its id
// minus 6040.
constexpr QPoint kIconAt[CLevel_Delay_Dlg::kIcons] = {
    {250, 318}, {250, 348}, {250, 394}, {228, 348}, {250, 364}, {228, 364}, // 6040-6045
    {380, 318}, {380, 348}, {380, 394}, {402, 348}, {380, 364}, {402, 364}, // 6046-6051
    {298, 306}, {332, 306}, {315, 326},                                     // 6052-6054
    {250, 500}, {250, 530}, {228, 530},                                     // 6055-6057
    {380, 500}, {380, 530}, {402, 530},                                     // 6058-6060
    {286, 572}, {342, 572}, {314, 552}};                                    // 6061-6063
// The four front-left buttons share one point, and so do the four front-right ones, so each group
// overlaps in one place.
constexpr QPoint kLinkAt[CLevel_Delay_Dlg::kLinkButtons] = {
    {108, 355}, {108, 355}, {108, 355}, {108, 355}, // front left 6800-6803
    {502, 355}, {502, 355}, {502, 355}, {502, 355}, // front right 6804-6807
    {108, 514}, {502, 514},                         // rear left, rear right
    {305, 262}, {108, 569}};                        // centre, subwoofer

// Moves a column- or strip-relative rect into place by adding x; for example, At(kStripOn, 668)
// gives (673, 304, 50, 21).
QRect At(const QRect& r, int x) {
    return r.translated(x, 0);
}

DialogTemplate PanelTemplate() {
    using C = CLevel_Delay_Dlg;
    DialogTemplate tpl{C::IDD, 8, QSize(855, 382), {}, {}};
    // Each item's pixel rect passes through Px before it is stored.
    auto add = [&tpl](int id, const char* cls, QRect px, DWORD style) {
        tpl.items.push_back({id,
                             QString::fromLatin1(cls),
                             Px(px.x(), px.y(), px.width(), px.height()),
                             style,
                             0,
                             {}});
    };
    // In the order the panel binds its members.
    for (int k = 0; k < C::kLinkButtons; ++k)
        add(C::IDC_LINK_FIRST + k, "CBtnPng", QRect(kLinkAt[k], QSize(40, 16)), kHidden);
    // Each cover shares its output edit's rect and starts hidden and disabled;
    // ShowStripsBySpeakerType shows it in place of a strip whose output has no speaker type.
    for (int i = 0; i < C::kStrips; ++i)
        add(C::IDC_COVER_FIRST + i, "CBitButton", At(kStripEdit, kOutputX + kOutputPitch * i),
            kHidden | WS_DISABLED);
    add(C::IDC_LINK_PICTURE, "CPictureStatic", {306, 194, 170, 44}, kHidden);
    add(C::IDC_MASTER_ON, "CBitButton", {306, 36, 170, 40}, kTabField);
    // Only the first kMusicInputs (4) source buttons take tab and clicks; buttons 4 and 5 are
    // created disabled.
    for (int k = 0; k < C::kInputStrips; ++k)
        add(C::IDC_SOURCE_FIRST + k, "CBitButton", At(kInputButton, kInputX + kInputPitch * k),
            k < C::kMusicInputs ? kTabField : kShown | WS_DISABLED);
    for (int i = 0; i < C::kStrips; ++i)
        add(C::IDC_LABEL_FIRST + i, "CBitButton", At(kStripLabel, kOutputX + kOutputPitch * i),
            kShown | WS_DISABLED);
    for (int i = 0; i < C::kStrips; ++i)
        add(C::IDC_LAMP_FIRST + i, "CSLamp", At(kStripLamp, kOutputX + kOutputPitch * i), kShown);
    // The three unit buttons sit side by side, 98 apart: ms at x 346, cm at 444 and inch at 542.
    for (int u = 0; u < 3; ++u)
        add(C::IDC_UNIT_MS + u, "CBitButton", {346 + 98 * u, 256, 96, 24}, kTabField);
    // Each delay spin is 8 wide, hidden, and placed at the left end of its field's point, under
    // the 64-wide edit added next.
    for (int k = 0; k < C::kDelayFields; ++k)
        add(C::IDC_DELAY_SPIN_FIRST + k, "CNumSpin", QRect(kDelayFieldAt[k], QSize(8, 18)),
            kHidden);
    for (int k = 0; k < C::kDelayFields; ++k)
        add(C::IDC_DELAY_EDIT_FIRST + k, "CNumEdit", QRect(kDelayFieldAt[k], QSize(64, 18)),
            kHidden | WS_TABSTOP);
    for (int k = 0; k < C::kIcons; ++k)
        add(C::IDC_ICON_FIRST + k, "CBtnPng", QRect(kIconAt[k], QSize(20, 14)), kHidden);
    for (int i = 0; i < C::kStrips; ++i)
        add(C::IDC_ON_FIRST + i, "CBitButton", At(kStripOn, kOutputX + kOutputPitch * i),
            kTabField);
    for (int i = 0; i < C::kStrips; ++i)
        add(C::IDC_POLARITY_FIRST + i, "CBitButton",
            At(kStripPolarity, kOutputX + kOutputPitch * i), kTabField);
    for (int i = 0; i < C::kStrips; ++i)
        add(C::IDC_OUTPUT_EDIT_FIRST + i, "CNumEdit", At(kStripEdit, kOutputX + kOutputPitch * i),
            kTabField);
    for (int i = 0; i < C::kStrips; ++i)
        add(C::IDC_OUTPUT_SPIN_FIRST + i, "CNumSpin",
            At(QRect(kStripEdit.topLeft(), QSize(8, 18)), kOutputX + kOutputPitch * i), kHidden);
    for (int i = 0; i < C::kStrips; ++i)
        add(C::IDC_OUTPUT_SLIDER_FIRST + i, "CBitmapSlider",
            At(kStripSlider, kOutputX + kOutputPitch * i), kShown);
    for (int k = 0; k < C::kInputStrips; ++k)
        add(C::IDC_INPUT_EDIT_FIRST + k, "CNumEdit", At(kInputEdit, kInputX + kInputPitch * k),
            kTabField);
    // k runs up to kInputStrips inclusive, which adds the spare spin 3016; std::min places it at
    // column 5's x, 556 + 570 = 1126.
    for (int k = 0; k <= C::kInputStrips; ++k)
        add(C::IDC_INPUT_SPIN_FIRST + k, "CNumSpin",
            At(QRect(kInputEdit.topLeft(), QSize(8, 18)), kInputX + kInputPitch * std::min(k, 5)),
            kHidden);
    for (int k = 0; k < C::kInputStrips; ++k)
        add(C::IDC_INPUT_SLIDER_FIRST + k, "CBitmapSlider",
            At(kInputSlider, kInputX + kInputPitch * k), kShown);
    // The master edit and spin are 20 high where the strips use 18; the spin again sits just right
    // of the edit, at 361 + 60 = 421.
    add(C::IDC_MASTER_EDIT, "CNumEdit", {361, 158, 60, 20}, kTabField);
    add(C::IDC_MASTER_SPIN, "CNumSpin", {421, 158, 8, 20}, kHidden);
    add(C::IDC_MASTER_SLIDER, "CBitmapSlider", {310, 114, 162, 24}, kShown);
    return tpl;
}

// A strip's set-up: spin range, edit type, step and offset, slider pictures, margins and range.
struct StripRow {
    int max;
    int type;
    double step;
    UINT channel, thumb;
    int margins[4];
};
// Row 0 is the master (0..66 in whole steps), row 1 the inputs and row 2 the outputs (0..600 in
// steps of 0.1). The two ids in each row are the channel and thumb bitmaps, and the four margins
// go to SetMargin in order.
constexpr StripRow kStripRows[3] = {{66, 25, 1.0, 357, 358, {33, 10, 1, 7}},  // master
                                    {600, 23, 0.1, 388, 387, {38, 0, 1, 2}},  // input
                                    {600, 23, 0.1, 539, 538, {35, 4, 1, 4}}}; // output
// All three rows share this one active-thumb bitmap.
constexpr UINT kActiveThumb = 282;

} // namespace

// The unit starts at 1; RefreshFromData re-applies whatever value is held here, so a refresh keeps
// the current unit.
int g_nDelayMapUnit = 1;

CLevel_Delay_Dlg::CLevel_Delay_Dlg(QWidget* parent) : CPanelDialog(PanelTemplate(), parent) {
    // Qt::Widget turns the panel into an embedded child instead of a window of its own.
    setWindowFlags(Qt::Widget);
    // Controls are bound family by family in the template's order: link buttons, the per-strip
    // controls, the link picture, the master switch, the input columns, all seven input spins, the
    // units, the delay spins and edits, the icons and the master controls.
    for (int k = 0; k < kLinkButtons; ++k)
        AttachControl(IDC_LINK_FIRST + k, &m_btnLink[size_t(k)]);
    for (int i = 0; i < kStrips; ++i) {
        const auto s = size_t(i);
        AttachControl(IDC_COVER_FIRST + i, &m_btnCover[s]);
        AttachControl(IDC_LABEL_FIRST + i, &m_btnLabel[s]);
        AttachControl(IDC_LAMP_FIRST + i, &m_lamp[s]);
        AttachControl(IDC_ON_FIRST + i, &m_btnOn[s]);
        AttachControl(IDC_POLARITY_FIRST + i, &m_btnPolarity[s]);
        AttachControl(IDC_OUTPUT_EDIT_FIRST + i, &m_edOutput[s]);
        AttachControl(IDC_OUTPUT_SPIN_FIRST + i, &m_spOutput[s]);
        AttachControl(IDC_OUTPUT_SLIDER_FIRST + i, &m_slOutput[s]);
    }
    AttachControl(IDC_LINK_PICTURE, &m_stLink);
    AttachControl(IDC_MASTER_ON, &m_btnMasterOn);
    for (int k = 0; k < kInputStrips; ++k) {
        const auto s = size_t(k);
        AttachControl(IDC_SOURCE_FIRST + k, &m_btnSource[s]);
        AttachControl(IDC_INPUT_EDIT_FIRST + k, &m_edInput[s]);
        AttachControl(IDC_INPUT_SLIDER_FIRST + k, &m_slInput[s]);
    }
    // The inclusive bound again binds the spare spin, to m_spInput[6].
    for (int k = 0; k <= kInputStrips; ++k)
        AttachControl(IDC_INPUT_SPIN_FIRST + k, &m_spInput[size_t(k)]);
    for (int u = 0; u < 3; ++u)
        AttachControl(IDC_UNIT_MS + u, &m_btnUnit[size_t(u)]);
    for (int k = 0; k < kDelayFields; ++k) {
        AttachControl(IDC_DELAY_SPIN_FIRST + k, &m_spDelay[size_t(k)]);
        AttachControl(IDC_DELAY_EDIT_FIRST + k, &m_edDelay[size_t(k)]);
    }
    for (int k = 0; k < kIcons; ++k)
        AttachControl(IDC_ICON_FIRST + k, &m_btnIcon[size_t(k)]);
    AttachControl(IDC_MASTER_EDIT, &m_edMaster);
    AttachControl(IDC_MASTER_SPIN, &m_spMaster);
    AttachControl(IDC_MASTER_SLIDER, &m_slMaster);
}

// The input page must not post to a panel that is gone.
CLevel_Delay_Dlg::~CLevel_Delay_Dlg() {
    // The global is cleared only while it still names this panel, so a newer panel registered
    // there stays reachable.
    if (LevelDelayPanelPointer == this) LevelDelayPanelPointer = nullptr;
}

void CLevel_Delay_Dlg::SetInputPage(CInPutDlg* page) {
    m_pInput = page;
}

CKTV_OutData* CLevel_Delay_Dlg::Out(int o) const {
    // Returns null when no parameter set is attached or o is outside 0..11, so callers test the
    // result before using it.
    return m_pData && o >= 0 && o < kOutputs ? m_pData->GetOutData(o) : nullptr;
}

CMusic_InData* CLevel_Delay_Dlg::In(int k) const {
    return m_pData && k >= 0 && k < kMusicInputs ? m_pData->GetMusicInData(k) : nullptr;
}

int CLevel_Delay_Dlg::SpeakerTypeOf(int o) const {
    // Any o out of range gives 0, the value the panel treats as no speaker type.
    return o >= 0 && o < kOutputs ? ChannelType(o) : 0;
}

// --- Initialisation --------------------------------------------------------------------------

bool CLevel_Delay_Dlg::OnInitDialog() {
    // Both language backgrounds are loaded once, so paintEvent can switch between them without
    // loading again.
    m_bmpBackEn = LoadFaceOrPlaceholder(523, u"bitmap");
    m_bmpBackCn = LoadFaceOrPlaceholder(7030, u"bitmap");
    setAttribute(Qt::WA_OpaquePaintEvent); // the panel paints its whole ground itself
    // The panel is registered before InitControls so the input page can reach it from here on; the
    // destructor undoes this.
    LevelDelayPanelPointer = this;
    InitControls();
    ResetLamps();
    InstallKeyFilter();
    m_edMaster.setFocus(Qt::OtherFocusReason);
    return true;
}

void CLevel_Delay_Dlg::SetUpStrip(CNumEdit& edit, CNumSpin& spin, CBitmapSlider& slider, int row) {
    const StripRow& r = kStripRows[row];
    spin.SetBuddy(&edit);
    // Spin and slider get the same range 0..max, so a position set through either one is valid for
    // the other.
    spin.SetRange32(0, r.max);
    edit.SetStep(r.step);
    // All three rows use offset 60.0; only the maximum, type, step, bitmaps and margins differ
    // from row to row.
    edit.SetOffset(60.0);
    edit.SetValueType(r.type, QString());
    edit.LimitText(6);
    edit.setAlignment(Qt::AlignCenter);
    // Edit and slider are linked in both directions, here and through SetBuddyEdit below.
    edit.SetBuddySlider(&slider);
    slider.SetBitmapChannel(r.channel, r.channel);
    slider.SetBitmapThumb(r.thumb, kActiveThumb, true, CBitmapSlider::kColourFromPixel);
    slider.SetMargin(r.margins[0], r.margins[1], r.margins[2], r.margins[3]);
    slider.SetRange(0, r.max, false);
    slider.SetBuddyEdit(&edit);
    slider.EnableMoveNotify(true);
}

void CLevel_Delay_Dlg::InitControls() {
    m_stLink.SetPicture(710);
    m_stLink.hide();
    // The master channel is a horizontal picture: its slider runs left to right, rising.
    m_slMaster.SetVertical(false);
    m_slMaster.SetMode(33);
    SetUpStrip(m_edMaster, m_spMaster, m_slMaster, 0);
    m_btnMasterOn.EnableMoveNotify(true);
    for (int k = 0; k < kInputStrips; ++k) {
        const auto s = size_t(k);
        SetUpStrip(m_edInput[s], m_spInput[s], m_slInput[s], 1);
        m_btnSource[s].EnableMoveNotify(true);
        if (k < kMusicInputs) {
            // Each music input takes three bitmaps 10 apart; k 2, for example, uses 4812, 4822 and
            // 4832, the last for the four remaining states.
            const UINT n = 4810 + UINT(k);
            m_btnSource[s].SetBitmaps(n, n + 10, n + 20, n + 20, n + 20, n + 20);
            continue;
        }
        // No music input stands behind strips 5 and 6: they show "OFF" and take nothing.
        m_edInput[s].EnableWindow(false);
        m_slInput[s].Enable(false);
        m_btnSource[s].SetDisabledBitmaps(4810 + UINT(k), 4810 + UINT(k));
    }
    // Column places are captured after set-up and before any move, so ApplyInputColumnLayout can
    // move strips into other columns and give the same result on every call.
    for (int k = 0; k < kInputStrips; ++k)
        m_columns[size_t(k)] = {m_slInput[size_t(k)].geometry(), m_edInput[size_t(k)].geometry(),
                                m_btnSource[size_t(k)].geometry()};
    for (int i = 0; i < kStrips; ++i) {
        const auto s = size_t(i);
        SetUpStrip(m_edOutput[s], m_spOutput[s], m_slOutput[s], 2);
        m_btnOn[s].SetBitmaps(529, 530, 531, 526, 527, 528);
        m_btnOn[s].SetDisabledBitmaps(4376, 4377);
        m_btnOn[s].EnableMoveNotify(true);
        m_btnPolarity[s].SetBitmaps(4370, 4371, 4372, 4373, 4374, 4375);
        m_btnPolarity[s].SetDisabledBitmaps(4378, 4379);
        m_btnPolarity[s].EnableMoveNotify(true);
        m_lamp[s].InitLayout();
        m_btnCover[s].SetDisabledBitmaps(4200, 4200);
    }
    // The delay map and the field order come last, after every strip control is configured.
    SetUpDelayMap();
    FillFieldOrder();
}

void CLevel_Delay_Dlg::FillFieldOrder() {
    // This is the navigation order: the master at 0, inputs at 1..6, delay fields at 7..21 and
    // outputs at 22..29, which fills all 30 places.
    m_fieldOrder[0] = IDC_MASTER_EDIT;
    for (int k = 0; k < kInputStrips; ++k)
        m_fieldOrder[size_t(1 + k)] = IDC_INPUT_EDIT_FIRST + k;
    for (int k = 0; k < kDelayFields; ++k)
        m_fieldOrder[size_t(7 + k)] = IDC_DELAY_EDIT_FIRST + k;
    for (int i = 0; i < kStrips; ++i)
        m_fieldOrder[size_t(22 + i)] = IDC_OUTPUT_EDIT_FIRST + i;
}

// --- Showing the data ------------------------------------------------------------------------

void CLevel_Delay_Dlg::RefreshFromData() {
    // The guard lives to the end of the method, spanning every SetPos below.
    CSpinLoad load;
    // The master volume is the word read from system_data, and the master switch is its byte 6.
    const int master = ReadWord(system_data);
    m_spMaster.SetPos(master);
    m_slMaster.SetPosByMode(master);
    m_btnMasterOn.SetCheck(system_data[6]);
    // The link picture shows whenever g_nLinkMode is not 0.
    m_stLink.setVisible(g_nLinkMode.load() != 0);
    for (int k = 0; k < kMusicInputs; ++k) {
        const auto s = size_t(k);
        // An input without data gets 0, and all four music strips are re-enabled whatever state
        // they were left in.
        const int v = In(k) ? In(k)->GetEffectiveGain() : 0;
        m_spInput[s].SetPos(v);
        m_slInput[s].SetPosByMode(v);
        m_spInput[s].setEnabled(true);
        m_slInput[s].Enable(true);
    }
    ShowInputStripsForSubMode();
    // A refresh always drops any selected output.
    m_nSelected = -1;
    const int chinese = g_nLanguage.load() == 1;
    for (int i = 0; i < kStrips; ++i) {
        const auto s = size_t(i);
        CKTV_OutData* out = Out(i);
        // A strip without output data keeps its previous controls and values.
        if (!out) continue;
        m_spOutput[s].SetPos(out->GetGain());
        m_slOutput[s].SetPosByMode(out->GetGain());
        // Every strip with data is shown first; ShowStripsBySpeakerType below then hides those
        // whose output has no speaker type, so this order matters.
        m_edOutput[s].ShowWindow(1);
        m_slOutput[s].show();
        m_btnOn[s].ShowWindow(1);
        m_btnOn[s].SetCheck(out->GetOn());
        m_btnPolarity[s].ShowWindow(1);
        m_btnPolarity[s].SetCheck(out->GetPolarity());
        // The label bitmap is the language base plus the speaker type; type 3 in English, for
        // example, gives 4203.
        const UINT label = UINT((chinese ? 4230 : 4200) + SpeakerTypeOf(i));
        m_btnLabel[s].SetDisabledBitmaps(label, label);
    }
    ShowStripsBySpeakerType();
    // The delay map.
    for (int k = 0; k < kDelayFields; ++k) {
        m_edDelay[size_t(k)].ShowWindow(0);
        m_edDelay[size_t(k)].SetReadOnly(false);
    }
    for (CBtnPng& icon : m_btnIcon) {
        icon.ShowWindow(0);
        icon.SetCheck(0);
    }
    for (int o = 0; o < kOutputs; ++o) {
        ShowDelayForOutput(SpeakerTypeOf(o), o);
        // Only outputs whose record received a spin from ShowDelayForOutput, and that have data,
        // get their delay.
        if (m_delay[size_t(o)].spin && Out(o)) m_delay[size_t(o)].spin->SetPos(Out(o)->GetDelay());
    }
    ShowLinkButtons();
    // The unit is applied last so the fields show the delays just loaded in the current unit.
    SetDelayUnit(g_nDelayMapUnit);
    update();
}

void CLevel_Delay_Dlg::ShowStripsBySpeakerType() {
    for (int i = 0; i < kStrips; ++i) {
        const auto s = size_t(i);
        const bool typed = SpeakerTypeOf(i) != 0;
        // Untyped strips lose all their controls, while typed ones keep what RefreshFromData
        // showed. Lamp and cover are set in both cases, so exactly one of the two is visible.
        if (!typed) {
            m_edOutput[s].ShowWindow(0);
            m_slOutput[s].hide();
            m_btnOn[s].ShowWindow(0);
            m_btnPolarity[s].ShowWindow(0);
        }
        m_lamp[s].setVisible(typed);
        m_btnCover[s].ShowWindow(typed ? 0 : 1);
    }
}

void CLevel_Delay_Dlg::ShowInputStrip(int k, bool show) {
    const auto s = size_t(k);
    m_slInput[s].setVisible(show);
    m_edInput[s].ShowWindow(show ? 1 : 0);
    m_btnSource[s].ShowWindow(show ? 1 : 0);
}

void CLevel_Delay_Dlg::ShowInputStripsForSubMode() {
    const int mode = g_nSourceMode.load();
    // A mode outside 0..2 leaves strips 4 and 5 as they are. Mode 0 shows both, mode 1 shows only
    // strip 4, and mode 2 shows neither.
    if (mode < 0 || mode > 2) return;
    ShowInputStrip(4, mode == 0 || mode == 1);
    ShowInputStrip(5, mode == 0);
}

void CLevel_Delay_Dlg::ApplyInputColumnLayout() {
    // Strips 0 and 2 are hidden and the rest slide left: strip 1 to column 0, 3 to 1, 4 to 2 and 5
    // to 3, leaving columns 4 and 5 empty.
    ShowInputStrip(0, false);
    ShowInputStrip(2, false);
    constexpr int kMoves[4][2] = {{1, 0}, {3, 1}, {4, 2}, {5, 3}}; // strip, column
    for (const auto& move : kMoves) {
        const auto s = size_t(move[0]);
        const Column& c = m_columns[size_t(move[1])];
        m_slInput[s].setGeometry(c.slider);
        m_edInput[s].setGeometry(c.edit);
        // The button is only moved, so it keeps its wider size.
        m_btnSource[s].move(c.button.topLeft());
    }
    update();
}

void CLevel_Delay_Dlg::Relayout() {
    // Layout comes first, then the skins, then the check mark taken from g_nInputSource.
    ApplyInputColumnLayout();
    SkinSourceButtons();
    CheckSourceButtons(g_nInputSource.load());
}

void CLevel_Delay_Dlg::CheckSourceButtons(int source) {
    // One music source button is checked when source is 0..3; any other value unchecks all four.
    for (int k = 0; k < kMusicInputs; ++k)
        m_btnSource[size_t(k)].SetCheck(k == source ? 1 : 0);
}

void CLevel_Delay_Dlg::ResetLamps() {
    for (CSLamp& lamp : m_lamp)
        lamp.Reset();
}

void CLevel_Delay_Dlg::ShowLevels() {
    // The lock is held while reading g_nSourceCaps; strip i reads entry 6 + i, so entries 6..13
    // are used.
    ModelGuard guard(ModelLock());
    for (int i = 0; i < kStrips; ++i)
        m_lamp[size_t(i)].SetLevel(unsigned(g_nSourceCaps[6 + i]));
}

// --- Language --------------------------------------------------------------------------------

void CLevel_Delay_Dlg::ApplyLanguage() {
    const bool chinese = g_nLanguage.load() == 1;
    m_edMaster.RefreshOffText();
    for (int k = 0; k < kInputStrips; ++k)
        m_edInput[size_t(k)].RefreshOffText();
    // English and Chinese source bitmaps are 40 apart, so k 1 in Chinese uses 4851, 4861 and 4871.
    const UINT base = chinese ? 4850 : 4810;
    for (int k = 0; k < kMusicInputs; ++k)
        m_btnSource[size_t(k)].SetBitmaps(base + UINT(k), base + 10 + UINT(k), base + 20 + UINT(k),
                                          base + 20 + UINT(k), base + 20 + UINT(k),
                                          base + 20 + UINT(k));
    // Strips 4 and 5 carry only disabled bitmaps, base + 4 and base + 5.
    for (int k = kMusicInputs; k < kInputStrips; ++k)
        m_btnSource[size_t(k)].SetDisabledBitmaps(base + UINT(k), base + UINT(k));
    const UINT master = chinese ? 4900 : 4890;
    m_btnMasterOn.SetBitmaps(master, master + 1, master + 2, master + 3, master + 4, master + 5);
    const UINT polarity = chinese ? 4380 : 4370;
    for (int i = 0; i < kStrips; ++i) {
        const auto s = size_t(i);
        m_edOutput[s].RefreshOffText();
        const UINT label = UINT((chinese ? 4230 : 4200) + SpeakerTypeOf(i));
        m_btnLabel[s].SetDisabledBitmaps(label, label);
        m_btnPolarity[s].SetBitmaps(polarity, polarity + 1, polarity + 2, polarity + 3,
                                    polarity + 4, polarity + 5);
        // The disabled pair is base + 8 and base + 9, which is 4378 and 4379 in English, the same
        // pair InitControls sets.
        m_btnPolarity[s].SetDisabledBitmaps(polarity + 8, polarity + 9);
    }
    const UINT unit = chinese ? 4330 : 4320;
    for (int u = 0; u < 3; ++u) {
        // Each unit owns three consecutive bitmaps: ms from the base, cm from base + 3 and inch
        // from base + 6.
        const UINT first = unit + 3 * UINT(u);
        m_btnUnit[size_t(u)].SetBitmaps(first, first + 1, first + 2, first + 2, first + 2,
                                        first + 2);
    }
    for (CNumEdit& field : m_edDelay)
        field.RefreshOffText();
    update();
}

// --- Painting --------------------------------------------------------------------------------

void CLevel_Delay_Dlg::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    // The ground is filled first because the panel declared itself opaque and the background image
    // may not cover all of it.
    dc.fillRect(rect(), kPanelGround);
    dc.drawImage(0, 0, g_nLanguage.load() == 1 ? m_bmpBackCn : m_bmpBackEn);
    // The numeric fields draw their text straight onto the panel: a dark well behind each.
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setPen(QColor(78, 84, 98));
    dc.setBrush(QColor(22, 24, 29));
    // Only visible direct children get a well, 1.5 pixels larger on every side with 3-pixel
    // corners; Qt then paints the fields over the panel.
    for (const CNumEdit* edit : findChildren<CNumEdit*>(Qt::FindDirectChildrenOnly))
        if (edit->isVisibleTo(this))
            dc.drawRoundedRect(QRectF(edit->geometry()).adjusted(-1.5, -1.5, 1.5, 1.5), 3, 3);
}

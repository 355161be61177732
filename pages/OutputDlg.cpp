/*
 * Builds the output page as a child panel from a template made in code. The page has 24 speaker
 * icons over the car picture, a channel strip of gain, delay, phase and mute controls, and
 * high-pass and low-pass crossover lists and fields. Each band has a frequency field, a bandwidth
 * field and a gain field, each with a spin, plus a gain slider, a bypass button and a number
 * label. The constructor ties every id to its member and parents the curve panel and the
 * delay-unit dialog; OnInitDialog then formats all controls through SetupControls. SetOutputData
 * binds the data to the graph, painting draws only the background, and closing empties the lists.
 */
#include "OutputDlg.h"

#include "Artwork.h"
#include "DrawingObjects.h"
#include "LinkState.h"

#include <QPainter>

// The dialog, its set-up and its painting. Loading and the language switch are in
// OutputDlg_Load.cpp, the band editing in OutputDlg_Eq.cpp.

namespace {

// x of band a's frequency field, in dialog units.
constexpr std::array<int, COutputDlg::kBands> kBandX{
    211, 238, 264, 290, 316, 342, 368, 394, 420, 446, 472, 499, 525, 551, 577, 603,
    629, 654, 681, 706, 732, 758, 785, 811, 837, 863, 889, 915, 941, 966, 993};

// Every spin of the page is invisible; the Up and Down keys in its field step it.
constexpr DWORD kSpin = kHidden | UDS_ARROWKEYS;

// Places of the speaker icons 4600..4623 over the car picture, in dialog units.
constexpr std::array<QPoint, 24> kSpeakerIconPlaces{{
    {61, 57},  {103, 57},  {80, 57},   {33, 116}, {33, 94},   {33, 74},   {33, 84},  {33, 105},
    {33, 94},  {133, 116}, {133, 94},  {133, 74}, {133, 84},  {133, 105}, {133, 94}, {32, 175},
    {32, 135}, {133, 175}, {133, 135}, {32, 155}, {133, 155}, {56, 192},  {96, 192}, {76, 192},
}};

// k must be 0..23. E.g. icon 4600 (k 0) is the 12 by 10 box at (61, 57).
QRect SpeakerIconRect(int k) {
    return {kSpeakerIconPlaces[size_t(k)], QSize(12, 10)};
}

DialogTemplate OutputTemplate() {
    // The dialog is 1037 by 460 units with no title; items are appended in the order add is
    // called.
    DialogTemplate tpl{COutputDlg::IDD, 7, QSize(1037, 460), {}, {}};
    auto add = [&tpl](int id, const char* cls, QRect r, DWORD style, const QString& text = {}) {
        tpl.items.push_back({id, QString::fromLatin1(cls), r, style, 0, text});
    };
    // Ids 4600..4623, one for each entry of kSpeakerIconPlaces.
    for (int k = 0; k < 24; ++k)
        add(4600 + k, "CBtnPng", SpeakerIconRect(k), kVisible | kTab);
    add(2883, "Static", {13, 214, 60, 12}, kHidden, "CH1");
    add(5083, "Static", {13, 241, 20, 20}, kHidden);
    add(5085, "Static", {40, 241, 20, 20}, kHidden);
    add(5084, "Static", {67, 241, 20, 20}, kHidden);
    add(5311, "CBitButton", {150, 214, 30, 12}, kHidden | WS_DISABLED);
    add(4703, "CComBoxBtn", {13, 303, 45, 12}, kHidden | WS_DISABLED);
    add(4704, "CComBoxBtn", {109, 303, 45, 12}, kHidden | WS_DISABLED);
    add(5689, "CBitButton", {150, 230, 30, 12}, kHidden);
    add(5688, "CBitButton", {150, 246, 48, 16}, kHidden | WS_DISABLED);
    add(4001, "CComBoxBtn", {124, 230, 40, 12}, kVisible | kTab);
    // The three delay-unit pairs: spins 4013..4015 sit right of edits 4010..4012, on rows at y
    // 250, 264 and 278.
    for (int k = 0; k < 3; ++k) {
        add(4013 + k, "CNumSpin", {80, 250 + 14 * k, 10, 12}, kSpin);
        add(4010 + k, "CNumEdit", {20, 250 + 14 * k, 60, 12}, kHidden);
    }
    add(4003, "CNumSpin", {180, 14, 10, 12}, kSpin);
    add(4002, "CNumEdit", {150, 14, 30, 12}, kHidden | WS_DISABLED);
    add(4004, "CBitmapSlider", {150, 29, 16, 75}, kHidden);
    add(4000, "CFStatic", {187, 7, 792, 216}, kVisible);
    add(5687, "CXPButton", {10, 377, 50, 16}, kVisible | kTab);
    add(5686, "CXPButton", {116, 377, 50, 16}, kVisible | kTab);
    // Each per-band id block is 40 apart from the next, but labels 5280 + a must stay below 5311,
    // the spare button's id. That caps kBands at 31. E.g. band 0 has its field at x 211, spin at
    // 232, slider at 209, bypass at 213 and label "1".
    for (int a = 0; a < COutputDlg::kBands; ++a) {
        const int x = kBandX[size_t(a)];
        add(5240 + a, "CNumSpin", {x + 21, 347, 8, 9}, kSpin);
        add(5200 + a, "CNumEdit", {x, 347, 26, 9}, kVisible | kTab); // room for "20000"
        add(5320 + a, "CXPButton", {x + 2, 390, 16, 12}, kVisible);
        add(5100 + a, "CBitmapSlider", {x - 2, 246, 24, 92}, kVisible);
        add(5280 + a, "CFontStatic", {x, 231, 20, 8}, kVisible, QString::number(a + 1));
    }
    add(1976, "CXPButton", {63, 377, 50, 16}, kVisible | kTab);
    add(1011, "CComBoxBtn", {108, 351, 69, 13}, kVisible | kTab);
    add(1013, "CComBoxBtn", {108, 319, 69, 13}, kVisible | kTab);
    add(1010, "CComBoxBtn", {11, 351, 69, 13}, kVisible | kTab);
    add(1012, "CComBoxBtn", {11, 319, 69, 13}, kVisible | kTab);
    // Gain fields sit at y 374 and bandwidth fields at y 361, with ids 5000 and 5040 + a and 4500
    // and 4540 + a. The blocks are again 40 apart, and 4540 + a stays below the icons' 4600.
    for (int a = 0; a < COutputDlg::kBands; ++a) {
        const int x = kBandX[size_t(a)];
        add(5040 + a, "CNumSpin", {x + 21, 374, 8, 9}, kSpin);
        add(4540 + a, "CNumSpin", {x + 22, 361, 8, 9}, kSpin);
        add(5000 + a, "CNumEdit", {x, 374, 21, 9}, kVisible | kTab);
        add(4500 + a, "CNumEdit", {x - 1, 361, 23, 9}, kVisible | kTab);
    }
    // The crossover frequency fields: 1004 with spin 1351 for high-pass, and 1005 with 1352 for
    // low-pass.
    add(1351, "CNumSpin", {58, 289, 8, 11}, kSpin);
    add(1004, "CNumEdit", {13, 289, 52, 11}, kVisible | kTab);
    add(1352, "CNumSpin", {154, 289, 8, 11}, kSpin);
    add(1005, "CNumEdit", {109, 289, 52, 11}, kVisible | kTab);
    add(1001, "CBitButton", {13, 14, 40, 14}, kVisible | kTab);
    add(2825, "CBitButton", {135, 14, 40, 14}, kVisible | kTab);
    add(2827, "CNumEdit", {77, 15, 44, 12}, kVisible | kTab);
    add(2829, "CNumSpin", {121, 15, 8, 12}, kSpin);
    add(2826, "CBitmapSlider", {12, 29, 16, 75}, kVisible);
    add(2817, "CNumEdit", {38, 231, 60, 12}, kVisible | kTab);
    add(2828, "CNumSpin", {98, 231, 8, 12}, kSpin);
    add(2853, "CBitmapSlider", {13, 57, 160, 100}, kHidden);
    add(2849, "CNumSpin", {100, 160, 8, 12}, kSpin);
    add(2848, "CNumSpin", {100, 176, 8, 12}, kSpin);
    add(2807, "CNumEdit", {40, 160, 60, 12}, kHidden);
    add(2806, "CNumEdit", {40, 176, 60, 12}, kHidden);
    return tpl;
}

} // namespace

COutputDlg::COutputDlg(QWidget* parent) : CPanelDialog(OutputTemplate(), parent) {
    setWindowFlags(Qt::Widget); // a child panel of the view's page area
    for (int k = 0; k < 24; ++k)
        AttachControl(4600 + k, &m_btnSpeaker[size_t(k)]);
    // Maps ids to members for every control that is neither per band nor per icon; each id here
    // matches one add call in OutputTemplate.
    const std::pair<int, QWidget*> singles[] = {
        {2883, &m_stChannel},    {5083, &m_stPicture1},   {5085, &m_stPicture2},
        {5084, &m_stPicture3},   {5311, &m_btnSpare},     {4703, &m_cbHpfCentre},
        {4704, &m_cbLpfCentre},  {5689, &m_btnRefresh},   {5688, &m_btnSource},
        {4001, &m_cbDelayUnit},  {4013, &m_spDelayMs},    {4014, &m_spDelayCm},
        {4015, &m_spDelayInch},  {4010, &m_edDelayMs},    {4011, &m_edDelayCm},
        {4012, &m_edDelayInch},  {4003, &m_spGain2},      {4002, &m_edGain2},
        {4004, &m_slGain2},      {4000, &m_graph},        {5687, &m_btnResetEq},
        {5686, &m_btnGraphicEq}, {1976, &m_btnAllBypass}, {1011, &m_cbLpfFamily},
        {1013, &m_cbLpfSlope},   {1010, &m_cbHpfFamily},  {1012, &m_cbHpfSlope},
        {1351, &m_spHpfFreq},    {1004, &m_edHpfFreq},    {1352, &m_spLpfFreq},
        {1005, &m_edLpfFreq},    {1001, &m_btnMute},      {2825, &m_btnPhase},
        {2827, &m_edGain},       {2829, &m_spGain},       {2826, &m_slGain},
        {2817, &m_edDelay},      {2828, &m_spDelay},      {2853, &m_slPolarity},
        {2849, &m_spRelease},    {2848, &m_spAttack},     {2807, &m_edRelease},
        {2806, &m_edAttack},
    };
    for (const auto& [id, control] : singles)
        AttachControl(id, control);
    // The per-band ids follow the same offsets as the template's two band loops.
    for (int a = 0; a < kBands; ++a) {
        const auto i = size_t(a);
        AttachControl(5240 + a, &m_spBandFreq[i]);
        AttachControl(5200 + a, &m_edBandFreq[i]);
        AttachControl(5320 + a, &m_btnBandBypass[i]);
        AttachControl(5100 + a, &m_slBandGain[i]);
        AttachControl(5280 + a, &m_stBandLabel[i]);
        AttachControl(5040 + a, &m_spBandGain[i]);
        AttachControl(4540 + a, &m_spBandBw[i]);
        AttachControl(5000 + a, &m_edBandGain[i]);
        AttachControl(4500 + a, &m_edBandBw[i]);
    }
    // Both become child widgets of the page and stay hidden here; SetupControls creates them and
    // places them.
    m_curvePanel.setParent(this);
    m_delayUnitDlg.setParent(this);
    m_curvePanel.setWindowFlags(Qt::Widget);
    m_delayUnitDlg.setWindowFlags(Qt::Widget);
    m_curvePanel.hide();
    m_delayUnitDlg.hide();
}

bool COutputDlg::OnInitDialog() {
    // The two background faces are loaded and the highlight pointers cleared before any control is
    // set up; the key filter is installed last.
    m_bmpBack = CLanguageFaces(287, 286);
    m_pHiLabel = nullptr;
    m_pHiEdit = nullptr;
    SetupControls();
    InstallKeyFilter();
    return true;
}

// --- Set-up --------------------------------------------------------------------------------

namespace {

// The per-field format for SetupField. A zero step, offset or limit leaves the edit's own setting,
// and a null unit gives an empty unit.
struct FieldSetup {
    int type;
    double step, offset;
    int limit;
    const char16_t* unit;
};

// The edit is formatted first; then the spin becomes its buddy and takes the lower..upper range.
// E.g. release runs 20..20000 in steps of 20.
void SetupField(CNumEdit& edit, CNumSpin& spin, int lower, int upper, const FieldSetup& f,
                const QFont& font) {
    edit.SetValueType(f.type, f.unit ? QString::fromUtf16(f.unit) : QString());
    if (f.step != 0) edit.SetStep(f.step);
    if (f.offset != 0) edit.SetOffset(f.offset);
    if (f.limit > 0) edit.LimitText(f.limit);
    edit.setFont(font);
    spin.SetBuddy(&edit);
    spin.SetRange32(lower, upper);
}

// Clears the list first, so calling this again replaces the entries instead of adding to them.
void FillList(CComBoxBtn& list, std::initializer_list<const char16_t*> items) {
    list.ResetContent();
    for (const char16_t* item : items)
        list.AddString(QString::fromUtf16(item));
}

// Sets the button's two faces, creates its drop-down list under owner with listId, and turns on
// move notifications.
void SetupList(CComBoxBtn& list, QWidget* owner, int listId, UINT normal, UINT hover) {
    list.SetBitmaps(normal, hover);
    list.CreateList(owner, listId);
    list.EnableMoveNotify(true);
}

// The same 31 centre names fill both the high-pass and the low-pass centre lists.
constexpr std::initializer_list<const char16_t*> kCentreNames = {
    u"20Hz",   u"25Hz",   u"32Hz",    u"40Hz",    u"50Hz",    u"63Hz",    u"80Hz",    u"100Hz",
    u"125Hz",  u"160Hz",  u"200Hz",   u"250Hz",   u"315Hz",   u"400Hz",   u"500Hz",   u"630Hz",
    u"800Hz",  u"1.0KHz", u"1.25KHz", u"1.6KHz",  u"2.0KHz",  u"2.5KHz",  u"3.15KHz", u"4.0KHz",
    u"5.0KHz", u"6.3KHz", u"8.0KHz",  u"10.0KHz", u"12.5KHz", u"16.0KHz", u"20.0KHz"};

} // namespace

void COutputDlg::FillFamilyList(CComBoxBtn& list, bool chinese) {
    if (chinese)
        FillList(list, {u"宁克-锐", u"巴特沃斯", u"贝塞尔"});
    else
        FillList(list, {u"Link-Ril", u"Butter-W", u"Bessel"});
}

void COutputDlg::FillSlopeList(CComBoxBtn& list, bool chinese) {
    // Eight slopes from 6 to 48 dB/Oct take indexes 0..7, and OFF or its Chinese word takes index
    // 8; only that last entry depends on the language.
    FillList(list, {u"6dB/Oct", u"12dB/Oct", u"18dB/Oct", u"24dB/Oct", u"30dB/Oct", u"36dB/Oct",
                    u"42dB/Oct", u"48dB/Oct"});
    list.AddString(chinese ? QStringLiteral("关闭") : QStringLiteral("OFF"));
}

void COutputDlg::FillDelayUnitList(CComBoxBtn& list, bool chinese) {
    if (chinese)
        FillList(list, {u"毫秒", u"厘米", u"英寸"});
    else
        FillList(list, {u"Ms", u"Cm", u"Inch"});
}

void COutputDlg::SetupControls() {
    // The channel strip, crossover and bands come first, then the curve panel, lists, speaker
    // icons and delay-unit dialog.
    SetupChannelStrip();
    SetupCrossover();
    for (int a = 0; a < kBands; ++a)
        SetupBand(a);
    // The curve panel at the graph's right-hand edge.
    m_curvePanel.Create();
    m_curvePanel.SetHost(this);
    m_curvePanel.MoveWindow(QRect(1225, 15, 40, 320));
    m_curvePanel.show();
    m_btnSpare.SetDisabledBitmaps(797, 796);
    SetupLists();
    SetupSpeakerIcons();
    // The delay-unit dialog, created hidden.
    m_delayUnitDlg.Create(); // the page is its parent, which hears its unit messages
    m_delayUnitDlg.MoveWindow(QRect(13, 241, 130, 211));
    m_delayUnitDlg.hide();
    m_delayUnitDlg.SetUnitMs(1);
    m_stChannel.setFont(ProgramFont(FontBold16));
}

void COutputDlg::SetupChannelStrip() {
    const QFont& font14 = ProgramFont(FontPanel14);
    // Attack runs 20..200 in steps of 1 and release 20..20000 in steps of 20. Both have offset 20
    // and take at most 6 characters.
    SetupField(m_edAttack, m_spAttack, 20, 200, {34, 1.0, 20.0, 6, nullptr}, font14);
    SetupField(m_edRelease, m_spRelease, 20, 20000, {8, 20.0, 20.0, 6, nullptr}, font14);
    m_btnPhase.SetBitmaps(4370, 4371, 4373, 4373, 4374, 4370);
    m_slPolarity.SetBitmapChannel(1175, 1175);
    m_slPolarity.SetBitmapThumb(1178, 1178);
    m_slPolarity.SetMargin(28, 47, 15, 0);
    m_slPolarity.SetVertical(false);
    // The gain field, its spin and its slider all span 0..600, and the field is tied to the slider
    // with SetBuddySlider.
    SetupField(m_edGain, m_spGain, 0, 600, {23, 0.1, 60.0, 6, nullptr}, font14);
    m_slGain.SetBitmapChannel(281, 1338);
    m_slGain.SetBitmapThumb(358, 280);
    m_slGain.SetRange(0, 600);
    m_slGain.SetMargin(1, 6, 1, 5);
    m_slGain.SetVertical(false);
    m_edGain.SetBuddySlider(&m_slGain);
    // Delay spans 0..1920 with type 0, no step or offset, and at most 5 characters.
    SetupField(m_edDelay, m_spDelay, 0, 1920, {0, 0, 0, 5, nullptr}, font14);
    // A step goes to the next delay the field shows differently in its unit (cm and inch).
    m_spDelay.SetValueType(2);
    m_spDelay.SetPos(0);
    m_btnMute.SetBitmaps(526, 530, 528, 528, 528, 526);
    // The second gain is tied the other way round: the slider gets the field as its buddy edit.
    SetupField(m_edGain2, m_spGain2, 0, 600, {23, 0.1, 60.0, 6, nullptr}, font14);
    m_slGain2.SetBitmapChannel(281, 283);
    m_slGain2.SetBitmapThumb(280, 282, true);
    m_slGain2.SetRange(0, 600);
    m_slGain2.EnableMoveNotify(true);
    m_slGain2.SetMargin(11, 4, 1, 4);
    m_slGain2.SetMode(0);
    m_slGain2.SetBuddyEdit(&m_edGain2);
    const std::array<std::pair<CNumEdit*, CNumSpin*>, 3> triple{{{&m_edDelayMs, &m_spDelayMs},
                                                                 {&m_edDelayCm, &m_spDelayCm},
                                                                 {&m_edDelayInch, &m_spDelayInch}}};
    const char16_t* units[] = {u"MS", u"CM", u"INCH"};
    // The units ms, cm and inch take value types 0, 1 and 2 and range 0..960. Each field gets
    // overlay spin 4016 + k bound to its hidden spin; e.g. the cm field 4011 gets 4017.
    for (int k = 0; k < 3; ++k) {
        auto [edit, spin] = triple[size_t(k)];
        SetupField(*edit, *spin, 0, 960, {k, 0, 0, 10, units[k]}, font14);
        edit->SetValue(0);
        spin->SetValueType(2);
        edit->CreateOverlaySpin(UINT(4016 + k));
        edit->BindOverlaySpin(UINT(4016 + k), spin);
    }
}

void COutputDlg::SetupCrossover() {
    const QFont& font14 = ProgramFont(FontPanel14);
    // Family and slope lists use notify ids 1014..1017 and the centre lists 1100 and 1101; all six
    // share faces 701 and 702.
    SetupList(m_cbHpfFamily, this, 1014, 701, 702);
    FillFamilyList(m_cbHpfFamily, true);
    SetupList(m_cbHpfCentre, this, 1100, 701, 702);
    FillList(m_cbHpfCentre, kCentreNames);
    SetupList(m_cbHpfSlope, this, 1015, 701, 702);
    FillSlopeList(m_cbHpfSlope, false);
    // Both crossover frequencies span 20..20000 with type 8 and take at most 7 characters.
    SetupField(m_edLpfFreq, m_spLpfFreq, 20, 20000, {8, 0, 0, 7, nullptr}, font14);
    SetupField(m_edHpfFreq, m_spHpfFreq, 20, 20000, {8, 0, 0, 7, nullptr}, font14);
    SetupList(m_cbLpfFamily, this, 1016, 701, 702);
    FillFamilyList(m_cbLpfFamily, true);
    SetupList(m_cbLpfCentre, this, 1101, 701, 702);
    FillList(m_cbLpfCentre, kCentreNames);
    SetupList(m_cbLpfSlope, this, 1017, 701, 702);
    FillSlopeList(m_cbLpfSlope, false);
    // Only the family and slope lists get the panel font; the centre lists keep their own.
    for (CComBoxBtn* list : {&m_cbHpfFamily, &m_cbHpfSlope, &m_cbLpfFamily, &m_cbLpfSlope})
        list->SetFonts(font14, font14);
}

void COutputDlg::SetupBand(int a) {
    const auto i = size_t(a);
    // The band fields are narrow columns: their digits take the small font's character height in
    // the narrow face, so that the widest values ("20000", "28.852", "-12.0") fit whole.
    QFont font12 = ProgramFont(FontSmall12);
    font12.setFamily(QStringLiteral("Arial Narrow"));
    font12.setPixelSize(10);
    // The frequency spin takes its range before its field gets type 4, so it steps by 1 Hz.
    m_spBandFreq[i].SetBuddy(&m_edBandFreq[i]);
    m_spBandFreq[i].SetRange32(20, 20000);
    m_edBandFreq[i].SetValueType(4);
    m_edBandFreq[i].setFont(font12);
    m_spBandBw[i].SetBuddy(&m_edBandBw[i]);
    m_edBandBw[i].SetValueType(11);
    // Bandwidth has type 11 and range 0..295; here the range is set after the type, unlike the
    // frequency spin.
    m_spBandBw[i].SetRange32(0, 295);
    m_edBandBw[i].setFont(font12);
    m_spBandGain[i].SetBuddy(&m_edBandGain[i]);
    // Gain runs 80..320 in 0.1 steps with offset 20. The slider below spans 0..240, which is the
    // same width of 240.
    m_spBandGain[i].SetRange32(80, 320);
    m_edBandGain[i].SetStep(0.1);
    m_edBandGain[i].SetOffset(20.0);
    m_edBandGain[i].SetValueType(10);
    m_edBandGain[i].setFont(font12);
    for (CNumEdit* edit : {&m_edBandFreq[i], &m_edBandBw[i], &m_edBandGain[i]}) {
        edit->setAlignment(Qt::AlignCenter);
        edit->setTextMargins(-2, 0, -2, 0); // the narrow columns need every pixel
    }
    CBandSlider& slider = m_slBandGain[i];
    slider.SetBitmapChannel(615, 610);
    slider.SetBitmapThumb(611, 613);
    slider.SetRange(0, 240);
    slider.EnableMoveNotify(true);
    slider.SetMargin(9, 4, 1, 3);
    slider.SetMode(10);
    // The slider and the gain field are made buddies in both directions.
    slider.SetBuddyEdit(&m_edBandGain[i]);
    m_edBandGain[i].SetBuddySlider(&slider);
    // The label shows the band number from the template in grey Arial.
    m_stBandLabel[i].SetFont(QStringLiteral("Arial"), 14, QColor(147, 156, 171), 1);
    m_btnBandBypass[i].SetBitmaps(8832, 8833, 8833, 8830, 8831, 8831);
    m_btnBandBypass[i].EnableMoveNotify(true);
}

void COutputDlg::SetupLists() {
    SetupList(m_cbDelayUnit, this, 1102, 870, 872);
    // The language is read once here, when the delay-unit names are filled.
    FillDelayUnitList(m_cbDelayUnit, g_nLanguage.load() == 1);
}

// --- Showing and painting ----------------------------------------------------------------

void COutputDlg::SetOutputData(CKTV_Data* data) {
    m_pData = data;
    // The graph gets this page as its notify target and the data in output mode, and shows output
    // 0. m_pGraph then points at the page's own graph.
    m_graph.SetNotifyWnd(this);
    m_graph.SetData(data, kGraphOutput);
    m_graph.ShowOutput(0);
    m_graph.SetMode(kGraphOutput);
    m_pGraph = &m_graph;
}

void COutputDlg::ShowPage(int nCmdShow) {
    // Any nonzero nCmdShow shows the page.
    setVisible(nCmdShow != 0); // 0: SW_HIDE
}

void COutputDlg::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    // Only the background is drawn; the child controls paint themselves over it.
    m_bmpBack.Draw(dc);
}

void COutputDlg::closeEvent(QCloseEvent* event) {
    // The lists are emptied before the base class handles the close.
    OnDestroy();
    CPanelDialog::closeEvent(event);
}

void COutputDlg::OnDestroy() {
    // Clears all seven lists the page fills, the centre lists included.
    for (CComBoxBtn* list : {&m_cbHpfFamily, &m_cbHpfCentre, &m_cbHpfSlope, &m_cbLpfFamily,
                             &m_cbLpfCentre, &m_cbLpfSlope, &m_cbDelayUnit})
        list->ResetContent();
}

/*
 * Implements a fixed-size, skinned dialog that edits device-wide play and system bytes, the
 * device's network address and port, and the limiter of one selected output channel. Tables at the
 * top drive field set-up, keyboard order and button skins, and the constructor attaches member
 * controls in the order of those tables. Control notifications arrive as WM_COMMAND through
 * OnMessage and OnCommand. These handlers write into the shared system_play_type and system_data
 * arrays under ModelLock, then tell the owner what to send or mark pending. AdvancedSettingPointer
 * is set in OnInitDialog and cleared in done and the destructor, so the view reaches the dialog
 * only while it is open.
 */
#include "Adv_Seting.h"

#include "AfxMessageBox.h"
#include "Artwork.h"
#include "DrawingObjects.h"
#include "DynamicsOwner.h"
#include "FieldWells.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "ModelLock.h"
#include "Net_Socket.h"
#include "ParamImage.h"
#include "PixelRect.h"
#include "PopupMenu.h"
#include "SpeakerType.h"
#include "VirtualKeys.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

CAdv_Seting* AdvancedSettingPointer = nullptr;

namespace {

// A numeric field of the dialog: edit, spin (0 for none), range, value type and scaling, unit and
// the most characters typed. Set up in this order.
struct FieldRow {
    int edit;
    int spin;
    int min, max;
    // Value type handed to CNumEdit::SetValueType together with the unit text.
    int type;
    // Applied only when step is non-zero; the attack and release rows have step 0 and keep the
    // edit's own scaling.
    double step, offset;
    const char* unit;
    // Zero skips LimitText, so the edit keeps its default length limit.
    int chars;
};
// The constructor walks these rows to fill m_edits and m_spins in order. Each of the ten rows
// takes one edit, and the nine rows with a non-zero spin take one spin. The row count must
// therefore stay equal to m_edits' size, and the non-zero spins must match m_spins' size.
constexpr FieldRow kFieldRows[] = {
    {CAdv_Seting::IDC_BYTE5, CAdv_Seting::IDC_BYTE5_SPIN, 0, 120, 26, 1.0, 120.0, "", 8},
    {CAdv_Seting::IDC_BYTE6, CAdv_Seting::IDC_BYTE6_SPIN, 0, 120, 26, 1.0, 120.0, "dB", 8},
    {CAdv_Seting::IDC_SYSTEM2, CAdv_Seting::IDC_SYSTEM2_SPIN, 0, 100, 14, 0.01, 100.0, "s", 6},
    {CAdv_Seting::IDC_BYTE7, CAdv_Seting::IDC_BYTE7_SPIN, 2, 30, 20, 1.0, 1.0, "s", 6},
    {CAdv_Seting::IDC_GATE, CAdv_Seting::IDC_GATE_SPIN, 0, 100, 23, 1.0, 120.0, "dBu", 8},
    {CAdv_Seting::IDC_PORT, 0, 1, 65535, 20, 1.0, 0.0, "", 5},
    {CAdv_Seting::IDC_LEVEL_A, CAdv_Seting::IDC_LEVEL_A_SPIN, 0, 420, 30, 0.1, 30.0, "", 7},
    {CAdv_Seting::IDC_LEVEL_B, CAdv_Seting::IDC_LEVEL_B_SPIN, 0, 420, 32, 0.1, 30.0, "", 0},
    {CAdv_Seting::IDC_ATTACK, CAdv_Seting::IDC_ATTACK_SPIN, 0, 206, 5, 0, 0, "", 7},
    {CAdv_Seting::IDC_RELEASE, CAdv_Seting::IDC_RELEASE_SPIN, 50, 5000, 6, 0, 0, "ms", 7},
};

// The keyboard's field order.
constexpr int kFocusOrder[] = {
    CAdv_Seting::IDC_BYTE5,   CAdv_Seting::IDC_BYTE6,   CAdv_Seting::IDC_BYTE7,
    CAdv_Seting::IDC_SYSTEM2, CAdv_Seting::IDC_GATE,    CAdv_Seting::IDC_PORT,
    CAdv_Seting::IDC_ATTACK,  CAdv_Seting::IDC_RELEASE, CAdv_Seting::IDC_LEVEL_A,
    CAdv_Seting::IDC_LEVEL_B,
};
// Length of the keyboard order; used for the wrap-around arithmetic in ShownFieldFrom.
constexpr int kOrderCount = int(std::size(kFocusOrder));

// Position of id in kFocusOrder, or -1 when id is not a keyboard field. Callers clamp -1 to 0, so
// an unknown control starts the search at the first field.
int OrderIndex(int id) {
    for (int k = 0; k < kOrderCount; ++k)
        if (kFocusOrder[k] == id) return k;
    return -1;
}

// The skin buttons: faces normal, over, down, then the on state's, then the disabled face; by
// language flag (0 English, 1 Chinese).
struct ButtonSkin {
    int id;
    std::array<std::array<UINT, 7>, 2> faces;
};
// The seventh face is 0 for the curve toggle and close buttons, and ApplySkins then sets no
// disabled faces for them.
constexpr ButtonSkin kSkins[] = {
    {CAdv_Seting::IDC_CURVE_TOGGLE,
     {{{704, 704, 705, 705, 705, 704, 0}, {706, 706, 707, 707, 707, 706, 0}}}},
    {CAdv_Seting::IDC_APPLY,
     {{{7200, 7201, 7202, 7200, 7201, 7202, 7203}, {7204, 7205, 7206, 7204, 7205, 7206, 7207}}}},
    {CAdv_Seting::IDC_FACTORY_RESET,
     {{{7210, 7211, 7212, 7212, 7212, 7212, 7213}, {7214, 7215, 7216, 7216, 7216, 7216, 7217}}}},
    {CAdv_Seting::IDC_CLOSE,
     {{{790, 792, 791, 790, 792, 791, 0}, {793, 795, 794, 793, 795, 794, 0}}}},
};
// Attached to m_buttons in this order, so this list must keep the same length as m_buttons (five).
constexpr int kButtonIds[] = {CAdv_Seting::IDC_SOURCE, CAdv_Seting::IDC_CURVE_TOGGLE,
                              CAdv_Seting::IDC_APPLY, CAdv_Seting::IDC_FACTORY_RESET,
                              CAdv_Seting::IDC_CLOSE};

constexpr UINT kSourceFaces[2][2] = {{3220, 3230}, {3200, 3210}}; // [language] normal, over/down

const QColor kMarkColour{255, 0, 0};
const QColor kPlainColour{96, 96, 96};
const QColor kListText{255, 255, 255};

struct Texts {
    const char16_t* zh;
    const char16_t* en;
};
constexpr Texts kLinkText{u"联调", u"Link"};
constexpr Texts kEditText{u"编辑", u"Edit"};
constexpr Texts kDescription{u"说明:\n        设置输出回声场点是否同时显示EQ频响曲线。",
                             u"Description:\n        Set the output echo sites also show whether "
                             u"EQ response curve."};
constexpr Texts kColumns[3] = {
    {u"通道", u"Channel"}, {u"通道设置", u"Channel Map"}, {u"编辑", u"Edit"}};
constexpr int kColumnWidths[4] = {45, 90, 30, 30};
constexpr Texts kSourceItems[CAdv_Seting::kSources] = {
    {u"数字", u"S/PDIF"}, {u"高电平", u"Hi.Level"}, {u"蓝牙", u"Phone"}, {u"AUX1", u"AUX1"},
    {u"AUX2", u"AUX2"},   {u"AUX3", u"AUX3"},       {u"关闭", u"OFF"},
};
constexpr Texts kPortRange{u"请输入一个介于 1 和 65535 之间的整数。",
                           u"Please enter an integer between 1 and 65535."};
constexpr Texts kIncompleteAddress{u"请输入完整的IP地址。", u"Please enter a complete IP address."};

// Any language value other than 1 falls back to the English text.
QString TextOf(const Texts& t, int language) {
    return QString::fromUtf16(language == 1 ? t.zh : t.en);
}

// All spins, the source button, the BYTE5..BYTE7 and SYSTEM2 edits and the description start
// hidden (kHidden). Hidden fields are skipped by ShownFieldFrom when focus moves.
DialogTemplate AdvancedTemplate() {
    using C = CAdv_Seting;
    constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
    constexpr DWORD kField = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    return DialogTemplate{
        C::IDD,
        8,
        Px(0, 0, 640, 420).size(),
        QStringLiteral("Advanced Setting"),
        {
            {C::IDC_SOURCE, "CBitButton", Px(24, 370, 100, 24), kHidden, 0, {}},
            {C::IDC_BYTE5, "CNumEdit", Px(140, 370, 60, 20), kHidden, 0, {}},
            {C::IDC_BYTE5_SPIN, "CNumSpin", Px(200, 370, 14, 20), kHidden, 0, {}},
            {C::IDC_BYTE6, "CNumEdit", Px(140, 370, 60, 20), kHidden, 0, {}},
            {C::IDC_BYTE6_SPIN, "CNumSpin", Px(200, 370, 14, 20), kHidden, 0, {}},
            {C::IDC_BYTE7, "CNumEdit", Px(140, 370, 60, 20), kHidden, 0, {}},
            {C::IDC_BYTE7_SPIN, "CNumSpin", Px(200, 370, 14, 20), kHidden, 0, {}},
            {C::IDC_SYSTEM2, "CNumEdit", Px(140, 370, 60, 20), kHidden, 0, {}},
            {C::IDC_SYSTEM2_SPIN, "CNumSpin", Px(200, 370, 14, 20), kHidden, 0, {}},
            {C::IDC_ADDRESS, "CIpAddressCtrl", Px(112, 50, 150, 22), kField, 0, {}},
            {C::IDC_PORT, "CNumEdit", Px(112, 84, 66, 22), kField, 0, {}},
            {C::IDC_APPLY, "CBitButton", Px(192, 83, 70, 24), kField, 0, {}},
            {C::IDC_GATE, "CNumEdit", Px(112, 128, 80, 22), kField, 0, {}},
            {C::IDC_GATE_SPIN, "CNumSpin", Px(192, 128, 14, 22), kHidden, 0, {}},
            {C::IDC_FACTORY_RESET, "CBitButton", Px(26, 172, 236, 28), kField, 0, {}},
            {C::IDC_CURVE_TOGGLE, "CBitButton", Px(26, 222, 236, 28), kField, 0, {}},
            {C::IDC_DESCRIPTION, "CFontStatic", Px(26, 256, 236, 50), kHidden, 0, {}},
            {C::IDC_COMBO, "CAdv_ComBox", Px(26, 318, 236, 24), kField, 0, {}},
            {C::IDC_CHANNELS, "CListCtrlCl", Px(312, 48, 202, 174), kField | WS_BORDER, 0, {}},
            {C::IDC_CURVE, "CCOM_EXT_LIMStatic", Px(312, 234, 202, 166), kShown, 0, {}},
            {C::IDC_LEVEL_A, "CNumEdit", Px(528, 66, 88, 22), kField, 0, {}},
            {C::IDC_LEVEL_A_SPIN, "CNumSpin", Px(602, 66, 14, 22), kHidden, 0, {}},
            {C::IDC_LEVEL_B, "CNumEdit", Px(528, 116, 88, 22), kField, 0, {}},
            {C::IDC_LEVEL_B_SPIN, "CNumSpin", Px(602, 116, 14, 22), kHidden, 0, {}},
            {C::IDC_ATTACK, "CNumEdit", Px(528, 166, 88, 22), kField, 0, {}},
            {C::IDC_ATTACK_SPIN, "CNumSpin", Px(602, 166, 14, 22), kHidden, 0, {}},
            {C::IDC_RELEASE, "CNumEdit", Px(528, 216, 88, 22), kField, 0, {}},
            {C::IDC_RELEASE_SPIN, "CNumSpin", Px(602, 216, 14, 22), kHidden, 0, {}},
            {C::IDC_CLOSE, "CBitButton", Px(536, 372, 80, 28), kField, 0, {}},
        }};
}

} // namespace

// Only binds member controls to template ids; styling, data and texts wait for OnInitDialog.
CAdv_Seting::CAdv_Seting(QWidget* parent) : CDialog(AdvancedTemplate(), parent) {
    int e = 0, s = 0;
    for (const FieldRow& f : kFieldRows) {
        AttachControl(f.edit, &m_edits[size_t(e++)]);
        if (f.spin) AttachControl(f.spin, &m_spins[size_t(s++)]);
    }
    for (size_t k = 0; k < m_buttons.size(); ++k)
        AttachControl(kButtonIds[k], &m_buttons[k]);
    AttachControl(IDC_ADDRESS, &m_address);
    AttachControl(IDC_CHANNELS, &m_list);
    AttachControl(IDC_CURVE, &m_curve);
    AttachControl(IDC_COMBO, &m_combo);
    AttachControl(IDC_DESCRIPTION, &m_description);
}

CAdv_Seting::~CAdv_Seting() {
    // Compares before clearing, so destroying a dialog that is not the registered one leaves the
    // registered pointer intact.
    if (AdvancedSettingPointer == this) AdvancedSettingPointer = nullptr;
}

int CAdv_Seting::Language() const {
    // Collapses g_nLanguage to an index: 1 for Chinese, 0 for anything else. That index selects
    // skins, backgrounds and texts.
    return g_nLanguage == 1 ? 1 : 0;
}

CKTV_OutData* CAdv_Seting::Out() const {
    // Null while no data source is set, or when GetOutData returns none for the selected channel.
    // Every limiter handler checks for this.
    return m_pData ? m_pData->GetOutData(m_nChannel) : nullptr;
}

// --- Set-up ---------------------------------------------------------------------------------

bool CAdv_Seting::OnInitDialog() {
    // Registered first, so the view can call the dialog while the rest of the set-up runs.
    AdvancedSettingPointer = this;
    m_bmpBack[0] = LoadFaceOrPlaceholder(788, u"bitmap");
    m_bmpBack[1] = LoadFaceOrPlaceholder(789, u"bitmap");
    // The dialog takes the Chinese background's size, whichever language is shown.
    setFixedSize(m_bmpBack[1].size());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kDialogBackColor);
    setPalette(palette);
    // Fields get their value types and ranges before the curve binds the level spins and edits
    // below.
    SetUpFields();
    m_curve.ComputeLayout();
    m_curve.SetMode(CCOM_EXT_LIMStatic::kModeCurve);
    m_curve.BindLevelControls(Spin(IDC_LEVEL_A_SPIN), Edit(IDC_LEVEL_A));
    m_curve.BindLevelControls2(Spin(IDC_LEVEL_B_SPIN), Edit(IDC_LEVEL_B));
    m_curve.SetDataSource(m_pData);
    EnableDeviceButton(g_bAutoSend.load());
    SetUpList();
    SetTexts();
    // One menu action per source. Its data is the command id kMenuSourceFirst + k (174..180),
    // which OnCommand maps back to index k. Texts are filled each time the menu opens.
    for (int k = 0; k < kSources; ++k)
        m_menuSource.addAction(QString())->setData(kMenuSourceFirst + UINT(k));
    // Keyboard fields and the address control pass their focus-out and Enter/Tab events through
    // eventFilter.
    for (int id : kFocusOrder)
        GetDlgItem(id)->installEventFilter(this);
    m_address.installEventFilter(this);
    connect(Edit(IDC_PORT), &QLineEdit::textEdited, this, [this] { OnPortEdited(); });
    connect(&m_list, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem* item) { SelectChannel(m_list.indexOfTopLevelItem(item)); });
    // Channel 0 is selected before ReloadFromGlobals, which reloads that channel's limiter fields
    // again.
    SelectChannel(0);
    ApplySkins();
    FillChannelMap();
    ReloadFromGlobals();
    return true;
}

void CAdv_Seting::SetUpFields() {
    // Uses the shared program font once the drawing objects exist; otherwise it builds an equal
    // font from the same request.
    const QFont& font = DrawingObjectsCreated() ? ProgramFont(FontArial14)
                                                : FontFromRequest(ProgramFontRequest(FontArial14));
    for (const FieldRow& f : kFieldRows) {
        CNumEdit* edit = Edit(f.edit);
        edit->SetDarkText(true);
        edit->SetValueType(f.type, QString::fromLatin1(f.unit));
        if (f.step != 0) {
            edit->SetStep(f.step);
            edit->SetOffset(f.offset);
        }
        if (f.chars) edit->LimitText(f.chars);
        // Spin rows keep their range on the spin, which drives its buddy edit. The port row has no
        // spin, so its range is set on the edit.
        if (f.spin) {
            Spin(f.spin)->SetBuddy(edit);
            Spin(f.spin)->SetRange32(f.min, f.max);
        } else {
            edit->SetRange(f.min, f.max);
        }
        edit->setFont(font);
    }
}

void CAdv_Seting::SetUpList() {
    m_list.SetRowHeight(18);
    m_list.SetTextColor(kListText);
    QPalette p = m_list.palette();
    p.setColor(QPalette::Base, QColor(247, 247, 255));
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    m_list.setPalette(p);
    m_list.setRootIsDecorated(false);
    // Four columns: the channel label, the speaker-type caption (column 1), the Edit mark (column
    // 2) and the Link mark (column 3).
    for (int col = 0; col < 4; ++col)
        m_list.InsertColumn(col, QString(), LVCFMT_CENTER, kColumnWidths[col]);
    // Rows are labelled CH1..CH8 for channels 0..7.
    for (int row = 0; row < kChannels; ++row)
        m_list.InsertItem(row, QStringLiteral("CH%1").arg(row + 1));
}

void CAdv_Seting::SetTexts() {
    const int language = Language();
    setWindowTitle(language == 1 ? QStringLiteral("高级") : QStringLiteral("Advanced Setting"));
    QStringList headings;
    for (const Texts& t : kColumns)
        headings << TextOf(t, language);
    // The fourth column, which holds the Link mark, has no heading.
    headings << QString();
    m_list.setHeaderLabels(headings);
    m_list.GetHeader().m_headerTexts = headings;
    m_list.GetHeader().m_alignment = QStringLiteral("1111");
    m_description.SetFontHeight(15);
    m_description.SetText(TextOf(kDescription, language));
}

void CAdv_Seting::ApplySkins() {
    const int language = Language();
    for (const ButtonSkin& skin : kSkins) {
        const auto& f = skin.faces[size_t(language)];
        Button(skin.id)->SetBitmaps(f[0], f[1], f[2], f[3], f[4], f[5]);
        // A zero entry means the button has no disabled faces.
        if (f[6]) Button(skin.id)->SetDisabledBitmaps(f[6], f[6]);
    }
    SetSourceFace();
    setWindowTitle(language == 1 ? QStringLiteral("高级") : QStringLiteral("Advanced Setting"));
}

void CAdv_Seting::SetSourceFace() {
    const int byte = system_play_type[4];
    // 255 maps to face 6 (OFF); other values are clamped to 0..9. Example in English: byte 255
    // gives normal face 3220 + 6 = 3226 and over/down face 3230 + 6 = 3236. Byte 2 gives 3222 and
    // 3232.
    const int source = byte == 255 ? 6 : std::clamp(byte, 0, 9);
    const UINT* f = kSourceFaces[Language()];
    Button(IDC_SOURCE)
        ->SetBitmaps(f[0] + UINT(source), f[1] + UINT(source), f[1] + UINT(source), 0, 0, 0);
}

void CAdv_Seting::FillChannelMap() {
    for (int row = 0; row < kChannels; ++row) {
        const CKTV_OutData* out = m_pData ? m_pData->GetOutData(row) : nullptr;
        // Rows whose output data is missing get an empty caption instead of a speaker type.
        m_list.SetItemText(row, 1,
                           out ? SpeakerTypeCaption(out->GetSpeakerType(), Language()) : QString());
    }
}

// Pulls every field from shared globals and the owner; the channel fields come last, from the
// selected channel.
void CAdv_Seting::ReloadFromGlobals() {
    SetSourceFace();
    Spin(IDC_BYTE5_SPIN)->SetPos(system_play_type[5]);
    Spin(IDC_BYTE6_SPIN)->SetPos(system_play_type[6]);
    Spin(IDC_BYTE7_SPIN)->SetPos(system_play_type[7]);
    Spin(IDC_SYSTEM2_SPIN)->SetPos(system_data[2]);
    RefreshNetwork();
    Spin(IDC_GATE_SPIN)->SetPos(system_data[3]);
    Button(IDC_CURVE_TOGGLE)->SetCheck(m_pOwner ? m_pOwner->GetLineSetting() : 0);
    LoadChannelFields();
}

void CAdv_Seting::LoadChannelFields() {
    CKTV_OutData* out = Out();
    if (!out) return;
    Spin(IDC_LEVEL_A_SPIN)->SetPos(out->GetThreshold());
    // Both level pairs show the same threshold, because OnLevel keeps them equal.
    Spin(IDC_LEVEL_B_SPIN)->SetPos(out->GetThreshold());
    Spin(IDC_ATTACK_SPIN)->SetPos(out->GetAttack());
    // Release is stored 50 below what is shown, so a stored 0 appears as 50, the spin's minimum.
    Spin(IDC_RELEASE_SPIN)->SetPos(out->GetRelease() + 50);
    m_curve.BindChannel(m_nChannel);
}

// --- The view's calls -----------------------------------------------------------------------

void CAdv_Seting::RefreshFromDevice() {
    SetSourceFace();
    // The BYTE5 field is editable only while system_data[4] is non-zero.
    const bool enable = system_data[4] != 0;
    Edit(IDC_BYTE5)->EnableWindow(enable);
    Spin(IDC_BYTE5_SPIN)->setEnabled(enable);
    Spin(IDC_SYSTEM2_SPIN)->SetPos(system_data[2]);
    Spin(IDC_BYTE5_SPIN)->SetPos(system_data[5]);
    RefreshNetwork();
    Spin(IDC_GATE_SPIN)->SetPos(system_data[3]);
    // Selection and every mark are dropped before channel 0 is selected again, so no marks from
    // the old device state remain.
    m_list.clearSelection();
    ClearMarks();
    SelectChannel(0);
    FillChannelMap();
}

void CAdv_Seting::EnableDeviceButton(int enable) {
    Button(IDC_FACTORY_RESET)->setEnabled(enable != 0);
}

void CAdv_Seting::RefreshNetwork() {
    m_address.SetAddress(g_strDeviceIp.Get());
    // Disabled because the fields now equal the stored address and port; edits to either field
    // enable Apply again.
    Button(IDC_APPLY)->setEnabled(false);
    m_nPort = g_nDevicePort.load();
    Edit(IDC_PORT)->SetValue(m_nPort);
    // Sets both the edit's value and its text so they agree, without waiting for a value-to-text
    // update.
    Edit(IDC_PORT)->setText(QString::number(m_nPort));
}

// --- Channel list ---------------------------------------------------------------------------

void CAdv_Seting::ClearMarks() {
    m_marked.fill(false);
    for (int row = 0; row < kChannels; ++row) {
        m_list.SetItemText(row, 2, QString());
        m_list.SetItemText(row, 3, QString());
    }
    ApplyRowColours();
}

// Marked rows (the edited channel and its linked rows) are drawn red, all others grey.
void CAdv_Seting::ApplyRowColours() {
    // The list keeps the first colour given for a cell: start afresh with row 0's.
    auto colour = [&](int row) { return m_marked[size_t(row)] ? kMarkColour : kPlainColour; };
    m_list.SetItemTextColor(0, 0, colour(0));
    for (int row = 0; row < kChannels; ++row)
        m_list.SetRowTextColor(row, colour(row));
    m_list.viewport()->update();
}

void CAdv_Seting::SelectChannel(int channel) {
    // Out-of-range channels are ignored, leaving the selection, marks and fields unchanged.
    if (channel < 0 || channel >= kChannels) return;
    // The previous channel's group loses its marks.
    for (int row = 0; row < kChannels; ++row) {
        // Clears the old channel and every row in its link group, whether or not link mode is on,
        // so marks left from an earlier link-mode selection also go.
        if (row != m_nChannel && !(OutputLinkTable.group[row] == OutputLinkTable.group[m_nChannel]))
            continue;
        m_marked[size_t(row)] = false;
        m_list.SetItemText(row, 2, QString());
        m_list.SetItemText(row, 3, QString());
    }
    m_nChannel = channel;
    const int language = Language();
    m_list.setCurrentItem(m_list.topLevelItem(channel));
    m_list.SetItemText(channel, 2, TextOf(kEditText, language));
    m_marked[size_t(channel)] = true;
    // In link mode, rows in the new channel's group get Edit and Link marks. Example: if group[0]
    // == group[1], selecting channel 0 marks rows 0 and 1 red, and row 1 shows Link.
    if (g_nLinkMode.load()) {
        for (int row = 0; row < kChannels; ++row) {
            if (row == channel || OutputLinkTable.group[row] != OutputLinkTable.group[channel])
                continue;
            m_list.SetItemText(row, 2, TextOf(kEditText, language));
            m_list.SetItemText(row, 3, TextOf(kLinkText, language));
            m_marked[size_t(row)] = true;
        }
    }
    ApplyRowColours();
    m_list.scrollToItem(m_list.topLevelItem(channel));
    LoadChannelFields();
    // Fresh fields start without the level highlight.
    SetLevelHighlights(false);
}

// --- Commands -------------------------------------------------------------------------------

LRESULT CAdv_Seting::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        // The low word carries the control or menu id and the high word the notification code.
        // Unhandled commands go to the base class.
        if (OnCommand(int(LOWORD(wParam)), HIWORD(wParam))) return 0;
        break;
    case kMsgMoveFocus:
        MoveFocus(int(wParam), UINT(lParam));
        return 0;
    case kMsgMouseMove:
        // lParam is read as a control id. An id outside the keyboard order becomes index 0, so
        // focus goes to the first shown field.
        FocusControl(ShownFieldFrom(std::max(OrderIndex(int(lParam)), 0), +1));
        return 0;
    case kMsgSliderMoving:
    case kMsgSliderMoved:
        // Slider notifications are answered with 1 and never reach the base class.
        return 1;
    default:
        break;
    }
    return CDialog::OnMessage(msg, wParam, lParam);
}

bool CAdv_Seting::OnCommand(int id, unsigned code) {
    // Menu ids 174..180 become source indices 0..6.
    if (id >= int(kMenuSourceFirst) && id < int(kMenuSourceFirst) + kSources) {
        OnSourceChoice(id - int(kMenuSourceFirst));
        return true;
    }
    if (id == IDC_ADDRESS) {
        // The address control's command is consumed whatever its code; only kChange is acted on.
        if (code == CIpAddressCtrl::kChange) OnAddressChanged();
        return true;
    }
    // Every other control acts only on notification code 0; other codes go back to OnMessage's
    // base handling.
    if (code != 0) return false;
    switch (id) {
    case IDC_SOURCE:
        OnSourceButton();
        return true;
    case IDC_BYTE5:
    case IDC_BYTE5_SPIN:
        OnPlayByte(IDC_BYTE5_SPIN, 5);
        return true;
    case IDC_BYTE6:
    case IDC_BYTE6_SPIN:
        OnPlayByte(IDC_BYTE6_SPIN, 6);
        return true;
    case IDC_BYTE7:
    case IDC_BYTE7_SPIN:
        OnPlayByte(IDC_BYTE7_SPIN, 7);
        return true;
    case IDC_SYSTEM2:
    case IDC_SYSTEM2_SPIN:
        OnSystemByte2();
        return true;
    case IDC_GATE:
    case IDC_GATE_SPIN:
        OnGate();
        return true;
    case IDC_APPLY:
        OnApply();
        return true;
    case IDC_FACTORY_RESET:
        // Sends owner command 65 directly, with no confirmation and no change to local state.
        if (m_pOwner) m_pOwner->SendCommand(65, 0);
        return true;
    case IDC_CURVE_TOGGLE:
        OnCurveToggle();
        return true;
    case IDC_LEVEL_A:
    case IDC_LEVEL_A_SPIN:
        OnLevel(false);
        return true;
    case IDC_LEVEL_B:
    case IDC_LEVEL_B_SPIN:
        OnLevel(true);
        return true;
    case IDC_ATTACK:
    case IDC_ATTACK_SPIN:
        OnAttackOrRelease(false);
        return true;
    case IDC_RELEASE:
    case IDC_RELEASE_SPIN:
        OnAttackOrRelease(true);
        return true;
    case IDC_CLOSE:
        done(IDCANCEL);
        return true;
    case IDC_PORT:
        // Consumed without action: port edits are handled through the textEdited connection and
        // the focus-out filter.
        return true;
    default:
        return false;
    }
}

void CAdv_Seting::OnSourceButton() {
    const int language = Language();
    const QList<QAction*> actions = m_menuSource.actions();
    for (int k = 0; k < kSources; ++k) {
        // Texts are set on every opening, so the menu follows the current language.
        actions[k]->setText(TextOf(kSourceItems[k], language));
        int capability = 0;
        {
            // Capabilities are shared model state and are read under ModelLock. A zero capability
            // greys out that source's entry.
            ModelGuard guard(ModelLock());
            capability = g_nSourceCaps[k];
        }
        actions[k]->setEnabled(capability != 0);
    }
    QWidget* button = Button(IDC_SOURCE);
    // Opens the menu two pixels below the button's lower edge.
    TrackPopupMenu(m_menuSource, button->mapToGlobal(QPoint(0, button->height() + 2)), this);
}

// The source's play-settings byte travels with the play settings, not with the source set: both
// blocks are queued.
void CAdv_Seting::OnSourceChoice(int k) {
    // Stored 255 counts as choice 6, so choosing OFF while OFF is already stored sends nothing.
    const int current = system_play_type[4] == 255 ? 6 : system_play_type[4];
    if (k == current) return;
    {
        ModelGuard guard(ModelLock());
        // Choices 0..5 are stored as they are, and choice 6 (OFF) is stored as 255.
        system_play_type[4] = uint8_t(k < 6 ? k : 255);
    }
    SetSourceFace();
    if (!m_pOwner) return;
    // The local face is updated even without an owner; only the sends need one.
    m_pOwner->SendCommand(2, 0);
    m_pOwner->SendCommand(8, 0);
}

void CAdv_Seting::OnPlayByte(int spinId, int byte) {
    const int v = Spin(spinId)->GetPos();
    {
        ModelGuard guard(ModelLock());
        // Narrowed to uint8_t; the spin ranges, 0..120 for bytes 5 and 6 and 2..30 for byte 7, fit
        // in a byte.
        system_play_type[byte] = uint8_t(v);
    }
    if (!m_pOwner) return;
    m_pOwner->SetSourceSetPending(1);
    m_pOwner->SendCommand(8, 0);
}

void CAdv_Seting::OnSystemByte2() {
    const int v = Spin(IDC_SYSTEM2_SPIN)->GetPos();
    {
        ModelGuard guard(ModelLock());
        system_data[2] = uint8_t(v);
    }
    // Only marks the system data pending; unlike the play bytes, nothing is sent here.
    if (m_pOwner) m_pOwner->SetSystemDataPending(1);
}

void CAdv_Seting::OnGate() {
    const int v = Spin(IDC_GATE_SPIN)->GetPos();
    {
        ModelGuard guard(ModelLock());
        // Leaving here ends the guard's scope, so the lock is released on this early return too.
        if (system_data[3] == v) return; // nothing to send
        system_data[3] = uint8_t(v);
        // The same value is written to system_data[3] and system_data[7].
        system_data[7] = uint8_t(v);
    }
    if (m_pOwner) m_pOwner->SetSystemDataPending(1);
}

// --- Network --------------------------------------------------------------------------------

void CAdv_Seting::OnPortEdited() {
    CNumEdit* port = Edit(IDC_PORT);
    bool ok = false;
    const long long n = port->text().toLongLong(&ok);
    // Text that does not parse, such as an empty field, changes nothing.
    if (!ok) return;
    if (n > 65535) {
        port->setText(QStringLiteral("65535"));
        port->end(false);
    }
    // Compares the clamped value: typing 70000 shows 65535 and enables Apply unless 65535 is the
    // stored port. This path only enables Apply; it never disables it.
    if (std::min<long long>(n, 65535) != m_nPort) Button(IDC_APPLY)->setEnabled(true);
}

void CAdv_Seting::OnPortLeft() {
    CNumEdit* port = Edit(IDC_PORT);
    bool ok = false;
    const long long n = port->text().toLongLong(&ok);
    // Runs on focus-out. Parsed values below 1 become 1, while unparsable text is left for OnApply
    // to refuse.
    if (ok && n < 1) {
        port->setText(QStringLiteral("1"));
        port->end(false);
    }
}

void CAdv_Seting::OnAddressChanged() {
    // Like the port, a changed address only enables Apply; typing the stored address back does not
    // disable it.
    if (m_address.GetAddress() != g_strDeviceIp.Get()) Button(IDC_APPLY)->setEnabled(true);
}

// Says why Apply stores nothing and leaves the field to mend focused.
void CAdv_Seting::Refuse(const QString& text, QWidget& field) {
    AfxMessageBox(text, MB_OK, Language() == 1 ? kCaptionPromptChinese : kCaptionPromptEnglish);
    field.setFocus();
}

void CAdv_Seting::OnApply() {
    bool ok = false;
    const long long n = Edit(IDC_PORT)->text().toLongLong(&ok);
    // Rejects text that does not parse or lies outside 1..65535 before anything is stored.
    if (!ok || n < 1 || n > 65535) {
        Refuse(TextOf(kPortRange, Language()), *Edit(IDC_PORT));
        return;
    }
    if (!m_address.IsComplete()) {
        Refuse(TextOf(kIncompleteAddress, Language()), m_address);
        return;
    }
    // Globals change only after both the port and the address have passed their checks.
    m_nPort = int(n);
    g_strDeviceIp.Set(m_address.GetAddress());
    g_nDevicePort = m_nPort;
    Button(IDC_APPLY)->setEnabled(false);
}

// --- Limiter of the selected output ---------------------------------------------------------

void CAdv_Seting::SetLevelHighlights(bool on) {
    Edit(IDC_LEVEL_A)->SetHighlight(on);
    Edit(IDC_LEVEL_B)->SetHighlight(on);
}

void CAdv_Seting::OnLevel(bool pairB) {
    CKTV_OutData* out = Out();
    // Either pair may move; its value is copied to the other pair, so both level fields always
    // show one threshold.
    const int v = Spin(pairB ? IDC_LEVEL_B_SPIN : IDC_LEVEL_A_SPIN)->GetPos();
    Spin(pairB ? IDC_LEVEL_A_SPIN : IDC_LEVEL_B_SPIN)->SetPos(v);
    SetLevelHighlights(false);
    if (out) out->SetThreshold(v);
    // The curve is redrawn even when no output data is bound.
    m_curve.Refresh();
}

void CAdv_Seting::OnAttackOrRelease(bool release) {
    CKTV_OutData* out = Out();
    const int v = Spin(release ? IDC_RELEASE_SPIN : IDC_ATTACK_SPIN)->GetPos();
    if (out) {
        if (release)
            out->SetRelease(v - 50); // stored as shown less 50, as on the dynamics page
        else
            out->SetAttack(v);
    }
    SetLevelHighlights(false);
}

void CAdv_Seting::OnCurveToggle() {
    // The check state is flipped here, then the new state is passed to the owner and saved.
    const int toggle = Button(IDC_CURVE_TOGGLE)->GetCheck() ? 0 : 1;
    Button(IDC_CURVE_TOGGLE)->SetCheck(toggle);
    if (!m_pOwner) return;
    m_pOwner->SetLineSetting(toggle);
    m_pOwner->SaveLineSetting();
}

// --- Keyboard -------------------------------------------------------------------------------

void CAdv_Seting::FocusControl(int id) {
    // Ids with no control are ignored.
    if (QWidget* control = GetDlgItem(id)) control->setFocus(Qt::OtherFocusReason);
}

// The field of the order at k or, when it is hidden or disabled, the next one that can take the
// focus in direction dir (+1 or -1), around the order.
int CAdv_Seting::ShownFieldFrom(int k, int dir) const {
    for (int n = 0; n < kOrderCount; ++n) {
        // The double modulo keeps negative steps in range. Example: k = -1 with dir = -1 gives
        // ((-1 % 10) + 10) % 10 = 9, which is IDC_LEVEL_B.
        const int id = kFocusOrder[((k + dir * n) % kOrderCount + kOrderCount) % kOrderCount];
        const QWidget* field = GetDlgItem(id);
        if (field && field->isVisibleTo(this) && field->isEnabled()) return id;
    }
    // If no field can take focus, the first field of the order is returned anyway.
    return kFocusOrder[0];
}

void CAdv_Seting::MoveFocus(int fromId, UINT direction) {
    const int k = std::max(OrderIndex(fromId), 0);
    // Left starts one step back and searches backwards, right starts one step on and searches
    // forwards; other directions do nothing.
    if (direction == VK_LEFT)
        FocusControl(ShownFieldFrom(k - 1, -1));
    else if (direction == VK_RIGHT)
        FocusControl(ShownFieldFrom(k + 1, +1));
}

bool CAdv_Seting::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    // Focus leaving the port clamps it; the event then continues to the checks below.
    if (control && event->type() == QEvent::FocusOut && ::GetDlgCtrlID(control) == IDC_PORT)
        OnPortLeft();
    if (!control || event->type() != QEvent::KeyPress) return CDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
        return CDialog::eventFilter(watched, event);
    const int id = ::GetDlgCtrlID(control);
    // The address control is not in kFocusOrder, so it is bridged by hand. Gate goes to the
    // address, and the address continues from gate's slot, which is the port next.
    if (id == IDC_GATE)
        m_address.setFocus(Qt::TabFocusReason);
    else if (id == IDC_ADDRESS)
        PostMessage(this, kMsgMoveFocus, WPARAM(IDC_GATE), LPARAM(VK_RIGHT));
    else
        PostMessage(this, kMsgMoveFocus, WPARAM(id), LPARAM(VK_RIGHT));
    // Enter, Return and Tab are consumed, so the field never acts on them itself.
    return true;
}

void CAdv_Seting::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        // Keys that reach the dialog itself, not a filtered field, start from the first shown
        // field of the order.
        FocusControl(ShownFieldFrom(0, +1));
        event->accept();
        return;
    case Qt::Key_Escape:
        // Escape only moves focus to the dialog; accept and reject are empty, so no key closes it.
        setFocus();
        event->accept();
        return;
    default:
        CDialog::keyPressEvent(event);
    }
}

// --- Window ---------------------------------------------------------------------------------

void CAdv_Seting::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    dc.fillRect(rect(), kDialogBackColor);
    // The background image matches the language index: 0 English, 1 Chinese.
    dc.drawImage(0, 0, m_bmpBack[size_t(Language())]);
    PaintFieldWells(dc, *this);
}

void CAdv_Seting::closeEvent(QCloseEvent* event) {
    // Routed through done, so closing from the title bar also clears AdvancedSettingPointer.
    done(IDCANCEL);
    event->accept();
}

// Once closed, the dialog is out of the view's reach.
void CAdv_Seting::done(int result) {
    if (AdvancedSettingPointer == this) AdvancedSettingPointer = nullptr;
    CDialog::done(result);
}

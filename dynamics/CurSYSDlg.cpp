/*
 * Builds the dynamics page's dialog template in code and drives it: eight channel boxes in two
 * rows of four, each with seven edit-and-spin pairs and a curve control, plus the noise gate and
 * hidden drop-down lists. The constructor attaches member controls to the template ids.
 * OnInitDialog sets ranges and scaling and then calls Load, which copies the model into the spins
 * and binds each curve to its output. WM_COMMAND ids are mapped by range to a field and channel.
 * OnField clamps the value, writes that output, refreshes its curve and updates the spins of the
 * other channels in the same link group.
 */
#include "CurSYSDlg.h"

#include "AfxMessageBox.h"
#include "DrawingObjects.h"
#include "FieldWells.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "Music_InData.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr unsigned kSelChange = CDropList::kSelChange;

// A field kind: its control ids (base + channel), value type, range and scaling.
struct CurveFieldRow {
    int editBase;
    int spinBase;
    // type and unit go to SetValueType; step and offset are applied only when step is nonzero; min
    // and max become the spin's range.
    int type;
    const char* unit;
    double step;
    double offset;
    int min;
    int max;
    int row;    // 0 level, 1 ratio, 2 attack, 3 release
    int column; // 0 the limiter, 1 the compressor
};
// Release rows span 50..5000 as shown; the model holds shown − 50, so Load adds 50 and OnField
// subtracts it.
constexpr CurveFieldRow kFields[CCurSYSDlg::kFieldCount] = {
    {5620, 5650, 24, "", 0.1, 30.0, 0, 420, 0, 0}, // limiter level
    {5630, 5660, 5, "", 0, 0, 0, 206, 2, 0},       // limiter attack
    {5700, 5710, 6, "ms", 0, 0, 50, 5000, 3, 0},   // limiter release
    {9500, 9540, 24, "", 0.1, 30.0, 0, 360, 0, 1}, // compressor level
    {9510, 9550, 40, "", 0, 0, 1, 191, 1, 1},      // compressor ratio
    {9520, 9560, 5, "", 0, 0, 0, 206, 2, 1},       // compressor attack
    {9530, 9570, 6, "ms", 0, 0, 50, 5000, 3, 1},   // compressor release
};

// The row labels of the two rows of channels: level, ratio, attack, release.
constexpr int kRowLabelIds[2][4] = {{5600, 9137, 5601, 5602}, {5603, 9136, 5604, 5605}};
// Indexed by k, the row within a box; the same four texts label both rows of boxes.
constexpr const char* kRowLabelTexts[4] = {"Level", "Ratio", "At.Time", "Re.Time"};
// Every label control, in m_labels order: the eight row labels, then the source and gate labels.
constexpr int kLabelIds[10] = {5600, 5601, 5602, 5603, 5604, 5605, 9136, 9137, 2061, 2062};

const QStringList kCurveSourceItems{"Main", "AUX", "High", "Bluetooth"};
// Items 0, 1 and 2 of a mute list; OnMuteList maps each one to the left and right input mutes.
const QStringList kMuteItems{"L", "R", "L+R"};
const QStringList kAttackItems{"Atk * 2", "Atk * 4", "Atk * 6", "Atk * 8", "Atk * 16", "Atk * 32"};

// Layout in dialog units: a box per channel, four to a row.
constexpr int kBoxLeft = 44, kBoxTop = 24, kBoxPitchX = 198, kBoxPitchY = 100;
constexpr int kBoxWidth = 194, kBoxHeight = 96;
constexpr int kRowTop = 16, kRowPitch = 19, kFieldHeight = 12;
constexpr int kFieldWidth = 38, kSpinWidth = 9;
constexpr int kColumnX[2] = {6, 143};
constexpr QRect kCurveInBox{57, 12, 82, 78};

constexpr DWORD kBorderedField = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER;

QPoint BoxOrigin(int i) {
    // Four boxes to a row: box 5 is in column 1 of row 1, at (44 + 198, 24 + 100) = (242, 124).
    return {kBoxLeft + (i % 4) * kBoxPitchX, kBoxTop + (i / 4) * kBoxPitchY};
}

QString GroupCaption(int i) {
    // The first box's caption lacks a space before the second word, as the template has it.
    if (i == 0) return QStringLiteral("CH1  Limiter &&Compression");
    return QStringLiteral("CH%1  Limiter && Compression").arg(i + 1);
}

void AddChannelItems(std::vector<DialogItem>& items, int i) {
    const QPoint box = BoxOrigin(i);
    items.push_back({CCurSYSDlg::IDC_GROUP_FIRST + i, "CSxGroupBox",
                     QRect(box, QSize(kBoxWidth, kBoxHeight)), kVisible | BS_GROUPBOX, 0,
                     GroupCaption(i)});
    for (const CurveFieldRow& f : kFields) {
        const int x = box.x() + kColumnX[f.column];
        // Channel 0's compressor ratio (row 1, column 1) lands at (187, 59), and its spin at x
        // 225, just right of the 38-wide edit.
        const int y = box.y() + kRowTop + f.row * kRowPitch;
        items.push_back({f.editBase + i,
                         "CNumEdit",
                         QRect(x, y, kFieldWidth, kFieldHeight),
                         kBorderedField,
                         0,
                         {}});
        items.push_back({f.spinBase + i,
                         "CNumSpin",
                         QRect(x + kFieldWidth, y, kSpinWidth, kFieldHeight),
                         kVisible,
                         0,
                         {}});
    }
    // The curve takes a fixed 82 × 78 area inside its box; for channel 0 that area starts at (101,
    // 36).
    items.push_back({CCurSYSDlg::IDC_CURVE_FIRST + i,
                     "CCOM_EXT_LIMStatic",
                     kCurveInBox.translated(box),
                     kVisible,
                     0,
                     {}});
}

DialogTemplate PageTemplate() {
    std::vector<DialogItem> items{
        {CCurSYSDlg::IDC_SOURCE_LABEL, "CFontStatic", QRect(4, 7, 36, 10), kVisible, 0, "Source"},
        {CCurSYSDlg::IDC_SOURCE_LIST,
         "ComboBox",
         QRect(44, 5, 64, 12),
         kVisible | WS_TABSTOP,
         0,
         {}},
        {CCurSYSDlg::IDC_GATE_LABEL, "CFontStatic", QRect(124, 7, 44, 10), kVisible, 0,
         "NoiseGate"},
        {CCurSYSDlg::IDC_GATE_EDIT, "CNumEdit", QRect(170, 5, 44, 12), kBorderedField, 0, {}},
        {CCurSYSDlg::IDC_GATE_SPIN, "CNumSpin", QRect(214, 5, 9, 12), kVisible, 0, {}},
    };
    // Each label sits one unit below its field row: row 0 of the top boxes gives 24 + 16 + 1 = 41,
    // against edits at 40.
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 4; ++k)
            items.push_back(
                {kRowLabelIds[r][k], "CFontStatic",
                 QRect(4, kBoxTop + r * kBoxPitchY + kRowTop + k * kRowPitch + 1, 38, 10), kVisible,
                 0, kRowLabelTexts[k]});
    for (int i = 0; i < CCurSYSDlg::kChannels; ++i)
        AddChannelItems(items, i);
    // The mute and attack lists are created without WS_VISIBLE, all at (0, 0).
    for (int i = 0; i < 6; ++i) {
        items.push_back({CCurSYSDlg::IDC_MUTE_LIST_FIRST + i,
                         "CDropList",
                         QRect(0, 0, 30, 12),
                         WS_CHILD,
                         0,
                         {}});
        items.push_back({CCurSYSDlg::IDC_ATTACK_LIST_FIRST + i,
                         "CDropList",
                         QRect(0, 0, 30, 12),
                         WS_CHILD,
                         0,
                         {}});
    }
    // Sized for four boxes across and two down: 836 × 226 dialog units.
    return DialogTemplate{CCurSYSDlg::IDD, 8,
                          QSize(kBoxLeft + 4 * kBoxPitchX, kBoxTop + 2 * kBoxPitchY + 2),
                          QStringLiteral("System"), std::move(items)};
}

bool IsCurveField(CCurSYSDlg::Field f) {
    // Fields whose change is followed by a curve refresh on the changed channel and the linked
    // ones.
    return f == CCurSYSDlg::kLimLevel || f == CCurSYSDlg::kCompLevel || f == CCurSYSDlg::kCompRatio;
}

bool SameGroup(int a, int b) {
    // Channels with equal group numbers in the output link table are linked; a channel always
    // matches itself, and OnField skips that case.
    return OutputLinkTable.group[a].load() == OutputLinkTable.group[b].load();
}

} // namespace

CDropList::CDropList(QWidget* parent) : CWnd<QComboBox>(parent) {
    // The user's choices only, as a list reports them; a selection set by the program is silent.
    connect(this, &QComboBox::activated, this, [this](int) { NotifyParent(kSelChange); });
}

int CCurSYSDlg::EditId(Field f, int i) {
    return kFields[f].editBase + i;
}

int CCurSYSDlg::SpinId(Field f, int i) {
    return kFields[f].spinBase + i;
}

CCurSYSDlg::CCurSYSDlg(QWidget* parent) : CDialog(PageTemplate(), parent) {
    for (int i = 0; i < kChannels; ++i) {
        Channel& c = m_channels[size_t(i)];
        for (int f = 0; f < kFieldCount; ++f) {
            AttachControl(kFields[f].editBase + i, &c.edits[size_t(f)]);
            AttachControl(kFields[f].spinBase + i, &c.spins[size_t(f)]);
        }
        AttachControl(IDC_CURVE_FIRST + i, &c.curve);
        AttachControl(IDC_GROUP_FIRST + i, &m_groups[size_t(i)]);
    }
    AttachControl(IDC_GATE_EDIT, &m_editGate);
    AttachControl(IDC_GATE_SPIN, &m_spinGate);
    for (size_t k = 0; k < m_labels.size(); ++k)
        AttachControl(kLabelIds[k], &m_labels[k]);
    for (int i = 0; i < 6; ++i) {
        AttachControl(IDC_MUTE_LIST_FIRST + i, &m_muteLists[size_t(i)]);
        AttachControl(IDC_ATTACK_LIST_FIRST + i, &m_attackLists[size_t(i)]);
    }
    // The compressor fields start from these shared values. Release is stored +50 because m_values
    // holds shown values, so 20 shows as 70 ms. The limiter entries stay 0 until a field is
    // edited.
    m_values[kCompLevel] = kCompLevelStart;
    m_values[kCompRatio] = kCompRatioStart;
    m_values[kCompAttack] = kCompAttackStart;
    m_values[kCompRelease] = kCompReleaseStart + 50;
}

// --- Set-up and load ------------------------------------------------------------------------

bool CCurSYSDlg::OnInitDialog() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kDialogBackColor);
    setPalette(palette);
    setAutoFillBackground(true);
    SetUpLabels();
    setWindowTitle(g_nLanguage == 1 ? QStringLiteral("系统") : QStringLiteral("System"));

    m_spinGate.SetBuddy(&m_editGate);
    m_spinGate.SetRange32(0, 100);
    m_editGate.SetStep(1.0);
    m_editGate.SetOffset(120.0);
    m_editGate.SetValueType(23, QString());
    m_editGate.LimitText(8);
    m_editGate.SetDarkText(true);
    for (int i = 0; i < kChannels; ++i)
        SetUpChannel(i);

    // The lists start with no selection, so no item shows as chosen until the user picks one.
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(IDC_SOURCE_LIST))) {
        list->addItems(kCurveSourceItems);
        list->setCurrentIndex(-1);
    }
    for (size_t k = 0; k < m_muteLists.size(); ++k) {
        m_muteLists[k].addItems(kMuteItems);
        m_muteLists[k].setCurrentIndex(-1);
        m_attackLists[k].addItems(kAttackItems);
        m_attackLists[k].setCurrentIndex(-1);
    }
    // Load runs last, so it sets positions in spins that already have their ranges and buddies.
    Load();
    return true;
}

void CCurSYSDlg::SetUpLabels() {
    const QColor text{60, 64, 76};
    for (CFontStatic& label : m_labels) {
        label.SetTextColor(text);
        label.SetFontHeight(15);
        const int id = label.GetDlgCtrlID();
        label.SetLeftAlign(id != IDC_SOURCE_LABEL && id != IDC_GATE_LABEL);
    }
    for (int i = 0; i < kChannels; ++i) {
        CSxGroupBox& box = m_groups[size_t(i)];
        box.SetFont(FontRequest{QStringLiteral("Arial"), 14, 700});
        box.SetTextColor(QColor(40, 60, 110), false);
        box.SetColors(QColor(150, 154, 170), QColor(250, 250, 255), false);
        box.SetCaption(GroupCaption(i), false);
    }
}

void CCurSYSDlg::SetUpChannel(int i) {
    for (int f = 0; f < kFieldCount; ++f) {
        const CurveFieldRow& row = kFields[f];
        CNumEdit& edit = Edit(Field(f), i);
        CNumSpin& spin = Spin(Field(f), i);
        spin.SetBuddy(&edit);
        edit.SetDarkText(true);
        edit.SetValueType(row.type, QString::fromLatin1(row.unit));
        // Rows with step 0 (attack, release, ratio) leave the edit's step and offset unset.
        if (row.step != 0) {
            edit.SetStep(row.step);
            edit.SetOffset(row.offset);
        }
        spin.SetRange32(row.min, row.max);
    }
    // ComputeLayout must come first, since SetMode derives the scales from the plot edges; the
    // other order leaves the scales 0 and disables threshold drags.
    Curve(i).ComputeLayout();
    Curve(i).SetMode(CCOM_EXT_LIMStatic::kModeCurve);
}

// Null when no parameter set is bound or it has no output i; every field handler checks this
// first.
CKTV_OutData* CCurSYSDlg::Out(int i) const {
    return m_pData ? m_pData->GetOutData(i) : nullptr;
}

void CCurSYSDlg::Load() {
    if (!m_pData) return;
    if (CMusic_InData* music = m_pData->GetMusicInData(0)) {
        m_nGate = music->GetGate();
        // The gate belongs to music input 0, the same input OnGate writes.
        m_spinGate.SetPos(m_nGate);
    }
    Curve(0).SetDataSource(m_pData);
    for (int i = 0; i < kChannels; ++i) {
        if (CKTV_OutData* out = Out(i)) {
            Spin(kLimLevel, i).SetPos(out->GetThreshold());
            Spin(kLimAttack, i).SetPos(out->GetAttack());
            Spin(kLimRelease, i).SetPos(out->GetRelease() + 50);
        }
        // The compressor spins all show the shared working values, the same on every channel.
        for (Field f : {kCompLevel, kCompAttack, kCompRelease, kCompRatio})
            Spin(f, i).SetPos(m_values[f]);
        Curve(i).SetDataSource(m_pData);
        // BindChannel copies the limiter and draws, so each curve shows its own output's threshold
        // in its channel colour.
        Curve(i).BindChannel(i);
    }
}

// --- Field handlers -------------------------------------------------------------------------

int CCurSYSDlg::LinkedValue(Field f, int j, int v) const {
    // Called only after OnField has found Out(j) non-null, so out is used without a test.
    const CKTV_OutData* out = Out(j);
    switch (f) {
    case kLimLevel:
        // Limiter fields read back the linked output's own stored value, with release shifted by
        // 50 as in Load.
        return out->GetThreshold();
    case kLimAttack:
        return out->GetAttack();
    case kLimRelease:
        return out->GetRelease() + 50;
    default:
        // The compressor's values live on the page only: the linked channels show what was
        // entered.
        return v;
    }
}

void CCurSYSDlg::OnField(Field f, int i) {
    CKTV_OutData* out = Out(i);
    if (!out) return;
    CNumSpin& spin = Spin(f, i);
    int v = spin.GetPos();
    // The limiter level may not fall below this output's compressor level, and the compressor
    // level may not rise above its threshold: with threshold 300, a compressor level of 340 is set
    // back to 300 in both the spin and the model.
    if (f == kLimLevel && v < out->GetCompLevel()) {
        v = out->GetCompLevel();
        spin.SetPos(v);
    } else if (f == kCompLevel && v > out->GetThreshold()) {
        v = out->GetThreshold();
        spin.SetPos(v);
    }
    // This becomes the shared working value of that field for every channel.
    m_values[f] = v;
    switch (f) {
    case kLimLevel:
        out->SetThreshold(v);
        break;
    case kLimAttack:
        out->SetAttack(v);
        break;
    case kLimRelease:
        out->SetRelease(v - 50);
        break;
    case kCompLevel:
        out->SetCompLevel(v);
        break;
    case kCompRatio:
        out->SetCompRatio(v);
        break;
    case kCompAttack:
        out->SetCompAttack(v);
        break;
    case kCompRelease:
        out->SetCompRelease(v - 50);
        break;
    default:
        return;
    }
    if (IsCurveField(f)) Curve(i).Refresh();
    for (int j = 0; j < kChannels; ++j) {
        // Only other channels that have an output and are in the same link group follow; this loop
        // sets their spins and curves and writes none of their model values itself.
        if (j == i || !Out(j) || !SameGroup(i, j)) continue;
        Spin(f, j).SetPos(LinkedValue(f, j, v));
        if (IsCurveField(f)) Curve(j).Refresh();
    }
}

void CCurSYSDlg::OnGate() {
    m_nGate = m_spinGate.GetPos();
    if (CMusic_InData* music = m_pData ? m_pData->GetMusicInData(0) : nullptr)
        music->SetGate(m_nGate);
}

void CCurSYSDlg::OnMuteList(int i) {
    CKTV_OutData* out = Out(i);
    if (!out) return;
    // Item 0 ("L") unmutes left and mutes right, item 1 does the reverse, and item 2 unmutes both;
    // no selection changes nothing.
    switch (m_muteLists[size_t(i)].currentIndex()) {
    case 0:
        out->SetInputLeftMute(0);
        out->SetInputRightMute(1);
        break;
    case 1:
        out->SetInputLeftMute(1);
        out->SetInputRightMute(0);
        break;
    case 2:
        out->SetInputLeftMute(0);
        out->SetInputRightMute(0);
        break;
    default:
        break;
    }
}

bool CCurSYSDlg::OnCommandId(int id, unsigned code) {
    // Code 1 comes from CDropList after a user choice; the field id ranges are checked only for
    // code 0.
    if (code == kSelChange) {
        if (id >= IDC_MUTE_LIST_FIRST && id < IDC_MUTE_LIST_FIRST + 6) {
            OnMuteList(id - IDC_MUTE_LIST_FIRST);
            return true;
        }
        if (id >= IDC_ATTACK_LIST_FIRST && id < IDC_ATTACK_LIST_FIRST + 6) {
            OnField(kLimRelease, id - IDC_ATTACK_LIST_FIRST);
            return true;
        }
        return id == IDC_SOURCE_LIST; // the source list has no action
    }
    // Edits and spins report with code 0; any other code is left to the base class.
    if (code != 0) return false;
    if (id == IDC_GATE_EDIT || id == IDC_GATE_SPIN) {
        OnGate();
        return true;
    }
    for (int f = 0; f < kFieldCount; ++f) {
        // Each field kind owns eight edit ids and eight spin ids: id 9553 is spin base 9550 + 3,
        // the compressor ratio of channel 3.
        for (int base : {kFields[f].editBase, kFields[f].spinBase}) {
            if (id >= base && id < base + kChannels) {
                OnField(Field(f), id - base);
                return true;
            }
        }
    }
    return false;
}

LRESULT CCurSYSDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The low word of wParam is the control id and the high word the notification code; a handled
    // command returns 0 without reaching CDialog.
    if (msg == WM_COMMAND && OnCommandId(int(LOWORD(wParam)), HIWORD(wParam))) return 0;
    return CDialog::OnMessage(msg, wParam, lParam);
}

void CCurSYSDlg::paintEvent(QPaintEvent* event) {
    CDialog::paintEvent(event);
    QPainter dc(this);
    PaintFieldWells(dc, *this);
}

// Enter and Escape commit the field being typed in and keep the page open.
void CCurSYSDlg::keyPressEvent(QKeyEvent* event) {
    if (!KeepEnterAndEscape(event)) CDialog::keyPressEvent(event);
}

// The caption's close box ends the page; what was committed stays.
void CCurSYSDlg::closeEvent(QCloseEvent* event) {
    // accept and reject are overridden to do nothing, so closing has to end the page through done
    // directly.
    done(IDCANCEL);
    event->accept();
}

#include "MixInPutCom.h"

#include "AfxMessageBox.h"
#include "Artwork.h"
#include "DrawingObjects.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "Texts.h"
#include "WinMessage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

// The panel: its template, set-up, refresh from the model, painting, keys and messages. The
// level handlers, the default mix and the row layout are in MixInPutCom_Levels.cpp.

const std::array<CMixInPutCom::RowIds, CMixInPutCom::kRows> CMixInPutCom::kRowIds{{
    {2818, 2838, 2837, 2930, 2912, 2946, 2962, 2882, 2898, 2819},
    {2820, 2840, 2839, 2931, 2915, 2954, 2963, 2883, 2899, 2821},
    {2822, 2842, 2841, 2932, 2916, 2947, 2964, 2884, 2900, 2823},
    {2824, 2844, 2843, 2933, 2917, 2955, 2965, 2885, 2901, 2825},
    {2826, 2846, 2845, 2934, 2918, 2948, 2966, 2886, 2902, 2827},
    {2828, 2848, 2847, 2935, 2919, 2956, 2967, 2887, 2903, 2829},
    {2830, 2850, 2849, 2936, 2920, 2949, 2968, 2888, 2904, 2831},
    {2832, 2852, 2851, 2937, 2921, 2957, 2969, 2889, 2905, 2833},
    {2834, 2854, 2853, 2938, 2922, 2950, 2970, 2890, 2906, 2835},
    {2836, 2856, 2855, 2939, 2923, 2958, 2971, 2891, 2907, 2857},
    {2860, 2859, 2858, 2940, 2924, 2951, 2972, 2892, 2908, 2861},
    {2864, 2863, 2862, 2941, 2925, 2959, 2973, 2893, 2909, 2865},
    {2868, 2867, 2866, 2942, 2926, 2952, 2974, 2894, 2910, 2869},
    {2872, 2871, 2870, 2943, 2927, 2960, 2975, 2895, 2911, 2873},
    {2876, 2875, 2874, 2944, 2928, 2953, 2976, 2896, 2913, 2877},
    {2880, 2879, 2878, 2945, 2929, 2961, 2977, 2897, 2914, 2881},
}};

namespace {

constexpr int kBack = 37;
constexpr int kForward = 39;
constexpr QColor kLabelText(126, 128, 130);

// The line (y in dialog units) of each row; even rows in the left column, odd in the right.
constexpr std::array<int, CMixInPutCom::kRows> kRowLine{60,  60,  121, 121, 184, 184, 500, 500,
                                                        550, 550, 244, 244, 304, 304, 365, 365};

struct ColumnX {
    int onOff, edit, minus, slider, plus;
};
constexpr ColumnX kLeftColumn{120, 161, 197, 213, 496};
constexpr ColumnX kRightColumn{619, 661, 712, 713, 966};

// The level sliders' channels by row: Hi-Level, AUX, Optical/Coaxial, Bluetooth.
constexpr UINT ChannelOf(int k) {
    return k < 8 ? 1182 : k < 12 ? 1183 : k < 14 ? 1184 : 1185;
}

DialogTemplate MixerTemplate() {
    DialogTemplate tpl{CMixInPutCom::IDD, 7, QSize(995, 564), {}, {}};
    auto add = [&tpl](int id, const char* cls, QRect r, DWORD style, const QString& text = {}) {
        tpl.items.push_back({id, QString::fromLatin1(cls), r, style, 0, text});
    };
    add(IDOK, "Button", {880, 10, 50, 14}, kHidden | WS_DISABLED, QStringLiteral("OK"));
    add(IDCANCEL, "Button", {935, 10, 50, 14}, kHidden | WS_DISABLED, QStringLiteral("Cancel"));
    for (int k = 0; k < CMixInPutCom::kRows; ++k) {
        const auto& ids = CMixInPutCom::kRowIds[size_t(k)];
        const ColumnX& x = k % 2 == 0 ? kLeftColumn : kRightColumn;
        const int y = kRowLine[size_t(k)];
        // Rows 10 and 11 show no display-only form at first.
        const DWORD shown = k == 10 || k == 11 ? kHidden : kVisible;
        add(ids.edit, "CNumEdit", {x.edit, y, 32, 12}, kVisible | WS_TABSTOP);
        add(ids.spin, "CNumSpin", {x.edit + 32, y, 8, 12}, kHidden | UDS_ARROWKEYS);
        add(ids.show, "CBitmapSlider", {x.slider, y - 4, 272, 21}, kVisible);
        add(ids.slider, "CBitmapSlider", {x.slider, y - 4, 272, 21}, kVisible | WS_TABSTOP);
        add(ids.label, "Static", {x.edit, y, 32, 12}, shown | SS_CENTER);
        add(ids.mark, "CBitButton", {x.onOff, y - 3, 22, 19}, shown);
        add(ids.onOff, "CBitButton", {x.onOff, y - 3, 22, 19}, kVisible | WS_TABSTOP);
        add(ids.minus, "CBitButton", {x.minus, y - 2, 19, 16}, kHidden);
        add(ids.plus, "CBitButton", {x.plus, y - 2, 19, 16}, kHidden);
        add(ids.hidden, "CBitButton", {x.onOff - 14, y, 10, 10}, kHidden);
    }
    return tpl;
}

struct RowNames {
    const char16_t* english;
    const char16_t* chinese;
};
constexpr std::array<RowNames, CMixInPutCom::kRows> kTenHiLevelNames{{
    {u"Hi.Level1", u"高电平1"},
    {u"Hi.Level2", u"高电平2"},
    {u"Hi.Level3", u"高电平3"},
    {u"Hi.Level4", u"高电平4"},
    {u"Hi.Level5", u"高电平5"},
    {u"Hi.Level6", u"高电平6"},
    {u"Hi.Level7", u"高电平7"},
    {u"Hi.Level8", u"高电平8"},
    {u"Hi.Level9", u"高电平9"},
    {u"Hi.Level10", u"高电平10"},
    {u"AUX1", u"AUX1"},
    {u"AUX2", u"AUX2"},
    {u"Optical/Coaxial-L", u"光纤/同轴左"},
    {u"Optical/Coaxial-R", u"光纤/同轴右"},
    {u"Bluetooth-L", u"蓝牙左"},
    {u"Bluetooth-R", u"蓝牙右"},
}};
// With six Hi-Level inputs rows 6..11 are AUX1..AUX6.
constexpr std::array<const char16_t*, 6> kSixAuxNames{u"AUX1", u"AUX2", u"AUX3",
                                                      u"AUX4", u"AUX5", u"AUX6"};

bool IsEdit(const QWidget* widget) {
    return widget && widget->inherits("QLineEdit");
}

// The part of the panel that its parents leave in sight, in the panel's coordinates: the panel's
// own rectangle cut by every window it lies in.
QRect SightOfPanel(const QWidget& panel) {
    QRect sight = panel.rect();
    for (const QWidget* w = panel.parentWidget(); w; w = w->parentWidget())
        sight &= QRect(panel.mapFrom(w, QPoint(0, 0)), w->size());
    return sight;
}

} // namespace

CMixInPutCom::CMixInPutCom(QWidget* parent) : CPanelDialog(MixerTemplate(), parent) {
    for (int k = 0; k < kRows; ++k) {
        const auto i = size_t(k);
        const RowIds& ids = kRowIds[i];
        const std::pair<int, QWidget*> controls[] = {
            {ids.edit, &m_editLevel[i]},     {ids.spin, &m_spinLevel[i]},
            {ids.slider, &m_sliderLevel[i]}, {ids.show, &m_sliderShow[i]},
            {ids.label, &m_labelLevel[i]},   {ids.onOff, &m_btnOn[i]},
            {ids.mark, &m_btnOnMark[i]},     {ids.minus, &m_btnLevelDown[i]},
            {ids.plus, &m_btnLevelUp[i]},    {ids.hidden, &m_btnRowHidden[i]},
        };
        for (const auto& [id, control] : controls)
            AttachControl(id, control);
        // The display sliders only show: the pointer passes through them and they take no focus.
        m_sliderShow[i].setAttribute(Qt::WA_TransparentForMouseEvents);
        m_sliderShow[i].setFocusPolicy(Qt::NoFocus);
        QPalette palette = m_labelLevel[i].palette();
        palette.setColor(QPalette::WindowText, kLabelText);
        m_labelLevel[i].setPalette(palette);
    }
}

QString CMixInPutCom::RowName(int k) {
    if (k < 0 || k >= kRows) return {};
    const int configuration = g_nProductVariant.load();
    const bool tenHiLevel = configuration == 2 || configuration == 3;
    if (!tenHiLevel && k >= 6 && k <= 11) return QString::fromUtf16(kSixAuxNames[size_t(k - 6)]);
    const RowNames& names = kTenHiLevelNames[size_t(k)];
    return QString::fromUtf16(g_nLanguage.load() == 1 ? names.chinese : names.english);
}

// --- Set-up ---------------------------------------------------------------------------------

void CMixInPutCom::InitPanel() {
    Create(); // the dialog's own initialisation, when the view has not run it yet
    m_bmpBack = CLanguageFaces(993, 994);
    m_change.output = CurrentOutput.load();
    m_toolTip.Create(this);
    for (int k = 0; k < kRows; ++k) {
        m_toolTip.AddTool(&m_editLevel[size_t(k)], RowName(k));
        m_toolTip.AddTool(&m_sliderLevel[size_t(k)], RowName(k));
    }
    for (int k = 0; k < kRows; ++k)
        SetupRow(k);
    for (int k = 0; k < kRows; ++k) {
        m_sliderShow[size_t(k)].hide();
        m_labelLevel[size_t(k)].hide();
    }
    m_rcSlider = m_sliderLevel[0].geometry();
    m_rcEdit = m_editLevel[0].geometry();
    m_rcSwitch = m_btnOn[0].geometry();
    InstallKeyFilter();
    UpdateFromData();
}

void CMixInPutCom::SetupRow(int k) {
    const auto i = size_t(k);
    CNumEdit& edit = m_editLevel[i];
    CBitmapSlider& slider = m_sliderLevel[i];
    CBitmapSlider& show = m_sliderShow[i];
    slider.SetBitmapChannel(ChannelOf(k), ChannelOf(k));
    slider.SetBitmapThumb(1305, 1309);
    show.SetBitmapChannel(1277, 1277);
    show.SetBitmapThumb(1278, 1278);
    m_spinLevel[i].SetBuddy(&edit);
    m_spinLevel[i].SetRange32(0, 100);
    edit.SetStep(1.0);
    edit.SetValueType(33, QString());
    edit.SetBuddySlider(&slider);
    edit.setFont(ProgramFont(FontArial14));
    edit.setAlignment(Qt::AlignCenter);
    slider.SetMode(33);
    slider.SetVertical(false);
    slider.SetRange(0, 100, false);
    slider.EnableMoveNotify(true);
    slider.SetMargin(7, 8, 4, 0);
    slider.SetBuddyEdit(&edit);
    edit.SetBuddySlider(&slider);
    m_labelLevel[i].setFont(ProgramFont(FontArial14));
    m_labelLevel[i].setAlignment(Qt::AlignCenter);
    show.SetMode(33);
    show.SetVertical(false);
    show.SetRange(0, 100);
    show.SetMargin(7, 8, 4, 0);
    m_btnLevelUp[i].SetBitmaps(1249, 1250, 1251, 0, 0, 0);
    m_btnLevelDown[i].SetBitmaps(1252, 1253, 1254, 0, 0, 0);
    m_btnOn[i].SetBitmaps(1307, 1306, 1308, 1308, 1308, 1307);
    m_btnOnMark[i].SetBitmaps(kMarkOff, kMarkOff, kMarkOff, 0, 0, 0);
}

// --- Refresh --------------------------------------------------------------------------------

namespace {
int ModelLevel(const CKTV_OutData& out, int k) {
    return k < 8 ? out.GetMixA(k) : out.GetMixB(k - 8);
}
} // namespace

void CMixInPutCom::ShowRow(int k, int v) {
    m_editLevel[size_t(k)].SetValue(v);
    ShowOnSliders(k, v);
    ShowOnOff(k, v);
    CopyText(k);
}

bool CMixInPutCom::UpdateFromData() {
    m_pOutData = m_pData ? m_pData->GetOutData(CurrentOutput.load()) : nullptr;
    if (!m_pOutData) return true;
    for (int k = 0; k < kRows; ++k) {
        const int v = ModelLevel(*m_pOutData, k);
        m_nLevel[size_t(k)] = v;
        if (!m_spinLevel[size_t(k)].SetPos(v)) {
            if (m_pView) m_pView->QueueCommand98();
            return false;
        }
        ShowRow(k, v);
    }
    return true;
}

void CMixInPutCom::ApplyLanguageToMarkers() {
    for (CRouteMixCom& marker : m_markers)
        marker.OnLanguageChanged();
}

// --- Painting -------------------------------------------------------------------------------

void CMixInPutCom::paintEvent(QPaintEvent*) {
    // Nothing is erased: the background picture covers the panel.
    QPainter dc(this);
    m_bmpBack.Draw(dc);
}

void CMixInPutCom::OnRepaintStrip() {
    update(QRect(QPoint(10, 20), QPoint(79, 447)));
}

// --- Keys -----------------------------------------------------------------------------------

// Enter and the arrows go on to the focused control after the move is posted; Tab (with Shift
// or without) never runs the dialog's own tab order; Esc gives the panel the focus, so an edit
// commits its text.
bool CMixInPutCom::PreTranslateKey(QWidget* focus, int key) {
    const auto id = WPARAM(IsEdit(focus) ? ::GetDlgCtrlID(focus) : 0);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
        if (id != 0) ::PostMessage(this, kMsgNavigate, id, kForward);
        return false;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (id != 0) ::PostMessage(this, kMsgNavigate, id, kForward);
        return true;
    case Qt::Key_Left:
        if (id != 0) ::PostMessage(this, kMsgNavigate, id, kBack);
        return false;
    case Qt::Key_Escape:
        setFocus();
        return true;
    default:
        return false;
    }
}

void CMixInPutCom::OnNavigate(int id, int key) {
    if (key == kBack) FocusPreviousLevel(id);
    if (key == kForward) FocusNextLevel(id);
}

void CMixInPutCom::FocusNextLevel(int id) {
    FocusLevel(id, +1);
}

void CMixInPutCom::FocusPreviousLevel(int id) {
    FocusLevel(id, -1);
}

// The level edits form one cycle, rows 0 to 15 and back to row 0. A level typed where nobody
// sees it would be applied unseen: the move passes over every edit that is hidden or lies
// outside the part of the panel in sight (with ten Hi-Level inputs Hi.Level 7..10 lie below the
// page area) and goes on to the next edit the user can see.
void CMixInPutCom::FocusLevel(int id, int step) {
    int k = 0;
    while (k < kRows && kRowIds[size_t(k)].edit != id)
        ++k;
    if (k == kRows) return;
    const QRect sight = SightOfPanel(*this);
    for (int n = 1; n < kRows; ++n) {
        CNumEdit& next = m_editLevel[size_t((k + step * n + kRows) % kRows)];
        if (next.isHidden() || !sight.contains(next.geometry())) continue;
        next.setFocus(Qt::TabFocusReason);
        return;
    }
}

// The toolkit's own tab order is never used: it would reach the controls of rows out of sight.
bool CMixInPutCom::focusNextPrevChild(bool) {
    return true;
}

// --- Messages -------------------------------------------------------------------------------

void CMixInPutCom::OnLevelChanged(MixChange change, int level) {
    if (change.input >= 1 && change.input <= kRows && change.output >= 0 &&
        change.output < kOutCount) {
        const int offset = kOutBase + kOutSize * change.output + 264 + change.input - 1;
        ModelGuard guard(ModelLock());
        g_byCurImage[offset] = uint8_t(level);
    }
    ::PostMessage(m_pOwner, kMsgMixerLevel, PackMixChange(change), level);
}

namespace {
// The row whose control of the given kind has this id, or -1.
int RowOf(int id, int CMixInPutCom::RowIds::*kind) {
    for (int k = 0; k < CMixInPutCom::kRows; ++k)
        if (CMixInPutCom::kRowIds[size_t(k)].*kind == id) return k;
    return -1;
}
} // namespace

LRESULT CMixInPutCom::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case CBitmapSlider::kMsgMoving:
        OnLevelSliderMoving(int(wParam));
        return 0;
    case CBitmapSlider::kMsgMoved:
        OnLevelSliderReleased(int(wParam));
        return 0;
    case kMsgLevelChanged:
        OnLevelChanged(UnpackMixChange(wParam), int(lParam));
        return 0;
    case kMsgSelectOutputRequest:
        ::PostMessage(m_pOwner, kMsgSelectOutput, wParam, lParam);
        return 0;
    case kMsgRepaintStrip:
        OnRepaintStrip();
        return 0;
    case kMsgNavigate:
        OnNavigate(int(wParam), int(lParam));
        return 0;
    case kMsgNavigateNext:
        OnNavigateNext(int(wParam));
        return 0;
    case WM_COMMAND:
        break;
    default:
        return CPanelDialog::OnMessage(msg, wParam, lParam);
    }
    const int id = int(LOWORD(wParam));
    if (const int k = RowOf(id, &RowIds::edit); k >= 0) OnLevelEdited(k);
    if (const int k = RowOf(id, &RowIds::spin); k >= 0) OnLevelSpin(k);
    if (const int k = RowOf(id, &RowIds::minus); k >= 0) OnLevelDown(k);
    if (const int k = RowOf(id, &RowIds::plus); k >= 0) OnLevelUp(k);
    if (const int k = RowOf(id, &RowIds::onOff); k >= 0) OnRowSwitch(k + 1);
    return 0;
}

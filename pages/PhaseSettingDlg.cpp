/*
 * Builds the phase settings pop-up of one output from a control template, attaches the polarity
 * button and the two sliders to it, and styles them in OnInitDialog. RefreshSettings and painting
 * read the channel given by SetChannel. Without a channel, polarity shows as not inverted, the
 * sliders are left where they are, and the header shows only "CHn  ". The language flag is read on
 * every face update and paint, so a language change shows at the next refresh or repaint.
 */
#include "PhaseSettingDlg.h"

#include "AfxMessageBox.h"
#include "Artwork.h"
#include "DrawingObjects.h"
#include "KTV_OutData.h"
#include "LinkState.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

const QColor kNameColour{41, 41, 41};

// The polarity button's faces (normal, over, down; the checked states the same) by language flag
// and polarity: [language][inverted].
constexpr UINT kPolarityFaces[2][2][3] = {
    {{4370, 4371, 4373}, {4373, 4374, 4370}},
    {{4380, 4381, 4383}, {4383, 4384, 4380}},
};

// A slider's look: channel, thumb (with a key-coloured mask or not), range and margins.
struct SliderLook {
    UINT channel;
    UINT thumb;
    // Passed to SetBitmapThumb as its third argument.
    bool masked;
    int max;
    int left, top, right, bottom;
};
constexpr SliderLook kAttackLook{1205, 1177, true, 180, 27, 61, 25, 0};
constexpr SliderLook kReleaseLook{1175, 1206, false, 19980, 27, 61, 28, 0};
constexpr int kSliderMode = 34;

// Any language value other than 1 maps to 0, so the result can always index two-entry tables.
int Language() {
    return g_nLanguage.load() == 1 ? 1 : 0;
}

// The same bitmap is given for both arguments of the channel and of the thumb. Move notifications
// are enabled here, although OnMessage ignores them.
void SetUpSlider(CBitmapSlider& slider, const SliderLook& look) {
    slider.SetBitmapChannel(look.channel, look.channel);
    slider.SetBitmapThumb(look.thumb, look.thumb, look.masked);
    slider.SetRange(0, look.max);
    slider.SetMode(kSliderMode);
    slider.SetMargin(look.left, look.top, look.right, look.bottom);
    slider.SetVertical(false);
    slider.EnableMoveNotify(true);
}

// The OK and Cancel buttons lack WS_VISIBLE, unlike the polarity button and the sliders.
DialogTemplate PhaseTemplate() {
    return DialogTemplate{
        CPhaseSettingDlg::IDD,
        7,
        QSize(542, 239),
        QStringLiteral("Sets of Phase"),
        {
            {CPhaseSettingDlg::IDC_POLARITY,
             "CBitButton",
             QRect(52, 65, 34, 12),
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
             0,
             {}},
            {IDOK, "Button", QRect(400, 210, 50, 14), WS_CHILD | BS_DEFPUSHBUTTON, 0, "OK"},
            {IDCANCEL, "Button", QRect(460, 210, 50, 14), WS_CHILD | BS_PUSHBUTTON, 0, "Cancel"},
            {CPhaseSettingDlg::IDC_SLIDER_ATTACK,
             "CBitmapSlider",
             QRect(125, 93, 400, 60),
             WS_CHILD | WS_VISIBLE,
             0,
             {}},
            {CPhaseSettingDlg::IDC_SLIDER_RELEASE,
             "CBitmapSlider",
             QRect(125, 160, 400, 60),
             WS_CHILD | WS_VISIBLE,
             0,
             {}},
        }};
}

} // namespace

// Members are attached to their control ids before the dialog is created, so OnInitDialog finds
// them bound.
CPhaseSettingDlg::CPhaseSettingDlg(QWidget* parent) : CDialog(PhaseTemplate(), parent) {
    AttachControl(IDC_POLARITY, &m_btnPolarity);
    AttachControl(IDC_SLIDER_ATTACK, &m_sliderAttack);
    AttachControl(IDC_SLIDER_RELEASE, &m_sliderRelease);
}

void CPhaseSettingDlg::SetChannel(int index, CKTV_OutData* channel) {
    m_nIndex = index;
    m_pChannel = channel;
    update();
}

bool CPhaseSettingDlg::OnInitDialog() {
    SetUpSlider(m_sliderAttack, kAttackLook);
    SetUpSlider(m_sliderRelease, kReleaseLook);
    setWindowTitle(Language() == 1 ? QStringLiteral("相位设置") : QStringLiteral("Sets of Phase"));
    SetPolarityFaces();
    m_bmpBack[1] = LoadFaceOrPlaceholder(1173, u"bitmap");
    m_bmpBack[0] = LoadFaceOrPlaceholder(1174, u"bitmap");
    return true;
}

void CPhaseSettingDlg::SetPolarityFaces() {
    // Any non-zero polarity counts as inverted.
    const int inverted = m_pChannel && m_pChannel->GetPolarity() != 0 ? 1 : 0;
    const UINT* f = kPolarityFaces[Language()][inverted];
    // The checked faces repeat the unchecked ones, so the check state does not change the button's
    // look.
    m_btnPolarity.SetBitmaps(f[0], f[1], f[2], f[0], f[1], f[2]);
}

void CPhaseSettingDlg::RefreshSettings() {
    SetPolarityFaces();
    if (!m_pChannel) return;
    m_sliderAttack.SetPosByMode(m_pChannel->GetAttack());
    m_sliderRelease.SetPosByMode(m_pChannel->GetRelease());
}

// For example, index 0 with the name "Sub" gives "CH1  Sub".
QString CPhaseSettingDlg::NameText() const {
    QString text = QString::asprintf("CH%d  ", m_nIndex + 1);
    if (m_pChannel) text += m_pChannel->GetName();
    return text;
}

LRESULT CPhaseSettingDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The sliders report their moves; nothing follows them.
    if (msg == CBitmapSlider::kMsgMoving || msg == CBitmapSlider::kMsgMoved) return 0;
    return CDialog::OnMessage(msg, wParam, lParam);
}

void CPhaseSettingDlg::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    // The background image is chosen by the language flag.
    dc.drawImage(0, 0, m_bmpBack[size_t(Language())]);
    dc.setFont(DrawingObjectsCreated() ? ProgramFont(FontBold16)
                                       : FontFromRequest(ProgramFontRequest(FontBold16)));
    dc.setPen(kNameColour);
    const QFontMetrics metrics(dc.font());
    // The ascent is added so that kNamePlace marks the top of the text and not its baseline.
    dc.drawText(kNamePlace + QPoint(0, metrics.ascent()), NameText());
}

void CPhaseSettingDlg::keyPressEvent(QKeyEvent* event) {
    // The key goes to the base class only when KeepEnterAndEscape does not handle it.
    if (!KeepEnterAndEscape(event)) CDialog::keyPressEvent(event);
}

/*
 * Builds the gain strip from its template, attaches the controls, and in OnInitDialog binds the
 * spin to the field and the field to the slider over 0..66. The spin holds the value: field and
 * spin commands copy it to the slider, slider moves and step buttons set the spin first, and each
 * path posts 9048 once the spin accepts. A value the spin refuses stops the path and asks the
 * owner for command 98. The mute button writes the sound-on byte under the model lock. Keys pass
 * the strip's event filter before the focused control sees them.
 */
#include "GainDlg.h"

#include "Artwork.h"
#include "DrawingObjects.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "ParamImage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace {

// Index into the system_data byte array written by OnMute.
constexpr int kSoundOnByte = 6; // of system_data

// The spin is created hidden and the unit list hidden and disabled; only the field is a tab stop.
DialogTemplate GainTemplate() {
    constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
    return {CGainDlg::IDD,
            8,
            QSize(472, 46),
            {},
            {
                {CGainDlg::IDC_VALUE, "CNumEdit", QRect(5, 5, 27, 10), kShown | WS_TABSTOP, 0, {}},
                {CGainDlg::IDC_SPIN, "CNumSpin", QRect(33, 5, 8, 10), WS_CHILD, 0, {}},
                {CGainDlg::IDC_SLIDER, "CBitmapSlider", QRect(59, 2, 108, 15), kShown, 0, {}},
                {CGainDlg::IDC_UNITS,
                 "CComBoxBtn",
                 QRect(240, 3, 64, 14),
                 WS_CHILD | WS_DISABLED,
                 0,
                 {}},
                {CGainDlg::IDC_STEP_DOWN, "CBitButton", QRect(41, 2, 16, 15), kShown, 0, {}},
                {CGainDlg::IDC_STEP_UP, "CBitButton", QRect(170, 2, 16, 15), kShown, 0, {}},
                {CGainDlg::IDC_MUTE, "CBitButton", QRect(196, 3, 32, 14), kShown, 0, {}},
            }};
}

bool IsEdit(const QWidget* widget) {
    // False for a null widget.
    return widget && widget->inherits("QLineEdit");
}

} // namespace

CGainDlg::CGainDlg(QWidget* parent) : CDialog(GainTemplate(), parent) {
    setWindowFlags(Qt::Widget); // a child strip of the view, not a window of its own
    AttachControl(IDC_VALUE, &m_edit);
    AttachControl(IDC_SPIN, &m_spin);
    AttachControl(IDC_SLIDER, &m_slider);
    AttachControl(IDC_UNITS, &m_unitList);
    AttachControl(IDC_STEP_DOWN, &m_btnDown);
    AttachControl(IDC_STEP_UP, &m_btnUp);
    AttachControl(IDC_MUTE, &m_btnMute);
}

bool CGainDlg::OnInitDialog() {
    m_spin.SetBuddy(&m_edit);
    // The spin and the slider both use 0..kMaxValue, so a value copied from one to the other stays
    // in range.
    m_spin.SetRange32(0, kMaxValue);

    m_edit.SetStep(1.0);
    m_edit.SetOffset(60.0);
    m_edit.SetValueType(25, QString());
    m_edit.setFont(ProgramFont(FontPanel14));
    m_edit.SetBuddySlider(&m_slider);

    m_slider.SetRange(0, kMaxValue, false);
    m_slider.SetMargin(3, 6, 3, 3);
    m_slider.SetVertical(false);

    m_btnMute.SetBitmaps(1007, 1006, 1008, 1008, 1008, 1007);
    m_unitList.CreateList(this, IDC_UNITS);
    m_unitList.EnableMoveNotify(true);
    m_btnDown.SetBitmaps(1211, 1212, 1212, 1211, 1212, 1212);
    m_btnUp.SetBitmaps(1208, 1209, 1209, 1208, 1209, 1209);

    // The strip's keyboard rules run before the focused control sees a key.
    for (QWidget* child : {static_cast<QWidget*>(&m_edit), static_cast<QWidget*>(&m_slider),
                           static_cast<QWidget*>(&m_btnDown), static_cast<QWidget*>(&m_btnUp),
                           static_cast<QWidget*>(&m_btnMute)})
        child->installEventFilter(this);
    return true;
}

// --- Host interface ---------------------------------------------------------------------------

int CGainDlg::GetValue() {
    // The spin position is the strip's value; the slider only follows it.
    return m_spin.GetPos();
}

// The slider is set first, then the spin; nothing is posted, and a spin refusal is not reported.
void CGainDlg::SetValue(int v) {
    m_slider.SetPos(v);
    m_spin.SetPos(v);
}

void CGainDlg::SetBackgroundBitmap(UINT id) {
    m_bmpBack = LoadFaceOrPlaceholder(id, u"bitmap");
    update();
}

void CGainDlg::SetDropButtonBitmap(UINT id, UINT /*second*/) {
    // The second id is ignored; both faces use id.
    m_unitList.SetBitmaps(id, id);
}

void CGainDlg::AddDropListItem(const QString& text) {
    m_unitList.AddString(text);
}

void CGainDlg::SetDropListSel(int index) {
    m_unitList.SetCurSel(index);
}

void CGainDlg::SetSliderChannelBitmaps(UINT channel, UINT active, bool transparent, unsigned colour,
                                       int x, int y) {
    m_slider.SetBitmapChannel(channel, active, transparent, colour, x, y);
}

void CGainDlg::SetSliderThumbBitmaps(UINT thumb, UINT active, bool transparent, unsigned colour,
                                     int x, int y) {
    m_slider.SetBitmapThumb(thumb, active, transparent, colour, x, y);
}

void CGainDlg::SetSliderRange(int min, int max, bool redraw) {
    m_slider.SetRange(min, max, redraw);
}

void CGainDlg::MoveWindow(const QRect& rect) {
    setFixedSize(rect.size());
    move(rect.topLeft());
    update();
}

// --- Messages ---------------------------------------------------------------------------------

LRESULT CGainDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        // Only notification code 0 is handled here; other codes go on to CDialog.
        if (HIWORD(wParam) == 0) return OnCommand(LOWORD(wParam));
        break;
    case CBitmapSlider::kMsgMoving:
    case CBitmapSlider::kMsgMoved:
        // Slider messages from another id are still consumed and return 0.
        if (int(wParam) == IDC_SLIDER) OnSliderMessage(msg, int(lParam));
        return 0;
    case 0x722: // a choice from the unit list
        if (int(wParam) == IDC_UNITS)
            PostToParent(kMsgUnitChosen, WPARAM(GetDlgCtrlID()), m_unitList.GetCurSel() + 1);
        return 0;
    case kMsgFocusMove:
        // 37 comes from Left and leads to the delay field; 39 comes from Enter, Tab or Right and
        // leads to the high-pass field. Other codes do nothing.
        if (m_pOwner && (lParam == 37 || lParam == 39))
            m_pOwner->FocusOutputPageField(lParam == 37 ? kOutputDelayField : kOutputHighPassField);
        return 0;
    case kMsgFocusHighPass:
        if (m_pOwner) m_pOwner->FocusOutputPageField(kOutputHighPassField);
        return 0;
    default:
        break;
    }
    return CDialog::OnMessage(msg, wParam, lParam);
}

LRESULT CGainDlg::OnCommand(int id) {
    switch (id) {
    case IDC_VALUE:
    case IDC_SPIN: {
        // The field is the spin's buddy, so both ids read the spin position.
        const int v = m_spin.GetPos();
        m_slider.SetPos(v);
        PostValue(v);
        return 0;
    }
    case IDC_STEP_DOWN:
        OnStep(-1);
        return 0;
    case IDC_STEP_UP:
        OnStep(+1);
        return 0;
    case IDC_MUTE:
        OnMute();
        return 0;
    default:
        // Any other id is consumed without effect.
        return 0;
    }
}

// A move during a drag and the release report the slider's position alike; the release first
// gives the field the focus. Neither ever sends anything to the device.
void CGainDlg::OnSliderMessage(UINT msg, int /*position*/) {
    // Reads the slider itself; the position in lParam is not used.
    const int p = m_slider.GetPos();
    if (!SetSpinOrRestore(p)) return;
    if (msg == CBitmapSlider::kMsgMoved) m_edit.setFocus(Qt::OtherFocusReason);
    PostValue(p);
}

void CGainDlg::OnStep(int delta) {
    // Steps from the slider position and clamps. Example: 66 + 1 gives 66, which is still set and
    // posted.
    m_nLastValue = std::clamp(m_slider.GetPos() + delta, 0, kMaxValue);
    if (!SetSpinOrRestore(m_nLastValue)) return;
    m_slider.SetPos(m_nLastValue);
    PostValue(m_nLastValue);
}

void CGainDlg::OnMute() {
    // The hold-off is set before the model changes.
    g_nStatus[kStatusHoldOff] = 1;
    if (m_pOwner) m_pOwner->StartHoldOff();
    // An unchecked button means the press mutes: muted = 1, so the sound-on byte becomes 0.
    const int muted = m_btnMute.GetCheck() == 0 ? 1 : 0;
    {
        // The lock covers only the byte write; the owner calls and the check change run after it
        // is released.
        ModelGuard lock(ModelLock());
        system_data[kSoundOnByte] = uint8_t(1 - muted);
    }
    if (m_pOwner) m_pOwner->SetSystemDataPending(1);
    m_btnMute.SetCheck(muted);
}

bool CGainDlg::SetSpinOrRestore(int v) {
    // On refusal the callers skip the slider update and the post.
    if (m_spin.SetPos(v)) return true;
    if (m_pOwner) m_pOwner->QueueCommand98();
    return false;
}

void CGainDlg::PostValue(int v) {
    PostToParent(kMsgValueChanged, WPARAM(GetDlgCtrlID()), v);
}

// --- Keys and painting ------------------------------------------------------------------------

bool CGainDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The filter consumes a key only when PreTranslateKey returns true.
        if (PreTranslateKey(QApplication::focusWidget(), key->key())) return true;
    }
    return CDialog::eventFilter(watched, event);
}

bool CGainDlg::PreTranslateKey(QWidget* focus, int key) {
    // Id 0 when no widget has the focus.
    const WPARAM focusId = focus ? WPARAM(::GetDlgCtrlID(focus)) : 0;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Right:
        // Posted, not handled here, and false is returned so the field still receives the key
        // itself.
        if (IsEdit(focus)) ::PostMessage(this, kMsgFocusMove, focusId, 39);
        return false;
    case Qt::Key_Left:
        if (IsEdit(focus)) ::PostMessage(this, kMsgFocusMove, focusId, 37);
        return false;
    case Qt::Key_Escape:
        // Consumed, so Escape never reaches the focused control or reject().
        setFocus(Qt::OtherFocusReason);
        return true;
    default:
        return false;
    }
}

void CGainDlg::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    // Drawn unscaled at the top-left corner.
    dc.drawImage(0, 0, m_bmpBack);
}

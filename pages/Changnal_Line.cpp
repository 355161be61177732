/*
 * Builds the curve-visibility panel from a dialog template of twelve bitmap push buttons, one per
 * output, and turns a click on a button into a toggle of that output's ShowCurveFlags entry. The
 * constructor creates the controls from the template and attaches each button by its control id.
 * OnInitDialog then loads the background and the button faces, so these exist only after
 * initialization. OnMessage maps a BN_CLICKED command back to an output index through the id
 * table, and OnCurveButton flips flag and check together.
 */
#include "Changnal_Line.h"

#include "Artwork.h"
#include "ParamImage.h"

#include <QPainter>

namespace {

// Per output: the button's control id, its place in dialog units and its faces (normal, pointer
// over, and the face of the pressed or checked button in the output's curve colour).
struct CurveButton {
    int id;
    int y;
    UINT normal, over, on;
};
// Row k belongs to output k. The control ids do not follow output order, so ButtonId and OnMessage
// always look ids up in this table rather than computing them.
constexpr std::array<CurveButton, CChangnal_Line::kButtons> kCurveButtons{{
    {2839, 2, 969, 970, 971},
    {2840, 15, 972, 973, 974},
    {2819, 28, 975, 976, 977},
    {2820, 41, 978, 979, 980},
    {2821, 54, 981, 982, 983},
    {2822, 67, 984, 985, 987},
    {2823, 80, 988, 989, 986},
    {2824, 93, 990, 991, 992},
    {2825, 106, 1193, 1194, 1195},
    {2826, 119, 1196, 1197, 1198},
    {2827, 132, 1199, 1200, 1201},
    {2828, 145, 1202, 1203, 1204},
}};
constexpr int kButtonX = 2;
constexpr QSize kButtonSize{16, 9}; // dialog units: 32 x 18 pixels
constexpr UINT kBackground = 968;

DialogTemplate CurvePanelTemplate() {
    DialogTemplate tpl{CChangnal_Line::IDD, 10, QSize(98, 270), {}, {}};
    for (size_t k = 0; k < kCurveButtons.size(); ++k) {
        // Only the first button is the default push button; the rest are plain push buttons.
        const DWORD kind = k == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        tpl.items.push_back({kCurveButtons[k].id,
                             "CBitButton",
                             QRect(QPoint(kButtonX, kCurveButtons[k].y), kButtonSize),
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind,
                             0,
                             {}});
    }
    return tpl;
}

} // namespace

CChangnal_Line::CChangnal_Line(QWidget* parent) : CDialog(CurvePanelTemplate(), parent) {
    setWindowFlags(Qt::Widget); // a child panel of the page, not a window of its own
    for (int k = 0; k < kButtons; ++k)
        AttachControl(ButtonId(k), &m_btnCurve[size_t(k)]);
}

// An index outside 0..11 gives id 0, which matches no button in OnMessage.
int CChangnal_Line::ButtonId(int k) {
    return k >= 0 && k < kButtons ? kCurveButtons[size_t(k)].id : 0;
}

CBitButton* CChangnal_Line::Button(int k) {
    return k >= 0 && k < kButtons ? &m_btnCurve[size_t(k)] : nullptr;
}

bool CChangnal_Line::OnInitDialog() {
    m_bmpBack = LoadFaceOrPlaceholder(kBackground, u"bitmap");
    for (int k = 0; k < kButtons; ++k) {
        const CurveButton& b = kCurveButtons[size_t(k)];
        m_btnCurve[size_t(k)].SetBitmaps(b.normal, b.over, b.on, b.on, b.on, b.on);
    }
    return true;
}

void CChangnal_Line::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    dc.drawImage(0, 0, m_bmpBack);
}

LRESULT CChangnal_Line::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        for (int k = 0; k < kButtons; ++k) {
            if (int(LOWORD(wParam)) != ButtonId(k)) continue;
            OnCurveButton(k);
            return 0;
        }
    }
    return CDialog::OnMessage(msg, wParam, lParam);
}

void CChangnal_Line::OnCurveButton(int k) {
    CBitButton* button = Button(k);
    if (!button) return;
    // The new flag is the inverse of the button's present check: an unchecked button sets the flag
    // to 1 and a checked one clears it, and SetCheck then brings the button into line with the
    // flag.
    ShowCurveFlags[k] = button->GetCheck() == 0 ? 1 : 0;
    button->SetCheck(ShowCurveFlags[k]);
    // The current output is skipped because the graph always draws its curve separately and leaves
    // it out of the overlays, so toggling its flag changes nothing on screen.
    if (k != CurrentOutput.load() && m_pHost) m_pHost->LoadChannel();
}

void CChangnal_Line::MoveWindow(const QRect& rect) {
    setFixedSize(rect.size());
    move(rect.topLeft());
    update();
}

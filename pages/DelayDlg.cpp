/*
 * Runs the delay-unit panel: the six template buttons are attached to m_buttons in kButtonIds
 * order, and OnInitDialog gives the unit buttons faces from their stored states, loads the
 * background and sets the picture faces. A click reaches OnMessage as WM_COMMAND with BN_CLICKED,
 * goes to one of the OnUnit handlers, which latch that unit, clear the others through the same
 * setters and report through PostUnit. The stored states m_nMs, m_nCm and m_nInch are shared by
 * the setters, handlers and getters. Faces read Language() when they are set, so a language change
 * takes effect only once SetUnitStates runs again.
 */
#include "DelayDlg.h"

#include "Artwork.h"
#include "LinkState.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

// The order fixes the m_buttons index: the unit setters use m_buttons[0..2] directly, and Button()
// maps an id back through this array.
constexpr std::array<int, 6> kButtonIds{CDelayDlg::IDC_UNIT_MS,   CDelayDlg::IDC_UNIT_CM,
                                        CDelayDlg::IDC_UNIT_INCH, CDelayDlg::IDC_PICTURE_1,
                                        CDelayDlg::IDC_PICTURE_2, CDelayDlg::IDC_PICTURE_3};

// The selected face b of each unit (1 ms, 2 cm, 3 inch) by language flag; the face b - 2 is the
// unselected one and b - 1 the unselected one under the pointer.
constexpr UINT kUnitFace[2][3] = {{4322, 4325, 4328}, {4332, 4335, 4338}};

// The six faces of the picture buttons by language flag.
struct PictureFaces {
    int id;
    std::array<std::array<UINT, 6>, 2> faces; // [0] language flag 0, [1] language flag 1
};
// Each row's six entries go, in order, as the six arguments of SetBitmaps.
constexpr std::array<PictureFaces, 3> kPictures{{
    {CDelayDlg::IDC_PICTURE_1, {{{1169, 1170, 1171, 0, 0, 0}, {1166, 1167, 1168, 0, 0, 0}}}},
    {CDelayDlg::IDC_PICTURE_2,
     {{{1157, 1158, 1159, 1162, 1163, 1157}, {1146, 1150, 1156, 1160, 1161, 1146}}}},
    {CDelayDlg::IDC_PICTURE_3,
     {{{1142, 1143, 1144, 1144, 1145, 1142}, {1138, 1139, 1140, 1140, 1141, 1138}}}},
}};

// Any flag value other than 1 maps to 0, so the result is always a valid row of both face tables.
int Language() {
    return g_nLanguage.load() == 1 ? 1 : 0;
}

// The second picture button is created without WS_VISIBLE or WS_TABSTOP and with WS_DISABLED; the
// other five are visible tab stops.
DialogTemplate DelayTemplate() {
    constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    return DialogTemplate{
        CDelayDlg::IDD,
        8,
        QSize(51, 149),
        {},
        {
            {CDelayDlg::IDC_UNIT_MS, "CBitButton", QRect(11, 22, 13, 10), kButton, 0, {}},
            {CDelayDlg::IDC_UNIT_CM, "CBitButton", QRect(11, 42, 13, 10), kButton, 0, {}},
            {CDelayDlg::IDC_UNIT_INCH, "CBitButton", QRect(11, 63, 13, 10), kButton, 0, {}},
            {CDelayDlg::IDC_PICTURE_1, "CBitButton", QRect(11, 97, 26, 12), kButton, 0, {}},
            {CDelayDlg::IDC_PICTURE_2,
             "CBitButton",
             QRect(11, 110, 26, 12),
             WS_CHILD | WS_DISABLED | BS_PUSHBUTTON,
             0,
             {}},
            {CDelayDlg::IDC_PICTURE_3, "CBitButton", QRect(11, 122, 26, 12), kButton, 0, {}},
        }};
}

} // namespace

CDelayDlg::CDelayDlg(QWidget* parent) : CDialog(DelayTemplate(), parent) {
    setWindowFlags(Qt::Widget); // a child panel of its page, not a window of its own
    // The template items and m_buttons are paired by index.
    for (size_t k = 0; k < kButtonIds.size(); ++k)
        AttachControl(kButtonIds[k], &m_buttons[k]);
}

// Linear search over kButtonIds; nullptr for an unknown id. Every id in kPictures is in
// kButtonIds, so SetPictureFaces always gets a button.
CBitButton* CDelayDlg::Button(int id) {
    for (size_t k = 0; k < kButtonIds.size(); ++k)
        if (kButtonIds[k] == id) return &m_buttons[k];
    return nullptr;
}

bool CDelayDlg::OnInitDialog() {
    // Re-applies the stored states so every unit button has faces; on a fresh panel all three are
    // 0, unselected.
    SetUnitMs(m_nMs);
    SetUnitCm(m_nCm);
    SetUnitInch(m_nInch);
    m_bmpBack = CLanguageFaces(873, 1005);
    SetPictureFaces();
    return true;
}

// Example, language 0, cm: b = 4325; selected gives faces (4325, 4325, 4323), unselected gives
// (4323, 4324, 4325). Any state other than 1 gets the unselected faces.
void CDelayDlg::SetUnitFaces(CBitButton& button, int unit, int state) {
    const UINT b = kUnitFace[Language()][unit - 1];
    if (state == 1)
        button.SetBitmaps(b, b, b - 2, 0, 0, 0);
    else
        button.SetBitmaps(b - 2, b - 1, b, 0, 0, 0);
}

void CDelayDlg::SetUnitMs(int state) {
    m_nMs = state;
    SetUnitFaces(m_buttons[0], kUnitMs, state);
}

void CDelayDlg::SetUnitCm(int state) {
    m_nCm = state;
    SetUnitFaces(m_buttons[1], kUnitCm, state);
}

void CDelayDlg::SetUnitInch(int state) {
    m_nInch = state;
    SetUnitFaces(m_buttons[2], kUnitInch, state);
}

void CDelayDlg::SetUnitStates(int ms, int cm, int inch) {
    SetUnitMs(ms);
    SetUnitCm(cm);
    SetUnitInch(inch);
    // Picture faces are redone here as well, so they also follow a language change.
    SetPictureFaces();
    update();
}

void CDelayDlg::SetPictureFaces() {
    const int language = Language();
    for (const PictureFaces& picture : kPictures) {
        const auto& f = picture.faces[size_t(language)];
        Button(picture.id)->SetBitmaps(f[0], f[1], f[2], f[3], f[4], f[5]);
    }
}

void CDelayDlg::OnUnitMs() {
    // Sets the unit even when it is already selected; the others are cleared only if they are 1.
    // PostUnit runs in every case.
    SetUnitMs(1);
    if (m_nCm == 1) SetUnitCm(0);
    if (m_nInch == 1) SetUnitInch(0);
    PostUnit(kUnitMs);
}

void CDelayDlg::OnUnitCm() {
    SetUnitCm(1);
    if (m_nMs == 1) SetUnitMs(0);
    if (m_nInch == 1) SetUnitInch(0);
    PostUnit(kUnitCm);
}

void CDelayDlg::OnUnitInch() {
    SetUnitInch(1);
    if (m_nCm == 1) SetUnitCm(0);
    if (m_nMs == 1) SetUnitMs(0);
    PostUnit(kUnitInch);
}

void CDelayDlg::PostUnit(int unit) {
    // wParam is this panel's own control id in its parent, so the parent can tell panels apart.
    PostToParent(kMsgDelayUnit, WPARAM(GetDlgCtrlID()), LPARAM(unit));
}

LRESULT CDelayDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        switch (int(LOWORD(wParam))) {
        case IDC_UNIT_MS:
            OnUnitMs();
            return 0;
        case IDC_UNIT_CM:
            OnUnitCm();
            return 0;
        case IDC_UNIT_INCH:
            OnUnitInch();
            return 0;
        case IDC_PICTURE_1:
        case IDC_PICTURE_2:
        case IDC_PICTURE_3:
            // Picture clicks end here with 0 and never reach CDialog::OnMessage.
            return 0; // pictures only
        default:
            break;
        }
    }
    return CDialog::OnMessage(msg, wParam, lParam);
}

void CDelayDlg::MoveWindow(const QRect& rect) {
    // A fixed size keeps parent layouts from resizing the panel.
    setFixedSize(rect.size());
    move(rect.topLeft());
    update();
}

void CDelayDlg::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    // Language() picks which of the two background faces is drawn.
    m_bmpBack.Draw(dc, {}, Language());
}

void CDelayDlg::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape only give the focus to the panel; they neither close nor press anything.
    if (!KeepEnterAndEscape(event)) CDialog::keyPressEvent(event);
}

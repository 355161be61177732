/*
 * Drives the source panel from the kPanelButtons table: the table builds the template, attaches
 * the buttons (m_buttons index equals table index), loads their faces and answers id and source
 * lookups. ShowGroup changes only the visibility of the per-mode buttons. CheckSource and OnButton
 * keep one button checked through ButtonFor, using m_nSource and m_nMode, which both update.
 * Painting puts the page's underlay first and the panel's picture over it.
 */
#include "InMode_Dlg.h"

#include "Artwork.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

// Both lie outside modes 0..2, so neither ever equals a real mode.
constexpr int kAlways = -1;
constexpr int kNever = 3;
constexpr int kShow = 5; // ShowWindow commands
constexpr int kHide = 0;

// One source button: its id, the source it reports, the source mode that shows it (or always,
// or never), its English faces n, n + 1, n + 2 (n + 2 also checked), its Chinese faces m, m + 1,
// m + 2 (0: none) and its place in the row.
struct PanelButton {
    int id;
    int source;
    int mode;
    UINT english;
    UINT chinese;
    int slot;
};

// ButtonFor takes the first match, so order matters. Example: source 3 in mode 1 gives 2710, and
// source 5 in mode 1 has no mode-1 row, so it falls back to the hidden 2712.
constexpr std::array<PanelButton, CInMode_Dlg::kButtons> kPanelButtons{{
    {2705, 0, kAlways, 673, 4448, 0},
    {2704, 1, kAlways, 676, 4451, 0},
    {2715, 2, kAlways, 688, 4454, 1},
    {2706, 3, 0, 655, 4430, 1},
    {2707, 4, 0, 658, 4433, 2},
    {2708, 5, 0, 661, 4436, 3},
    {2710, 3, 1, 667, 4439, 1},
    {2711, 4, 1, 700, 4442, 2},
    {2713, 3, 2, 670, 4445, 1},
    {2712, 5, kNever, 703, 0, 3},
    {2714, 4, kNever, 710, 0, 2},
}};

// The buttons' row, in dialog units: four places side by side.
QRect SlotRect(int slot) {
    // Slot 2 starts at x = 303; the width of 136 leaves 10 units between places.
    return {11 + 146 * slot, 41, 136, 29};
}

DialogTemplate PanelTemplate() {
    DialogTemplate tpl{CInMode_Dlg::IDD, 7, QSize(601, 112), {}, {}};
    for (const PanelButton& b : kPanelButtons) {
        // kNever buttons start hidden and ShowGroup skips them, so they stay hidden but can still
        // be checked.
        const DWORD shown = b.mode == kNever ? 0 : WS_VISIBLE;
        tpl.items.push_back({b.id,
                             QStringLiteral("CBtnPng"),
                             SlotRect(b.slot),
                             WS_CHILD | WS_TABSTOP | shown,
                             0,
                             {}});
    }
    return tpl;
}

const PanelButton* Find(int id) {
    for (const PanelButton& b : kPanelButtons)
        if (b.id == id) return &b;
    return nullptr;
}

} // namespace

CInMode_Dlg::CInMode_Dlg(QWidget* parent) : CDialog(PanelTemplate(), parent) {
    setWindowFlags(Qt::Widget);
    for (size_t i = 0; i < kPanelButtons.size(); ++i)
        AttachControl(kPanelButtons[i].id, &m_buttons[i]);
}

bool CInMode_Dlg::OnInitDialog() {
    m_picture = LoadFaceOrPlaceholder(kBackground, u"png");
    // The panel takes the picture's size, not the template's.
    setFixedSize(m_picture.size());
    for (size_t i = 0; i < kPanelButtons.size(); ++i) {
        const PanelButton& b = kPanelButtons[i];
        CBtnPng& button = m_buttons[i];
        button.LoadStdImage(b.english, b.english + 1, b.english + 2);
        // All three alternate faces are the English face n + 2.
        button.LoadAltImage(b.english + 2, b.english + 2, b.english + 2);
        if (b.chinese != 0)
            button.LoadSixImages(b.chinese, b.chinese + 1, b.chinese + 2, b.chinese + 2,
                                 b.chinese + 2, b.chinese + 2);
    }
    return true;
}

CBtnPng& CInMode_Dlg::Button(int id) {
    for (size_t i = 0; i < kPanelButtons.size(); ++i)
        if (kPanelButtons[i].id == id) return m_buttons[i];
    // An unknown id gives the first button, not a failure.
    return m_buttons[0];
}

int CInMode_Dlg::ButtonFor(int source, int mode) {
    for (const PanelButton& b : kPanelButtons)
        if (b.source == source && (b.mode == kAlways || b.mode == mode)) return b.id;
    // A source the mode has no button for: the hidden button of that source.
    for (const PanelButton& b : kPanelButtons)
        if (b.source == source && b.mode == kNever) return b.id;
    // 0 for a source with no button, such as the initial -1.
    return 0;
}

void CInMode_Dlg::ShowGroup(int mode) {
    m_nMode = mode;
    for (size_t i = 0; i < kPanelButtons.size(); ++i) {
        const int shownIn = kPanelButtons[i].mode;
        // Always-shown and never-shown buttons are left as they are.
        if (shownIn == kAlways || shownIn == kNever) continue;
        m_buttons[i].ShowWindow(shownIn == mode ? kShow : kHide);
    }
}

void CInMode_Dlg::CheckSource(int source, int mode) {
    m_nSource = source;
    m_nMode = mode;
    const int id = ButtonFor(source, mode);
    // When id is 0, every button ends up unchecked.
    for (size_t i = 0; i < kPanelButtons.size(); ++i)
        m_buttons[i].SetCheck(kPanelButtons[i].id == id ? 1 : 0);
}

void CInMode_Dlg::OnButton(int id) {
    const PanelButton* b = Find(id);
    if (!b) return;
    if (b->source != m_nSource) {
        // Unchecks the previous source's button; nothing is unchecked while m_nSource is still -1.
        if (const int current = ButtonFor(m_nSource, m_nMode)) Button(current).SetCheck(0);
        Button(id).SetCheck(1);
        m_nSource = b->source;
    }
    // The source is posted even when it did not change.
    PostToParent(kMsgSourceChosen, 0, LPARAM(b->source));
}

LRESULT CInMode_Dlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        // Every clicked id goes to OnButton; ids not in the table are ignored there.
        OnButton(int(LOWORD(wParam)));
        return 0;
    }
    return CDialog::OnMessage(msg, wParam, lParam);
}

void CInMode_Dlg::SetUnderlay(const QImage& pixels) {
    m_underlay = pixels;
}

void CInMode_Dlg::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    if (!m_underlay.isNull()) dc.drawImage(0, 0, m_underlay);
    // Set after the underlay is drawn, so it applies only to the picture.
    dc.setRenderHint(QPainter::SmoothPixmapTransform);
    dc.drawImage(0, 0, m_picture);
}

void CInMode_Dlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // These keys are consumed, so none of them closes the panel or moves the focus between
        // buttons.
        setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    default:
        CDialog::keyPressEvent(event);
    }
}

/*
 * Builds a frameless preset panel from a dialog template of 17 CBitButton controls, dragged by its
 * background, and skins the buttons by language. Button commands become calls on the view in
 * m_pView, which may be null. OnInitDialog loads three background images, registers the panel in
 * g_pAddSetDlg and applies the expanded or collapsed layout. The destructor clears that pointer
 * only while it still refers to this panel. Button commands and the kMsgPresetCurrent and
 * kMsgLinkLost messages all arrive through OnMessage. The current preset is kept as a zero-based
 * index in m_nCurrent and shown as the checked preset button.
 */
#include "AddSet_Dlg.h"

#include "Add_PW_Dlg.h"
#include "AfxMessageBox.h"
#include "Artwork.h"
#include "BitButton.h"
#include "DisplayDlg.h"
#include "LinkState.h"
#include "MachinePresetOwner.h"
#include "MachinePresets.h"
#include "ParamImage.h"
#include "Texts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <tuple>

namespace {

// The buttons in member order.
constexpr int kButtonIds[17] = {2830, 2829, 2828, 2827, 2826, 2825, 2824, 2822, 2823,
                                2831, 2833, 2834, 2832, 2820, 2835, 2819, 2821};
// The code takes a preset's number as its control id minus 2821, so 2822 is preset 1 and 2827 is
// preset 6.
constexpr int kDevicePresets = 6;

// Where each button sits (dialog units); presets 7..10 exist hidden and do nothing.
struct ButtonPlace {
    int id;
    QRect rect;
    bool shown;
};
// Hidden entries get a 1 x 1 rect and no WS_VISIBLE in the template.
constexpr ButtonPlace kPlaces[] = {
    {2820, QRect(137, 4, 14, 10), true},   {2821, QRect(153, 4, 14, 10), true},
    {2819, QRect(19, 24, 150, 20), true},  {2822, QRect(19, 52, 71, 22), true},
    {2823, QRect(97, 52, 71, 22), true},   {2824, QRect(19, 79, 71, 22), true},
    {2825, QRect(97, 79, 71, 22), true},   {2826, QRect(19, 106, 71, 22), true},
    {2827, QRect(97, 106, 71, 22), true},  {2828, QRect(0, 0, 1, 1), false},
    {2829, QRect(0, 0, 1, 1), false},      {2830, QRect(0, 0, 1, 1), false},
    {2831, QRect(0, 0, 1, 1), false},      {2832, QRect(19, 79, 150, 20), true},
    {2833, QRect(19, 106, 150, 20), true}, {2834, QRect(19, 136, 150, 16), true},
    {2835, QRect(19, 52, 150, 20), true},
};

// Faces: normal, over, down, checked normal, checked over, checked down (0: the unchecked one).
using Faces = std::array<UINT, 6>;
struct ButtonFaces {
    int id;
    Faces chinese;
    Faces english;
};
// 2820, 2821 and 2835 use the same faces in both languages; an id with no row gets all-zero faces
// from FacesOf.
constexpr ButtonFaces kFaces[] = {
    {2835, {878, 879, 880, 881, 882, 883}, {878, 879, 880, 881, 882, 883}},
    {2819, {884, 885, 885, 886, 887, 887}, {890, 891, 891, 892, 893, 893}},
    {2834, {888, 889, 889, 0, 0, 0}, {894, 895, 895, 0, 0, 0}},
    {2832, {924, 925, 926, 0, 0, 0}, {927, 928, 929, 0, 0, 0}},
    {2833, {930, 931, 931, 0, 0, 0}, {932, 933, 933, 0, 0, 0}},
    {2820, {934, 935, 935, 0, 0, 0}, {934, 935, 935, 0, 0, 0}},
    {2821, {936, 937, 937, 0, 0, 0}, {936, 937, 937, 0, 0, 0}},
};
// The buttons that take the faces of a new language (presets 5 and 6 keep theirs).
constexpr int kLanguageFaced[] = {2819, 2834, 2822, 2823, 2824, 2825, 2832, 2833};

Faces PresetFaces(int n, int language) {
    // Language 1 gives Chinese faces to every preset; other languages use English faces only for
    // presets 1 to 4. For example, n = 2 in English gives 917 and 921, in Chinese 897 and 907; n =
    // 5 gives 900 and 910 in both.
    const bool english = language != 1 && n <= 4;
    const UINT normal = UINT(english ? 915 + n : 895 + n);
    const UINT other = UINT(english ? 919 + n : 905 + n);
    // The over, down and all checked faces share one image, so a checked preset looks like a
    // hovered one.
    return {normal, other, other, other, other, other};
}

Faces FacesOf(int id, int language) {
    if (id >= CAddSet_Dlg::IDC_PRESET1 && id <= CAddSet_Dlg::IDC_PRESET6)
        return PresetFaces(id - 2821, language);
    const auto* row = std::find_if(std::begin(kFaces), std::end(kFaces),
                                   [id](const ButtonFaces& f) { return f.id == id; });
    if (row == std::end(kFaces)) return {};
    return language == 1 ? row->chinese : row->english;
}

DialogTemplate PanelTemplate() {
    DialogTemplate tpl{CAddSet_Dlg::IDD, 10, QSize(187, 316), {}, {}};
    // Items follow kButtonIds order, which is also the order of m_buttons. Every id in kButtonIds
    // needs a row in kPlaces, since the found place is used directly.
    for (int id : kButtonIds) {
        const auto* place = std::find_if(std::begin(kPlaces), std::end(kPlaces),
                                         [id](const ButtonPlace& p) { return p.id == id; });
        tpl.items.push_back({id,
                             "CBitButton",
                             place->rect,
                             WS_CHILD | (place->shown ? WS_VISIBLE : 0u) | WS_TABSTOP,
                             0,
                             {}});
    }
    return tpl;
}

constexpr TextPair kConnectionFailure{
    u"连接失败  请检查USB线缆是否插好或重启计算机和设备后再尝试连接!", u"Connection failure!"};

} // namespace

CAddSet_Dlg::CAddSet_Dlg(QWidget* parent) : CDialog(PanelTemplate(), parent) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    // Button i gets id kButtonIds[i]; Button() depends on this same index pairing.
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i] = new CBitButton(this);
        AttachControl(kButtonIds[i], m_buttons[i]);
    }
}

CAddSet_Dlg::~CAddSet_Dlg() {
    if (g_pAddSetDlg == this) g_pAddSetDlg = nullptr;
}

CBitButton& CAddSet_Dlg::Button(int id) const {
    const auto* at = std::find(std::begin(kButtonIds), std::end(kButtonIds), id);
    // The id must be one of kButtonIds; its position there is its index into m_buttons.
    return *m_buttons[size_t(at - std::begin(kButtonIds))];
}

bool CAddSet_Dlg::OnInitDialog() {
    constexpr UINT kBitmapIds[] = {875, 876, 877};
    for (size_t i = 0; i < m_bitmaps.size(); ++i)
        m_bitmaps[i] = LoadFaceOrPlaceholder(kBitmapIds[i], u"bitmap");
    // The panel registers itself before skinning; the destructor clears the pointer only while it
    // is still this panel.
    g_pAddSetDlg = this;
    m_bAccess = 0;
    m_nCurrent = 0;
    m_bExpanded = 1;
    // All three modes share the size of the first background image.
    setFixedSize(m_bitmaps[0].size());
    SkinButtons();
    setWindowTitle(QString(ProductName));
    ApplyPanelMode();
    return true;
}

void CAddSet_Dlg::SkinButtons() {
    const int language = g_nLanguage.load();
    for (int id : {2835, 2819, 2834, 2832, 2833, 2820, 2821})
        std::apply([this, id](auto... f) { Button(id).SetBitmaps(f...); }, FacesOf(id, language));
    for (int id = IDC_PRESET1; id <= IDC_PRESET6; ++id)
        std::apply([this, id](auto... f) { Button(id).SetBitmaps(f...); }, FacesOf(id, language));
    for (int id : {2822, 2823, 2824, 2825, 2826, 2827, 2832, 2833, 2820, 2821})
        Button(id).SetCheck(0);
}

void CAddSet_Dlg::SkinLanguageButtons(int language) {
    // Presets 5 and 6 are left out because PresetFaces gives them the same faces in every
    // language.
    for (int id : kLanguageFaced)
        std::apply([this, id](auto... f) { Button(id).SetBitmaps(f...); }, FacesOf(id, language));
}

void CAddSet_Dlg::ApplyPanelMode() {
    const bool expanded = m_bExpanded != 0;
    for (int id = IDC_PRESET1; id <= IDC_PRESET6; ++id)
        Button(id).setVisible(expanded);
    // When expanded, the panel shows presets 1 to 6 and the collapse button; when collapsed, it
    // shows access, expand and language instead.
    Button(IDC_COLLAPSE).setVisible(expanded);
    for (int id : {IDC_ACCESS, IDC_EXPAND, IDC_LANGUAGE})
        Button(id).setVisible(!expanded);
    Button(IDC_LANGUAGE).SetCheck(g_nLanguage.load() == 1 ? 1 : 0);
}

void CAddSet_Dlg::MarkCurrent(int n) {
    // m_nCurrent is zero-based, so preset n is IDC_PRESET1 + n - 1. For example, with current 0
    // and n = 3, IDC_PRESET1 is unchecked and IDC_PRESET1 + 2 is checked.
    Button(IDC_PRESET1 + m_nCurrent).SetCheck(0);
    m_nCurrent = n - 1;
    Button(IDC_PRESET1 + m_nCurrent).SetCheck(1);
}

void CAddSet_Dlg::RecallPreset(int n) {
    // With no view or no connection, nothing is sent and the current mark stays where it was.
    if (!m_pView || m_pView->IsConnected() == 0) {
        AfxMessageBox(kConnectionFailure.Text(), MB_OK);
        return;
    }
    // The call ends by writing the current name to the device: make it the called preset's first.
    if (n >= 1 && n <= kPresetSlots) CopyStoredNameToCurrent(n);
    m_pView->RequestSlotChannels(n, 1);
    // The mark moves at once; a later kMsgPresetCurrent moves it to whichever preset that message
    // names.
    MarkCurrent(n);
}

void CAddSet_Dlg::SwitchLanguage() {
    // 1 - value flips the language between 0 and 1.
    const int language = 1 - g_nLanguage.load();
    g_nLanguage = language;
    Button(IDC_LANGUAGE).SetCheck(language == 1 ? 1 : 0);
    SkinLanguageButtons(language);
    if (m_pView) m_pView->SwitchLanguage(0);
    update();
}

void CAddSet_Dlg::OnCommand(int id) {
    if (id >= IDC_PRESET1 && id <= IDC_PRESET10) {
        // The device keeps six presets: 7 to 10 have nothing to recall.
        if (id - 2821 <= kDevicePresets) RecallPreset(id - 2821);
        return;
    }
    switch (id) {
    case IDC_CONNECT: {
        // Without a view, the connection button is unchecked and the preset mark cleared.
        const int connected = m_pView ? m_pView->ToggleConnection() : 0;
        Button(IDC_CONNECT).SetCheck(connected ? 1 : 0);
        // On disconnect only the check is cleared; m_nCurrent is kept, and the next mark moves
        // from it.
        if (!connected) Button(IDC_PRESET1 + m_nCurrent).SetCheck(0);
        break;
    }
    case IDC_MINIMIZE:
        showMinimized();
        break;
    case IDC_CLOSE: {
        // The view owns the transmission display: the panel only takes it away.
        CDisplayDlg* display = m_pView ? m_pView->GetDisplayDlg() : nullptr;
        // In factory mode the close button does nothing at all.
        if (display && display->IsFactoryMode()) break;
        if (display) display->HideTransmission();
        EndDialog(IDCANCEL);
        break;
    }
    case IDC_ACCESS: {
        CAdd_PW_Dlg access(this);
        access.DoModal();
        // Only an accepted password ends the panel, with m_bAccess set and IDOK; otherwise the
        // panel stays open.
        if (access.IsAccepted() == 1) {
            m_bAccess = 1;
            EndDialog(IDOK);
        }
        break;
    }
    case IDC_EXPAND:
    case IDC_COLLAPSE:
        m_bExpanded = id == IDC_EXPAND ? 1 : 0;
        ApplyPanelMode();
        update();
        break;
    case IDC_LANGUAGE:
        SwitchLanguage();
        break;
    default:
        break;
    }
}

LRESULT CAddSet_Dlg::OnMessage(UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    if (msg == WM_COMMAND) {
        // The command id is the low word of wParam, as MAKEWPARAM(id, code) packs it.
        OnCommand(int(LOWORD(wParam)));
    } else if (msg == kMsgPresetCurrent) {
        const int n = int(wParam);
        // Numbers outside 1 to 10 are ignored; 7 to 10 mark hidden buttons.
        if (n >= 1 && n <= 10) MarkCurrent(n);
    } else if (msg == kMsgLinkLost) {
        Button(IDC_CONNECT).SetCheck(0);
        Button(IDC_PRESET1 + m_nCurrent).SetCheck(0);
    }
    return 0;
}

void CAddSet_Dlg::paintEvent(QPaintEvent* event) {
    // Image 0 is for expanded in language 1, image 1 for expanded in any other language, and image
    // 2 for collapsed in any language.
    const size_t index = m_bExpanded ? (g_nLanguage.load() == 1 ? 0 : 1) : 2;
    QPainter(this).drawImage(0, 0, m_bitmaps[index]);
    // The temporary QPainter ends with its statement, so it is closed before CDialog paints on
    // top.
    CDialog::paintEvent(event);
}

void CAddSet_Dlg::keyPressEvent(QKeyEvent* event) {
    // When KeepEnterAndEscape returns false, the key is accepted, which stops Qt from passing it
    // on to the parent widget.
    if (!KeepEnterAndEscape(event)) event->accept();
}

// The panel is dragged by its background, as by a caption.
void CAddSet_Dlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_bDragging = true;
        // The grab offset keeps the pressed point under the pointer. For example, a frame at
        // (100,50) and a press at (130,60) give (30,10), so a move to (200,200) places the frame
        // at (170,190).
        m_ptDragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    CDialog::mousePressEvent(event);
}

void CAddSet_Dlg::mouseMoveEvent(QMouseEvent* event) {
    // Checking the held buttons as well ends dragging once the left button is up, even if no
    // release reached the panel.
    if (m_bDragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_ptDragOffset);
    CDialog::mouseMoveEvent(event);
}

void CAddSet_Dlg::mouseReleaseEvent(QMouseEvent* event) {
    m_bDragging = false;
    CDialog::mouseReleaseEvent(event);
}

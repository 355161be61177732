/*
 * Runs the machine-preset picker, a frameless dialog built from an in-code template with a close
 * button and six slot buttons labelled with the stored preset names. Left clicks, right clicks and
 * the store-undone message all arrive through OnMessage and go to the owner view. After each one
 * the picker relabels the slot and rechecks the button of the current preset number. The
 * constructor and OnInitDialog set kStatusPickerOpen and g_pMachinePresetDlg; OnClose and the
 * destructor clear them.
 */
#include "LoadSaveDlg.h"

#include "AfxMessageBox.h"
#include "Artwork.h"
#include "BitButton.h"
#include "DataDefine.h"
#include "DrawingObjects.h"
#include "LinkState.h"
#include "MachinePresetOwner.h"
#include "MachinePresets.h"
#include "ModelLock.h"
#include "ParamImage.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

// paintEvent indexes this as (mode 1 ? 2 : 0) + (language 1 ? 0 : 1), so mode 0 in language 1
// draws 1272 and mode 1 in any other language draws 1269.
constexpr UINT kPictureIds[] = {1272, 1270, 1271, 1269};
// Top-left corners of slots 1..6 in template units: slots 1 to 3 on the row at 62, slots 4 to 6 on
// the row at 89.
constexpr int kSlotPositions[6][2] = {{27, 62}, {91, 62}, {154, 62}, {27, 89}, {91, 89}, {154, 89}};

DialogTemplate PickerTemplate() {
    constexpr DWORD kSlotStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_MULTILINE | BS_CENTER;
    DialogTemplate tpl{CLoadSaveDlg::IDD, 10, QSize(230, 135), {}, {}};
    // The dialog's own Cancel: disabled, hidden and outside the visible area.
    tpl.items.push_back(
        {IDCANCEL, "Button", QRect(240, 140, 10, 10), WS_CHILD | WS_DISABLED, 0, {}});
    tpl.items.push_back({IDOK, "CBitButton", QRect(215, 2, 12, 9), WS_CHILD | WS_VISIBLE, 0, {}});
    // The members in their order: 2824 down to 2819.
    for (int slot = 6; slot >= 1; --slot) {
        const auto& at = kSlotPositions[slot - 1];
        tpl.items.push_back({CLoadSaveDlg::IDC_SLOT1 + slot - 1,
                             "CBitButton",
                             QRect(at[0], at[1], 25, 10),
                             kSlotStyle,
                             0,
                             {}});
    }
    return tpl;
}

} // namespace

// Each button is attached to its template id, so its WM_COMMAND reaches OnMessage under that id;
// m_slots[0] is slot 1, id 2819.
CLoadSaveDlg::CLoadSaveDlg(QWidget* parent) : CDialog(PickerTemplate(), parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_pClose = new CBitButton(this);
    AttachControl(IDOK, m_pClose);
    for (int slot = 1; slot <= 6; ++slot) {
        m_slots[size_t(slot - 1)] = new CBitButton(this);
        AttachControl(IDC_SLOT1 + slot - 1, m_slots[size_t(slot - 1)]);
    }
    g_nStatus[kStatusPickerOpen] = 1;
}

CLoadSaveDlg::~CLoadSaveDlg() {
    // However the picker ends, the right clicks of buttons 2819..2824 stop with it.
    g_nStatus[kStatusPickerOpen] = 0;
    if (g_pMachinePresetDlg == this) g_pMachinePresetDlg = nullptr;
}

// A two-byte Chinese character that would straddle a cut begins the next line instead.
QString CLoadSaveDlg::WrapLabel(const QString& text, int width) {
    if (text.isEmpty() || width <= 0 || EncodeDeviceText(text).size() <= width) return text;
    QString out;
    qsizetype lineBytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one character so its halves never land on different lines.
        const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, units);
        const qsizetype bytes = EncodeDeviceText(character).size();
        // Example with width 13 and seven characters of two bytes each: six fill 12 bytes and the
        // seventh would make 14, so a line break goes before it. The lineBytes check means no
        // break ever starts the output, so a single character wider than width still stands alone
        // on its line.
        if (lineBytes > 0 && lineBytes + bytes > width) {
            out += u'\n';
            lineBytes = 0;
        }
        out += character;
        lineBytes += bytes;
        i += units;
    }
    return out;
}

bool CLoadSaveDlg::OnInitDialog() {
    m_strLastName.clear();
    for (size_t i = 0; i < m_pictures.size(); ++i)
        m_pictures[i] = LoadFaceOrPlaceholder(kPictureIds[i], u"bitmap");
    m_pClose->SetBitmaps(1223, 1224, 1225, 0, 0, 0);
    for (CBitButton* slot : m_slots) {
        slot->setFont(ProgramFont(FontText16));
        slot->SetWrappedWhiteText(true, 4);
        slot->SetBitmaps(1226, 1262, 1262, 1343, 1343, 1343);
    }
    ShowLabels();
    UpdateCurrentMark();
    g_pMachinePresetDlg = this;
    return true;
}

void CLoadSaveDlg::ShowLabels() {
    // Without auto-send every slot gets the empty name and so shows its default label.
    const bool autoSend = g_bAutoSend.load() != 0;
    for (int slot = 1; slot <= 6; ++slot)
        ShowLabel(slot, autoSend ? StoredPresetName(slot) : QString());
}

void CLoadSaveDlg::ShowLabel(int slot, const QString& name) {
    SlotButton(slot).SetWindowText(
        WrapLabel(name.isEmpty() ? DefaultSlotLabel(slot) : name, m_nLabelWidth));
}

void CLoadSaveDlg::UpdateCurrentMark() {
    int current = 0;
    {
        // The preset number is read under the model lock, which is released before any button
        // changes; number 0 checks no slot.
        ModelGuard guard(ModelLock());
        current = g_byPresetNumber[0];
    }
    for (int slot = 1; slot <= 6; ++slot)
        SlotButton(slot).SetCheck(slot == current ? 1 : 0);
}

LRESULT CLoadSaveDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kMsgSlotRightClick) {
        OnSlotRightClick(int(lParam));
        return 0;
    }
    if (msg == kMsgStoreUndone) {
        OnStoreUndone(int(lParam));
        return 0;
    }
    if (msg != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    if (id == IDOK) OnClose();
    if (id >= IDC_SLOT1 && id <= IDC_SLOT6) OnSlotButton(id);
    return 0;
}

void CLoadSaveDlg::OnSlotButton(int id) {
    // Example: id 2821 gives slot 3. An empty returned name, from a call or a refused store,
    // leaves the label as it was.
    const int slot = id - IDC_SLOT1 + 1;
    m_strLastName = m_pView ? m_pView->SaveMachinePreset(m_nMode, slot) : QString();
    UpdateCurrentMark();
    if (!m_strLastName.isEmpty())
        SlotButton(slot).SetWindowText(WrapLabel(m_strLastName.trimmed(), m_nLabelWidth));
}

void CLoadSaveDlg::OnSlotRightClick(int id) {
    if (id < IDC_SLOT1 || id > IDC_SLOT6 || !m_pView) return;
    const int slot = id - IDC_SLOT1 + 1;
    if (m_pView->DeleteMachinePreset(SlotButton(slot).GetWindowText(), slot) == 0) return;
    ShowLabel(slot, QString());
    UpdateCurrentMark();
}

void CLoadSaveDlg::OnStoreUndone(int slot) {
    if (slot < 1 || slot > 6) return;
    ShowLabel(slot, StoredPresetName(slot));
    m_strLastName.clear();
    UpdateCurrentMark();
}

void CLoadSaveDlg::OnClose() {
    // Cleared here so the status reads closed from the moment Close is pressed; the destructor
    // clears it again.
    g_nStatus[kStatusPickerOpen] = 0;
    EndDialog(IDOK);
}

void CLoadSaveDlg::paintEvent(QPaintEvent* event) {
    const int index = (m_nMode == 1 ? 2 : 0) + (g_nLanguage.load() == 1 ? 0 : 1);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_pictures[size_t(index)]);
    CDialog::paintEvent(event);
}

void CLoadSaveDlg::keyPressEvent(QKeyEvent* event) {
    if (!KeepEnterAndEscape(event)) event->accept();
}

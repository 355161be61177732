/*
 * Moves master, input and output levels between spin, slider and model, and most handlers end by
 * calling SelectOutput, which moves or clears the icon highlight tracked by m_nSelected. Output
 * strips with equal entries in OutputLinkTable refresh and highlight together. The source buttons
 * write the chosen input under the model lock and inform the input dialog and the view. Enter and
 * Tab become kMsgNavigate messages that walk m_fieldOrder. OnMessage routes commands, slider
 * moves, hover notices and the panel's private messages to these handlers.
 */
#include "Level_Delay_Dlg.h"

#include "DynamicsOwner.h"
#include "InPutDlg.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "ModelLock.h"
#include "Music_InData.h"
#include "ParamImage.h"
#include "SkinCommon.h"

#include <QApplication>
#include <QKeyEvent>

// The panel's level handlers, the selection of an output, the input sources, the messages and
// the keyboard.

namespace {

// Command codes passed to the view's SendCommand.
constexpr int kCommandSourceSet = 2;
constexpr int kCommandSystemData = 5;
// Direction codes carried in a kMsgNavigate lParam: kKeyOn moves forward and kKeyBack moves
// backward.
constexpr int kKeyBack = 37, kKeyOn = 39;

int MasterVolume() {
    return ReadWord(system_data);
}

bool InRange(int id, int first, int count) {
    return id >= first && id < first + count;
}

// A field the walk can move to: shown and taking input.
bool CanFocus(const QWidget* field, const QWidget* panel) {
    // isVisibleTo(panel) counts a field as shown if it would be visible along with the panel, even
    // while the panel itself is hidden.
    return field && field->isVisibleTo(panel) && field->isEnabled();
}

// Two outputs are linked when their entries in the OutputLinkTable group array are equal. Each
// entry is loaded separately.
bool SameGroup(int a, int b) {
    return OutputLinkTable.group[a].load() == OutputLinkTable.group[b].load();
}

} // namespace

// --- Master volume ---------------------------------------------------------------------------

// The master volume becomes v; a system that was off is switched on with it.
static bool StoreMasterVolume(int v, CBitButton& onButton) {
    // Returns false with nothing written when v is already stored, which lets callers skip the
    // slider or spin update and the pending flag.
    if (v == MasterVolume()) return false;
    ModelGuard guard(ModelLock());
    WriteWord(system_data, v);
    // Byte 6 of system_data is the on flag that ToggleMasterOn flips. A change of volume switches
    // a system that was off back on, and checks the button to match.
    if (system_data[6] == 0) {
        system_data[6] = 1;
        onButton.SetCheck(1);
    }
    return true;
}

void CLevel_Delay_Dlg::CommitMasterVolume() {
    m_nValue = m_spMaster.GetPos();
    // The slider follows only when the value changed, and in that case the view's system data is
    // marked pending.
    if (StoreMasterVolume(m_nValue, m_btnMasterOn)) {
        m_slMaster.SetPosByMode(m_nValue);
        if (m_pView) m_pView->SetSystemDataPending(1);
    }
    SelectOutput(-1);
}

void CLevel_Delay_Dlg::ApplyMasterSlider(bool released) {
    m_nValue = m_slMaster.GetPosByMode();
    if (StoreMasterVolume(m_nValue, m_btnMasterOn)) {
        m_spMaster.SetPos(m_nValue);
        if (m_pView) m_pView->SetSystemDataPending(1);
    }
    SelectOutput(-1);
    // After a release the keyboard focus returns to the master field.
    if (released) m_edMaster.setFocus(Qt::OtherFocusReason);
}

void CLevel_Delay_Dlg::ToggleMasterOn() {
    // The new state comes from the button's check, not from system_data. The model write happens
    // under the lock, and the button is updated after it.
    const int c = m_btnMasterOn.GetCheck();
    {
        ModelGuard guard(ModelLock());
        system_data[6] = c ? 0 : 1;
    }
    if (m_pView) m_pView->SetSystemDataPending(1);
    m_btnMasterOn.SetCheck(c ? 0 : 1);
    SelectOutput(-1);
}

// --- Input levels ----------------------------------------------------------------------------

void CLevel_Delay_Dlg::CommitInputLevel(int k) {
    CMusic_InData* in = In(k);
    if (!in) return; // strips 5 and 6 have no music input
    m_nValue = m_spInput[size_t(k)].GetPos();
    // The slider is moved even when the gain is unchanged, unlike in ApplyInputSlider, which
    // updates the spin only on a change.
    if (m_nValue != in->GetEffectiveGain()) in->SetGain(m_nValue);
    m_slInput[size_t(k)].SetPosByMode(m_nValue);
    SelectOutput(-1);
}

void CLevel_Delay_Dlg::ApplyInputSlider(int k, bool released) {
    CMusic_InData* in = In(k);
    if (!in) return;
    m_nValue = m_slInput[size_t(k)].GetPosByMode();
    if (m_nValue != in->GetEffectiveGain()) {
        in->SetGain(m_nValue);
        m_spInput[size_t(k)].SetPos(m_nValue);
    }
    SelectOutput(-1);
    if (released) m_edInput[size_t(k)].setFocus(Qt::OtherFocusReason);
}

// --- Output levels ---------------------------------------------------------------------------

void CLevel_Delay_Dlg::SwitchOutputOn(int i) {
    CKTV_OutData* out = Out(i);
    // Callers have already checked Out(i). A level change switches an output that was off back on.
    if (out->GetOn() != 0) return;
    out->SetOn(1);
    m_btnOn[size_t(i)].SetCheck(1);
}

void CLevel_Delay_Dlg::CommitOutputLevel(int i) {
    CKTV_OutData* out = Out(i);
    if (!out) return;
    m_nValue = m_spOutput[size_t(i)].GetPos();
    // Only a changed gain moves the slider and switches the output on. The linked strips and the
    // selection refresh either way.
    if (m_nValue != out->GetGain()) {
        out->SetGain(m_nValue);
        m_slOutput[size_t(i)].SetPosByMode(m_nValue);
        SwitchOutputOn(i);
    }
    RefreshLinkedStrips(i);
    SelectOutputIfChanged(i);
}

void CLevel_Delay_Dlg::ApplyOutputSlider(int i, bool released) {
    CKTV_OutData* out = Out(i);
    if (!out) return;
    m_nValue = m_slOutput[size_t(i)].GetPosByMode();
    if (m_nValue != out->GetGain()) {
        out->SetGain(m_nValue);
        m_spOutput[size_t(i)].SetPos(m_nValue);
        SwitchOutputOn(i);
    }
    RefreshLinkedStrips(i);
    SelectOutputIfChanged(i);
    if (released) m_edOutput[size_t(i)].setFocus(Qt::OtherFocusReason);
}

void CLevel_Delay_Dlg::ToggleOn(int i) {
    CKTV_OutData* out = Out(i);
    if (!out) return;
    // m_nOn keeps the new state, and CopyOnToLinked reads it to copy the state to linked outputs.
    m_nOn = m_btnOn[size_t(i)].GetCheck() ? 0 : 1;
    out->SetOn(m_nOn);
    m_btnOn[size_t(i)].SetCheck(m_nOn);
    SelectOutput(i);
}

void CLevel_Delay_Dlg::TogglePolarity(int i) {
    CKTV_OutData* out = Out(i);
    if (!out) return;
    m_nPolarity = m_btnPolarity[size_t(i)].GetCheck() ? 0 : 1;
    out->SetPolarity(m_nPolarity);
    m_btnPolarity[size_t(i)].SetCheck(m_nPolarity);
    SelectOutput(i);
}

// Each linked strip shows its own output's gain again; the level change stays on output i.
void CLevel_Delay_Dlg::RefreshLinkedStrips(int i) {
    // Only outputs below kStrips have a spin and slider. Other members of the group just get their
    // icon lit.
    for (int j = 0; j < kOutputs; ++j) {
        if (j == i || !SameGroup(i, j) || !Out(j)) continue;
        const int v = Out(j)->GetGain();
        if (j < kStrips) {
            m_spOutput[size_t(j)].SetPos(v);
            m_slOutput[size_t(j)].SetPosByMode(v);
        }
        HighlightOutputIcon(j, true);
    }
}

// A nonzero keepIcons leaves the icons of linked outputs untouched.
void CLevel_Delay_Dlg::CopyOnToLinked(int i, int keepIcons) {
    for (int j = 0; j < kOutputs; ++j) {
        if (j == i || !SameGroup(i, j) || !Out(j)) continue;
        Out(j)->SetOn(m_nOn);
        if (j < kStrips) m_btnOn[size_t(j)].SetCheck(m_nOn);
        if (!keepIcons) HighlightOutputIcon(j, true);
    }
}

// --- Selection -------------------------------------------------------------------------------

void CLevel_Delay_Dlg::SelectOutput(int n) {
    // Unlights the old selection and its linked outputs first. A negative n stops after that and
    // leaves m_nSelected unchanged, so nothing stays highlighted.
    if (m_nSelected >= 0 && m_nSelected < kOutputs) {
        HighlightSelectedIcon(false);
        for (int j = 0; j < kOutputs; ++j)
            if (j != m_nSelected && SameGroup(j, m_nSelected)) HighlightOutputIcon(j, false);
    }
    if (n < 0) return;
    m_nSelected = n;
    HighlightSelectedIcon(true);
}

// Does nothing when n already equals m_nSelected, even if a negative SelectOutput has removed its
// highlight since.
void CLevel_Delay_Dlg::SelectOutputIfChanged(int n) {
    if (n != m_nSelected) SelectOutput(n);
}

void CLevel_Delay_Dlg::HighlightSelectedIcon(bool on) {
    HighlightOutputIcon(m_nSelected, on);
}

// --- Sources ---------------------------------------------------------------------------------

void CLevel_Delay_Dlg::SelectSource(int k) {
    if (k < 0 || k >= kInputStrips) return;
    // The input dialog is told the old flag and source before ClearSourceFlag resets the flag. A
    // click on the current source only clears the flag and the highlight.
    const int current = g_nInputSource.load();
    if (m_pInput)
        ::PostMessage(m_pInput.data(), kMsgSourceExchange, WPARAM(system_data[4]), LPARAM(current));
    ClearSourceFlag();
    if (k != current) {
        CheckSourceButtons(k);
        {
            ModelGuard guard(ModelLock());
            // Both writes happen under one lock.
            g_nInputSource = k;
            pc_source_set[0] = uint8_t(k);
        }
        if (m_pInput) m_pInput->UpdateSourceButton(k, g_nSourceMode.load());
        if (m_pView) m_pView->SendCommand(kCommandSourceSet, 0);
    }
    SelectOutput(-1);
}

void CLevel_Delay_Dlg::ClearSourceFlag() {
    // Returns at once when the flag is already clear. Otherwise it informs the view and reskins
    // the buttons, which then take the unflagged checked pictures.
    if (system_data[4] == 0) return;
    {
        ModelGuard guard(ModelLock());
        system_data[4] = 0;
    }
    if (m_pView) m_pView->SendCommand(kCommandSystemData, 0);
    SkinSourceButtons();
}

void CLevel_Delay_Dlg::SkinSourceButtons() {
    // The ids follow from language, strip and flag. With a language other than 1 and the flag
    // clear, strip 2 gets 4812, 4822 and 4832, and 4832 for all three checked states; a set flag
    // makes those 4842.
    const UINT base = g_nLanguage.load() == 1 ? 4850 : 4810;
    const UINT checked = system_data[4] != 0 ? 30 : 20;
    for (int k = 0; k < kMusicInputs; ++k) {
        const UINT n = base + UINT(k);
        m_btnSource[size_t(k)].SetBitmaps(n, n + 10, n + 20, n + checked, n + checked, n + checked);
    }
}

void CLevel_Delay_Dlg::OnSourceExchange(int flag, int source) {
    // Brings this panel in line with a source exchange: the skin follows the flag, and the checks
    // follow g_nInputSource.
    if (flag != system_data[4]) SkinSourceButtons();
    if (source != g_nInputSource.load()) CheckSourceButtons(g_nInputSource.load());
}

// --- Keyboard --------------------------------------------------------------------------------

bool CLevel_Delay_Dlg::PreTranslateKey(QWidget* focus, int key) {
    // Returns true when the key is consumed. Enter is posted back as a Tab press to the focused
    // widget, so it comes through here again. A Tab on a line edit posts kMsgNavigate with the
    // edit's control id and kKeyOn, and a Tab anywhere else is swallowed.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        QCoreApplication::postEvent(focus,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
        return true;
    case Qt::Key_Tab:
        if (focus->inherits("QLineEdit"))
            ::PostMessage(this, kMsgNavigate, WPARAM(::GetDlgCtrlID(focus)), kKeyOn);
        return true;
    case Qt::Key_Escape:
        setFocus(Qt::OtherFocusReason);
        return true;
    default:
        return false;
    }
}

// An id not found in m_fieldOrder counts as position 0.
int CLevel_Delay_Dlg::FindFieldIndex(int id) const {
    for (int p = 0; p < kFieldOrderSize; ++p)
        if (m_fieldOrder[size_t(p)] == id) return p;
    return 0;
}

void CLevel_Delay_Dlg::FocusField(int id) {
    if (QWidget* field = GetDlgItem(id)) field->setFocus(Qt::TabFocusReason);
    // OnFieldFocused runs even when no widget has this id, so the selection still follows.
    OnFieldFocused(id);
}

void CLevel_Delay_Dlg::FocusNextField(int id) {
    const int p = FindFieldIndex(id);
    int next = IDC_MASTER_EDIT;
    // The last field wraps to the master field, as does a walk that finds nothing focusable after
    // p. An unknown id starts at position 0 and searches from position 1.
    for (int q = p + 1; p != kFieldOrderSize - 1 && q < kFieldOrderSize; ++q) {
        if (CanFocus(GetDlgItem(m_fieldOrder[size_t(q)]), this)) {
            next = m_fieldOrder[size_t(q)];
            break;
        }
    }
    FocusField(next);
}

void CLevel_Delay_Dlg::FocusPreviousField(int id) {
    const int p = FindFieldIndex(id);
    // Position 0 wraps to the last field. The walk goes down to position 0, and if no field can
    // take focus, the focus stays where it was.
    const int from = p == 0 ? kFieldOrderSize - 1 : p - 1;
    for (int q = from; q >= 0; --q) {
        if (CanFocus(GetDlgItem(m_fieldOrder[size_t(q)]), this)) {
            FocusField(m_fieldOrder[size_t(q)]);
            return;
        }
    }
}

void CLevel_Delay_Dlg::OnFieldFocused(int id) {
    if (InRange(id, IDC_OUTPUT_EDIT_FIRST, kStrips)) {
        const int i = id - IDC_OUTPUT_EDIT_FIRST;
        RefreshLinkedStrips(i);
        SelectOutputIfChanged(i);
        // The explicit highlight covers the case where i is already m_nSelected and
        // SelectOutputIfChanged does nothing.
        HighlightOutputIcon(i, true);
    } else if (InRange(id, IDC_DELAY_EDIT_FIRST, kDelayFields)) {
        // A delay field selects the output its spin is tagged with.
        SelectOutput(m_spDelay[size_t(id - IDC_DELAY_EDIT_FIRST)].GetTag());
    } else {
        SelectOutput(-1);
    }
}

void CLevel_Delay_Dlg::EnsureFieldFocus() {
    // Leaves focus on any line edit. Otherwise the master field takes focus and the highlight is
    // cleared.
    if (QApplication::focusWidget() && QApplication::focusWidget()->inherits("QLineEdit")) return;
    m_edMaster.setFocus(Qt::OtherFocusReason);
    SelectOutput(-1);
}

// --- Messages --------------------------------------------------------------------------------

void CLevel_Delay_Dlg::OnSlider(int id, bool released) {
    // Moving messages pass released as false and moved messages as true. Each id family is tested
    // on its own.
    if (id == IDC_MASTER_SLIDER) ApplyMasterSlider(released);
    if (InRange(id, IDC_INPUT_SLIDER_FIRST, kInputStrips))
        ApplyInputSlider(id - IDC_INPUT_SLIDER_FIRST, released);
    if (InRange(id, IDC_OUTPUT_SLIDER_FIRST, kStrips))
        ApplyOutputSlider(id - IDC_OUTPUT_SLIDER_FIRST, released);
}

// Maps a control id to its handler by id range, and the first match wins. A false return means the
// id was not handled, and OnMessage then passes the message to CPanelDialog.
bool CLevel_Delay_Dlg::OnCommandId(int id) {
    if (id == IDC_MASTER_EDIT || id == IDC_MASTER_SPIN) {
        CommitMasterVolume();
    } else if (id == IDC_MASTER_ON) {
        ToggleMasterOn();
    } else if (InRange(id, IDC_INPUT_EDIT_FIRST, kInputStrips)) {
        CommitInputLevel(id - IDC_INPUT_EDIT_FIRST);
    } else if (InRange(id, IDC_INPUT_SPIN_FIRST, kInputStrips)) {
        CommitInputLevel(id - IDC_INPUT_SPIN_FIRST);
    } else if (InRange(id, IDC_OUTPUT_EDIT_FIRST, kStrips)) {
        CommitOutputLevel(id - IDC_OUTPUT_EDIT_FIRST);
    } else if (InRange(id, IDC_OUTPUT_SPIN_FIRST, kStrips)) {
        CommitOutputLevel(id - IDC_OUTPUT_SPIN_FIRST);
    } else if (InRange(id, IDC_ON_FIRST, kStrips)) {
        ToggleOn(id - IDC_ON_FIRST);
    } else if (InRange(id, IDC_POLARITY_FIRST, kStrips)) {
        TogglePolarity(id - IDC_POLARITY_FIRST);
    } else if (InRange(id, IDC_SOURCE_FIRST, kInputStrips)) {
        SelectSource(id - IDC_SOURCE_FIRST);
    } else if (InRange(id, IDC_UNIT_MS, 3)) {
        // The three unit buttons give units 1, 2 and 3 in id order.
        OnUnitButton(id - IDC_UNIT_MS + 1);
    } else if (InRange(id, IDC_DELAY_EDIT_FIRST, kDelayFields)) {
        // Delay fields and their spins commit the output their spin is tagged with.
        CommitDelay(m_spDelay[size_t(id - IDC_DELAY_EDIT_FIRST)].GetTag());
    } else if (InRange(id, IDC_DELAY_SPIN_FIRST, kDelayFields)) {
        CommitDelay(m_spDelay[size_t(id - IDC_DELAY_SPIN_FIRST)].GetTag());
    } else if (InRange(id, IDC_ICON_FIRST, kIcons)) {
        OnIconClicked(id);
    } else if (InRange(id, IDC_LINK_FIRST, kLinkButtons)) {
        ToggleGroupLink(id);
    } else {
        return false;
    }
    return true;
}

LRESULT CLevel_Delay_Dlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (OnCommandId(int(LOWORD(wParam)))) return 0;
        break;
    case CBitmapSlider::kMsgMoving:
    case CBitmapSlider::kMsgMoved:
        OnSlider(int(wParam), msg == CBitmapSlider::kMsgMoved);
        return 0;
    case kMsgMouseMoveNotify: {
        const int id = int(lParam);
        // Hovering over an on or polarity button selects its strip and gives the button focus.
        for (int base : {int(IDC_ON_FIRST), int(IDC_POLARITY_FIRST)})
            if (InRange(id, base, kStrips)) {
                SelectOutput(id - base);
                if (QWidget* button = GetDlgItem(id)) button->setFocus(Qt::OtherFocusReason);
            }
        return 0;
    }
    case kMsgNavigate:
        if (lParam == kKeyOn) FocusNextField(int(wParam));
        if (lParam == kKeyBack) FocusPreviousField(int(wParam));
        return 0;
    case kMsgSourceSet:
        // Only a notice about the current source re-checks the buttons.
        if (int(lParam) == g_nInputSource.load()) CheckSourceButtons(g_nInputSource.load());
        return 0;
    case kMsgSourceExchange:
        OnSourceExchange(int(wParam), int(lParam));
        return 0;
    case kMsgDelayStepped:
        // wParam carries the spin's id and lParam the step.
        OnLinkedDelayStep(int(wParam), int(lParam));
        return 0;
    default:
        break;
    }
    return CPanelDialog::OnMessage(msg, wParam, lParam);
}

/*
 * Routes machine-preset commands to two modal dialogs. Ids 4703 and 4704 open the picker in mode 1
 * or 0, and ids 720 to 722 open the manager in mode 0 to 2. Both dialogs get the view as owner,
 * and g_pMachinePresetDlg is cleared when either closes. The save and delete actions they call
 * back are passed on with the view. The file also shows the preset name held at the start of the
 * image and toggles the connection.
 */
#include "TOLMARView.h"

#include "DataDefine.h"
#include "LoadSaveDlg.h"
#include "MachinePresets.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "ProgramDlg.h"

#include <algorithm>

// The machine presets: the picker's commands 4703 and 4704, the manager's openers 720..722 and
// the actions the picker asks the view for.

namespace {
constexpr UINT kCmdMachinePresetCall = 4703;
constexpr UINT kCmdMachinePresetSave = 4704;
constexpr UINT kCmdManagerFirst = 720; // 720 load, 721 save as, 722 delete
constexpr UINT kCmdManagerLast = 722;
} // namespace

bool CTOLMARView::OnMachinePresetCommand(UINT id) {
    if (id == kCmdMachinePresetCall || id == kCmdMachinePresetSave) {
        RunMachinePresetPicker(id == kCmdMachinePresetCall ? 1 : 0);
        return true;
    }
    if (id >= kCmdManagerFirst && id <= kCmdManagerLast) {
        // The id's offset from 720 is the mode, e.g. 721 gives mode 1.
        RunMachinePresetManager(int(id - kCmdManagerFirst));
        return true;
    }
    return false;
}

void CTOLMARView::OnMachinePresetCall() {
    RunMachinePresetPicker(1);
}

void CTOLMARView::OnMachinePresetSave() {
    RunMachinePresetPicker(0);
}

void CTOLMARView::RunMachinePresetPicker(int mode) {
    CLoadSaveDlg picker;
    picker.SetOwner(this);
    picker.SetMode(mode);
    picker.DoModal();
    g_pMachinePresetDlg = nullptr;
}

void CTOLMARView::RunMachinePresetManager(int mode) {
    CProgramDlg manager;
    manager.SetOwner(this);
    manager.SetMode(mode);
    manager.SetConnected(m_bConnected);
    manager.DoModal();
    g_pMachinePresetDlg = nullptr;
}

QString CTOLMARView::SaveMachinePreset(int mode, int slot) {
    return RunSaveMachinePreset(*this, mode, slot);
}

// The name is ignored; only the slot reaches the delete.
int CTOLMARView::DeleteMachinePreset(const QString& /*name*/, int slot) {
    return RunDeleteMachinePreset(*this, slot);
}

// --- The preset-name display and the connection toggle -----------------------------------------

void CTOLMARView::ShowPresetName() {
    // The first 16 image bytes are copied under the lock and converted outside it; an empty text
    // unchecks the name button.
    uint8_t name[16] = {};
    {
        ModelGuard guard(ModelLock());
        std::copy_n(g_byCurImage, 16, name);
    }
    const QString text = BufferToString(name, 16);
    m_btnPresetName.SetCheck(text.isEmpty() ? 0 : 1);
    m_editStatus.setText(text);
    m_btnPresetName.SetWindowText(text);
}

int CTOLMARView::ToggleConnection() {
    OnConnect();
    // Returns the connection state after OnConnect has toggled it.
    return m_bConnected;
}

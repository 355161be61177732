/*
 * Keeps the six stored machine-preset names, each a 16-byte field at the start of preset image
 * 1..6, and the current preset name in image 0, touching them only under the model lock. A store
 * saves the old names and preset number in one record, so the view can undo it with UndoStoredName
 * or drop it with KeepStoredName. RunSaveMachinePreset and RunDeleteMachinePreset join the
 * prompts, checks, writes and owner senders into the picker's click actions.
 */
#include "MachinePresets.h"

#include "AfxMessageBox.h"
#include "DataDefine.h"
#include "LinkState.h"
#include "MachinePresetOwner.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "SaveDlg.h"
#include "Texts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

QWidget* g_pMachinePresetDlg = nullptr;
QWidget* g_pAddSetDlg = nullptr;

namespace {

constexpr int kNameField = 16;
constexpr int kEmptyNameTimeoutMs = 2000;

constexpr TextPair TextNotConnectedDevice{u"未连接设备!", u"Not connected to device!"};
constexpr TextPair TextNameBlank{u"机器预置场景名不能全为空格!",
                                 u"The machine preset name can not be all spaces!"};
constexpr TextPair TextNameUsed{u"已有相同的机器预置场景名!",
                                u"Have been the same machine preset name!"};

int PromptCode() {
    return g_nLanguage.load() == 1 ? kCaptionPromptChinese : kCaptionPromptEnglish;
}

uint8_t* StoredName(int slot) {
    return PresetImage(slot);
}

// What the last WriteStoredName replaced, until it is undone (guarded by the model lock).
struct NamesBeforeStore {
    int slot = 0; // 0: nothing to undo
    std::array<uint8_t, kNameField> slotName{};
    std::array<uint8_t, kNameField> currentName{};
    uint8_t presetNumber = 0;
};
// One record only: a second store before an undo or keep overwrites it, so only the latest store
// can be undone.
NamesBeforeStore g_namesBeforeStore;

} // namespace

QString DefaultSlotLabel(int slot) {
    return g_nLanguage.load() == 1 ? QString::fromUtf8("场景%1").arg(slot)
                                   : QStringLiteral("Memory%1").arg(slot);
}

QString StoredPresetName(int slot) {
    uint8_t name[kNameField];
    {
        ModelGuard guard(ModelLock());
        std::memcpy(name, StoredName(slot), kNameField);
    }
    return BufferToString(name, kNameField);
}

void ClearStoredName(int slot) {
    ModelGuard guard(ModelLock());
    std::fill_n(StoredName(slot), kNameField, uint8_t{0});
}

void CopyStoredNameToCurrent(int slot) {
    ModelGuard guard(ModelLock());
    std::memcpy(PresetImage(0), StoredName(slot), kNameField);
}

NameProblem CheckPresetName(const QString& name, int slot) {
    // The checks run in this order, so a blank name that is also too long reports kNameBlank. A
    // name that encodes to 14 bytes is kNameTooLong. Only the used-name check takes the lock.
    if (name.isEmpty()) return NameProblem::kNameEmpty;
    if (IsBlankString(name)) return NameProblem::kNameBlank;
    if (EncodeDeviceText(name).size() > kPresetNameBytes) return NameProblem::kNameTooLong;
    ModelGuard guard(ModelLock());
    if (IsPresetNameUsed(slot, name, 1, kPresetNameBytes)) return NameProblem::kNameUsed;
    return NameProblem::kNameOk;
}

void WriteStoredName(int slot, const QString& name) {
    // The snapshot and the write happen under one lock, so the undo record always matches the name
    // that was written.
    ModelGuard guard(ModelLock());
    NamesBeforeStore& before = g_namesBeforeStore;
    before.slot = slot;
    std::copy_n(StoredName(slot), kNameField, before.slotName.begin());
    std::copy_n(PresetImage(0), kNameField, before.currentName.begin());
    before.presetNumber = g_byPresetNumber[0];
    CopyStringToField(StoredName(slot), kNameField, name);
    std::memcpy(PresetImage(0), StoredName(slot), kNameField);
}

int UndoStoredName() {
    ModelGuard guard(ModelLock());
    NamesBeforeStore& before = g_namesBeforeStore;
    // std::exchange resets the record as it reads it, so a second call returns 0 and restores
    // nothing.
    const int slot = std::exchange(before.slot, 0);
    if (slot == 0) return 0;
    std::copy(before.slotName.begin(), before.slotName.end(), StoredName(slot));
    std::copy(before.currentName.begin(), before.currentName.end(), PresetImage(0));
    g_byPresetNumber[0] = before.presetNumber;
    return slot;
}

void KeepStoredName() {
    ModelGuard guard(ModelLock());
    g_namesBeforeStore.slot = 0;
}

bool RefusePresetName(const QString& name, int slot, const TextPair& emptyText, int emptyCode) {
    // Every refusal returns true; the too-long case shows no message box here.
    switch (CheckPresetName(name, slot)) {
    case NameProblem::kNameOk:
        return false;
    case NameProblem::kNameEmpty:
        AfxMessageBox(emptyText.Text(), MB_OK, emptyCode);
        break;
    case NameProblem::kNameBlank:
        AfxMessageBox(TextNameBlank.Text(), MB_OK, PromptCode());
        break;
    case NameProblem::kNameTooLong: {
        // The edit takes no more than the field holds; a longer text gets the field's message.
        uint8_t scratch[kPresetNameBytes + 1];
        StringToBuffer(scratch, kPresetNameBytes + 1, name);
        break;
    }
    case NameProblem::kNameUsed:
        AfxMessageBox(TextNameUsed.Text(), MB_OK, PromptCode());
        break;
    }
    return true;
}

int PresetPromptCode() {
    return PromptCode();
}

bool AskPresetName(int slot, QString& name) {
    CSaveDlg dialog;
    dialog.SetSlot(slot);
    if (dialog.DoModal() != IDOK) return false;
    name = dialog.GetName();
    return true;
}

bool AskDeleteMachinePreset(int slot) {
    const QString text = g_nLanguage.load() == 1
                             ? QString::fromUtf8("是否删除第%1组场景?").arg(slot)
                             : QStringLiteral("Are you delete No.%1 preset?").arg(slot);
    return AfxMessageBox(text, MB_YESNO, PromptCode()) == IDYES;
}

QString RunSaveMachinePreset(CMachinePresetOwner& owner, int mode, int slot) {
    // Without auto-send nothing is read or written, and the picker gets an empty name.
    if (g_bAutoSend.load() == 0) {
        AfxMessageBox(TextNotConnectedDevice.Text(), MB_OK, 0);
        return {};
    }
    // Calling copies the stored name into the current name and requests the slot's channels; the
    // empty result keeps the picker's label.
    if (mode == 1) {
        CopyStoredNameToCurrent(slot);
        owner.RequestSlotChannels(slot, 1);
        return {};
    }
    QString name;
    if (!AskPresetName(slot, name)) return {};
    static constexpr TextPair kEnterName{u"请输入场景名!", u"请输入场景名!"};
    if (RefusePresetName(name, slot, kEnterName, kEmptyNameTimeoutMs)) return {};
    // Only a name that passed every check is written here, then shown, then SendCurrentToSlot is
    // called for the slot.
    WriteStoredName(slot, name);
    owner.ShowPresetName();
    owner.SendCurrentToSlot(slot, 1);
    return name;
}

int RunDeleteMachinePreset(CMachinePresetOwner& owner, int slot) {
    // No returns 0, so the picker keeps the label. After Yes the result is 1 even when auto-send
    // is off, in which case nothing is cleared or sent.
    if (!AskDeleteMachinePreset(slot)) return 0;
    if (g_bAutoSend.load() == 0) return 1;
    ClearStoredName(slot);
    int current = 0;
    {
        ModelGuard guard(ModelLock());
        current = g_byPresetNumber[0];
    }
    // Deleting the current preset sets g_bChangedSinceRecall and reselects the slot; any other
    // slot gets command 0 with the slot as its argument.
    if (current == slot) {
        g_bChangedSinceRecall = 1;
        owner.SendPresetSelect(slot);
    } else {
        owner.SendCommand(0, slot);
    }
    return 1;
}

/*
 * Keeps the input-source list, the boot-default-source list and the sound-field group in step with
 * the model fields they show, and each model access shown here is made under ModelLock's guard. A
 * choice in a list maps the list entry to a source code, writes the model, sends the matching item
 * and refreshes the dependent displays. SelectInputSource also serves as a display-only refresh
 * when store is not 1. Sound-field values live in a byte table with one 24-byte block per group,
 * chosen by byte 96, and are stored as little-endian 16-bit words.
 */
#include "TOLMARView.h"

#include "Frames.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "ParamImage.h"

// The input source: the list 4705, the hidden boot-default-source list 4706 and the hidden
// sound-field group buttons.

namespace {

constexpr int kStatusBootSourceMatch = 39; // 1 while the current source is the boot default
constexpr int kListSources = 4;
// Entry of list 4705 (and of 4706's first four) to source code, and back.
constexpr int kEntryToCode[kListSources] = {0, 2, 3, 1};
// The exact inverse of kEntryToCode: entry 1 maps to code 2, and code 2 maps back to entry 1.
constexpr int kCodeToEntry[kListSources] = {0, 3, 1, 2};
constexpr int kBootSourceOffValue = 255;
constexpr int kSoundFieldGroupByte = 96;
constexpr int kSoundFieldGroupBytes = 24;
constexpr int kSourceListId = 2820;
constexpr int kBootSourceListId = 1310;

// Status word 39; a boot default source of "off" matches no source.
void UpdateBootSourceMatch() {
    ModelGuard guard(ModelLock());
    const int boot = system_play_type[4];
    // Example: a boot value of 255 gives 0 whatever the source is, while boot 3 with source 3
    // gives 1.
    g_nStatus[kStatusBootSourceMatch] =
        boot != kBootSourceOffValue && pc_source_set[0] == boot ? 1 : 0;
}

} // namespace

int CTOLMARView::CurrentSourceCode() {
    ModelGuard guard(ModelLock());
    return pc_source_set[0];
}

void CTOLMARView::SelectInputSource(int code, int store) {
    // A code outside 0..3 leaves the list's selection unchanged but still runs the refresh below.
    if (code >= 0 && code < kListSources) m_cmbSource.SetCurSel(kCodeToEntry[code]);
    if (store == 1) {
        g_nInputSource = code;
        {
            // The guard's scope closes before SendCommand, so the lock is not held while the item
            // is sent. Any store value other than 1 skips both the model write and the send.
            ModelGuard guard(ModelLock());
            pc_source_set[0] = uint8_t(code);
        }
        SendCommand(kItemSourceSet, 0);
    }
    ShowSourceLevel();
    m_mixer.ShowLayout(CurrentSourceCode());
    FillBootSourceList(0, 0);
    UpdateBootSourceMatch();
    m_cmbBootSource.update();
}

void CTOLMARView::OnDropListSelect(int listId) {
    if (listId == kSourceListId) {
        const int entry = m_cmbSource.GetCurSel();
        // An entry outside the list, such as -1 for no selection, passes through unmapped as the
        // code, so SelectInputSource then leaves the list untouched.
        const int code = entry >= 0 && entry < kListSources ? kEntryToCode[entry] : entry;
        // Choosing the current source again sends nothing and skips the hold-off.
        if (code == CurrentSourceCode()) return;
        StartHoldOff();
        SelectInputSource(code, 1);
    } else if (listId == kBootSourceListId) {
        const int entry = m_cmbBootSource.GetCurSel();
        const int value =
            entry >= 0 && entry < kListSources ? kEntryToCode[entry] : kBootSourceOffValue;
        if (value == BootDefaultSource()) return;
        {
            ModelGuard guard(ModelLock());
            system_play_type[4] = uint8_t(value);
        }
        SendCommand(kItemPlayType, 0);
        m_cmbBootSource.update();
        UpdateBootSourceMatch();
        m_cmbBootSource.SetHighlight(false);
        m_cmbBootSource.update();
    }
}

void CTOLMARView::OnSoundFieldButton(int group) {
    int current = 0;
    {
        ModelGuard guard(ModelLock());
        current = g_bySoundFieldTable[kSoundFieldGroupByte];
        // Pressing the group that is already active returns here with nothing changed, and the
        // guard is released on return.
        if (current == group) return;
    }
    // Button 2066 + g is the latch of group g: the array holds 2069 .. 2066.
    if (current >= 0 && current < 4) m_btnSoundField[size_t(3 - current)].SetChecked(0);
    {
        ModelGuard guard(ModelLock());
        // The group is stored as given, with no range check; every reader here masks it with & 3.
        g_bySoundFieldTable[kSoundFieldGroupByte] = uint8_t(group);
    }
    SendCommand(kItemSoundField, 0);
}

void CTOLMARView::SetSoundFieldValue(int i, int value) {
    if (i < 0 || i >= kOutputs) return;
    ModelGuard guard(ModelLock());
    const int g = g_bySoundFieldTable[kSoundFieldGroupByte] & 3;
    // Example: group 2 and output 5 give byte offset 24*2 + 2*5 = 58, and the value 0x1234 stores
    // 0x34 at 58 and 0x12 at 59.
    uint8_t* entry = g_bySoundFieldTable + kSoundFieldGroupBytes * g + 2 * i;
    entry[0] = uint8_t(value & 0xFF);
    entry[1] = uint8_t((value >> 8) & 0xFF);
}

void CTOLMARView::ReadSoundFieldValues() {
    ModelGuard guard(ModelLock());
    const int g = g_bySoundFieldTable[kSoundFieldGroupByte] & 3;
    for (size_t i = 0; i < m_nSoundFieldValues.size(); ++i) {
        const uint8_t* entry = g_bySoundFieldTable + kSoundFieldGroupBytes * g + 2 * int(i);
        // The int16_t cast sign-extends, so a stored -1 (bytes 0xFF 0xFF) reads back as -1, not
        // 65535.
        m_nSoundFieldValues[i] = int16_t(entry[0] | (entry[1] << 8));
    }
}

#pragma once

#include <QString>

class CMachinePresetOwner;

// The machine presets: the names in the six stored preset images and the call, store and delete
// actions on them that the picker and the manager share.

constexpr int kMachinePresetSlots = 6;
// A stored name keeps at most this many significant bytes (GB18030).
constexpr int kPresetNameBytes = 13;
// The width at which the picker wraps its labels.
constexpr int kLabelWidth = 13;

// "场景n" / "Memoryn" in the current language.
QString DefaultSlotLabel(int slot);
// The stored name of slot 1..6 as text (its first 15 bytes, trimmed at both ends).
QString StoredPresetName(int slot);
// Stored name n := 16 zero bytes.
void ClearStoredName(int slot);
// Current preset name := the 16 name bytes of stored preset n.
void CopyStoredNameToCurrent(int slot);

// Why a typed name cannot be stored in slot n (kNameOk when it can).
enum class NameProblem { kNameOk, kNameEmpty, kNameBlank, kNameTooLong, kNameUsed };
NameProblem CheckPresetName(const QString& name, int slot);
// Stored name n := the name, NUL-padded to 16 bytes (the name fits: CheckPresetName said so);
// then the current preset name := stored name n. What it replaced is kept for UndoStoredName.
void WriteStoredName(int slot, const QString& name);
// A store that did not finish: stored name n, the current preset name and the current preset
// number as they were before the last WriteStoredName, once. Returns n; 0 (nothing changed) when
// there is nothing to undo.
int UndoStoredName();
// A store that finished: what the last WriteStoredName replaced is forgotten, so that nothing
// undoes it any more.
void KeepStoredName();

// The action of a left click in the picker (the view's SaveMachinePreset).
QString RunSaveMachinePreset(CMachinePresetOwner& owner, int mode, int slot);
// The action of a right click (the view's DeleteMachinePreset).
int RunDeleteMachinePreset(CMachinePresetOwner& owner, int slot);
// The delete question; true for Yes.
bool AskDeleteMachinePreset(int slot);
// Runs the name dialog for slot n; true with the typed name on OK.
bool AskPresetName(int slot, QString& name);

struct TextPair;
// Shows why the name cannot be stored in slot n and returns true; false when it can. An empty
// name shows emptyText with emptyCode (the picker and the manager word it differently).
bool RefusePresetName(const QString& name, int slot, const TextPair& emptyText, int emptyCode);
// The prompt caption code of the current language.
int PresetPromptCode();

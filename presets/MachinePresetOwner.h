#pragma once

#include "WinMessage.h"

#include <QString>

class CDisplayDlg;
class QWidget;

// What the machine-preset windows (the picker, the manager, the quick preset panel) use of the
// main view: the device senders, the machine-preset actions, the preset-name display, the
// connection and the language. The main view implements it.
class CMachinePresetOwner {
public:
    virtual ~CMachinePresetOwner() = default;

    // A left click on slot n of the picker: mode 1 calls, mode 0 stores under a typed name.
    // Returns the stored name, or an empty string when nothing was stored.
    virtual QString SaveMachinePreset(int mode, int slot) = 0;
    // A right click on slot n of the picker: asks, then clears its name. 0 when the user said No.
    virtual int DeleteMachinePreset(const QString& name, int slot) = 0;

    virtual void RequestSlotChannels(int slot, int flag) = 0;
    virtual void SendCurrentToSlot(int slot, int fromModel) = 0;
    virtual void SendPresetSelect(int slot) = 0;
    virtual void SendCommand(int code, int argument) = 0;
    // The preset-name button and edit show the current preset name.
    virtual void ShowPresetName() = 0;
    // Connects or disconnects; the connected flag afterwards.
    virtual int ToggleConnection() = 0;
    // toggle non-zero flips the language flag first; then the whole program takes the language.
    virtual void SwitchLanguage(int toggle) = 0;
    virtual int IsConnected() const = 0;
    // The transmission display; nullptr before the view made it.
    virtual CDisplayDlg* GetDisplayDlg() const = 0;
};

// Sent by the view to the open picker or manager once it has undone a store that the link did
// not finish (UndoStoredName): lParam is the slot, whose name is again what it was.
inline constexpr UINT kMsgStoreUndone = 1246;

// The open machine-preset picker or manager, which the transmission display disables while a
// transfer runs; nullptr when neither is open. Set by the window when it starts, cleared by its
// opener after it closed (and by the window when it goes).
extern QWidget* g_pMachinePresetDlg;
// The quick preset panel while it exists (nothing reads it).
extern QWidget* g_pAddSetDlg;

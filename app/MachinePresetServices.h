#pragma once

class QWidget;

// What the device-link operations of the main view use of the machine presets: the choice of the
// whole-machine file a read-back is written to, and the machine-preset dialog, which owns the
// progress window while it is open. The presets install their implementation in the view.
class CMachinePresetServices {
public:
    virtual ~CMachinePresetServices() = default;
    // Asks the user for the whole-machine file to write after a read-back; non-zero when a file
    // was chosen, 0 when cancelled.
    virtual int ChooseWholeMachineFileCmd() = 0;
    // The machine-preset dialog while it is open; nullptr otherwise.
    virtual QWidget* MachinePresetDialog() = 0;
};

#pragma once

#include "MachinePresetServices.h"

class CTOLMARView;

// The program's own machine-preset services, which the view installs in itself: the file choice
// of "Save All Presets" is the view's, the machine-preset dialog the picker or manager open now.
class CViewPresetServices : public CMachinePresetServices {
public:
    explicit CViewPresetServices(CTOLMARView& view) : m_view(view) {}
    int ChooseWholeMachineFileCmd() override;
    QWidget* MachinePresetDialog() override;

private:
    CTOLMARView& m_view;
};

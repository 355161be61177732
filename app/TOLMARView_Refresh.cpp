#include "TOLMARView.h"

#include "DelaySteps.h"
#include "ModelLock.h"
#include "NumSpin.h"
#include "ParamImage.h"

// The panels after a full load of data (a read-back, a preset file, a recalled preset).

namespace {
constexpr int kSystemLevelHighest = 66; // the master level's top, 6 dB
constexpr int kSystemLevelDefault = 60; // 0 dB
} // namespace

bool CTOLMARView::RefreshPanelsFromData() {
    const CSpinLoad load; // every panel's fields together: one question at most
    g_SpeakerGroupMap.Build();
    if (!m_outputPage.RefreshChannel()) return false;
    if (!m_mixer.UpdateFromData()) return false;
    {
        // The master level is word 0 of the system block.
        ModelGuard guard(ModelLock());
        const int level = system_data[0] | (system_data[1] << 8);
        if (level > kSystemLevelHighest) {
            system_data[0] = kSystemLevelDefault;
            system_data[1] = 0;
        }
    }
    ShowSourceLevel();
    UpdateSpeakerCaptions(0, kOutputs - 1);
    UpdateOutput2Switch();
    if (m_pInputNoise) m_pInputNoise->LoadFromGlobals();
    return true;
}

#pragma once

#include "../PresetFixture.h"

#include <cstdint>
#include <cstdlib>

// One fuzz run of the preset readers: the input is the bytes of a file, given to the single-preset
// reader and then to the whole-machine reader, each from the same start (the program's default
// data, unlocked) with a fresh object. A refused input must leave every image, block, the lock
// state, the password and the header exactly as they were; an accepted one leaves the data-locked
// word 0 or 1.
namespace preset_fuzz {

inline void Check(bool ok) {
    if (!ok) std::abort();
}

inline const PresetState& StartState() {
    static const PresetState start = [] {
        InitAllData();
        {
            ModelGuard guard(ModelLock());
            g_nStatus[kStatusDataLocked] = 0;
            g_strLockPassword = "start";
        }
        return CapturePresetState(CJsonPreset());
    }();
    return start;
}

inline void RunOnce(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (bool whole : {false, true}) {
        RestorePresetState(StartState());
        CJsonPreset preset;
        const int result = whole ? preset.ParseAllPresets(bytes) : preset.ParsePreset(bytes);
        Check(result == 0 || result == 1);
        if (result == 0) Check(CapturePresetState(preset) == StartState());
        const int locked = g_nStatus[kStatusDataLocked];
        Check(locked == 0 || locked == 1);
    }
}

} // namespace preset_fuzz

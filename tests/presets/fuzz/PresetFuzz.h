#pragma once

#include "../PresetFixture.h"

#include <cstdint>
#include <cstdlib>

// One fuzz run of the preset readers: the input is the bytes of a file, given to the single-preset
// reader and then to the whole-machine reader, each from the same start (the program's default
// data, unlocked) with a fresh object. A refused input must leave every image, block, the lock
// state, the password and the header exactly as they were; an accepted one leaves the data-locked
// word 0 or 1, and a save of what it left, read back, gives the same images, blocks, lock state
// and password.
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

// The data of a save (the save itself sets the marker and, while locked, the password bytes)
// come back from a read of the saved file; the header is the file's own and not compared.
inline void CheckSaveAndReadBack(CJsonPreset& preset, bool whole) {
    const CJsonTree tree = whole ? preset.BuildAllPresets() : preset.BuildPreset();
    PresetState saved = CapturePresetState(preset);
    const QByteArray file = preset.FileBytes(tree.get(), false);
    Check((whole ? preset.ParseAllPresets(file) : preset.ParsePreset(file)) == 1);
    PresetState read = CapturePresetState(preset);
    read.header = saved.header;
    Check(read == saved);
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
        if (result == 1) CheckSaveAndReadBack(preset, whole);
    }
}

// The same run for the plain JSON text of a file: it is scrambled as a file holds it first.
inline void RunOnText(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CJsonPreset().ScrambleText(bytes.data(), bytes.size());
    RunOnce(reinterpret_cast<const uint8_t*>(bytes.constData()), size);
}

} // namespace preset_fuzz

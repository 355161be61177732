#pragma once

#include "LinkState.h"
#include "LinkTable.h"
#include "ModelLock.h"
#include "ParamImage.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Puts the program-wide state the link reads and writes back to a known start: zeroed images
// and blocks, no status word or flag set, every output in a link group of its own, no password.
inline void ResetLinkGlobals() {
    ModelGuard guard(ModelLock());
    ClearImagesAndBlocks();
    std::memset(g_nSourceCaps, 0, sizeof g_nSourceCaps);
    for (auto& word : g_nStatus)
        word = 0;
    ClearCommFlags();
    for (int i = 0; i < 12; ++i)
        OutputLinkTable.group[i] = i;
    g_bChangedSinceRecall = 0;
    g_bDeviceAbnormal = 0;
    g_bUpdateDone = 0;
    g_strLockPassword.clear();
}

// Fills n bytes with a pattern that differs per byte and per seed.
inline void FillPattern(uint8_t* bytes, int n, int seed) {
    for (int i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(seed * 31 + i * 7 + 1);
}

inline std::vector<uint8_t> Bytes(const uint8_t* p, int n) {
    return {p, p + n};
}

#pragma once

#include "Frames.h"
#include "JsonPreset.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "ParamImage.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

// Everything a preset read may change: the images, the system blocks, the data-locked word, the
// lock password and the object's header.
struct PresetState {
    std::vector<uint8_t> images;
    std::vector<uint8_t> blocks;
    int locked = 0;
    CDeviceText password;
    CPresetHeader header;

    bool operator==(const PresetState&) const = default;
};

inline std::vector<std::pair<uint8_t*, int>> PresetBlocks() {
    return {{pc_source_set, 8},    {system_data, 8},      {system_spk_type, 16},
            {system_play_type, 8}, {g_byPresetNumber, 8}, {g_bySoundFieldTable, 98}};
}

inline PresetState CapturePresetState(const CJsonPreset& preset) {
    ModelGuard guard(ModelLock());
    PresetState s;
    for (int k = 0; k <= kPresetSlots; ++k)
        s.images.insert(s.images.end(), PresetImage(k), PresetImage(k) + kImageSize);
    for (const auto& [bytes, n] : PresetBlocks())
        s.blocks.insert(s.blocks.end(), bytes, bytes + n);
    s.locked = g_nStatus[kStatusDataLocked];
    s.password = g_strLockPassword;
    s.header = preset.Header();
    return s;
}

// Puts the images, blocks, data-locked word and password of a captured state back.
inline void RestorePresetState(const PresetState& s) {
    ModelGuard guard(ModelLock());
    for (int k = 0; k <= kPresetSlots; ++k)
        std::memcpy(PresetImage(k), s.images.data() + k * kImageSize, kImageSize);
    size_t at = 0;
    for (const auto& [bytes, n] : PresetBlocks()) {
        std::memcpy(bytes, s.blocks.data() + at, static_cast<size_t>(n));
        at += static_cast<size_t>(n);
    }
    g_nStatus[kStatusDataLocked] = s.locked;
    g_strLockPassword = s.password;
}

// Fills the images and blocks with a pattern that differs per byte and per seed; output record 0
// carries the unlocked marker.
inline void FillPresetData(int seed) {
    ModelGuard guard(ModelLock());
    for (int k = 0; k <= kPresetSlots; ++k)
        for (int i = 0; i < kImageSize; ++i)
            PresetImage(k)[i] = static_cast<uint8_t>(seed * 31 + k * 13 + i * 7 + 1);
    int b = 0;
    for (const auto& [bytes, n] : PresetBlocks())
        for (int i = 0; i < n; ++i)
            bytes[i] = static_cast<uint8_t>(seed * 17 + ++b * 3);
    g_byCurImage[kOutBase + kLockMarkerByte] = kLockMarkerUnlocked;
}

// The bytes of image k (0 the current image) that a preset file carries: the name, bytes 0..111
// of each music record and the output records.
inline std::vector<uint8_t> Carried(const PresetState& s, int k) {
    const uint8_t* image = s.images.data() + k * kImageSize;
    std::vector<uint8_t> bytes(image + kNameOffset, image + kNameOffset + kNameSize);
    for (int i = 0; i < kMusicCount; ++i)
        bytes.insert(bytes.end(), image + kMusicBase + i * kMusicSize,
                     image + kMusicBase + i * kMusicSize + 112);
    bytes.insert(bytes.end(), image + kOutBase, image + kImageSize);
    return bytes;
}

// The unscrambled JSON tree of a file's bytes, and the file bytes of a tree.
inline CJsonTree TreeOf(const CJsonPreset& preset, QByteArray bytes) {
    preset.ScrambleText(bytes.data(), bytes.size());
    return CJsonTree(cJSON_ParseWithLength(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// A member path through objects and arrays ("data/output/output/3" style: keys or indexes).
inline cJSON* At(cJSON* node, const std::vector<const char*>& path) {
    for (const char* step : path) {
        if (!node) return nullptr;
        node = cJSON_IsArray(node) ? cJSON_GetArrayItem(node, std::atoi(step))
                                   : cJSON_GetObjectItemCaseSensitive(node, step);
    }
    return node;
}

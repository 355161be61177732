/*
 * Builds a device's factory data from the program's global tables while holding the model lock.
 * The image is taken first. The device then keeps it as the factory data and, unless blank, as the
 * working data and each preset slot's data, with each slot's name taken from the program's preset
 * image. The static asserts tie the emulator's sizes to the program's, so a mismatch fails to
 * compile instead of copying a wrong number of bytes.
 */
#include "FactoryData.h"

#include "ModelLock.h"
#include "ParamImage.h"

#include <algorithm>

namespace devsim {

static_assert(kImageBytes == kImageSize);
static_assert(kSlots == kPresetSlots);

DeviceState::Image DefaultImage() {
    DeviceState::Image image{};
    ModelGuard guard(ModelLock());
    std::copy_n(g_byCurImage, kImageSize, image.begin());
    return image;
}

void HoldDefaultData(Device& device, bool blank) {
    const DeviceState::Image image = DefaultImage();
    // DefaultImage has already returned and released its guard, so this guard is taken only once.
    ModelGuard guard(ModelLock());
    device.Mutate([&](DeviceState& s) {
        s.factory = image;
        if (blank) return;
        s.working = image;
        // Slots are numbered from 1; only the name bytes come from each preset image, the rest
        // stays the default image.
        for (int p = 1; p <= kSlots; ++p) {
            auto& stored = s.ImageOf(p);
            stored = image;
            std::copy_n(PresetImage(p) + kNameOffset, kNameSize, stored.begin() + kNameOffset);
        }
        // Each copy takes its size from the destination array.
        std::copy_n(pc_source_set, s.sourceSet.size(), s.sourceSet.begin());
        std::copy_n(system_data, s.systemData.size(), s.systemData.begin());
        std::copy_n(system_spk_type, s.speakerTypes.size(), s.speakerTypes.begin());
        std::copy_n(system_play_type, s.playType.size(), s.playType.begin());
        std::copy_n(g_bySoundFieldTable, s.soundField.size(), s.soundField.begin());
        s.presetNumber = g_byPresetNumber[0];
    });
}

} // namespace devsim

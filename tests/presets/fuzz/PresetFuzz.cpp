// libFuzzer entry for the preset readers.
#include "PresetFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    preset_fuzz::RunOnce(data, size);
    return 0;
}

// libFuzzer entry for the preset readers on the plain JSON text of a file, so that mutations stay
// readable text instead of turning the rest of the scrambled file into noise.
#include "PresetFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    preset_fuzz::RunOnText(data, size);
    return 0;
}

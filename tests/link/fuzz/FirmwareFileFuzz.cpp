// libFuzzer entry for the update-file load and the firmware packet builder.
#include "FirmwareFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    firmware_fuzz::RunOnce(data, size);
    return 0;
}

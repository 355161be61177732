#include "ParamImage.h"

uint8_t g_byCurImage[kImageSize];
uint8_t g_byStoredImages[kPresetSlots][kImageSize];

uint8_t pc_source_set[8];
uint8_t system_data[8];
uint8_t system_spk_type[16];
uint8_t system_play_type[8];
uint8_t g_byPresetNumber[8];
uint8_t g_bySoundFieldTable[98];
uint8_t g_byTransferMarker[8];
uint8_t g_byDeviceVersion[12];

uint8_t g_byDefaultOutputs[kOutCount][kOutSize];

uint8_t* PresetImage(int preset) {
    if (preset == 0) return g_byCurImage;
    if (preset >= 1 && preset <= kPresetSlots) return g_byStoredImages[preset - 1];
    return nullptr;
}

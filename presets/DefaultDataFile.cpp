/*
 * Prints and scrambles the whole-machine tree of the current data, with the clock-stamped upload
 * time replaced by the fixed kDefaultDataUploadTime so that every build gives the same bytes.
 */
#include "DefaultDataFile.h"

#include "JsonPreset.h"

QByteArray BuildDefaultDataFile() {
    CJsonPreset preset;
    const CJsonTree tree = preset.BuildAllPresets();
    cJSON* info = cJSON_GetObjectItemCaseSensitive(tree.get(), "data_info");
    if (!info) return {};
    cJSON_ReplaceItemInObjectCaseSensitive(info, kInfoMembers[kInfoUploadTime].key,
                                           cJSON_CreateString(kDefaultDataUploadTime));
    return preset.FileBytes(tree.get());
}

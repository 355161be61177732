#include "JsonPreset.h"

#include "Frames.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "Texts.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cstring>
#include <vector>

// A read decodes the whole file into a patch first: the bytes it will write and where. Only a
// file that passes every check is committed, in one step under the model lock.
struct CPresetPatch {
    struct Write {
        uint8_t* dest;
        std::vector<uint8_t> bytes;
    };
    std::vector<Write> writes;
    // The bytes of each output record of the current image that the file carried; a file that
    // carries the lock marker decides the lock state, and only carried bytes are descrambled.
    std::array<int, kOutCount> carriedOutputs{};
};

namespace {

// The system arrays a reader stores, with the most elements each takes.
struct SystemTarget {
    const char* key;
    uint8_t* dest;
    int max;
};
const SystemTarget kSystemTargets[] = {
    {"cur_password_data", g_byPresetNumber, 8},     {"pc_source_set", pc_source_set, 8},
    {"sound_delay_field", g_bySoundFieldTable, 98}, {"system_data", system_data, 8},
    {"system_spk_type", system_spk_type, 16},       {"system_play_type", system_play_type, 8}};

// Members are found whatever the case of their keys; values are compared exactly.
const cJSON* Member(const cJSON* object, const char* key) {
    return cJSON_GetObjectItem(object, key);
}

// The children of `node` in order, at most `max`, as bytes for `dest`: each must be a number, of
// which the low 8 bits are kept. `taken` receives the count.
bool ReadChildren(const cJSON* node, int max, uint8_t* dest, CPresetPatch& patch,
                  int* taken = nullptr) {
    std::vector<uint8_t> bytes;
    for (const cJSON* e = node->child; e && static_cast<int>(bytes.size()) < max; e = e->next) {
        if (!cJSON_IsNumber(e)) return false;
        bytes.push_back(static_cast<uint8_t>(e->valueint & 0xFF));
    }
    if (taken) *taken = static_cast<int>(bytes.size());
    if (!bytes.empty()) patch.writes.push_back({dest, std::move(bytes)});
    return true;
}

bool ReadArray(const cJSON* node, int max, uint8_t* dest, CPresetPatch& patch,
               int* taken = nullptr) {
    return cJSON_IsArray(node) && ReadChildren(node, max, dest, patch, taken);
}

// {"key": {"key": [record arrays]}}: array i to the record at base + i * size, at most `count`
// records of at most `size` bytes. `taken`, when given, receives each record's byte count.
bool ReadRecords(const cJSON* entry, const char* key, uint8_t* base, int count, int size,
                 CPresetPatch& patch, int* taken = nullptr) {
    const cJSON* holder = Member(entry, key);
    const cJSON* records = cJSON_IsObject(holder) ? Member(holder, key) : nullptr;
    if (!cJSON_IsArray(records)) return false;
    int i = 0;
    for (const cJSON* e = records->child; e && i < count; e = e->next, ++i)
        if (!ReadArray(e, size, base + i * size, patch, taken ? taken + i : nullptr)) return false;
    return true;
}

// The system arrays of an object; "system_play_type" may be missing when `playTypeOptional`.
bool ReadSystem(const cJSON* system, bool playTypeOptional, CPresetPatch& patch) {
    if (!cJSON_IsObject(system)) return false;
    for (const SystemTarget& t : kSystemTargets) {
        const cJSON* item = Member(system, t.key);
        if (!item && playTypeOptional && t.dest == system_play_type) continue;
        if (!ReadArray(item, t.max, t.dest, patch)) return false;
    }
    return true;
}

// A text member: missing reads as empty, any other type is refused.
bool ReadText(const cJSON* object, const char* key, std::string& text) {
    const cJSON* item = Member(object, key);
    if (!item) {
        text.clear();
        return true;
    }
    if (!cJSON_IsString(item)) return false;
    text = item->valuestring;
    return true;
}

bool ReadInfo(const cJSON* info, int i, CPresetHeader& header) {
    const InfoMember& member = kInfoMembers[i];
    if (member.kind == InfoKind::Text) return ReadText(info, member.key, header.infoText[i]);
    const cJSON* item = Member(info, member.key);
    header.infoNumber[i] = 0;
    if (!item) return true;
    if (member.kind == InfoKind::Bool) {
        if (!cJSON_IsBool(item)) return false;
        header.infoNumber[i] = cJSON_IsTrue(item) ? 1 : 0;
        return true;
    }
    if (!cJSON_IsNumber(item)) return false;
    header.infoNumber[i] = item->valueint;
    return true;
}

} // namespace

QByteArray CJsonPreset::ReadFile(const QString& path) const {
    // Only a regular file is opened: a named pipe would hold the window until something wrote to
    // it, and a device or a folder holds no preset.
    if (!QFileInfo(path).isFile()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize) return {};
    return file.read(kMaxFileSize + 1);
}

CJsonTree CJsonPreset::ParseFile(const QByteArray& fileBytes) const {
    if (fileBytes.isEmpty() || fileBytes.size() > kMaxFileSize) return nullptr;
    QByteArray text = fileBytes;
    ScrambleText(text.data(), text.size());
    return CJsonTree(cJSON_ParseWithLength(text.constData(), static_cast<size_t>(text.size())));
}

bool CJsonPreset::ParseHeader(const cJSON* root, const char* kind, CPresetHeader& header) const {
    header = m_header;
    const cJSON* kld = Member(root, "kld");
    const cJSON* client = Member(root, "client");
    const cJSON* info = Member(root, "data_info");
    const cJSON* fileType = Member(root, "fileType");
    if (!cJSON_IsObject(kld) || !cJSON_IsObject(client) || !cJSON_IsObject(info) ||
        !cJSON_IsString(fileType))
        return false;
    for (int i = 0; i < CPresetHeader::kCompanyTexts; ++i)
        if (!ReadText(kld, kCompanyKeys[i], header.kld[i]) ||
            !ReadText(client, kCompanyKeys[i], header.client[i]))
            return false;
    for (int i = 0; i < CPresetHeader::kInfoMembers; ++i)
        if (!ReadInfo(info, i, header)) return false;
    header.fileType = fileType->valuestring;
    return header.client[kCompanyBrand] == m_strClientBrand &&
           header.infoText[kInfoMachineType] ==
               std::string(ProductName.data(), static_cast<size_t>(ProductName.size())) &&
           header.fileType == kind;
}

bool CJsonPreset::ParseImageEntry(const cJSON* entry, int k, CPresetPatch& patch) const {
    uint8_t* image = PresetImage(k);
    return cJSON_IsObject(entry) &&
           ReadArray(Member(entry, "group_name"), kNameSize, image + kNameOffset, patch) &&
           ReadRecords(entry, "music", image + kMusicBase, kMusicCount, kMusicSize, patch) &&
           ReadRecords(entry, "output", image + kOutBase, kOutCount, kOutSize, patch,
                       k == 0 ? patch.carriedOutputs.data() : nullptr);
}

void CJsonPreset::Commit(const CPresetPatch& patch, const CPresetHeader& header) {
    {
        ModelGuard guard(ModelLock());
        for (const auto& write : patch.writes)
            std::memcpy(write.dest, write.bytes.data(), write.bytes.size());
        // Only a file that carries the lock marker decides the lock state; any marker but the
        // blank means that the output bytes it carried were stored scrambled.
        const uint8_t* record0 = g_byCurImage + kOutBase;
        if (patch.carriedOutputs[0] > kLockMarkerByte) {
            const bool locked = record0[kLockMarkerByte] != kLockMarkerUnlocked;
            g_nStatus[kStatusDataLocked] = locked ? 1 : 0;
            if (locked) {
                for (int k = 0; k < kOutCount; ++k)
                    UnlockOutputRecord(g_byCurImage + kOutBase + k * kOutSize, k,
                                       patch.carriedOutputs[static_cast<size_t>(k)]);
                g_strLockPassword = LockPasswordFromRecord(record0);
            }
        }
    }
    m_header = header;
}

int CJsonPreset::ParsePreset(const QByteArray& fileBytes) {
    const CJsonTree root = ParseFile(fileBytes);
    CPresetHeader header;
    if (!root || !ParseHeader(root.get(), "single", header)) return 0;
    CPresetPatch patch;
    const cJSON* data = Member(root.get(), "data");
    if (!ParseImageEntry(data, 0, patch) || !ReadSystem(Member(data, "system"), false, patch))
        return 0;
    Commit(patch, header);
    return 1;
}

int CJsonPreset::ParseAllPresets(const QByteArray& fileBytes) {
    const CJsonTree root = ParseFile(fileBytes);
    CPresetHeader header;
    if (!root || !ParseHeader(root.get(), "complete", header)) return 0;
    CPresetPatch patch;
    const cJSON* system = Member(root.get(), "system");
    if (Member(system, "cur_password_data")) {
        if (!ReadSystem(system, true, patch)) return 0;
    } else if (cJSON_IsObject(system) || cJSON_IsArray(system)) {
        // The older layout: the elements of "system" are the source set.
        if (!ReadChildren(system, 8, pc_source_set, patch)) return 0;
    } else {
        return 0;
    }
    const cJSON* data = Member(root.get(), "data");
    if (!cJSON_IsArray(data)) return 0;
    int k = 0;
    for (const cJSON* entry = data->child; entry && k <= kPresetSlots; entry = entry->next, ++k)
        if (!ParseImageEntry(entry, k, patch)) return 0;
    Commit(patch, header);
    return 1;
}

int CJsonPreset::ReadPreset(const QString& path) {
    return ParsePreset(ReadFile(path));
}

int CJsonPreset::ReadAllPresets(const QString& path) {
    return ParseAllPresets(ReadFile(path));
}

/*
 * Turns the shared data into the preset files' JSON and writes it out. TakeSnapshot first stamps
 * the lock marker into the live current image, then copies everything a save needs under the model
 * lock in one step; the copy's output records are put in locked form outside the lock. AddHeader
 * writes the kld, client and data_info blocks from m_header, BuildSystem writes the nine system
 * arrays, and FillImageEntry writes each image's name, music and output records. FileBytes prints
 * and scrambles a tree, and SaveTree hands the bytes to a whole-file replacement. The key tables
 * fix the file order, and the company and data_info tables are also what the reader walks.
 */
#include "JsonPreset.h"

#include "DataDefine.h"
#include "Frames.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "ReplacingFile.h"
#include "Texts.h"

#include <QDateTime>
#include <algorithm>
#include <cstring>
#include <vector>

// Indexed by CompanyKey; the writer and the reader walk this one table, so both blocks keep this
// key order.
const char* const kCompanyKeys[CPresetHeader::kCompanyTexts] = {
    "company_brand",    "company_briefing_en", "company_briefing_zh",
    "company_contacts", "company_name",        "company_qq",
    "company_tel",      "company_web",         "company_weixin"};

// Indexed by InfoKey; the kind decides whether AddHeader writes the member from infoText, from
// infoNumber or as false, and how ReadInfo checks it.
const InfoMember kInfoMembers[CPresetHeader::kInfoMembers] = {
    {"data_android_version", InfoKind::Text}, {"data_car_brand", InfoKind::Text},
    {"data_car_type", InfoKind::Text},        {"data_eff_briefing", InfoKind::Text},
    {"data_encryption_bool", InfoKind::Bool}, {"data_encryption_byte", InfoKind::Number},
    {"data_group_name", InfoKind::Text},      {"data_group_num", InfoKind::Number},
    {"data_head_data", InfoKind::Number},     {"data_ios_version", InfoKind::Text},
    {"data_json_version", InfoKind::Text},    {"data_machine_type", InfoKind::Text},
    {"data_mcu_version", InfoKind::Text},     {"data_pc_version", InfoKind::Text},
    {"data_upload_time", InfoKind::Text},     {"data_user_info", InfoKind::Text},
    {"data_user_mailbox", InfoKind::Text},    {"data_user_name", InfoKind::Text},
    {"data_user_tel", InfoKind::Text}};

// The writer's counts: BuildSystem pairs entry i with its i-th source array, so this order and
// that list must change together.
const SystemArray kSystemArrays[9] = {
    {"cur_password_data", 8},  {"eff_group_name", 16},    {"out_led", 16},
    {"pc_source_set", 8},      {"sound_delay_field", 50}, {"system_data", 8},
    {"system_group_name", 16}, {"system_spk_type", 16},   {"system_play_type", 8}};

namespace {

// Header texts are bytes; our own Chinese defaults are GB18030.
std::string Gb(const char* utf8) {
    // Source literals are UTF-8; the result holds the encoded bytes, as a header read from a file
    // would.
    return EncodeDeviceText(QString::fromUtf8(utf8)).toStdString();
}

// The header defaults. The maker, contact, client brand, car and user texts are placeholders.
CPresetHeader DefaultHeader() {
    CPresetHeader h;
    h.kld = {"KLD",
             "Founded in 2008, the company researches and develops car DSP audio.",
             Gb("公司成立于2008年,专注于汽车DSP音频的研究与开发。"),
             Gb("张三"),
             Gb("示例音响科技有限公司"),
             "00000000",
             "000-00000000",
             "www.example.com",
             "KLDSONIC"};
    // The client brand matches m_strClientBrand, and the machine type below is ProductName; these
    // are the two values ParseHeader demands, so a file saved with these defaults reads back.
    h.client = {"17", "EB",           Gb("示例品牌"),    "000-XXXXXXXX", Gb("示例品牌"),
                "QQ", "000-XXXXXXXX", "www.example.com", "WEIXIN"};
    // In kInfoMembers order, one text per member; the numeric members keep empty texts.
    h.infoText = {"ANJZ-AV1.01",
                  "2016-02-30",
                  Gb("示例汽车"),
                  Gb("木吉他"),
                  "",
                  "",
                  "Share",
                  "",
                  "",
                  "IOS-JZ-V1.00",
                  "KLD-JSON_V1.00",
                  std::string(ProductName.data(), static_cast<size_t>(ProductName.size())),
                  "JZ304-V1.00",
                  "QX304-V1.01",
                  "",
                  "XX",
                  "",
                  "Alex",
                  "00000000000"};
    h.infoNumber[kInfoHeadData] = 94;
    h.fileType = "single";
    return h;
}

void AddBytes(cJSON* parent, const char* key, const uint8_t* bytes, int n) {
    // cJSON_CreateIntArray takes ints, so the bytes are widened first; a null key appends the
    // array to a parent array instead of an object.
    std::vector<int> numbers(bytes, bytes + n);
    cJSON* array = cJSON_CreateIntArray(numbers.data(), n);
    if (key)
        cJSON_AddItemToObject(parent, key, array);
    else
        cJSON_AddItemToArray(parent, array);
}

// {"key": [[count arrays of `take` bytes, one per record of `stride` bytes]]}
void AddRecords(cJSON* entry, const char* key, const uint8_t* base, int count, int stride,
                int take) {
    // Holder and inner array share the key, which is the nesting ReadRecords expects.
    cJSON* holder = cJSON_AddObjectToObject(entry, key);
    cJSON* records = cJSON_AddArrayToObject(holder, key);
    for (int i = 0; i < count; ++i)
        AddBytes(records, nullptr, base + i * stride, take);
}

std::string UploadTime() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return QString::asprintf("%4d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second())
        .toStdString();
}

} // namespace

// What a save takes from the shared data, copied under the model lock: the current image (output
// records already in their locked form while the data is locked), the stored images for the
// whole-machine file, and the system blocks.
struct CPresetSnapshot {
    std::vector<uint8_t> images;
    uint8_t presetNumber[8];
    uint8_t sourceSet[8];
    uint8_t soundField[98];
    uint8_t systemData[8];
    uint8_t speakerTypes[16];
    uint8_t playType[8];

    const uint8_t* Image(int k) const { return images.data() + k * kImageSize; }
};

CJsonPreset::CJsonPreset() : m_header(DefaultHeader()) {}

CPresetSnapshot CJsonPreset::TakeSnapshot(bool allImages) {
    CPresetSnapshot s;
    // Room for the current image alone, or for it and the kPresetSlots stored ones, with image k
    // at k * kImageSize.
    s.images.resize(static_cast<size_t>((allImages ? 1 + kPresetSlots : 1) * kImageSize));
    bool locked = false;
    LockPassword password{};
    {
        ModelGuard guard(ModelLock());
        locked = g_nStatus[kStatusDataLocked] != 0;
        password = LockPasswordBytes();
        // The current image keeps the marker of the saved state, and the password in the clear.
        uint8_t* record0 = g_byCurImage + kOutBase;
        // Written into the live image, not only into the copy, so the shared data itself carries
        // the marker from now on.
        record0[kLockMarkerByte] = locked ? kLockMarkerLocked : kLockMarkerUnlocked;
        if (locked) std::memcpy(record0 + kLockPasswordByte, password.data(), password.size());
        // Every copy happens under one guard, so the images and blocks all come from the same
        // moment.
        std::memcpy(s.images.data(), g_byCurImage, kImageSize);
        if (allImages)
            for (int k = 1; k <= kPresetSlots; ++k)
                std::memcpy(s.images.data() + k * kImageSize, PresetImage(k), kImageSize);
        std::memcpy(s.presetNumber, g_byPresetNumber, sizeof s.presetNumber);
        std::memcpy(s.sourceSet, pc_source_set, sizeof s.sourceSet);
        std::memcpy(s.soundField, g_bySoundFieldTable, sizeof s.soundField);
        std::memcpy(s.systemData, system_data, sizeof s.systemData);
        std::memcpy(s.speakerTypes, system_spk_type, sizeof s.speakerTypes);
        std::memcpy(s.playType, system_play_type, sizeof s.playType);
    }
    // Done on the copy after the lock is released: the shared image keeps its output records in
    // the clear, and only the file gets the locked form.
    if (locked)
        for (int j = 0; j < kOutCount; ++j)
            LockOutputRecord(s.images.data() + kOutBase + j * kOutSize, j, password);
    return s;
}

void CJsonPreset::AddHeader(cJSON* root) {
    // Stored in m_header, so Header() shows the time of the last build.
    m_header.infoText[kInfoUploadTime] = UploadTime();
    for (const auto* block : {&m_header.kld, &m_header.client}) {
        cJSON* object = cJSON_AddObjectToObject(root, block == &m_header.kld ? "kld" : "client");
        for (int i = 0; i < CPresetHeader::kCompanyTexts; ++i)
            cJSON_AddStringToObject(object, kCompanyKeys[i], (*block)[i].c_str());
    }
    cJSON* info = cJSON_AddObjectToObject(root, "data_info");
    for (int i = 0; i < CPresetHeader::kInfoMembers; ++i) {
        const InfoMember& member = kInfoMembers[i];
        if (member.kind == InfoKind::Text)
            cJSON_AddStringToObject(info, member.key, m_header.infoText[i].c_str());
        else if (member.kind == InfoKind::Bool)
            cJSON_AddFalseToObject(info, member.key);
        else
            cJSON_AddNumberToObject(info, member.key, m_header.infoNumber[i]);
    }
}

cJSON* CJsonPreset::BuildSystem(const CPresetSnapshot& s) const {
    // Keeps the low 8 bits of each of 16 ints; for example, 0x1234 becomes 0x34.
    const auto low = [](const int* numbers) {
        std::array<uint8_t, 16> bytes{};
        std::transform(numbers, numbers + 16, bytes.begin(),
                       [](int v) { return static_cast<uint8_t>(v & 0xFF); });
        return bytes;
    };
    const auto effGroupName = low(m_nEffGroupName);
    const auto outLed = low(m_nOutLed);
    const auto systemGroupName = low(m_nSystemGroupName);
    // Same order as kSystemArrays; each row gives kSystemArrays[i].count bytes from its source.
    const uint8_t* sources[9] = {
        s.presetNumber, effGroupName.data(),    outLed.data(),  s.sourceSet, s.soundField,
        s.systemData,   systemGroupName.data(), s.speakerTypes, s.playType};
    cJSON* system = cJSON_CreateObject();
    for (int i = 0; i < 9; ++i)
        AddBytes(system, kSystemArrays[i].key, sources[i], kSystemArrays[i].count);
    return system;
}

void CJsonPreset::FillImageEntry(cJSON* entry, const uint8_t* image) const {
    AddBytes(entry, "group_name", image + kNameOffset, kNameSize);
    // Only the first 112 bytes of each music record go out; the reader writes each array from its
    // record's start and leaves the rest of the record untouched.
    AddRecords(entry, "music", image + kMusicBase, kMusicCount, kMusicSize, 112);
    AddRecords(entry, "output", image + kOutBase, kOutCount, kOutSize, kOutSize);
}

void CJsonPreset::BuildImageEntry(cJSON* array, const uint8_t* image) const {
    cJSON* entry = cJSON_CreateObject();
    FillImageEntry(entry, image);
    cJSON_AddItemToArray(array, entry);
}

CJsonTree CJsonPreset::BuildPreset() {
    const CPresetSnapshot s = TakeSnapshot(false);
    CJsonTree root(cJSON_CreateObject());
    AddHeader(root.get());
    // Single layout: the image members and the system object share the data object, and fileType
    // comes last.
    cJSON* data = cJSON_AddObjectToObject(root.get(), "data");
    FillImageEntry(data, s.Image(0));
    cJSON_AddItemToObject(data, "system", BuildSystem(s));
    cJSON_AddStringToObject(root.get(), "fileType", "single");
    return root;
}

CJsonTree CJsonPreset::BuildAllPresets() {
    const CPresetSnapshot s = TakeSnapshot(true);
    CJsonTree root(cJSON_CreateObject());
    AddHeader(root.get());
    // Whole-machine layout: system sits at the root, and data is an array whose entry 0 is the
    // current image and whose entries 1 to kPresetSlots are the stored ones.
    cJSON_AddStringToObject(root.get(), "fileType", "complete");
    cJSON_AddItemToObject(root.get(), "system", BuildSystem(s));
    cJSON* data = cJSON_AddArrayToObject(root.get(), "data");
    for (int k = 0; k <= kPresetSlots; ++k)
        BuildImageEntry(data, s.Image(k));
    return root;
}

void CJsonPreset::ScrambleText(char* text, qsizetype size) const {
    // With the 32768-byte block, byte 300 is XORed with 44 (300 & 0xFF), and byte 32769 is offset
    // 1 of the second block, so it is XORed with 1; the key restarts at 0 in every block.
    for (qsizetype start = 0; start < size; start += m_nBlockSize) {
        const qsizetype n = std::min<qsizetype>(m_nBlockSize, size - start);
        for (qsizetype k = 0; k < n; ++k)
            text[start + k] = static_cast<char>(text[start + k] ^ static_cast<char>(k & 0xFF));
    }
}

QByteArray CJsonPreset::FileBytes(const cJSON* tree, bool formatted) const {
    // A null print, as on allocation failure, gives empty bytes, which SaveTree treats as failure.
    char* text = formatted ? cJSON_Print(tree) : cJSON_PrintUnformatted(tree);
    if (!text) return {};
    QByteArray bytes(text);
    cJSON_free(text);
    ScrambleText(bytes.data(), bytes.size());
    return bytes;
}

int CJsonPreset::SaveTree(const QString& path, const cJSON* tree) {
    const QByteArray bytes = FileBytes(tree);
    // The old file stays as it is until the whole new one is on the disk.
    return !bytes.isEmpty() && CReplacingFile::WriteWhole(path, bytes) ? 1 : 0;
}

int CJsonPreset::SavePreset(const QString& path) {
    const CJsonTree tree = BuildPreset();
    return SaveTree(path, tree.get());
}

int CJsonPreset::SaveAllPresets(const QString& path) {
    const CJsonTree tree = BuildAllPresets();
    return SaveTree(path, tree.get());
}

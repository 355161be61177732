#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cjson/cJSON.h>
#include <cstdint>
#include <memory>
#include <string>

struct CPresetSnapshot;
struct CPresetPatch;

// The header every preset file carries: the maker ("kld") and client blocks of nine texts each,
// the nineteen data_info members and the file type. Texts are kept as the bytes read from a file
// (our own defaults are GB18030), so that a read and a save give them back byte for byte.
struct CPresetHeader {
    static constexpr int kCompanyTexts = 9;
    static constexpr int kInfoMembers = 19;

    std::array<std::string, kCompanyTexts> kld;
    std::array<std::string, kCompanyTexts> client;
    std::array<std::string, kInfoMembers> infoText; // the data_info texts (empty for numbers)
    std::array<int, kInfoMembers> infoNumber{};     // the data_info numbers (0 for texts)
    std::string fileType;

    bool operator==(const CPresetHeader&) const = default;
};

// Keys of the kld and client blocks, in file order.
enum CompanyKey : int {
    kCompanyBrand,
    kCompanyBriefingEn,
    kCompanyBriefingZh,
    kCompanyContacts,
    kCompanyName,
    kCompanyQq,
    kCompanyTel,
    kCompanyWeb,
    kCompanyWeixin,
};
extern const char* const kCompanyKeys[CPresetHeader::kCompanyTexts];

// The data_info members, in file order, and how each is stored.
enum InfoKey : int {
    kInfoAndroidVersion,
    kInfoCarBrand,
    kInfoCarType,
    kInfoEffBriefing,
    kInfoEncryptionBool,
    kInfoEncryptionByte,
    kInfoGroupName,
    kInfoGroupNum,
    kInfoHeadData,
    kInfoIosVersion,
    kInfoJsonVersion,
    kInfoMachineType,
    kInfoMcuVersion,
    kInfoPcVersion,
    kInfoUploadTime,
    kInfoUserInfo,
    kInfoUserMailbox,
    kInfoUserName,
    kInfoUserTel,
};
enum class InfoKind { Text, Bool, Number };
struct InfoMember {
    const char* key;
    InfoKind kind;
};
extern const InfoMember kInfoMembers[CPresetHeader::kInfoMembers];

// The system arrays of a preset file, in file order, with their element counts.
struct SystemArray {
    const char* key;
    int count;
};
extern const SystemArray kSystemArrays[9];

struct CJsonDeleter {
    void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using CJsonTree = std::unique_ptr<cJSON, CJsonDeleter>;

// The preset-file object: writes and reads the single-preset file (the current preset and the
// system blocks) and the whole-machine file (the current preset, the six stored presets and the
// system blocks). Both are the formatted JSON text scrambled byte by byte (ScrambleText). The
// main view owns one for its whole life; it runs on the user-interface thread and takes the model
// lock only to copy from and commit to the shared images and blocks.
class CJsonPreset {
public:
    static constexpr int kMaxFileSize = 4 * 1024 * 1024; // larger files are refused unread

    CJsonPreset();
    virtual ~CJsonPreset() = default;
    CJsonPreset(const CJsonPreset&) = delete;
    CJsonPreset& operator=(const CJsonPreset&) = delete;

    // Each returns 1 on success, 0 on failure. A failed save leaves an existing file as it was; a
    // refused read changes no image, block, lock state or header.
    int SavePreset(const QString& path);
    int ReadPreset(const QString& path);
    int SaveAllPresets(const QString& path);
    int ReadAllPresets(const QString& path);

    // The trees a save prints. Building sets the current image's lock marker (and, while the data
    // is locked, the password bytes) and stamps the upload time.
    CJsonTree BuildPreset();
    CJsonTree BuildAllPresets();

    // Apply the bytes of a file (scrambled, as on disk); 1 on success, 0 when refused.
    int ParsePreset(const QByteArray& fileBytes);
    int ParseAllPresets(const QByteArray& fileBytes);

    // The file bytes of a tree: printed, formatted or compact, then scrambled.
    QByteArray FileBytes(const cJSON* tree, bool formatted = true) const;

    // XORs byte k of each block of m_nBlockSize bytes with k (mod 256); the same call undoes it.
    void ScrambleText(char* text, qsizetype size) const;

    const CPresetHeader& Header() const { return m_header; }

private:
    CPresetSnapshot TakeSnapshot(bool allImages);
    void AddHeader(cJSON* root);
    cJSON* BuildSystem(const CPresetSnapshot& snapshot) const;
    void BuildImageEntry(cJSON* array, const uint8_t* image) const;
    void FillImageEntry(cJSON* entry, const uint8_t* image) const;
    int SaveTree(const QString& path, const cJSON* tree);
    QByteArray ReadFile(const QString& path) const;
    CJsonTree ParseFile(const QByteArray& fileBytes) const;
    bool ParseHeader(const cJSON* root, const char* kind, CPresetHeader& header) const;
    bool ParseImageEntry(const cJSON* entry, int k, CPresetPatch& patch) const;
    void Commit(const CPresetPatch& patch, const CPresetHeader& header);

    CPresetHeader m_header;
    int m_nEffGroupName[16] = {};
    int m_nOutLed[16] = {};
    int m_nSystemGroupName[16] = {};
    int m_nBlockSize = 32768;
    std::string m_strClientBrand = "17";
};

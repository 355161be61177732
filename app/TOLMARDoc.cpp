#include "TOLMARDoc.h"

#include "Archive.h"
#include "ModelLock.h"
#include "ParamImage.h"

#include <QByteArray>
#include <cstring>

namespace {
constexpr char kMapTag[] = "TOLMAR0_Map";
constexpr int kMapTagLength = int(sizeof kMapTag) - 1;
constexpr int kMapRecordSize = 8;
constexpr int kSpeakerTypeBytes = int(sizeof system_spk_type);
constexpr int kMapHeaderSize = 1 + kMapTagLength;
constexpr int kMapFileSize = kMapHeaderSize + kSpeakerTypeBytes + kOutCount * kMapRecordSize;
static_assert(kMapFileSize == 124);
static_assert(kUnitSize == kMapRecordSize);

// The crossover table keeps each filter's family before its slope; the map file keeps the slope
// first. The same swap turns either form into the other.
void SwapSlopeAndFamily(const uint8_t* from, uint8_t* to) {
    std::memcpy(to, from, kMapRecordSize);
    std::swap(to[2], to[3]);
    std::swap(to[6], to[7]);
}
} // namespace

CTOLMARDoc::CTOLMARDoc() = default;

CTOLMARDoc::~CTOLMARDoc() = default;

bool CTOLMARDoc::OnNewDocument() {
    SetTitle(QString());
    return true;
}

int CTOLMARDoc::SaveLoadMapFile(CArchive& ar) {
    uint8_t file[kMapFileSize];
    if (ar.IsStoring()) {
        m_KTVData.SaveCrossoversToTable();
        file[0] = kMapTagLength;
        std::memcpy(file + 1, kMapTag, kMapTagLength);
        ModelGuard lock(ModelLock());
        std::memcpy(file + kMapHeaderSize, system_spk_type, kSpeakerTypeBytes);
        uint8_t* records = file + kMapHeaderSize + kSpeakerTypeBytes;
        for (int j = 0; j < kOutCount; ++j)
            SwapSlopeAndFamily(g_byCrossoverTable[j], records + j * kMapRecordSize);
        ar.Write(file, sizeof file);
        return 1;
    }
    // The whole file is read first: a wrong tag or a file that ends early changes nothing.
    if (ar.Read(file, sizeof file) != sizeof file || file[0] != kMapTagLength ||
        std::memcmp(file + 1, kMapTag, kMapTagLength) != 0)
        return 0;
    ModelGuard lock(ModelLock());
    std::memcpy(system_spk_type, file + kMapHeaderSize, kSpeakerTypeBytes);
    const uint8_t* records = file + kMapHeaderSize + kSpeakerTypeBytes;
    for (int j = 0; j < kOutCount; ++j)
        SwapSlopeAndFamily(records + j * kMapRecordSize, g_byCrossoverTable[j]);
    return 1;
}

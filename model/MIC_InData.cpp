/*
 * Implements the microphone input on CInputChannel, using the byte offsets and unit indexes in
 * kMicLayout. The name is held as a fixed 8-byte GB18030 buffer. It is fitted to whole characters
 * when set or loaded from an archive, and copied raw when read from a record. Setters take
 * ModelLock, store and mark their unit. LoadFromImage reads a whole record under one lock and
 * refreshes the filters after releasing it. Serialize, when loading, reads everything into locals
 * first and stores it only afterwards, under the lock. So an archive that throws part-way leaves
 * the members unchanged.
 */
#include "MIC_InData.h"

#include "ChannelCommon.h"
#include "DataDefine.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "ParamImage.h"

#include <algorithm>
#include <cstring>

namespace {

// Byte offsets follow the header's record map: the level unit 9 starts at byte 72, and each later
// unit is 8 bytes further on, up to the name at 104.
constexpr InputLayout kMicLayout{
    .dataClass = kClassMic,
    .levelByte = 72,
    .crossoverByte = 80,
    .crossoverUnit = 10,
    .gateByte = 88,
    .limiterByte = 96,
    .nameByte = 104,
    .levelUnit = 9,
    .gateUnit = 11,
    .limiterUnit = 12,
    .nameUnit = 13,
    .gain = 400,
    .pushFixedFreq = false,
    .bypassCrossovers = true,
    .threshold16 = true,
};

// The GB18030 bytes of as many whole characters of a text as fit in the name buffer.
CMIC_InData::NameBuffer FitName(const QString& text) {
    CMIC_InData::NameBuffer buffer{};
    QByteArray fitted;
    // Grows the prefix one character at a time and re-encodes each one, keeping the last encoding
    // of at most 8 bytes. The first prefix that is too long ends the loop. For example,
    // "ABCDEFGHIJ" keeps "ABCDEFGH".
    for (int end = 1; end <= text.size(); ++end) {
        // Skips a prefix that ends on a high surrogate, so a surrogate pair is never cut in half.
        if (end < text.size() && text[end - 1].isHighSurrogate()) continue;
        const QByteArray bytes = EncodeDeviceText(text.left(end));
        if (bytes.size() > CMIC_InData::kNameSize) break;
        fitted = bytes;
    }
    // fitted holds at most kNameSize bytes, so it fits in the buffer; the bytes after it keep
    // their zero.
    std::copy(fitted.begin(), fitted.end(), buffer.begin());
    return buffer;
}

QString NameText(const CMIC_InData::NameBuffer& buffer) {
    // With no zero byte, all 8 bytes are decoded.
    const auto end = std::find(buffer.begin(), buffer.end(), uint8_t(0));
    return DecodeDeviceText(reinterpret_cast<const char*>(buffer.data()),
                            int(end - buffer.begin()));
}

} // namespace

CMIC_InData::CMIC_InData() : CInputChannel(kMicLayout) {}

void CMIC_InData::InitEQ(int count, int crossoverIndex, int lpfFreq) {
    m_EQ.InitMicBands(count, crossoverIndex, lpfFreq);
}

// --- Name, level and muted ----------------------------------------------------------------------

void CMIC_InData::SetName(const QString& name) {
    // Encoding happens before the lock is taken, so the lock is held only for the store.
    const NameBuffer fitted = FitName(name);
    ModelGuard lock(ModelLock());
    m_szName = fitted;
    MarkUnit(m_bNameChanged);
}

CMIC_InData::NameBuffer CMIC_InData::GetNameBuffer() const {
    ModelGuard lock(ModelLock());
    return m_szName;
}

QString CMIC_InData::GetName() const {
    // GetNameBuffer copies under the lock; the decoding works on that copy.
    return NameText(GetNameBuffer());
}

void CMIC_InData::SetLevel(int level) {
    ModelGuard lock(ModelLock());
    m_nLevel = level;
    MarkUnit(m_bLevelChanged);
}

void CMIC_InData::SetMuted(int muted) {
    ModelGuard lock(ModelLock());
    // The muted flag is carried in the level unit's gain bytes (0 while muted), so that unit is
    // the one marked.
    m_bMuted = muted;
    MarkUnit(m_bLevelChanged);
}

// --- Units --------------------------------------------------------------------------------------

void CMIC_InData::EncodeLevelByte(uint8_t* unit) const {
    // Only the low byte of the level reaches the unit.
    unit[0] = uint8_t(m_nLevel);
}

std::optional<UnitRecord> CMIC_InData::EncodeName() const {
    const NameBuffer name = GetNameBuffer();
    const auto end = std::find(name.begin(), name.end(), uint8_t(0));
    // A name that fills all 8 bytes has no zero byte. It goes to EncodeNameUnit, which the header
    // says refuses it.
    if (end == name.end()) return EncodeNameUnit(GetName()); // 8 bytes: refused with the message
    UnitRecord unit{};
    // A shorter name is sent as its stored bytes, with no re-encoding.
    std::copy(name.begin(), end, unit.begin()); // the bytes as they are, zero-filled
    return unit;
}

void CMIC_InData::ReadLevelUnit(const uint8_t* record) {
    // The record is decoded before the lock is taken; only the store is done under it.
    const int level = ReadLevel(record);
    ModelGuard lock(ModelLock());
    m_nLevel = level;
}

// Frequency, reference, family and slope of both crossovers; they end unmarked.
void CMIC_InData::ReadCrossoverTracked(const uint8_t* record) {
    const CrossoverRecord c = CrossoverRecord::Decode(record + kMicLayout.crossoverByte);
    const struct {
        CFilter* filter;
        int freq, family, slope;
    } parts[2] = {{GetHPF(), c.hpFreq, c.hpFamily, c.hpSlope},
                  {GetLPF(), c.lpFreq, c.lpFamily, c.lpSlope}};
    for (const auto& p : parts) {
        p.filter->SetFreq(p.freq, 1);
        // Each reference frequency is set to the frequency just read, and reference tracking is
        // then set to 0.
        p.filter->SetRefFreq(p.freq);
        p.filter->SetFamily(p.family, 1);
        p.filter->SetSlope(p.slope, 1);
        p.filter->TrackRefFreq(0);
    }
}

void CMIC_InData::LoadFromImage(const uint8_t* record) {
    {
        // One step for the send scan, as the other channels load.
        ModelGuard lock(ModelLock());
        StoreBands(record);
        // The name bytes are copied raw from byte 104, not re-fitted.
        std::copy_n(record + kMicLayout.nameByte, kNameSize, m_szName.begin());
        // This and the following readers take ModelLock again; the lock is recursive, so that is
        // allowed.
        ReadLevelUnit(record);
        ReadGate(record);
        ReadLimiter(record);
        // The crossovers are skipped for a bank with fewer than two elements.
        if (m_EQ.GetSize() >= 2) ReadCrossoverTracked(record);
    }
    // The filter refresh runs after the lock is released.
    m_EQ.RefreshFilters(BandCount());
}

// --- Copy and archive ---------------------------------------------------------------------------

void CMIC_InData::CopyFrom(const CMIC_InData& other) {
    if (&other == this) return;
    {
        ModelGuard lock(ModelLock());
        m_szName = other.m_szName;
        // The gain goes through StoreGain, as the archive load does, instead of a plain
        // assignment.
        StoreGain(other.m_nGain);
        m_nDelay = other.m_nDelay;
    }
    m_EQ.CopyFrom(other.m_EQ);
}

void CMIC_InData::Serialize(CArchive& ar) {
    // The values archived as 32 bits before the threshold, and after it.
    int* const before[] = {&m_nLevel, &m_nOn,    &m_nPhase, &m_nEqFixedFreq,
                           &m_nGain,  &m_nDelay, &m_nGate};
    int* const after[] = {&m_nLimiterAttack, &m_nLimiterRelease, &m_bEqBypassed};
    // Index 4 of before is m_nGain.
    constexpr int kGainIndex = 4;
    if (ar.IsStoring()) {
        NameBuffer name;
        // The values are copied under the lock; the archive is written outside it.
        int32_t first[std::size(before)], last[std::size(after)];
        int16_t threshold;
        {
            ModelGuard lock(ModelLock());
            name = m_szName;
            std::transform(std::begin(before), std::end(before), first, [](int* p) { return *p; });
            // The threshold is archived as 16 bits, so only its low 16 bits are kept.
            threshold = int16_t(m_nLimiterThreshold);
            std::transform(std::begin(after), std::end(after), last, [](int* p) { return *p; });
        }
        ar << NameText(name);
        for (int32_t v : first)
            ar << v;
        ar << threshold;
        for (int32_t v : last)
            ar << v;
        m_EQ.Serialize(ar);
        return;
    }
    // Everything is read into locals first; if the archive throws, no member has changed yet.
    QString name;
    int32_t first[std::size(before)], last[std::size(after)];
    int16_t threshold = 0;
    ar >> name;
    for (int32_t& v : first)
        ar >> v;
    ar >> threshold;
    for (int32_t& v : last)
        ar >> v;
    LoadBankOrKeep(m_EQ, ar); // the values change only once the whole archive has been read
    // Fitted outside the lock, like SetName.
    const NameBuffer fitted = FitName(name);
    ModelGuard lock(ModelLock());
    m_szName = fitted;
    for (size_t i = 0; i < std::size(before); ++i)
        *before[i] = first[i];
    // After the raw copy, the gain is stored again through StoreGain, so what depends on it
    // follows the loaded value.
    StoreGain(first[kGainIndex]);
    StoreThreshold(threshold);
    for (size_t i = 0; i < std::size(after); ++i)
        *after[i] = last[i];
}

// --- Texts --------------------------------------------------------------------------------------

QString CMIC_InData::FormatLevel() const {
    // Level 3 gives " 3Level", or " 3级" when the language flag is 1; level 0 gives the off text.
    if (g_nLanguage.load() == 1)
        return m_nLevel == 0 ? QStringLiteral(" 关 ")
                             : QString::asprintf(" %d", m_nLevel) + QStringLiteral("级");
    return m_nLevel == 0 ? QStringLiteral(" OFF ") : QString::asprintf(" %dLevel", m_nLevel);
}

QString CMIC_InData::FormatGain() const {
    return InputGainText(m_nGain);
}

QString CMIC_InData::FormatSwitch() const {
    return InputSwitchText(m_nOn);
}

QString CMIC_InData::FormatThreshold() const {
    return InputGateText(m_nGate);
}

QString CMIC_InData::FormatPhase() const {
    return InputPhaseText(m_nPhase);
}

QString CMIC_InData::FormatDelay() const {
    return InputDelayText(m_nDelay);
}

QString CMIC_InData::FormatLimiterThreshold() const {
    return InputLimiterThresholdText(m_nLimiterThreshold);
}

/*
 * Implements the music inputs on CInputChannel with kMusicLayout (bytes 248..287, units 31..35).
 * Unlike the microphone, the name is a whole QString. Its length is checked only when the name
 * unit is encoded, and LoadFromImage does not touch it. Setters and loads do their stores under
 * ModelLock. Pushing the fixed-frequency value to the bands and refreshing the filters happen
 * after the lock is released. Serialize hands the name, eight 32-bit values and the bank to a
 * shared helper. It passes StoreGain as the step to run on the loaded gain.
 */
#include "Music_InData.h"

#include "ChannelCommon.h"
#include "ModelLock.h"
#include "ParamImage.h"

#include <cstring>

namespace {

constexpr InputLayout kMusicLayout{
    .dataClass = kClassMusic,
    .levelByte = 248,
    .crossoverByte = 256,
    .crossoverUnit = 32,
    .gateByte = 264,
    .limiterByte = 272,
    .nameByte = 280,
    .levelUnit = 31,
    .gateUnit = 33,
    .limiterUnit = 34,
    .nameUnit = 35,
    .gain = 600,
    .pushFixedFreq = true,
    .bypassCrossovers = false,
    .threshold16 = false,
};

} // namespace

CMusic_InData::CMusic_InData() : CInputChannel(kMusicLayout) {}

void CMusic_InData::InitEQ(int count, int crossoverIndex, int lpfFreq) {
    m_EQ.InitMusicBands(count, crossoverIndex, lpfFreq);
}

void CMusic_InData::SetName(const QString& name) {
    ModelGuard lock(ModelLock());
    // The name is stored whole; its length is checked only when its unit is encoded.
    m_strName = name;
    MarkUnit(m_bNameChanged);
}

QString CMusic_InData::GetName() const {
    ModelGuard lock(ModelLock());
    return m_strName;
}

std::optional<UnitRecord> CMusic_InData::EncodeName() const {
    // GetName takes the lock for the copy; the encoding, and the refusal of 8 bytes or more,
    // happen on that copy.
    return EncodeNameUnit(GetName());
}

void CMusic_InData::LoadFromImage(const uint8_t* record) {
    {
        // One step for the send scan: no unit of a half-loaded input can leave, and the loaded
        // bands end unmarked before the scan sees them.
        ModelGuard lock(ModelLock());
        StoreBands(record);
        ReadLevel(record);
        StoreCrossover(record);
        ReadGate(record);
        ReadLimiter(record);
    }
    // The fixed-frequency value is given to the bands and the filters are refreshed outside the
    // lock.
    PushFixedFreq();
    m_EQ.RefreshFilters();
}

void CMusic_InData::CopyFrom(const CMusic_InData& other) {
    if (&other == this) return;
    {
        ModelGuard lock(ModelLock());
        m_strName = other.m_strName;
        // StoreGain keeps the gain handling the same as the loads; the gate and the
        // fixed-frequency value are not copied.
        StoreGain(other.m_nGain);
        m_nLimiterThreshold = other.m_nLimiterThreshold;
        m_nLimiterAttack = other.m_nLimiterAttack;
        m_nLimiterRelease = other.m_nLimiterRelease;
        m_nOn = other.m_nOn;
        m_nPhase = other.m_nPhase;
        m_nDelay = other.m_nDelay;
    }
    m_EQ.CopyFrom(other.m_EQ);
}

void CMusic_InData::Serialize(CArchive& ar) {
    // The archived values in their order, after the name.
    int* const values[] = {&m_nOn,
                           &m_nPhase,
                           &m_nGain,
                           &m_nDelay,
                           &m_nGate,
                           &m_nLimiterThreshold,
                           &m_nLimiterAttack,
                           &m_nLimiterRelease};
    // The lambda runs StoreGain on the gain just read, as the microphone's load does with an
    // explicit call.
    SerializeNameValuesBank(ar, m_strName, values, m_EQ, [this] { StoreGain(m_nGain); });
}

// --- Texts --------------------------------------------------------------------------------------

QString CMusic_InData::GetGainText() const {
    return InputGainText(m_nGain);
}

QString CMusic_InData::GetOnText() const {
    return InputSwitchText(m_nOn);
}

QString CMusic_InData::GetGateText() const {
    return InputGateText(m_nGate);
}

QString CMusic_InData::GetPhaseText() const {
    return InputPhaseText(m_nPhase);
}

QString CMusic_InData::GetDelayText() const {
    return InputDelayText(m_nDelay);
}

QString CMusic_InData::GetLimiterThresholdText() const {
    return InputLimiterThresholdText(m_nLimiterThreshold);
}

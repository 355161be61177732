/*
 * Implements what the microphone and music inputs share. Setters change a value under ModelLock()
 * and raise its unit's changed flag. Encoders lay the values into the input's record of the
 * current image at offsets taken from the InputLayout, and each Write*Block runs one encoder
 * through WriteRecordUnit to get that unit's frame. Readers do the reverse from a loaded record.
 * The name is encoded before the lock is taken because encoding may show a message. Curve methods
 * compute the baseline, have the EQ bank sum or isolate responses, then take the bank's points
 * into m_curve.
 */
#include "InputChannel.h"

#include "ChannelCommon.h"
#include "ModelLock.h"
#include "ParamImage.h"

#include <utility>

CInputChannel::CInputChannel(const InputLayout& layout)
    : m_layout(layout), m_nGain(layout.gain), m_nLevelUnit(layout.levelUnit),
      m_nGateUnit(layout.gateUnit), m_nLimiterUnit(layout.limiterUnit),
      m_nNameUnit(layout.nameUnit) {
    // The layout's starting threshold passes through StoreThreshold, so a 16-bit layout cuts it
    // down like any later value: 500 stays 500, 40000 becomes -25536.
    StoreThreshold(m_nLimiterThreshold);
}

// --- Setters ------------------------------------------------------------------------------------

void CInputChannel::SetMarked(int& field, int value, ChangeFlag& flag) {
    // The store and the mark happen under one lock hold, so a writer on the communication thread
    // that also holds the lock sees both changes or neither.
    ModelGuard lock(ModelLock());
    field = value;
    MarkUnit(flag);
}

void CInputChannel::StoreGain(int gain) {
    m_nGain = gain;
    // Muted is derived from the gain on every store: gain 0 gives muted 1, any other gain gives
    // muted 0.
    m_bMuted = gain == 0 ? 1 : 0;
}

void CInputChannel::StoreThreshold(int threshold) {
    // A 16-bit layout keeps only the low 16 bits, read as signed: a threshold of 65526 is stored
    // as -10. Other layouts keep the int as given.
    m_nLimiterThreshold = m_layout.threshold16 ? int(int16_t(threshold)) : threshold;
}

void CInputChannel::SetGain(int gain) {
    ModelGuard lock(ModelLock());
    StoreGain(gain);
    MarkUnit(m_bLevelChanged);
}

void CInputChannel::SetOn(int on) {
    SetMarked(m_nOn, on, m_bLevelChanged);
}

void CInputChannel::SetPhase(int phase) {
    SetMarked(m_nPhase, phase, m_bLevelChanged);
}

void CInputChannel::SetDelay(int delay) {
    SetMarked(m_nDelay, delay, m_bLevelChanged);
}

void CInputChannel::SetEqFixedFreq(int fixed) {
    SetMarked(m_nEqFixedFreq, fixed, m_bLevelChanged);
    PushFixedFreq();
}

void CInputChannel::PushFixedFreq() {
    // Layouts without pushFixedFreq keep the value only for the level unit. The loop covers the
    // bands only, because BandCount() leaves out the last two elements, the high-pass and the
    // low-pass.
    if (!m_layout.pushFixedFreq) return;
    for (int i = 0; i < BandCount(); ++i)
        m_EQ[i]->SetFixedFreq(m_nEqFixedFreq);
}

void CInputChannel::SetGate(int gate) {
    SetMarked(m_nGate, gate, m_bGateChanged);
}

void CInputChannel::SetLimiterThreshold(int threshold) {
    ModelGuard lock(ModelLock());
    StoreThreshold(threshold);
    MarkUnit(m_bLimiterChanged);
}

void CInputChannel::SetLimiterAttack(int attack) {
    SetMarked(m_nLimiterAttack, attack, m_bLimiterChanged);
}

void CInputChannel::SetLimiterRelease(int release) {
    SetMarked(m_nLimiterRelease, release, m_bLimiterChanged);
}

// --- EQ and group operations --------------------------------------------------------------------

CFilter* CInputChannel::GetBand(int i) const {
    // Q_ASSERT checks only in debug builds; in release an out-of-range i reaches GetAt, which
    // returns nullptr.
    Q_ASSERT(i >= 0 && i < m_EQ.GetSize());
    return m_EQ.GetAt(i);
}

CFilter* CInputChannel::GetHPF() const {
    CFilter* f = m_EQ.GetHighPass();
    // Checks only that the element has a crossover type, not which of the two it is.
    Q_ASSERT(f && (f->GetType() == kFilterHighPass || f->GetType() == kFilterLowPass));
    return f;
}

CFilter* CInputChannel::GetLPF() const {
    CFilter* f = m_EQ.GetLowPass();
    Q_ASSERT(f && (f->GetType() == kFilterHighPass || f->GetType() == kFilterLowPass));
    return f;
}

void CInputChannel::SetAllDirty(int v) {
    m_bLevelChanged = v;
    m_bNameChanged = v;
    m_bGateChanged = v;
    m_bLimiterChanged = v;
    ResetBankMarks(m_EQ, v);
}

int CInputChannel::BypassCount() const {
    // With bypassCrossovers the whole bank is covered, for example 15 bands plus 2 crossovers
    // gives 17; otherwise only the bands are covered, 15.
    return m_layout.bypassCrossovers ? m_EQ.GetSize() : BandCount();
}

void CInputChannel::SetAllBandsBypass(int v) {
    SetBandsBypass(m_EQ, BypassCount(), v);
}

int CInputChannel::UpdateEqBypass() {
    // Counts the same elements as SetAllBandsBypass, so the flag reflects exactly what that
    // operation controls.
    m_bEqBypassed = AllBandsBypassedOrFlat(m_EQ, BypassCount()) ? 1 : 0;
    return m_bEqBypassed;
}

bool CInputChannel::TakeCrossoverChanged() {
    // The qualified call reaches the free function of the same name that takes the bank;
    // unqualified, this member would hide it.
    return ::TakeCrossoverChanged(m_EQ);
}

// --- Record writers -----------------------------------------------------------------------------

uint8_t* CInputChannel::Record() const {
    return CurrentRecord(m_layout.dataClass, m_nChannel);
}

// Each encoder addresses its unit by a whole-record offset, so the lambda receives the record base
// rather than the unit.
template <typename Write> SendDataPtr CInputChannel::WriteUnit(int unit, int send, Write&& write) {
    return WriteRecordUnit(m_layout.dataClass, m_nChannel, unit, send, std::forward<Write>(write));
}

void CInputChannel::EncodeLevel(uint8_t* record) const {
    uint8_t* unit = record + m_layout.levelByte;
    // The base version writes nothing here, so the music input leaves byte 0 as the image already
    // holds it.
    EncodeLevelByte(unit);
    unit[1] = uint8_t(m_nPhase);
    unit[2] = uint8_t(m_nEqFixedFreq);
    unit[3] = uint8_t(m_nOn);
    WriteWord(unit + 4, m_nDelay);
    // Bytes 6..7 carry the effective gain, which is 0 while muted.
    WriteWord(unit + 6, GetEffectiveGain());
}

void CInputChannel::EncodeCrossover(uint8_t* record) const {
    // Passing 1 makes the unit carry the crossovers' reference frequencies rather than their
    // current ones.
    PutUnit(record, m_layout.crossoverByte, m_EQ.GetCrossoverData(1));
}

void CInputChannel::EncodeGate(uint8_t* record) const {
    record[m_layout.gateByte] = uint8_t(m_nGate);
}

void CInputChannel::EncodeLimiter(uint8_t* record) const {
    uint8_t* unit = record + m_layout.limiterByte;
    WriteWord(unit, m_nLimiterThreshold);
    unit[2] = uint8_t(m_nLimiterAttack);
    unit[3] = uint8_t(m_nLimiterRelease);
}

SendDataPtr CInputChannel::WriteLevelBlock(int send) {
    return WriteUnit(m_nLevelUnit, send, [this](uint8_t* r) { EncodeLevel(r); });
}

SendDataPtr CInputChannel::WriteCrossoverBlock(int send) {
    return WriteUnit(m_layout.crossoverUnit, send, [this](uint8_t* r) { EncodeCrossover(r); });
}

SendDataPtr CInputChannel::WriteGateBlock(int send) {
    return WriteUnit(m_nGateUnit, send, [this](uint8_t* r) { EncodeGate(r); });
}

SendDataPtr CInputChannel::WriteLimiterBlock(int send) {
    return WriteUnit(m_nLimiterUnit, send, [this](uint8_t* r) { EncodeLimiter(r); });
}

SendDataPtr CInputChannel::WriteNameBlock(int send) {
    const std::optional<UnitRecord> name = EncodeName(); // may show a message: not under the lock
    // A refused name gives no frame and leaves the name unit as it was.
    if (!name) return nullptr;
    return WriteUnit(m_nNameUnit, send,
                     [this, &name](uint8_t* r) { PutUnit(r, m_layout.nameByte, *name); });
}

SendDataPtr CInputChannel::SendBand(int i, int unit) {
    // Crossover elements and out-of-range indices are rejected before the image is touched. Unlike
    // the other writers, this one always asks for a frame (send = 1).
    if (i < 0 || i >= BandCount()) return nullptr;
    return WriteUnit(unit, 1,
                     [this, i](uint8_t* r) { PutUnit(r, kUnitSize * i, m_EQ.GetBandData(i)); });
}

bool CInputChannel::WriteToImage() {
    const std::optional<UnitRecord> name = EncodeName(); // may show a message: not under the lock
    ModelGuard lock(ModelLock());
    // Every unit below is written under one lock hold, so the send scan never reads a half-written
    // record.
    uint8_t* record = Record();
    if (!record) return false;
    PutBands(record, m_EQ, BandCount());
    if (name) PutUnit(record, m_layout.nameByte, *name);
    EncodeLevel(record);
    EncodeCrossover(record);
    EncodeLimiter(record);
    EncodeGate(record);
    // False for a refused name is returned only after every other unit has been written.
    return name.has_value();
}

SendDataPtr CInputChannel::SendWholeRecord(int slot) {
    {
        ModelGuard lock(ModelLock());
        if (!Record()) return nullptr;
    }
    WriteToImage();
    // A refused name does not stop the frame: the record goes out with its name unit unchanged.
    return FrameSink::BuildBlockFrame(slot, m_layout.dataClass, m_nChannel, 1, 1);
}

// --- Record readers -----------------------------------------------------------------------------

int CInputChannel::ReadLevel(const uint8_t* record) {
    ModelGuard lock(ModelLock());
    const uint8_t* unit = record + m_layout.levelByte;
    m_nPhase = unit[1];
    m_nEqFixedFreq = unit[2];
    m_nOn = unit[3];
    m_nDelay = ReadWord(unit + 4);
    // The gain goes through StoreGain, so muted follows the loaded value.
    StoreGain(ReadWord(unit + 6));
    // Byte 0 is returned rather than stored, leaving its use to the derived class.
    return unit[0];
}

void CInputChannel::ReadGate(const uint8_t* record) {
    ModelGuard lock(ModelLock());
    m_nGate = record[m_layout.gateByte];
}

void CInputChannel::ReadLimiter(const uint8_t* record) {
    ModelGuard lock(ModelLock());
    const uint8_t* unit = record + m_layout.limiterByte;
    StoreThreshold(ReadWord(unit));
    m_nLimiterAttack = unit[2];
    m_nLimiterRelease = unit[3];
}

void CInputChannel::ReadCrossover(const uint8_t* record) {
    LoadCrossoverUnit(m_EQ, record, m_layout.crossoverByte);
}

// No lock is taken here; the caller holds ModelLock() around the whole load.
void CInputChannel::StoreBands(const uint8_t* record) {
    for (int i = 0; i < BandCount(); ++i)
        m_EQ.StoreBandData(record + kUnitSize * i, i);
}

void CInputChannel::StoreCrossover(const uint8_t* record) {
    m_EQ.StoreCrossoverData(record + m_layout.crossoverByte);
}

// --- Curve --------------------------------------------------------------------------------------

void CInputChannel::SetGraphRect(const QRect& rect) {
    m_curve.SetGraphRect(rect);
    // The bank must store the rectangle before RecalcCurve, because CalcCurve maps dB to y with
    // the height it keeps.
    m_EQ.CalcCurvePoints(rect);
    RecalcCurve();
}

void CInputChannel::RecalcCurve() {
    m_curve.CalcBaseline();
    m_EQ.CalcCurve();
    m_curve.TakeIntY(m_EQ);
    m_curve.TakeRealY(m_EQ);
}

void CInputChannel::RecalcBandCurve(int i) {
    m_curve.CalcBaseline();
    // Only the integer points are refreshed; the real-valued points still show the last summed
    // curve.
    m_EQ.CalcBandCurve(i);
    m_curve.TakeIntY(m_EQ);
}

/*
 * Holds the parameters of one output channel, keeps them in step with its record in the current
 * parameter image, and hands the send scan one unit frame at a time. Setters change a field under
 * the model lock and mark the unit that field belongs to. Some setters also copy the new values to
 * the other outputs of the same link group, through the output link table. StoreRecord takes in a
 * whole record under a single lock, and LoadFromImage then refreshes the filter responses outside
 * it. Writers put each unit back at its offset in the current image. The Write…Block and Send…
 * methods pair that write with a frame for the same unit.
 */
#include "KTV_OutData.h"

#include "ChannelCommon.h"
#include "DataDefine.h"
#include "LinkTable.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "SpeakerType.h"

#include <QtGlobal>
#include <algorithm>
#include <cstring>

namespace {

// Default crossovers of each speaker type: high-pass and low-pass frequency and the high-pass
// drag variant (11 lets a tweeter's high-pass reach up to 20 kHz).
struct TypeCrossover {
    // hpVariant goes to the high-pass filter's SetDragVariant once both frequencies are set.
    int hpFreq, lpFreq, hpVariant;
};
constexpr TypeCrossover kNone{20, 20000, 12};
constexpr TypeCrossover kTweeter{3400, 20000, 11};
constexpr TypeCrossover kMidrange{600, 1900, 12};
constexpr TypeCrossover kWoofer{70, 320, 12};
constexpr TypeCrossover kMidTweeter{600, 20000, 12};
constexpr TypeCrossover kMidWoofer{70, 1900, 12};
constexpr TypeCrossover kSub{27, 55, 12};
constexpr TypeCrossover kFull{70, 20000, 12};

// Indexed by speaker type number, so entry t must hold type t's defaults; for example, type 22
// sets the crossovers to 27 Hz and 55 Hz.
constexpr std::array<TypeCrossover, kSpeakerTypeCount> kTypeCrossovers{{
    kNone,                                                        // 0
    kTweeter, kMidrange, kWoofer, kMidTweeter, kMidWoofer, kFull, // 1..6 front left
    kTweeter, kMidrange, kWoofer, kMidTweeter, kMidWoofer, kFull, // 7..12 front right
    kTweeter, kWoofer,   kFull,                                   // 13..15 rear left
    kTweeter, kWoofer,   kFull,                                   // 16..18 rear right
    kTweeter, kWoofer,   kFull,                                   // 19..21 centre
    kSub,     kSub,      kSub,                                    // 22..24 subwoofers
}};

// Every speaker type gets this family and slope on both crossovers; only the frequencies and the
// high-pass variant differ between types.
constexpr int kCrossoverFamily = kFamilyBessel;
constexpr int kCrossoverSlope = 1; // 12 dB/Oct

} // namespace

// --- Set-up ------------------------------------------------------------------------------------

void CKTV_OutData::InitBands(int count, int crossoverIndex, int hpfVariant, int hpfFreq,
                             int lpfFreq) {
    m_EQ.InitOutputBands(count, crossoverIndex, hpfVariant, hpfFreq, lpfFreq);
}

void CKTV_OutData::SetIndex(int i) {
    // An index outside the twelve outputs changes nothing, not even the channel number.
    if (i < 0 || i >= kOutCount) return;
    ModelGuard lock(ModelLock());
    m_byChannel = uint8_t(i);
    // Only outputs 0..5 get a default input: even ones take the left input, odd ones the right.
    // For example, output 3 ends with the right input unmuted at level 1.
    if (i >= 6) return;
    if (i % 2 == 0) {
        m_bLeftMute = 0;
        m_byInputLeft = 1;
    } else {
        m_bRightMute = 0;
        m_byInputRight = 1;
    }
}

// --- Setters -----------------------------------------------------------------------------------

void CKTV_OutData::SetName(const QString& text) {
    ModelGuard lock(ModelLock());
    m_strName = text;
    // Marks the name unit, which ScanOutput sends before any other unit of this output.
    MarkUnit(m_bNameChanged);
}

void CKTV_OutData::SetGain(int v) {
    ModelGuard lock(ModelLock());
    m_nGain = int16_t(v);
    // A gain word of 0 counts as muted; because of the cast, 65536 stores gain 0 and is muted as
    // well.
    m_bMuted = (v & 0xFFFF) == 0;
    MarkUnit(m_bGeneralChanged);
}

void CKTV_OutData::SetDelay(int v) {
    ModelGuard lock(ModelLock());
    m_nDelay = int16_t(v);
    MarkUnit(m_bGeneralChanged);
}

void CKTV_OutData::SetOn(int v) {
    ModelGuard lock(ModelLock());
    m_byOn = uint8_t(v);
    MarkUnit(m_bGeneralChanged);
}

void CKTV_OutData::SetPolarity(int v) {
    ModelGuard lock(ModelLock());
    m_byPolarity = uint8_t(v);
    MarkUnit(m_bGeneralChanged);
}

void CKTV_OutData::SetEqFixedFreq(int v) {
    ModelGuard lock(ModelLock());
    m_byEqFixedFreq = uint8_t(v);
    // Every peaking band takes the new fixed-frequency setting before the general unit is marked.
    PushFixedFreq();
    MarkUnit(m_bGeneralChanged);
}

void CKTV_OutData::PushFixedFreq() {
    for (int i = 0; i < kPeakingBands; ++i)
        if (CFilter* f = m_EQ.GetAt(i)) f->SetFixedFreq(m_byEqFixedFreq);
}

void CKTV_OutData::SetLimiterField(int16_t& field, int v) {
    ModelGuard lock(ModelLock());
    // The comparison uses the truncated value, so an unchanged value neither marks nor propagates.
    if (int16_t(v) == field) return;
    field = int16_t(v);
    MarkUnit(m_bLimiterChanged);
    // Linked outputs show one limiter for the whole group, so every limiter value follows,
    // the attack included.
    PropagateLimiter();
}

void CKTV_OutData::SetThreshold(int v) {
    SetLimiterField(m_nThreshold, v);
}

void CKTV_OutData::SetAttack(int v) {
    SetLimiterField(m_nAttack, v);
}

void CKTV_OutData::SetRelease(int v) {
    SetLimiterField(m_nRelease, v);
}

void CKTV_OutData::SetMixLevel(std::array<uint8_t, kMixLevels>& mix, ChangeFlag& flag, int k,
                               int v) {
    // A mix slot outside 0..kMixLevels-1 is ignored, and an equal value marks nothing.
    if (k < 0 || k >= kMixLevels) return;
    ModelGuard lock(ModelLock());
    if (mix[k] == uint8_t(v)) return;
    mix[k] = uint8_t(v);
    MarkUnit(flag);
}

void CKTV_OutData::SetMixA(int k, int v) {
    SetMixLevel(m_byMixA, m_bMixAChanged, k, v);
}

void CKTV_OutData::SetMixB(int k, int v) {
    SetMixLevel(m_byMixB, m_bMixBChanged, k, v);
}

void CKTV_OutData::SetInputLeftMute(int m) {
    ModelGuard lock(ModelLock());
    m_bLeftMute = m;
    // The input level follows the mute: level 1 when unmuted, level 0 when muted.
    m_byInputLeft = m == 0;
    MarkUnit(m_bLevelChanged);
}

void CKTV_OutData::SetInputRightMute(int m) {
    ModelGuard lock(ModelLock());
    m_bRightMute = m;
    m_byInputRight = m == 0;
    MarkUnit(m_bLevelChanged);
}

// --- Speaker type ------------------------------------------------------------------------------

bool CKTV_OutData::SetSpeakerType(int t) {
    // An unknown type returns false and leaves the type and the crossovers as they were.
    if (!IsSpeakerType(t)) return false;
    ModelGuard lock(ModelLock());
    m_bySpeakerType = uint8_t(t);
    ApplySpeakerTypeCrossover(t);
    return true;
}

// Only the type and the high-pass drag variant change: 11 for tweeter types, 12 for all others.
// The frequencies stay, and no unit is marked.
void CKTV_OutData::SetSpeakerTypeKeepFreqs(int t) {
    ModelGuard lock(ModelLock());
    m_bySpeakerType = uint8_t(t);
    if (CFilter* hpf = GetHPF()) hpf->SetDragVariant(IsTweeterType(t) ? 11 : 12);
}

void CKTV_OutData::ApplySpeakerTypeCrossover(int t) {
    CFilter* hpf = GetHPF();
    CFilter* lpf = GetLPF();
    // Without both crossover filters, nothing changes.
    if (!IsSpeakerType(t) || !hpf || !lpf) return;
    const TypeCrossover& x = kTypeCrossovers[t];
    ModelGuard lock(ModelLock());
    // The high-pass holds variant 12 while its frequency is set and receives the type's own
    // variant only afterwards. For a tweeter, that ends at 3400 Hz, 20000 Hz and variant 11.
    hpf->SetDragVariant(12);
    for (auto [filter, freq] : {std::pair{hpf, x.hpFreq}, std::pair{lpf, x.lpFreq}}) {
        filter->SetFreq(freq, 1);
        filter->SetFamily(kCrossoverFamily, 1);
        filter->SetSlope(kCrossoverSlope, 1);
    }
    hpf->SetDragVariant(x.hpVariant);
}

// --- Changed flags -----------------------------------------------------------------------------

bool CKTV_OutData::TakeCrossoverDirty() {
    ModelGuard lock(ModelLock());
    // Under the lock, so the scan's test of the crossover marks cannot interleave with a setter
    // marking them.
    return TakeCrossoverChanged(m_EQ);
}

void CKTV_OutData::SetAllDirty(int v) {
    ModelGuard lock(ModelLock());
    // The name flag is not among these five, so it keeps its state; ResetBankMarks handles the
    // band and crossover marks.
    for (ChangeFlag* flag : {&m_bLevelChanged, &m_bGeneralChanged, &m_bLimiterChanged,
                             &m_bMixBChanged, &m_bMixAChanged})
        flag->store(v);
    ResetBankMarks(m_EQ, v);
}

// --- Getters -----------------------------------------------------------------------------------

void CKTV_OutData::GetLimiter(int& threshold, int& attack, int& release) const {
    // Reads the three values without the lock, unlike the setters.
    threshold = m_nThreshold;
    attack = m_nAttack;
    release = m_nRelease;
}

int CKTV_OutData::GetMixA(int k) const {
    // A slot outside the mix range reads as 0.
    return k >= 0 && k < kMixLevels ? m_byMixA[k] : 0;
}

int CKTV_OutData::GetMixB(int k) const {
    return k >= 0 && k < kMixLevels ? m_byMixB[k] : 0;
}

// --- EQ bank -----------------------------------------------------------------------------------

CFilter* CKTV_OutData::GetHPF() const {
    CFilter* f = m_EQ.GetAt(GetHPFIndex());
    // The check accepts either crossover type in either slot.
    Q_ASSERT(!f || f->GetType() == kFilterHighPass || f->GetType() == kFilterLowPass);
    return f;
}

CFilter* CKTV_OutData::GetLPF() const {
    CFilter* f = m_EQ.GetAt(GetLPFIndex());
    Q_ASSERT(!f || f->GetType() == kFilterHighPass || f->GetType() == kFilterLowPass);
    return f;
}

int CKTV_OutData::SetAllBandsBypass(int v) {
    ModelGuard lock(ModelLock());
    // Covers every filter of the bank, crossovers included, and returns their count.
    SetBandsBypass(m_EQ, m_EQ.GetSize(), v);
    return m_EQ.GetSize();
}

int CKTV_OutData::UpdateEqBypass() {
    // Derived from the bank alone; the flag is neither marked nor written to the image.
    m_bEqBypassed = AllBandsBypassedOrFlat(m_EQ, m_EQ.GetSize()) ? 1 : 0;
    return m_bEqBypassed;
}

void CKTV_OutData::CopyEqFrom(const CKTV_OutData& other) {
    {
        ModelGuard lock(ModelLock());
        // The bank is copied only from another output, but the mute and fixed-frequency steps run
        // either way. Mute follows this output's own gain.
        if (&other != this) m_EQ.CopyFrom(other.m_EQ);
        m_bMuted = m_nGain == 0;
        m_byEqFixedFreq = other.m_byEqFixedFreq;
        PushFixedFreq();
    }
    // The curve is recomputed after the lock is released.
    RecalcCurve();
}

// --- Record readers ----------------------------------------------------------------------------

void CKTV_OutData::LoadFromImage(const uint8_t* record) {
    StoreRecord(record);
    // Responses are refreshed only after StoreRecord has released the lock.
    m_EQ.RefreshFilters();
}

void CKTV_OutData::StoreRecord(const uint8_t* record) {
    // One step for the send scan: no unit of a half-loaded output can leave.
    ModelGuard lock(ModelLock());
    // Bands i take units 0..kPeakingBands-1 of the record.
    for (int i = 0; i < kPeakingBands; ++i)
        m_EQ.StoreBandData(record + kUnitSize * i, i);
    // Output record 0's unit 36 holds the data-lock marker, the link-mode byte and the lock
    // password: those bytes are no name and are never shown as one.
    if (m_byChannel != 0) m_strName = BufferToStringN(record + kUnitSize * kNameUnit, kUnitSize);
    LoadGeneral(record + kUnitSize * kGeneralUnit);
    m_EQ.StoreCrossoverData(record + kUnitSize * kCrossoverUnit);
    const uint8_t* limiter = record + kUnitSize * kLimiterUnit;
    // Limiter words sit at unit offsets 0, 2 and 4: threshold, attack, release. SetLimiter neither
    // marks nor propagates.
    SetLimiter(ReadWord(limiter), ReadWord(limiter + 2), ReadWord(limiter + 4));
    std::copy_n(record + kUnitSize * kMixAUnit, kMixLevels, m_byMixA.begin());
    std::copy_n(record + kUnitSize * kMixBUnit, kMixLevels, m_byMixB.begin());
}

void CKTV_OutData::LoadGeneral(const uint8_t* unit) {
    ModelGuard lock(ModelLock());
    // Unit layout: on, polarity, gain word, delay word, fixed-frequency byte, speaker type.
    m_byOn = unit[0];
    m_byPolarity = unit[1];
    m_nDelay = ReadWord(unit + 4);
    m_nGain = ReadWord(unit + 2);
    // A stored gain of 0 reloads as muted.
    m_bMuted = m_nGain == 0;
    m_byEqFixedFreq = unit[6];
    // The bands take the loaded fixed-frequency setting at once.
    PushFixedFreq();
    m_bySpeakerType = unit[7];
}

void CKTV_OutData::SetCrossover(const uint8_t* record) {
    m_EQ.SetCrossoverData(record);
}

// Unlike SetThreshold and its siblings, this marks no unit and copies nothing to linked outputs.
void CKTV_OutData::SetLimiter(int threshold, int attack, int release) {
    ModelGuard lock(ModelLock());
    m_nThreshold = int16_t(threshold);
    m_nAttack = int16_t(attack);
    m_nRelease = int16_t(release);
}

void CKTV_OutData::GetCrossover(uint8_t* record) const {
    // Uses the reference frequencies (argument 1); the caller's buffer must hold one 8-byte unit.
    const UnitRecord data = m_EQ.GetCrossoverData(1);
    std::memcpy(record, data.data(), data.size());
}

// --- Record writers ----------------------------------------------------------------------------

uint8_t* CKTV_OutData::UnitPtr(int unit) const {
    // Address of the given unit inside this output's record of the current image, found from its
    // channel number.
    return g_byCurImage + UnitOffset(kClassOutput, m_byChannel, unit);
}

SendDataPtr CKTV_OutData::Frame(int unit) const {
    return FrameSink::BuildParamFrame(kClassOutput, m_byChannel, unit);
}

void CKTV_OutData::WriteGeneralToImage() {
    ModelGuard lock(ModelLock());
    uint8_t* p = UnitPtr(kGeneralUnit);
    p[0] = m_byOn;
    p[1] = m_byPolarity;
    // A muted output stores gain 0 whatever its gain field holds; for example, muted at 300 writes
    // 0, and reloading that reads back gain 0 and muted.
    WriteWord(p + 2, m_bMuted ? 0 : m_nGain);
    WriteWord(p + 4, m_nDelay);
    p[6] = m_byEqFixedFreq;
    p[7] = m_bySpeakerType;
}

void CKTV_OutData::WriteCrossoverToImage() {
    ModelGuard lock(ModelLock());
    const UnitRecord data = m_EQ.GetCrossoverData(1);
    std::memcpy(UnitPtr(kCrossoverUnit), data.data(), data.size());
}

void CKTV_OutData::WriteMixAToImage() {
    ModelGuard lock(ModelLock());
    std::copy(m_byMixA.begin(), m_byMixA.end(), UnitPtr(kMixAUnit));
}

void CKTV_OutData::WriteMixBToImage() {
    ModelGuard lock(ModelLock());
    std::copy(m_byMixB.begin(), m_byMixB.end(), UnitPtr(kMixBUnit));
}

void CKTV_OutData::WriteLimiterToImage() {
    ModelGuard lock(ModelLock());
    uint8_t* p = UnitPtr(kLimiterUnit);
    WriteWord(p, m_nThreshold);
    WriteWord(p + 2, m_nAttack);
    WriteWord(p + 4, m_nRelease);
}

void CKTV_OutData::WriteBandToImage(int i) {
    // Only peaking bands are written here; the crossover filters go through WriteCrossoverToImage.
    if (i < 0 || i >= kPeakingBands) return;
    ModelGuard lock(ModelLock());
    const UnitRecord data = m_EQ.GetBandData(i);
    std::memcpy(UnitPtr(i), data.data(), data.size());
}

SendDataPtr CKTV_OutData::WriteGeneralBlock(int send) {
    WriteGeneralToImage();
    // With send 0 only the image is updated and nullptr is returned; the scan passes 1.
    return send ? Frame(kGeneralUnit) : nullptr;
}

SendDataPtr CKTV_OutData::WriteCrossoverBlock(int send) {
    WriteCrossoverToImage();
    return send ? Frame(kCrossoverUnit) : nullptr;
}

SendDataPtr CKTV_OutData::WriteMixABlock(int send) {
    WriteMixAToImage();
    return send ? Frame(kMixAUnit) : nullptr;
}

SendDataPtr CKTV_OutData::WriteMixBBlock(int send) {
    WriteMixBToImage();
    return send ? Frame(kMixBUnit) : nullptr;
}

SendDataPtr CKTV_OutData::WriteLimiterBlock(int send) {
    WriteLimiterToImage();
    return send ? Frame(kLimiterUnit) : nullptr;
}

SendDataPtr CKTV_OutData::WriteLevelBlock(int) {
    return nullptr;
}

SendDataPtr CKTV_OutData::SendBand(int i, int unit) {
    // The band goes to slot i of the image, while the frame names the unit the caller gives (the
    // scan passes the band's index).
    WriteBandToImage(i);
    return Frame(unit);
}

SendDataPtr CKTV_OutData::SendName() {
    // Nothing is written first; the frame carries the name unit exactly as the image holds it.
    return Frame(kNameUnit);
}

SendDataPtr CKTV_OutData::SendCrossover() {
    {
        ModelGuard lock(ModelLock());
        uint8_t* p = UnitPtr(kCrossoverUnit);
        for (CFilter* f : {GetHPF(), GetLPF()}) {
            // With one filter missing, nullptr is returned; the high-pass may already have been
            // written if only the low-pass is missing.
            if (!f) return nullptr;
            WriteWord(p, f->GetFreq());
            // The reference is read back from the word just written, so it equals what the image
            // holds before the filter tracks it.
            f->SetRefFreq(ReadWord(p));
            p[2] = uint8_t(f->GetFamilyByte());
            p[3] = uint8_t(f->GetSlopeByte());
            f->TrackRefFreq(0);
            p += 4;
        }
    }
    return Frame(kCrossoverUnit);
}

void CKTV_OutData::WriteAllToImage() {
    // One lock across every write, so the scan never sees a half-written record; the name unit is
    // not written.
    ModelGuard lock(ModelLock());
    for (int i = 0; i < kPeakingBands; ++i)
        WriteBandToImage(i);
    WriteGeneralToImage();
    WriteCrossoverToImage();
    WriteMixBToImage();
    WriteLimiterToImage();
    WriteMixAToImage();
}

SendDataPtr CKTV_OutData::SendWholeRecord(int slot) {
    WriteAllToImage();
    return FrameSink::BuildBlockFrame(slot, kClassOutput, m_byChannel, 1, 1);
}

// --- Link-group copies -------------------------------------------------------------------------

template <typename Fn> void CKTV_OutData::ForEachLinked(Fn&& fn) {
    const int own = m_byChannel;
    // Linked outputs are those whose group id equals this output's; empty slots and this output
    // itself are skipped.
    const int group = OutputLinkTable.group[own].load();
    for (int i = 0; i < kOutCount; ++i) {
        CKTV_OutData* other = OutputLinkTable.out[i].load();
        if (i != own && other && other != this && OutputLinkTable.group[i].load() == group)
            fn(*other);
    }
}

void CKTV_OutData::PropagateLimiter() {
    ModelGuard lock(ModelLock());
    // Values are copied directly and each linked limiter unit is marked, so the copy does not
    // propagate again.
    ForEachLinked([this](CKTV_OutData& o) {
        o.m_nThreshold = m_nThreshold;
        o.m_nAttack = m_nAttack;
        o.m_nRelease = m_nRelease;
        MarkUnit(o.m_bLimiterChanged);
    });
}

void CKTV_OutData::PropagateGeneral() {
    ModelGuard lock(ModelLock());
    // Only gain, mute and the fixed-frequency setting follow; delay, polarity and on stay per
    // output.
    ForEachLinked([this](CKTV_OutData& o) {
        o.m_nGain = m_nGain;
        o.m_bMuted = m_bMuted;
        if (o.m_byEqFixedFreq != m_byEqFixedFreq) {
            o.m_byEqFixedFreq = m_byEqFixedFreq;
            // Bands are pushed only when the setting actually differs.
            o.PushFixedFreq();
        }
        MarkUnit(o.m_bGeneralChanged);
    });
}

void CKTV_OutData::PropagateInputLevels() {
    // Takes no lock of its own; SetInputLevelField already holds it.
    ForEachLinked([this](CKTV_OutData& o) {
        o.m_byInputLeft = m_byInputLeft;
        o.m_byInputRight = m_byInputRight;
        o.m_byThirdLevel = m_byThirdLevel;
        MarkUnit(o.m_bLevelChanged);
    });
}

// --- Further setters ---------------------------------------------------------------------------

void CKTV_OutData::SetMuted(int v) {
    ModelGuard lock(ModelLock());
    // The mute flag alone changes, and no unit is marked.
    m_bMuted = v;
}

bool CKTV_OutData::SetSpeakerTypeWithCrossover(int t, const uint8_t* record) {
    CFilter* hpf = GetHPF();
    CFilter* lpf = GetLPF();
    if (!IsSpeakerType(t) || !hpf || !lpf) return false;
    // The record is decoded before the lock is taken; the general unit is not marked.
    const CrossoverRecord x = CrossoverRecord::Decode(record);
    ModelGuard lock(ModelLock());
    m_bySpeakerType = uint8_t(t);
    hpf->SetFreq(x.hpFreq, 1);
    hpf->SetFamily(x.hpFamily, 1);
    hpf->SetSlope(x.hpSlope, 1);
    lpf->SetFreq(x.lpFreq, 1);
    lpf->SetFamily(x.lpFamily, 1);
    lpf->SetSlope(x.lpSlope, 1);
    return true;
}

bool CKTV_OutData::SetSpeakerTypeMarkGeneral(int t) {
    if (!IsSpeakerType(t)) return false;
    ModelGuard lock(ModelLock());
    m_bySpeakerType = uint8_t(t);
    // The speaker type is byte 7 of the general unit, so that unit is marked.
    MarkUnit(m_bGeneralChanged);
    return true;
}

void CKTV_OutData::SetInputLevelField(uint8_t& field, int v) {
    ModelGuard lock(ModelLock());
    field = uint8_t(v);
    MarkUnit(m_bLevelChanged);
    // Every input-level setter propagates, but linked outputs take only the left, right and third
    // levels.
    PropagateInputLevels();
}

void CKTV_OutData::SetInputLeft(int v) {
    SetInputLevelField(m_byInputLeft, v);
}

void CKTV_OutData::SetInputRight(int v) {
    SetInputLevelField(m_byInputRight, v);
}

void CKTV_OutData::SetInputLevel3(int v) {
    SetInputLevelField(m_byInputLevel3, v);
}

void CKTV_OutData::SetInputLevel4(int v) {
    SetInputLevelField(m_byInputLevel4, v);
}

void CKTV_OutData::SetThirdLevel(int v) {
    SetInputLevelField(m_byThirdLevel, v);
}

void CKTV_OutData::SetLevel(int v) {
    SetInputLevelField(m_byLevel, v);
}

void CKTV_OutData::SetSwitchBits(int v) {
    // These setters store without lock or mark.
    m_bySwitchBits = uint8_t(v);
}

void CKTV_OutData::SetInput3Mute(int m) {
    m_bInput3Mute = m;
}

void CKTV_OutData::SetInput4Mute(int m) {
    m_bInput4Mute = m;
}

void CKTV_OutData::SetThirdLevelMute(int m) {
    m_bThirdLevelMute = m;
}

void CKTV_OutData::CopyFrom(const CKTV_OutData& other) {
    if (&other == this) return;
    {
        ModelGuard lock(ModelLock());
        // The channel number, mix B, input levels 3 and 4 and their mutes stay; mix A copies its
        // first six levels. Nothing is marked.
        m_strName = other.m_strName;
        m_byOn = other.m_byOn;
        m_byPolarity = other.m_byPolarity;
        m_nGain = other.m_nGain;
        m_bMuted = other.m_bMuted;
        m_nDelay = other.m_nDelay;
        m_byEqFixedFreq = other.m_byEqFixedFreq;
        m_bySpeakerType = other.m_bySpeakerType;
        m_nThreshold = other.m_nThreshold;
        m_nAttack = other.m_nAttack;
        m_nRelease = other.m_nRelease;
        m_byInputLeft = other.m_byInputLeft;
        m_bLeftMute = other.m_bLeftMute;
        m_byInputRight = other.m_byInputRight;
        m_bRightMute = other.m_bRightMute;
        m_byThirdLevel = other.m_byThirdLevel;
        m_bThirdLevelMute = other.m_bThirdLevelMute;
        m_byLevel = other.m_byLevel;
        m_EQ.CopyFrom(other.m_EQ);
        PushFixedFreq();
        std::copy_n(other.m_byMixA.begin(), 6, m_byMixA.begin());
    }
}

// --- Curve -------------------------------------------------------------------------------------

void CKTV_OutData::SetGraphRect(const QRect& rect) {
    m_curve.SetGraphRect(rect);
    // The curve points are laid out for the rectangle before the curve is recomputed.
    m_EQ.CalcCurvePoints(rect);
    RecalcCurve();
}

void CKTV_OutData::RecalcCurve() {
    CalcBaseline();
    // Sums the real-valued curve, which TakeRealY then reads.
    m_EQ.RecalcAll();
    m_curve.TakeRealY(m_EQ);
}

void CKTV_OutData::RecalcBandCurve(int i) {
    if (!m_EQ.GetAt(i)) return;
    CalcBaseline();
    // Only band i's response goes into the integer curve, which TakeIntY reads.
    m_EQ.CalcOutputBandCurve(i);
    m_curve.TakeIntY(m_EQ);
}

// --- Archive -----------------------------------------------------------------------------------

void CKTV_OutData::Serialize(CArchive& ar) {
    // Field order of the archive; storing and loading both follow it.
    struct Archived {
        QString name;
        uint8_t on, polarity;
        int16_t gain, delay;
        uint8_t speakerType, inputLeft, inputRight, thirdLevel, level;
        int16_t attack, threshold, release;
        int32_t eqBypassed;
    };
    if (ar.IsStoring()) {
        Archived a;
        {
            // Fields are copied under the lock and streamed after it is released.
            ModelGuard lock(ModelLock());
            a = {m_strName,       m_byOn,        m_byPolarity,   m_nGain,        m_nDelay,
                 m_bySpeakerType, m_byInputLeft, m_byInputRight, m_byThirdLevel, m_byLevel,
                 m_nAttack,       m_nThreshold,  m_nRelease,     m_bEqBypassed};
        }
        ar << a.name << a.on << a.polarity << a.gain << a.delay << a.speakerType << a.inputLeft
           << a.inputRight << a.thirdLevel << a.level << a.attack << a.threshold << a.release
           << a.eqBypassed;
        m_EQ.Serialize(ar);
        return;
    }
    Archived a{};
    ar >> a.name >> a.on >> a.polarity >> a.gain >> a.delay >> a.speakerType >> a.inputLeft >>
        a.inputRight >> a.thirdLevel >> a.level >> a.attack >> a.threshold >> a.release >>
        a.eqBypassed;
    // The bank is read before the fields are set.
    LoadBankOrKeep(m_EQ, ar); // a short archive changes nothing
    ModelGuard lock(ModelLock());
    m_strName = a.name;
    m_byOn = a.on;
    m_byPolarity = a.polarity;
    m_nGain = a.gain;
    m_nDelay = a.delay;
    m_bySpeakerType = a.speakerType;
    m_byInputLeft = a.inputLeft;
    m_byInputRight = a.inputRight;
    m_byThirdLevel = a.thirdLevel;
    m_byLevel = a.level;
    m_nAttack = a.attack;
    m_nThreshold = a.threshold;
    m_nRelease = a.release;
    m_bEqBypassed = a.eqBypassed;
    // The mutes are derived from the loaded values; for example, a left input level of 0 reloads
    // as left muted.
    m_bMuted = m_nGain == 0;
    m_bLeftMute = m_byInputLeft == 0;
    m_bRightMute = m_byInputRight == 0;
    m_bThirdLevelMute = m_byThirdLevel == 0;
}

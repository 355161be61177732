#pragma once

#include "Archive.h"
#include "ChangeTracking.h"
#include "ChannelCurve.h"
#include "FrameSink.h"
#include "KTVEQ.h"
#include "ProgramColors.h"

#include <QRect>
#include <QString>
#include <array>
#include <cstdint>

// One of the twelve output channels: on/off, polarity, gain, delay, speaker type, limiter, the two
// mix rows (levels of mixer inputs 1..8 and 9..16), the EQ fixed-frequency switch, input levels
// that stay in the object, the name, the display colours and curve, and an EQ bank of 31 peaking
// bands followed by a high-pass and a low-pass crossover.
//
// The object owns output record `channel` of the current image (296 bytes, 37 units of 8 bytes):
//   units 0..30  EQ band i (band record of CKTVEQ)
//   unit 31      on, polarity, gain word (0 while muted), delay word, EQ fixed-frequency, type
//   unit 32      crossover record (high-pass, then low-pass: frequency word, family, slope)
//   unit 33/34   mix A / mix B
//   unit 35      threshold, attack and release words; bytes 6..7 are never written here
//   unit 36      the name unit, only ever read (in output record 0 it holds the data-lock and
//                link-mode bytes instead of a name)
// Setters store and mark the unit that carries the value; the send scan asks for the unit to be
// written into the image and gets back its frame. The object never queues a frame itself.
//
// Threads: setters, loads and the curve run on the user-interface thread; the send scan calls the
// dirty flags and the record writers on the communication thread. Every write of a field the
// record carries, and every image access, runs under ModelLock(); the changed flags are atomic.
class CKTV_OutData {
public:
    // Unit indices of the non-band units.
    static constexpr int kGeneralUnit = 31;
    static constexpr int kCrossoverUnit = 32;
    static constexpr int kMixAUnit = 33;
    static constexpr int kMixBUnit = 34;
    static constexpr int kLimiterUnit = 35;
    static constexpr int kNameUnit = 36;
    static constexpr int kPeakingBands = 31;
    static constexpr int kMixLevels = 8;

    CKTV_OutData() = default;
    CKTV_OutData(const CKTV_OutData&) = delete;
    CKTV_OutData& operator=(const CKTV_OutData&) = delete;

    // --- Set-up ------------------------------------------------------------------------------
    // Builds the output band set in the bank; the route array passes (30, 32, variant, 20, 20000).
    void InitBands(int count, int crossoverIndex, int hpfVariant, int hpfFreq, int lpfFreq);
    // channel := i (0..11; any other index is refused and nothing changes). Outputs 0, 2, 4 open
    // their left input level (left mute 0, input-left switch 1), outputs 1, 3, 5 their right one.
    void SetIndex(int i);
    void SetColor(COLORREF color) { m_crCurve = color; }
    void SetCurveArgb(ArgbColor color) { m_argbCurve = color; }

    // --- Setters that store and mark ---------------------------------------------------------
    // Mark := the auto-send flag. These mark again when the value is unchanged.
    void SetName(const QString& text);
    // gain := v; muted := (low 16 bits of v are 0).
    void SetGain(int v);
    void SetDelay(int v);
    void SetOn(int v);
    void SetPolarity(int v);
    // Also pushed into the fixed-frequency flag of bands 0..30.
    void SetEqFixedFreq(int v);
    // These return at once when the value is unchanged. The limiter setters copy threshold, attack
    // and release to the linked outputs and mark their limiter units.
    void SetThreshold(int v);
    void SetAttack(int v);
    void SetRelease(int v);
    // mix A[k] / mix B[k] := low byte of v (k = 0..7; another k is ignored).
    void SetMixA(int k, int v);
    void SetMixB(int k, int v);
    void SetMixA0(int v) { SetMixA(0, v); }
    void SetMixA1(int v) { SetMixA(1, v); }
    void SetMixA2(int v) { SetMixA(2, v); }
    void SetMixA3(int v) { SetMixA(3, v); }
    void SetMixA4(int v) { SetMixA(4, v); }
    void SetMixA5(int v) { SetMixA(5, v); }
    void SetMixA6(int v) { SetMixA(6, v); }
    void SetMixA7(int v) { SetMixA(7, v); }
    void SetMixB0(int v) { SetMixB(0, v); }
    void SetMixB1(int v) { SetMixB(1, v); }
    void SetMixB2(int v) { SetMixB(2, v); }
    void SetMixB3(int v) { SetMixB(3, v); }
    void SetMixB4(int v) { SetMixB(4, v); }
    void SetMixB5(int v) { SetMixB(5, v); }
    void SetMixB6(int v) { SetMixB(6, v); }
    void SetMixB7(int v) { SetMixB(7, v); }
    // left (right) mute := m; input-left (input-right) switch := (m == 0); marks the level unit.
    void SetInputLeftMute(int m);
    void SetInputRightMute(int m);

    // --- Speaker type (neither marks the general unit: the caller marks or sends it) ----------
    // type := t and the crossovers take the type's defaults (ApplySpeakerTypeCrossover). A type
    // outside 0..24 is refused: nothing changes and the result is false.
    bool SetSpeakerType(int t);
    // type := t and the high-pass drag variant := 11 for a tweeter (1, 7, 13, 16, 19), else 12;
    // frequencies, family and slope stay.
    void SetSpeakerTypeKeepFreqs(int t);
    // Both crossovers: the type's frequencies, Bessel, 12 dB/Oct, each marked (to auto-send); the
    // high-pass drag variant 11 for a tweeter, else 12. Types outside 0..24 do nothing.
    void ApplySpeakerTypeCrossover(int t);

    // An output keeps no compressor values: these do nothing, the getters return 0.
    void SetCompLevel(int) {}
    void SetCompAttack(int) {}
    void SetCompRelease(int) {}
    void SetCompRatio(int) {}
    int GetCompLevel() const { return 0; }
    int GetCompAttack() const { return 0; }
    int GetCompRelease() const { return 0; }

    // --- Changed flags -----------------------------------------------------------------------
    void SetNameDirty(int v) { m_bNameChanged = v; }
    void SetGeneralDirty(int v) { m_bGeneralChanged = v; }
    void SetLimiterDirty(int v) { m_bLimiterChanged = v; }
    void SetMixBDirty(int v) { m_bMixBChanged = v; }
    void SetMixADirty(int v) { m_bMixAChanged = v; }
    int IsNameDirty() const { return m_bNameChanged; }
    int IsGeneralDirty() const { return m_bGeneralChanged; }
    int IsLimiterDirty() const { return m_bLimiterChanged; }
    int IsMixBDirty() const { return m_bMixBChanged; }
    int IsMixADirty() const { return m_bMixAChanged; }
    int IsLevelDirty() const { return m_bLevelChanged; }
    // The send scan's test-and-clear of one unit's flag: true when it was set.
    bool TakeNameDirty() { return TakeMark(m_bNameChanged); }
    bool TakeGeneralDirty() { return TakeMark(m_bGeneralChanged); }
    bool TakeLimiterDirty() { return TakeMark(m_bLimiterChanged); }
    bool TakeMixADirty() { return TakeMark(m_bMixAChanged); }
    bool TakeMixBDirty() { return TakeMark(m_bMixBChanged); }
    // True when either crossover is marked; each marked crossover takes one reference step.
    bool TakeCrossoverDirty();
    // Level, general, limiter, mix B and mix A flags := v (the name flag stays); then
    // CFilter::TrackRefFreq(v) on every filter, so a filter whose reference has not yet reached
    // its frequency stays marked.
    void SetAllDirty(int v);

    // --- Getters -----------------------------------------------------------------------------
    QString GetName() const { return m_strName; }
    // 0 while muted, else the gain word.
    int GetGain() const { return m_bMuted ? 0 : m_nGain; }
    // The stored gain word, muted or not.
    int GetGainWord() const { return m_nGain; }
    int IsMuted() const { return m_bMuted; }
    int GetDelay() const { return m_nDelay; }
    int GetOn() const { return m_byOn; }
    int GetPolarity() const { return m_byPolarity; }
    int GetEqFixedFreq() const { return m_byEqFixedFreq; }
    int GetSpeakerType() const { return m_bySpeakerType; }
    int GetThreshold() const { return m_nThreshold; }
    int GetAttack() const { return m_nAttack; }
    int GetRelease() const { return m_nRelease; }
    void GetLimiter(int& threshold, int& attack, int& release) const;
    // mix A[k] / mix B[k]; 0 for k outside 0..7.
    int GetMixA(int k) const;
    int GetMixB(int k) const;
    int GetMixA0() const { return GetMixA(0); }
    int GetMixA1() const { return GetMixA(1); }
    int GetMixA2() const { return GetMixA(2); }
    int GetMixA3() const { return GetMixA(3); }
    int GetMixA4() const { return GetMixA(4); }
    int GetMixA5() const { return GetMixA(5); }
    int GetMixA6() const { return GetMixA(6); }
    int GetMixA7() const { return GetMixA(7); }
    int GetMixB0() const { return GetMixB(0); }
    int GetMixB1() const { return GetMixB(1); }
    int GetMixB2() const { return GetMixB(2); }
    int GetMixB3() const { return GetMixB(3); }
    int GetMixB4() const { return GetMixB(4); }
    int GetMixB5() const { return GetMixB(5); }
    int GetMixB6() const { return GetMixB(6); }
    int GetMixB7() const { return GetMixB(7); }
    int GetChannel() const { return m_byChannel; }
    COLORREF GetCurveColor() const { return m_crCurve; }
    ArgbColor GetCurveArgb() const { return m_argbCurve; }
    int IsEqBypassed() const { return m_bEqBypassed; }

    // Unit indices.
    int GetNameUnit() const { return m_byNameUnit; }
    int GetGeneralUnit() const { return m_byGeneralUnit; }
    int GetLimiterUnit() const { return m_byLimiterUnit; }
    int GetMixAUnit() const { return m_byMixAUnit; }
    int GetMixBUnit() const { return m_byMixBUnit; }

    // Input levels kept in the object only (no unit carries them).
    int GetInputLeft() const { return m_byInputLeft; }
    int GetInputRight() const { return m_byInputRight; }
    int GetInputLevel3() const { return m_byInputLevel3; }
    int GetInputLevel4() const { return m_byInputLevel4; }
    int GetThirdLevel() const { return m_byThirdLevel; }
    int GetLevel() const { return m_byLevel; }
    int GetSwitchBits() const { return m_bySwitchBits; }
    int GetLeftMute() const { return m_bLeftMute; }
    int GetRightMute() const { return m_bRightMute; }
    int GetInput3Mute() const { return m_bInput3Mute; }
    int GetInput4Mute() const { return m_bInput4Mute; }
    int GetThirdLevelMute() const { return m_bThirdLevelMute; }

    // --- EQ bank -----------------------------------------------------------------------------
    CKTVEQ& GetEQ() { return m_EQ; }
    const CKTVEQ& GetEQ() const { return m_EQ; }
    // Element i; nullptr outside the bank.
    CFilter* GetBand(int i) const { return m_EQ.GetAt(i); }
    CFilter* GetHPF() const;
    CFilter* GetLPF() const;
    int GetHPFIndex() const { return m_EQ.GetSize() - 2; }
    int GetLPFIndex() const { return m_EQ.GetSize() - 1; }
    // CFilter::SetGlobalBypass (v) on every element; returns the element count.
    int SetAllBandsBypass(int v);
    // EQ bypassed := 1 when every element is bypassed or flat; returns it.
    int UpdateEqBypass();
    // Takes the other output's bank and EQ fixed-frequency, muted := (own gain == 0), then the
    // curve is recomputed.
    void CopyEqFrom(const CKTV_OutData& other);

    // --- Record readers (none of them marks anything) ----------------------------------------
    // The whole 296-byte record. Outputs 1..11 take the trimmed text of unit 36 as their name
    // (empty for the start-up image); output 0 keeps its name, as its unit 36 holds the data-lock
    // bytes.
    void LoadFromImage(const uint8_t* record);
    // Unit 31.
    void LoadGeneral(const uint8_t* unit);
    // Unit 32; both crossovers end unmarked with their reference at their frequency.
    void SetCrossover(const uint8_t* record);
    void SetLimiter(int threshold, int attack, int release);
    // The crossover record (8 bytes) from the reference frequencies, families and slopes.
    void GetCrossover(uint8_t* record) const;

    // --- Record writers ----------------------------------------------------------------------
    // Each writes its unit into the current image, then returns the unit's frame when `send` is
    // non-zero (none otherwise).
    SendDataPtr WriteGeneralBlock(int send);
    SendDataPtr WriteCrossoverBlock(int send);
    SendDataPtr WriteMixABlock(int send);
    SendDataPtr WriteMixBBlock(int send);
    // Words 0, 2 and 4 of unit 35; bytes 6..7 stay.
    SendDataPtr WriteLimiterBlock(int send);
    // Writes nothing and returns no frame.
    SendDataPtr WriteLevelBlock(int send);
    // Band record of element i (0..30) into unit i, then always the frame of `unit`.
    SendDataPtr SendBand(int i, int unit);
    // The frame of unit 36 as it stands in the image.
    SendDataPtr SendName();
    // Unit 32 from the crossovers' frequencies, which become their reference frequencies (marks
    // cleared), then its frame.
    SendDataPtr SendCrossover();
    // Bands 0..30, then units 31, 32, 34, 35 and 33, without frames; unit 36 stays.
    void WriteAllToImage();
    // The same, then the whole-record frame of `slot`.
    SendDataPtr SendWholeRecord(int slot);

    // The image-only writers behind the record writers.
    void WriteGeneralToImage();
    void WriteCrossoverToImage();
    void WriteMixAToImage();
    void WriteMixBToImage();
    void WriteLimiterToImage();
    void WriteBandToImage(int i);

    // --- Link-group copies -------------------------------------------------------------------
    // Threshold, attack and release into every linked output, whose limiter unit is marked. The
    // linked outputs' fields are written directly, so a copy never starts further copies.
    void PropagateLimiter();
    // Gain, muted and EQ fixed-frequency (pushed into the bands where it differs) into every
    // linked output, whose general unit is marked.
    void PropagateGeneral();

    // --- Further setters ---------------------------------------------------------------------
    void SetMuted(int v);
    // type := t (refused outside 0..24) and the crossovers from a crossover record, marking them.
    bool SetSpeakerTypeWithCrossover(int t, const uint8_t* record);
    // type := t (refused outside 0..24) and the general unit marked.
    bool SetSpeakerTypeMarkGeneral(int t);
    // Input levels: each stores its level, marks the level unit and copies the input-left,
    // input-right and third levels to the linked outputs, marking their level units.
    void SetInputLeft(int v);
    void SetInputRight(int v);
    void SetInputLevel3(int v);
    void SetInputLevel4(int v);
    void SetThirdLevel(int v);
    void SetLevel(int v);
    void SetSwitchBits(int v);
    void SetInput3Mute(int m);
    void SetInput4Mute(int m);
    void SetThirdLevelMute(int m);
    // Copies the name, the general and limiter values, the input-left, input-right and third
    // levels with their mutes, the level, the bank and mix A levels 0..5. Marks nothing.
    void CopyFrom(const CKTV_OutData& other);

    // --- Curve -------------------------------------------------------------------------------
    // Lays the curve out for the graph's plotting rectangle and recomputes it.
    void SetGraphRect(const QRect& rect);
    // Recomputes the bank's summed response into the real-valued curve points.
    void RecalcCurve();
    // Baseline := y of 0 dB + 10 (the gain plays no part).
    void CalcBaseline() { m_curve.CalcBaseline(); }
    int GetBaseline() const { return m_curve.baseline; }
    // The integer curve from element i's response alone.
    void RecalcBandCurve(int i);
    const std::array<QPoint, kCurvePoints>& GetCurvePoints() const { return m_curve.points; }
    const std::array<QPointF, kCurvePoints>& GetCurvePointsF() const { return m_curve.pointsF; }
    int GetGraphWidth() const { return m_curve.width; }
    int GetGraphHeight() const { return m_curve.height; }

    // --- Archive -----------------------------------------------------------------------------
    // Name, on, polarity (bytes), gain, delay (16 bits), speaker type, input-left switch,
    // input-right switch, third level, level (bytes), attack, threshold, release (16 bits), EQ
    // bypassed (32 bits), then the bank. Loading then derives muted and the left, right and
    // third-level mutes from gain, switches and third level. A load that fails part-way throws
    // CArchiveException and leaves the object as it was.
    void Serialize(CArchive& ar);

    // --- Texts (language flag 1 gives Chinese where there is a Chinese text) ------------------
    QString FormatGain() const;
    QString FormatPolarity() const;
    QString FormatOn() const;
    QString FormatDelay() const;
    QString FormatThreshold() const;
    QString FormatAttack() const;
    QString FormatRelease() const;
    // "On" when bit k (0..4) of the switch bits is set, else "OFF".
    QString FormatSwitchBitText(int k) const;
    QString FormatInputLeftText() const;
    QString FormatInputRightText() const;
    QString FormatInputLevel3Text() const;
    QString FormatInputLevel4Text() const;
    QString FormatThirdLevelText() const;
    QString FormatBalanceText() const;
    QString FormatInputLeftOnText() const;
    QString FormatInputRightOnText() const;
    QString FormatHpfTypeText() const { return {}; }
    QString FormatLpfTypeText() const { return {}; }

private:
    // Every value of LoadFromImage, stored under ModelLock() without geometry or response.
    void StoreRecord(const uint8_t* record);
    uint8_t* UnitPtr(int unit) const;
    void PushFixedFreq();
    SendDataPtr Frame(int unit) const;
    void PropagateInputLevels();
    void SetInputLevelField(uint8_t& field, int v);
    void SetLimiterField(int16_t& field, int v);
    void SetMixLevel(std::array<uint8_t, kMixLevels>& mix, ChangeFlag& flag, int k, int v);
    template <typename Fn> void ForEachLinked(Fn&& fn);

    CChannelCurve m_curve;
    QString m_strName;
    uint8_t m_byNameUnit = kNameUnit;
    CKTVEQ m_EQ;
    uint8_t m_byPolarity = 0;
    uint8_t m_byOn = 1;
    int16_t m_nGain = 600;
    int m_bMuted = 0;
    int16_t m_nDelay = 0;
    uint8_t m_byEqFixedFreq = 0;
    uint8_t m_bySpeakerType = 0;
    uint8_t m_byGeneralUnit = kGeneralUnit;
    int16_t m_nThreshold = 420;
    int16_t m_nAttack = 20;
    int16_t m_nRelease = 20;
    uint8_t m_byLimiterUnit = kLimiterUnit;
    uint8_t m_byMixBUnit = kMixBUnit;
    uint8_t m_byInputLeft = 50;
    uint8_t m_byInputRight = 50;
    uint8_t m_byInputLevel3 = 50;
    uint8_t m_byInputLevel4 = 40;
    uint8_t m_byThirdLevel = 80;
    uint8_t m_byLevel = 50;
    uint8_t m_bySwitchBits = 16;
    std::array<uint8_t, kMixLevels> m_byMixA{100, 100, 100, 100, 100, 100, 100, 100};
    uint8_t m_byMixAUnit = kMixAUnit;
    std::array<uint8_t, kMixLevels> m_byMixB{100, 100, 100, 100, 100, 100, 100, 100};
    int m_bLeftMute = 1;
    int m_bRightMute = 1;
    int m_bInput3Mute = 0;
    int m_bInput4Mute = 0;
    int m_bThirdLevelMute = 0;
    ChangeFlag m_bNameChanged{0};
    ChangeFlag m_bLevelChanged{0};
    ChangeFlag m_bGeneralChanged{0};
    ChangeFlag m_bLimiterChanged{0};
    ChangeFlag m_bMixBChanged{0};
    ChangeFlag m_bMixAChanged{0};
    uint8_t m_byChannel = 0;
    COLORREF m_crCurve = 0;
    ArgbColor m_argbCurve{};
    int m_bEqBypassed = 0;
};

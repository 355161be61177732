#pragma once

#include "ChangeTracking.h"
#include "ChannelCurve.h"
#include "FrameSink.h"
#include "KTVEQ.h"
#include "ProgramColors.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// Where an input keeps its units in its record, and how it treats a few values.
struct InputLayout {
    int dataClass;     // data class of its frames
    int levelByte;     // the level unit: byte 0 the input's own, 1 phase, 2 EQ fixed-frequency,
                       // 3 on/off, 4..5 delay, 6..7 gain (0 while muted)
    int crossoverByte; // the crossover unit
    int crossoverUnit;
    int gateByte;                                   // one byte
    int limiterByte;                                // threshold (16 bits), attack, release
    int nameByte;                                   // the 8-byte name unit
    int levelUnit, gateUnit, limiterUnit, nameUnit; // frame units at construction
    int gain;                                       // gain at construction
    bool pushFixedFreq;    // the EQ fixed-frequency value is given to the peaking bands
    bool bypassCrossovers; // the bypass operations include the high-pass and low-pass
    bool threshold16;      // the limiter threshold is kept as a 16-bit value
};

// What the microphone input and the music inputs share: the values of the level, gate and limiter
// units, the changed flags of those units and of the name, the EQ bank with its curve on the
// response graph, the colours, and the writers of their units into the input's record of the
// current image. Setters store their value unchanged and mark their unit with the auto-send flag.
//
// Threads: setters, loading, curves and texts run on the user-interface thread; the send scan on
// the communication thread calls the writers and takes the changed flags. Every change of a value
// the writers read, and every writer's read of the values and write into the image, runs under
// ModelLock(); the changed flags are atomics.
class CInputChannel {
public:
    CInputChannel(const CInputChannel&) = delete;
    CInputChannel& operator=(const CInputChannel&) = delete;
    virtual ~CInputChannel() = default;

    // --- Marking setters ----------------------------------------------------------------------
    // Gain as stored and sent; muted := (gain == 0), for the music inputs too, so that a muted
    // flag loaded from an archive never outlives the next gain. Level changed.
    void SetGain(int gain);
    void SetOn(int on);       // level changed
    void SetPhase(int phase); // level changed
    void SetDelay(int delay); // level changed
    // Level changed; given to the peaking bands where the layout says so.
    void SetEqFixedFreq(int fixed);
    void SetGate(int gate);                  // gate changed
    void SetLimiterThreshold(int threshold); // limiter changed
    void SetLimiterAttack(int attack);       // limiter changed
    void SetLimiterRelease(int release);     // limiter changed

    // --- Plain setters ------------------------------------------------------------------------
    void SetChannel(int channel) { m_nChannel = channel & 0xFF; }
    void SetCurveColor(COLORREF color) { m_crCurve = color; }
    void SetCurveArgb(ArgbColor color) { m_argbCurve = color; }
    void SetNameUnit(int unit) { m_nNameUnit = unit; }
    void SetLevelDirty(int v) { m_bLevelChanged = v; }
    void SetNameDirty(int v) { m_bNameChanged = v; }
    void SetGateDirty(int v) { m_bGateChanged = v; }
    void SetLimiterDirty(int v) { m_bLimiterChanged = v; }

    // --- Getters ------------------------------------------------------------------------------
    int GetOn() const { return m_nOn; }
    int GetPhase() const { return m_nPhase; }
    int GetGain() const { return m_nGain; }
    int GetMuted() const { return m_bMuted; }
    // 0 while muted, else the gain.
    int GetEffectiveGain() const { return m_bMuted ? 0 : m_nGain; }
    int GetDelay() const { return m_nDelay; }
    int GetEqFixedFreq() const { return m_nEqFixedFreq; }
    int GetGate() const { return m_nGate; }
    int GetLimiterThreshold() const { return m_nLimiterThreshold; }
    int GetLimiterAttack() const { return m_nLimiterAttack; }
    int GetLimiterRelease() const { return m_nLimiterRelease; }
    int GetLevelDirty() const { return m_bLevelChanged; }
    int GetNameDirty() const { return m_bNameChanged; }
    int GetGateDirty() const { return m_bGateChanged; }
    int GetLimiterDirty() const { return m_bLimiterChanged; }
    // The send scan's test-and-clear of the level and gate flags.
    bool TakeLevelDirty() { return TakeMark(m_bLevelChanged); }
    bool TakeGateDirty() { return TakeMark(m_bGateChanged); }
    int GetChannel() const { return m_nChannel; }
    COLORREF GetCurveColor() const { return m_crCurve; }
    ArgbColor GetCurveArgb() const { return m_argbCurve; }
    int GetLevelUnit() const { return m_nLevelUnit; }
    int GetGateUnit() const { return m_nGateUnit; }
    int GetLimiterUnit() const { return m_nLimiterUnit; }
    int GetNameUnit() const { return m_nNameUnit; }
    int GetEqBypassed() const { return m_bEqBypassed; }

    // --- EQ -----------------------------------------------------------------------------------
    CKTVEQ& GetEQ() { return m_EQ; }
    const CKTVEQ& GetEQ() const { return m_EQ; }
    // Element i of the bank (nullptr outside it).
    CFilter* GetBand(int i) const;
    CFilter* GetHPF() const; // the element before the last
    CFilter* GetLPF() const; // the last element

    // --- Group operations ---------------------------------------------------------------------
    // The four changed flags := v, then CFilter::TrackRefFreq(v) on every filter: a band still on
    // its way to its frequency stays marked, so clearing never drops it.
    void SetAllDirty(int v);
    // CFilter::SetGlobalBypass(v) on the bands (and the crossovers where the layout says so).
    void SetAllBandsBypass(int v);
    // EQ bypassed := every element SetAllBandsBypass covers is bypassed or flat; returns it.
    int UpdateEqBypass();
    // True when the high-pass or the low-pass is marked; each marked one takes a reference step.
    bool TakeCrossoverChanged();

    // --- Record writers -----------------------------------------------------------------------
    // Each writes its unit into this input's record of the current image and returns the frame of
    // its unit (this input's data class and channel) when `send` is non-zero, else no frame. A
    // channel the image has no record for writes nothing and gives no frame.
    SendDataPtr WriteLevelBlock(int send);
    SendDataPtr WriteCrossoverBlock(int send);
    SendDataPtr WriteGateBlock(int send);
    SendDataPtr WriteLimiterBlock(int send);
    // The band record of element i (a band, not a crossover) into unit i; the frame of `unit`.
    SendDataPtr SendBand(int i, int unit);
    // The whole record without frames: bands, name, then the level, crossover, limiter and gate
    // units. False when the name was refused with "Char len error!" (its unit unchanged,
    // everything else still written) or when there is no record for the channel.
    bool WriteToImage();
    // WriteToImage, then the whole-record frame for device slot `slot`.
    SendDataPtr SendWholeRecord(int slot);

    // --- Curve --------------------------------------------------------------------------------
    // Lays the curve out for the graph's plotting rectangle and sums the bank into it.
    void SetGraphRect(const QRect& rect);
    // baseline := y of 0 dB plus 10.
    void CalcBaseline() { m_curve.CalcBaseline(); }
    // The bank's summed curve into the integer and the real-valued points.
    void RecalcCurve();
    // Element i's curve alone into the integer points.
    void RecalcBandCurve(int i);
    int GetBaseline() const { return m_curve.baseline; }
    const std::array<QPoint, kCurvePoints>& GetCurvePoints() const { return m_curve.points; }
    const std::array<QPointF, kCurvePoints>& GetCurvePointsF() const { return m_curve.pointsF; }
    int GetGraphHeight() const { return m_curve.height; }
    int GetGraphWidth() const { return m_curve.width; }

protected:
    explicit CInputChannel(const InputLayout& layout);

    // The level unit's byte 0 (the microphone's level step); the music input leaves it.
    virtual void EncodeLevelByte(uint8_t* /*unit*/) const {}
    // The name unit, or nothing once the name has been refused (after the message).
    virtual std::optional<UnitRecord> EncodeName() const = 0;

    // The name into its unit and the frame of the name unit when `send` is non-zero; no frame
    // when the name was refused.
    SendDataPtr WriteNameBlock(int send);

    // Readers of one unit from a whole record (read under ModelLock()): level bytes 1..7 (muted
    // follows the gain), gate, limiter; the crossovers unmarked with references on their
    // frequencies. The level reader returns byte 0 of the unit.
    int ReadLevel(const uint8_t* record);
    void ReadGate(const uint8_t* record);
    void ReadLimiter(const uint8_t* record);
    void ReadCrossover(const uint8_t* record);
    // The band records and the crossover unit of a record stored without geometry or response,
    // for a load that holds ModelLock() around all its stores (CKTVEQ::StoreBandData).
    void StoreBands(const uint8_t* record);
    void StoreCrossover(const uint8_t* record);

    // Store without marking; the caller holds ModelLock().
    void StoreGain(int gain);
    void StoreThreshold(int threshold);
    // The fixed-frequency value into the peaking bands (where the layout says so).
    void PushFixedFreq();
    int BandCount() const { return m_EQ.GetSize() - 2; }

    const InputLayout m_layout;
    CChannelCurve m_curve;
    CKTVEQ m_EQ;
    int m_nOn = 1;
    int m_nPhase = 0;
    int m_nGain;
    int m_bMuted = 0;
    int m_nEqFixedFreq = 1;
    int m_nDelay = 0;
    int m_nGate = 40;
    int m_nLimiterThreshold = 500;
    int m_nLimiterAttack = 0;
    int m_nLimiterRelease = 0;
    int m_nLevelUnit;
    int m_nGateUnit;
    int m_nLimiterUnit;
    int m_nNameUnit;
    ChangeFlag m_bLevelChanged{0};
    ChangeFlag m_bNameChanged{0};
    ChangeFlag m_bGateChanged{0};
    ChangeFlag m_bLimiterChanged{0};
    int m_nChannel = 0;
    COLORREF m_crCurve = 0;
    ArgbColor m_argbCurve{};
    int m_bEqBypassed = 0;

private:
    uint8_t* Record() const;
    template <typename Write> SendDataPtr WriteUnit(int unit, int send, Write&& write);
    void EncodeLevel(uint8_t* record) const;
    void EncodeCrossover(uint8_t* record) const;
    void EncodeGate(uint8_t* record) const;
    void EncodeLimiter(uint8_t* record) const;
    int BypassCount() const;
    void SetMarked(int& field, int value, ChangeFlag& flag);
};

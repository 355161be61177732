#pragma once

#include "Archive.h"
#include "InputChannel.h"

#include <QString>
#include <cstdint>
#include <optional>

// One of the four music inputs: on/off, phase, gain, delay, EQ fixed-frequency mode, noise gate,
// limiter, name, curve colours and an EQ bank of 31 peaking bands plus a high-pass and a low-pass.
// It owns its 288-byte record in the current image (36 units, data class 3):
//   units 0..30 EQ bands 0..30; unit 31 the level unit (249 phase, 250 EQ fixed-frequency, 251
//   on/off, 252..253 delay, 254..255 gain, 0 while muted; 248 is not the input's); unit 32 the
//   crossovers; unit 33 the gate (byte 264); unit 34 the limiter (272..273 threshold, 274 attack,
//   275 release); unit 35 the name (at most 7 bytes, zero-filled).
// Setters store and mark (InputChannel.h); the send scan decides when a marked unit leaves.
// The EQ fixed-frequency value (1 graphic EQ, 0 parametric) is also each peaking band's
// fixed-frequency flag.
class CMusic_InData : public CInputChannel {
public:
    static constexpr const char* kRuntimeClass = "CMusic_InData";
    static constexpr int kSchema = 1;

    CMusic_InData();

    // Builds the music band set: count + 1 peaking bands, then the crossovers with band index
    // crossoverIndex and the low-pass at lpfFreq. Called once, as (30, 32, 20000).
    void InitEQ(int count, int crossoverIndex, int lpfFreq);
    // Peaking bands: the bank size minus the two crossovers.
    int GetBandCount() const { return BandCount(); }

    void SetName(const QString& name); // name changed
    QString GetName() const;

    // The name into unit 35 and its frame. A name of 8 bytes or more is refused ("Char len
    // error!"): the unit stays as it was and no frame is returned.
    SendDataPtr SendName() { return WriteNameBlock(1); }

    // Reads a 288-byte record: bands, the level unit (the fixed-frequency value is given to bands
    // 0..30), the crossovers (unmarked, references on their frequencies), gate and limiter. The
    // name and the changed flags stay. Muted follows the gain read, as it follows every gain the
    // setter stores: a muted flag left over from an archive with gain 0 would otherwise keep
    // sending gain 0 for a record whose gain is not 0.
    void LoadFromImage(const uint8_t* record);

    // Copies name, gain, limiter, on/off, phase, delay and the bands; not the gate, the
    // fixed-frequency value or the marks.
    void CopyFrom(const CMusic_InData& other);

    // Name, on/off, phase, gain, delay, gate, limiter threshold, attack, release (32 bits each),
    // then the bank. Loading sets muted := (gain == 0). A truncated archive throws and leaves the
    // input as it was, the bank included.
    void Serialize(CArchive& ar);

    // --- Texts --------------------------------------------------------------------------------
    QString GetGainText() const;             // "%d" of gain - 80, then "dB"
    QString GetOnText() const;               // "On" / "OFF"
    QString GetGateText() const;             // "OFF" for 0, else "%0.1fdBu" of gate - 120
    QString GetPhaseText() const;            // "Pol+" / "Pol-" ("正相" / "反相")
    QString GetDelayText() const;            // v x 0.1 ms below 100, else v - 90 ms
    QString GetLimiterThresholdText() const; // "%0.1f" of threshold x 0.1 - 30

private:
    std::optional<UnitRecord> EncodeName() const override;

    QString m_strName;
};

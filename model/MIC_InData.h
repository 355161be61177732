#pragma once

#include "Archive.h"
#include "InputChannel.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The microphone input: level step, on/off, phase, EQ fixed-frequency value, gain with a muted
// flag, delay, noise gate, limiter, an 8-byte name, curve colours and an EQ bank of nine bands (a
// low shelf, seven peaking bands, a high shelf) plus a high-pass and a low-pass. It owns its
// 112-byte record in the current image (14 units, data class 1):
//   units 0..8 EQ bands; unit 9 the level unit (72 level, 73 phase, 74 EQ fixed-frequency, 75
//   on/off, 76..77 delay, 78..79 gain, 0 while muted); unit 10 the crossovers; unit 11 the gate
//   (byte 88); unit 12 the limiter (96..97 threshold, 98 attack, 99 release); unit 13 the name.
// Setters store and mark (InputChannel.h). The EQ fixed-frequency value is only stored and sent;
// the bands are not told. The limiter threshold is kept as a 16-bit value.
//
// The name is kept as the 8 bytes of its GB18030 text, zero-filled, without a terminating zero
// when all 8 are used; the name unit holds at most 7 of them.
class CMIC_InData : public CInputChannel {
public:
    static constexpr const char* kRuntimeClass = "CMIC_InData";
    static constexpr int kSchema = 1;

    static constexpr int kNameSize = 8;
    using NameBuffer = std::array<uint8_t, kNameSize>;

    CMIC_InData();

    // Builds the microphone band set: count + 1 bands, then the crossovers with band index
    // crossoverIndex and the low-pass at lpfFreq. Called once, as (8, 10, 20000).
    void InitEQ(int count, int crossoverIndex, int lpfFreq);
    // Every element of the bank, crossovers included.
    int GetBandCount() const { return m_EQ.GetSize(); }

    // Keeps as many whole characters as fit in 8 bytes, zero-filled. Name changed.
    void SetName(const QString& name);
    // The name's characters up to the first zero byte, not trimmed.
    QString GetName() const;
    NameBuffer GetNameBuffer() const;
    void SetLevel(int level); // level changed
    int GetLevel() const { return m_nLevel; }
    // Muted as given; the gain stays. Level changed.
    void SetMuted(int muted);

    // Unit indices, kept as their low byte.
    void SetLevelUnit(int unit) { m_nLevelUnit = unit & 0xFF; }
    void SetGateUnit(int unit) { m_nGateUnit = unit & 0xFF; }
    void SetLimiterUnit(int unit) { m_nLimiterUnit = unit & 0xFF; }

    // The name into unit 13 and, when `send` is non-zero, its frame. A name of 8 bytes is refused
    // ("Char len error!"): the unit stays as it was and no frame is returned.
    SendDataPtr SendName(int send) { return WriteNameBlock(send); }

    // Reads a 112-byte record: bands, name, the level unit (muted := gain == 0), gate, limiter and
    // the crossovers (unmarked, references on their frequencies). The changed flags stay.
    void LoadFromImage(const uint8_t* record);
    // One unit each from a 112-byte record, as LoadFromImage reads it.
    void ReadLevelUnit(const uint8_t* record);
    void ReadCrossoverUnit(const uint8_t* record) { ReadCrossover(record); }
    void ReadGateUnit(const uint8_t* record) { ReadGate(record); }
    void ReadLimiterUnit(const uint8_t* record) { ReadLimiter(record); }

    // Copies the 8 name bytes, the gain, the delay and the bands.
    void CopyFrom(const CMIC_InData& other);

    // Name (a string of at most 8 bytes), level, on/off, phase, EQ fixed-frequency, gain, delay,
    // gate (32 bits), limiter threshold (16 bits), attack, release, EQ bypassed (32 bits), then
    // the bank. Loading sets muted := (gain == 0). A truncated archive throws and leaves the
    // input as it was, the bank included.
    void Serialize(CArchive& ar);

    // --- Texts --------------------------------------------------------------------------------
    // " %dLevel", " OFF " for level 0; " %d级" and " 关 " in Chinese.
    QString FormatLevel() const;
    QString FormatGain() const;             // "%d" of gain - 80, then "dB"
    QString FormatSwitch() const;           // "On" / "OFF"
    QString FormatThreshold() const;        // the gate: "OFF" for 0, else "%0.1fdBu" of v - 120
    QString FormatPhase() const;            // "Pol+" / "Pol-" ("正相" / "反相")
    QString FormatDelay() const;            // v x 0.1 ms below 100, else v - 90 ms
    QString FormatLimiterThreshold() const; // "%0.1f" of threshold x 0.1 - 30

private:
    void EncodeLevelByte(uint8_t* unit) const override;
    std::optional<UnitRecord> EncodeName() const override;
    void ReadCrossoverTracked(const uint8_t* record);

    NameBuffer m_szName{};
    int m_nLevel = 0;
};

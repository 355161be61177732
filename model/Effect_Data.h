#pragma once

#include "Archive.h"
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

// The effect block: an echo group and a reverb group of effect parameters, a name, curve colours
// and an EQ bank of three peaking bands (100, 1000, 10000 Hz) plus a high-pass and a low-pass. Its
// 152-byte record in the current image (19 units):
//   units 0..2 EQ bands 0..2; units 3..14 not written; unit 15 the crossovers (bytes 120..127);
//   unit 16 the echo group (128 balance, 129 delay, 130 parameter 3, 131 parameter 4, 134
//   parameter 5); unit 17 the reverb group (136 time, 137..140 parameters 2..5, 143 delay); unit 18
//   the name (144..151, at most 7 bytes, zero-filled).
// Echo and reverb values are written as their low byte and read back unsigned.
//
// A unit frame carries the 8 bytes at unit x 8 of the record, so the frames of the block address
// the units the writers fill: crossover 15, echo group 16, reverb group 17, name 18 (the unit
// fields start there). The whole-block frame of the link carries bytes 0..95 only. Nothing in the
// program sends these frames.
//
// Threads: as the inputs: values the writers read change under ModelLock(), the writers read them
// and write the image under it, the changed flags are atomics.
class CEffect_Data {
public:
    static constexpr const char* kRuntimeClass = "CEffect_Data";
    static constexpr int kSchema = 1;

    static constexpr int kBandCount = 3;
    static constexpr int kHighPassElement = 3;
    static constexpr int kLowPassElement = 4;
    static constexpr int kCrossoverUnit = 15;
    static constexpr int kEchoUnit = 16;
    static constexpr int kReverbUnit = 17;
    static constexpr int kNameUnit = 18;

    // Builds the bank: (2, 8, 20000).
    CEffect_Data();
    CEffect_Data(const CEffect_Data&) = delete;
    CEffect_Data& operator=(const CEffect_Data&) = delete;

    // Every element of the bank (5).
    int GetBandCount() const { return m_EQ.GetSize(); }

    // --- Marking setters ----------------------------------------------------------------------
    void SetName(const QString& name); // name changed
    void SetEchoBalance(int v);        // echo changed
    void SetEchoDelay(int v);          // echo changed
    void SetEchoParam3(int v);         // echo changed
    void SetEchoParam4(int v);         // echo changed
    void SetEchoParam5(int v);         // echo changed
    void SetReverbTime(int v);         // reverb changed
    void SetReverbParam2(int v);       // reverb changed
    void SetReverbParam3(int v);       // reverb changed
    void SetReverbParam4(int v);       // reverb changed
    void SetReverbParam5(int v);       // reverb changed
    void SetReverbDelay(int v);        // reverb changed

    // --- Plain setters ------------------------------------------------------------------------
    void SetNameUnit(int unit) { m_nNameUnit = unit; }
    void SetEchoUnit(int unit) { m_nEchoUnit = unit; }
    void SetReverbUnit(int unit) { m_nReverbUnit = unit; }
    void SetChannel(int channel) { m_nChannel = channel & 0xFF; }
    void SetCurveColor(COLORREF color) { m_crCurve = color; }
    void SetCurveArgb(ArgbColor color) { m_argbCurve = color; }
    void SetNameDirty(int v) { m_bNameChanged = v; }
    void SetEchoDirty(int v) { m_bEchoChanged = v; }
    void SetReverbDirty(int v) { m_bReverbChanged = v; }

    // --- Getters ------------------------------------------------------------------------------
    QString GetName() const;
    int GetEchoBalance() const { return m_nEchoBalance; }
    int GetEchoDelay() const { return m_nEchoDelay; }
    int GetEchoParam3() const { return m_nEchoParam3; }
    int GetEchoParam4() const { return m_nEchoParam4; }
    int GetEchoParam5() const { return m_nEchoParam5; }
    int GetReverbTime() const { return m_nReverbTime; }
    int GetReverbParam2() const { return m_nReverbParam2; }
    int GetReverbParam3() const { return m_nReverbParam3; }
    int GetReverbParam4() const { return m_nReverbParam4; }
    int GetReverbParam5() const { return m_nReverbParam5; }
    int GetReverbDelay() const { return m_nReverbDelay; }
    int GetNameUnit() const { return m_nNameUnit; }
    int GetEchoUnit() const { return m_nEchoUnit; }
    int GetReverbUnit() const { return m_nReverbUnit; }
    int GetNameDirty() const { return m_bNameChanged; }
    int GetEchoDirty() const { return m_bEchoChanged; }
    int GetReverbDirty() const { return m_bReverbChanged; }
    int GetChannel() const { return m_nChannel; }
    COLORREF GetCurveColor() const { return m_crCurve; }
    ArgbColor GetCurveArgb() const { return m_argbCurve; }
    int GetEqBypassed() const { return m_bEqBypassed; }

    // --- EQ -----------------------------------------------------------------------------------
    CKTVEQ& GetEQ() { return m_EQ; }
    const CKTVEQ& GetEQ() const { return m_EQ; }
    // Element i, 0..4.
    CFilter* GetBand(int i) const;
    CFilter* GetHPF() const; // element 3
    CFilter* GetLPF() const; // element 4

    // --- Group operations ---------------------------------------------------------------------
    // The three changed flags := v, then CFilter::TrackRefFreq(v) on all five filters.
    void SetAllDirty(int v);
    // CFilter::SetGlobalBypass(v) on all five elements.
    void SetAllBandsBypass(int v);
    // EQ bypassed := all five elements bypassed or flat; returns it.
    int UpdateEqBypass();
    // True when the high-pass or the low-pass is marked; each marked one takes a reference step.
    bool TakeCrossoverChanged();

    // --- Record writers -----------------------------------------------------------------------
    // The whole record without frames: name, echo group, reverb group, crossovers, bands 0..2.
    // False when the name (8 bytes or more) was refused with "Char len error!": its unit stays
    // as it was, everything else is still written.
    bool WriteToImage();
    // Each writes its part of the record and returns the frame of its unit field (data class 2).
    // SendName returns no frame when the name was refused.
    SendDataPtr SendName();
    SendDataPtr SendEchoGroup();
    SendDataPtr SendReverbGroup();
    // The crossovers; the frame of unit 15, or none when `send` is 0.
    SendDataPtr SendCrossover(int send);
    // Band i (0..2) into unit i; the frame of `unit`.
    SendDataPtr SendBand(int i, int unit);
    // WriteToImage, then the effect block frame for device slot `slot`.
    SendDataPtr SendWholeRecord(int slot);

    // Reads a 152-byte record: name (bytes 144..150 as text, trimmed), echo and reverb values,
    // the crossovers (ReadCrossoverUnit) and bands 0..2. The changed flags stay.
    void LoadFromRecord(const uint8_t* record);
    // The crossover unit of a 152-byte record into the high-pass and the low-pass: unmarked,
    // references on their frequencies.
    void ReadCrossoverUnit(const uint8_t* record);

    // --- Curve --------------------------------------------------------------------------------
    void SetGraphRect(const QRect& rect);
    // The bank's summed curve into the integer and the real-valued points.
    void RecalcCurve();
    const std::array<QPoint, kCurvePoints>& GetCurvePoints() const { return m_curve.points; }
    const std::array<QPointF, kCurvePoints>& GetCurvePointsF() const { return m_curve.pointsF; }
    int GetGraphHeight() const { return m_curve.height; }
    int GetGraphWidth() const { return m_curve.width; }

    // Name, echo balance, echo delay, echo parameters 3..5, reverb time, reverb parameters 2..4,
    // reverb delay, EQ bypassed (32 bits each), then the bank. Reverb parameter 5, the units,
    // flags, channel and colours are not archived. A truncated archive throws and leaves the
    // block as it was, the bank included.
    void Serialize(CArchive& ar);

    // --- Texts --------------------------------------------------------------------------------
    // 0..99 "R_<100 - v>%", 100 "OFF", 101..195 "L_<v - 100>%", anything else empty.
    QString FormatEchoBalanceText() const;
    QString FormatEchoDelayText() const; // "<2 x delay>ms"
    QString FormatEchoParam3Text() const;
    QString FormatEchoParam4Text() const;
    QString FormatEchoParam5Text() const;
    QString FormatReverbTimeText() const; // "%0.1fs" of time x 0.1
    QString FormatReverbParam2Text() const;
    QString FormatReverbParam3Text() const;
    QString FormatReverbParam4Text() const;
    QString FormatReverbParam5Text() const;
    QString FormatReverbDelayText() const;

private:
    // One echo or reverb value: its member, its record byte, its group, whether it is archived.
    struct Field {
        int CEffect_Data::*member;
        int byte;
        bool echo;
        bool archived;
    };
    static const Field kFields[11];

    template <typename Write> SendDataPtr WriteUnit(int unit, int send, Write&& write);
    // The values of one group (echo or reverb) into their record bytes.
    void WriteGroup(uint8_t* record, bool echo) const;
    void WriteCrossover(uint8_t* record) const;
    void SetValue(int& field, int v, ChangeFlag& flag);

    QString m_strName = QStringLiteral("Effect");
    int m_nNameUnit = kNameUnit;
    int m_nEchoBalance = 20;
    int m_nEchoDelay = 84;
    int m_nEchoParam4 = 68;
    int m_nEchoParam5 = 0;
    int m_nEchoParam3 = 50;
    int m_nEchoUnit = kEchoUnit;
    int m_nReverbParam5 = 50;
    int m_nReverbTime = 18;
    int m_nReverbParam2 = 50;
    int m_nReverbParam3 = 0;
    int m_nReverbParam4 = 40;
    int m_nReverbDelay = 0;
    int m_nReverbUnit = kReverbUnit;
    CKTVEQ m_EQ;
    CChannelCurve m_curve;
    int m_nChannel = 0;
    COLORREF m_crCurve = MakeColorRef(255, 0, 0);
    ArgbColor m_argbCurve = ProgramColor(ColorEffectCurve);
    int m_bEqBypassed = 0;
    ChangeFlag m_bNameChanged{0};
    ChangeFlag m_bEchoChanged{0};
    ChangeFlag m_bReverbChanged{0};
};

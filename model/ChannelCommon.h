#pragma once

#include "Archive.h"
#include "FrameSink.h"
#include "KTVEQ.h"
#include "ModelLock.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Pieces that the microphone input, the music inputs and the effect block share: their records in
// the current image, the bank operations over a range of their filters, the name unit and the
// texts of the input values. The outputs use the bank operations and the texts of the values they
// share with the inputs (switch, phase, delay).

// --- Records in the current image ---------------------------------------------------------------

// The record of (data class, channel) in the current image: the microphone (channel 0), the effect
// block (any channel: it has one record), music inputs 0..3; nullptr otherwise. Hold ModelLock()
// while using it.
uint8_t* CurrentRecord(int dataClass, int channel);

// Copies an 8-byte unit into a record at byte `offset`.
void PutUnit(uint8_t* record, int offset, const UnitRecord& unit);

// Band records of filters 0..count-1 into units 0..count-1 of a record.
void PutBands(uint8_t* record, const CKTVEQ& eq, int count);

// The crossover unit at byte `offset` of a record into the bank (CKTVEQ::SetCrossoverData). The
// unit is copied under ModelLock() first, as the record may be the current image.
void LoadCrossoverUnit(CKTVEQ& eq, const uint8_t* record, int offset);

// Writes into the channel's record under ModelLock() (nothing for a record CurrentRecord does not
// have), then, when `send` is non-zero, builds the frame of `unit` outside the lock.
template <typename Write>
SendDataPtr WriteRecordUnit(int dataClass, int channel, int unit, int send, Write&& write) {
    {
        ModelGuard lock(ModelLock());
        uint8_t* record = CurrentRecord(dataClass, channel);
        if (!record) return nullptr;
        write(record);
    }
    return send ? FrameSink::BuildParamFrame(dataClass, channel, unit) : nullptr;
}

// --- Bank operations ----------------------------------------------------------------------------

// CFilter::ResetMark(v) on every filter: a filter on its reference takes v as its mark; one whose
// reference has not yet reached its frequency stays marked with its reference where it is, so
// that clearing the marks neither drops nor skips a step the device has not yet received.
void ResetBankMarks(CKTVEQ& eq, int v);

// Loads the bank from an archive. When the archive ends or fails inside it, the bank is put back
// as it was and the exception goes on, so that a damaged archive changes nothing.
void LoadBankOrKeep(CKTVEQ& eq, CArchive& ar);

// The archive form of the inputs and the effect block: a name, 32-bit values, then the bank.
// Storing copies name and values under ModelLock(). Loading reads the whole archive first and
// only then takes the name and the values under ModelLock() and runs `loaded` there, so that an
// archive that ends early changes nothing.
template <typename Loaded>
void SerializeNameValuesBank(CArchive& ar, QString& name, std::span<int* const> values, CKTVEQ& eq,
                             Loaded&& loaded) {
    QString text;
    std::vector<int32_t> stored(values.size());
    if (ar.IsStoring()) {
        {
            ModelGuard lock(ModelLock());
            text = name;
            for (size_t i = 0; i < values.size(); ++i)
                stored[i] = *values[i];
        }
        ar << text;
        for (int32_t v : stored)
            ar << v;
        eq.Serialize(ar);
        return;
    }
    ar >> text;
    for (int32_t& v : stored)
        ar >> v;
    LoadBankOrKeep(eq, ar);
    ModelGuard lock(ModelLock());
    name = text;
    for (size_t i = 0; i < values.size(); ++i)
        *values[i] = stored[i];
    loaded();
}
// CFilter::SetGlobalBypass(v) on filters 0..count-1.
void SetBandsBypass(CKTVEQ& eq, int count, int v);
// True when every filter 0..count-1 is bypassed or flat.
bool AllBandsBypassedOrFlat(const CKTVEQ& eq, int count);
// True when the high-pass or the low-pass is marked; each marked one takes one reference step.
bool TakeCrossoverChanged(CKTVEQ& eq);

// --- Name unit ----------------------------------------------------------------------------------

// The 8-byte name unit of a text: at most 7 bytes, zero-filled. A longer text is refused with the
// "Char len error!" message and gives nothing. Call it outside ModelLock(): the message waits for
// the user.
std::optional<UnitRecord> EncodeNameUnit(const QString& name);

// --- Texts of the input values ------------------------------------------------------------------

// "%d" of gain - 80, then "dB".
QString InputGainText(int gain);
// "On" for a non-zero switch, else "OFF".
QString InputSwitchText(int on);
// "OFF" for gate 0, else "%0.1fdBu" of gate - 120.
QString InputGateText(int gate);
// "Pol-" for a non-zero phase, "Pol+" for 0; "反相" / "正相" in Chinese.
QString InputPhaseText(int phase);
// "%0.1fms" of delay x 0.1 below 100, else of (delay - 100) + 10.
QString InputDelayText(int delay);
// "%0.1f" of threshold x 0.1 - 30.
QString InputLimiterThresholdText(int threshold);

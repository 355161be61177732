/*
 * Gives the input and effect channels access to their records in the current image, copies units
 * into them, runs bank operations over a range of filters, encodes the name unit and formats input
 * values as text. The record and crossover functions work on raw bytes; callers hold ModelLock()
 * around them, and LoadCrossoverUnit takes the lock itself.
 */
#include "ChannelCommon.h"

#include "DataDefine.h"
#include "LinkState.h"
#include "ParamImage.h"

#include <QBuffer>
#include <cstring>

// --- Records ------------------------------------------------------------------------------------

uint8_t* CurrentRecord(int dataClass, int channel) {
    switch (dataClass) {
    case kClassMic:
        // The microphone has one record, so only channel 0 exists.
        if (channel != 0) return nullptr;
        break;
    case kClassEffect:
        // The effect block has a single record at a fixed base, so the channel is not checked.
        return g_byCurImage + kEffectBase;
    case kClassMusic:
        if (channel < 0 || channel >= kMusicCount) return nullptr;
        break;
    default:
        return nullptr;
    }
    return g_byCurImage + RecordBase(dataClass, channel);
}

void PutUnit(uint8_t* record, int offset, const UnitRecord& unit) {
    std::memcpy(record + offset, unit.data(), unit.size());
}

void PutBands(uint8_t* record, const CKTVEQ& eq, int count) {
    for (int i = 0; i < count; ++i)
        PutUnit(record, kUnitSize * i, eq.GetBandData(i));
}

void LoadCrossoverUnit(CKTVEQ& eq, const uint8_t* record, int offset) {
    UnitRecord unit;
    {
        ModelGuard lock(ModelLock());
        // Only the copy happens under the lock; the bank is updated after the lock is released.
        std::memcpy(unit.data(), record + offset, unit.size());
    }
    eq.SetCrossoverData(unit.data());
}

// --- Bank operations ----------------------------------------------------------------------------

void ResetBankMarks(CKTVEQ& eq, int v) {
    for (int i = 0; i < eq.GetSize(); ++i)
        eq[i]->ResetMark(v);
}

void LoadBankOrKeep(CKTVEQ& eq, CArchive& ar) {
    QByteArray saved;
    {
        QBuffer buffer(&saved);
        buffer.open(QIODevice::WriteOnly);
        CArchive backup(buffer, CArchive::store);
        eq.Serialize(backup);
    }
    try {
        eq.Serialize(ar);
    } catch (const CArchiveException&) {
        QBuffer buffer(&saved);
        buffer.open(QIODevice::ReadOnly);
        CArchive restore(buffer, CArchive::load);
        eq.Serialize(restore);
        throw;
    }
}

void SetBandsBypass(CKTVEQ& eq, int count, int v) {
    for (int i = 0; i < count && i < eq.GetSize(); ++i)
        eq[i]->SetGlobalBypass(v);
}

bool AllBandsBypassedOrFlat(const CKTVEQ& eq, int count) {
    for (int i = 0; i < count && i < eq.GetSize(); ++i)
        if (!eq[i]->IsBypassedOrFlat()) return false;
    return true;
}

bool TakeCrossoverChanged(CKTVEQ& eq) {
    // A bank with fewer than two filters reports no change without asking for its high-pass or
    // low-pass.
    if (eq.GetSize() < 2) return false;
    bool changed = false;
    // Both filters are checked with no early exit, so when both are marked each one takes its
    // step.
    for (CFilter* f : {eq.GetHighPass(), eq.GetLowPass()}) {
        if (!f->IsChanged()) continue;
        f->TrackRefFreq(0);
        changed = true;
    }
    return changed;
}

// --- Name unit ----------------------------------------------------------------------------------

std::optional<UnitRecord> EncodeNameUnit(const QString& name) {
    // Zero-initialised, so the bytes after the text are zero.
    UnitRecord unit{};
    if (!StringToBuffer(unit.data(), int(unit.size()), name)) return std::nullopt;
    return unit;
}

// --- Texts --------------------------------------------------------------------------------------

QString InputGainText(int gain) {
    // For example, gain 80 gives "0dB" and gain 86 gives "6dB".
    return QString::asprintf("%ddB", gain - 80);
}

QString InputSwitchText(int on) {
    return on ? QStringLiteral("On") : QStringLiteral("OFF");
}

QString InputGateText(int gate) {
    // For example, gate 60 gives "-60.0dBu".
    return gate == 0 ? QStringLiteral("OFF") : QString::asprintf("%0.1fdBu", double(gate - 120));
}

QString InputPhaseText(int phase) {
    if (g_nLanguage.load() == 1) return phase ? QStringLiteral("反相") : QStringLiteral("正相");
    return phase ? QStringLiteral("Pol-") : QStringLiteral("Pol+");
}

QString InputDelayText(int delay) {
    // Steps of 0.1 ms below 100, then 1 ms steps: 55 gives 5.5ms, 99 gives 9.9ms, 100 gives 10.0ms
    // and 150 gives 60.0ms.
    const double ms = delay < 100 ? delay * 0.1 : double(delay - 100) + 10.0;
    return QString::asprintf("%0.1fms", ms);
}

QString InputLimiterThresholdText(int threshold) {
    // For example, 300 gives "0.0" and 0 gives "-30.0".
    return QString::asprintf("%0.1f", threshold * 0.1 - 30.0);
}

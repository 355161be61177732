/*
 * Holds one effect channel's echo and reverb values, its name and an EQ bank, and moves them
 * between the model, the parameter image, send frames and archives. Every setter takes ModelLock,
 * stores the value and marks the echo, reverb or name unit as changed. kFields ties each value to
 * its record byte and to its group, so WriteGroup, LoadFromRecord and Serialize all walk the same
 * table. The curve follows the bank: SetGraphRect lays out the x positions, and RecalcCurve
 * recomputes the bank curve before copying its y values.
 */
#include "Effect_Data.h"

#include "ChannelCommon.h"
#include "DataDefine.h"
#include "ModelLock.h"
#include "ParamImage.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

// Record bytes.
constexpr int kCrossoverByte = kUnitSize * CEffect_Data::kCrossoverUnit; // 120
constexpr int kNameByte = kUnitSize * CEffect_Data::kNameUnit;           // 144

// The bank: bands 0..2, crossovers carrying band index 8, the low-pass at 20 kHz.
constexpr int kBankCount = 2;
constexpr int kCrossoverIndex = 8;
constexpr int kLowPassFreq = 20000;

QString Percent(int v) {
    return QString::asprintf("%d%%", v);
}

} // namespace

// In record order; the archive takes the archived ones in the same order.
const CEffect_Data::Field CEffect_Data::kFields[11] = {
    {&CEffect_Data::m_nEchoBalance, 128, true, true},
    {&CEffect_Data::m_nEchoDelay, 129, true, true},
    {&CEffect_Data::m_nEchoParam3, 130, true, true},
    {&CEffect_Data::m_nEchoParam4, 131, true, true},
    {&CEffect_Data::m_nEchoParam5, 134, true, true},
    {&CEffect_Data::m_nReverbTime, 136, false, true},
    {&CEffect_Data::m_nReverbParam2, 137, false, true},
    {&CEffect_Data::m_nReverbParam3, 138, false, true},
    {&CEffect_Data::m_nReverbParam4, 139, false, true},
    {&CEffect_Data::m_nReverbParam5, 140, false, false},
    {&CEffect_Data::m_nReverbDelay, 143, false, true},
};

CEffect_Data::CEffect_Data() {
    m_EQ.InitEffectBands(kBankCount, kCrossoverIndex, kLowPassFreq);
}

// --- Setters ------------------------------------------------------------------------------------

void CEffect_Data::SetValue(int& field, int v, ChangeFlag& flag) {
    ModelGuard lock(ModelLock());
    field = v;
    // The change flag is set while the lock is still held, so the value and its mark change
    // together.
    MarkUnit(flag);
}

void CEffect_Data::SetName(const QString& name) {
    ModelGuard lock(ModelLock());
    m_strName = name;
    MarkUnit(m_bNameChanged);
}

void CEffect_Data::SetEchoBalance(int v) {
    SetValue(m_nEchoBalance, v, m_bEchoChanged);
}
void CEffect_Data::SetEchoDelay(int v) {
    SetValue(m_nEchoDelay, v, m_bEchoChanged);
}
void CEffect_Data::SetEchoParam3(int v) {
    SetValue(m_nEchoParam3, v, m_bEchoChanged);
}
void CEffect_Data::SetEchoParam4(int v) {
    SetValue(m_nEchoParam4, v, m_bEchoChanged);
}
void CEffect_Data::SetEchoParam5(int v) {
    SetValue(m_nEchoParam5, v, m_bEchoChanged);
}
void CEffect_Data::SetReverbTime(int v) {
    SetValue(m_nReverbTime, v, m_bReverbChanged);
}
void CEffect_Data::SetReverbParam2(int v) {
    SetValue(m_nReverbParam2, v, m_bReverbChanged);
}
void CEffect_Data::SetReverbParam3(int v) {
    SetValue(m_nReverbParam3, v, m_bReverbChanged);
}
void CEffect_Data::SetReverbParam4(int v) {
    SetValue(m_nReverbParam4, v, m_bReverbChanged);
}
void CEffect_Data::SetReverbParam5(int v) {
    SetValue(m_nReverbParam5, v, m_bReverbChanged);
}
void CEffect_Data::SetReverbDelay(int v) {
    SetValue(m_nReverbDelay, v, m_bReverbChanged);
}

QString CEffect_Data::GetName() const {
    ModelGuard lock(ModelLock());
    return m_strName;
}

// --- EQ and group operations --------------------------------------------------------------------

CFilter* CEffect_Data::GetBand(int i) const {
    Q_ASSERT(i >= 0 && i <= kLowPassElement);
    return m_EQ.GetAt(i);
}

CFilter* CEffect_Data::GetHPF() const {
    CFilter* f = m_EQ.GetAt(kHighPassElement);
    Q_ASSERT(f && (f->GetType() == kFilterHighPass || f->GetType() == kFilterLowPass));
    return f;
}

CFilter* CEffect_Data::GetLPF() const {
    CFilter* f = m_EQ.GetAt(kLowPassElement);
    Q_ASSERT(f && (f->GetType() == kFilterHighPass || f->GetType() == kFilterLowPass));
    return f;
}

void CEffect_Data::SetAllDirty(int v) {
    m_bNameChanged = v;
    m_bEchoChanged = v;
    m_bReverbChanged = v;
    ResetBankMarks(m_EQ, v);
}

void CEffect_Data::SetAllBandsBypass(int v) {
    SetBandsBypass(m_EQ, m_EQ.GetSize(), v);
}

int CEffect_Data::UpdateEqBypass() {
    m_bEqBypassed = AllBandsBypassedOrFlat(m_EQ, m_EQ.GetSize()) ? 1 : 0;
    return m_bEqBypassed;
}

bool CEffect_Data::TakeCrossoverChanged() {
    return ::TakeCrossoverChanged(m_EQ);
}

// --- Record writers -----------------------------------------------------------------------------

template <typename Write> SendDataPtr CEffect_Data::WriteUnit(int unit, int send, Write&& write) {
    return WriteRecordUnit(kClassEffect, m_nChannel, unit, send, std::forward<Write>(write));
}

void CEffect_Data::WriteGroup(uint8_t* record, bool echo) const {
    // With echo true this writes the echo values at bytes 128..134; with false it writes the
    // reverb values at 136..143, including the unarchived m_nReverbParam5. Each value is cut to
    // its low 8 bits.
    for (const Field& f : kFields)
        if (f.echo == echo) record[f.byte] = uint8_t(this->*f.member);
}

void CEffect_Data::WriteCrossover(uint8_t* record) const {
    PutUnit(record, kCrossoverByte, m_EQ.GetCrossoverData(1));
}

bool CEffect_Data::WriteToImage() {
    // The name is encoded before ModelLock is taken, so any message box appears while the lock is
    // free.
    const std::optional<UnitRecord> name = EncodeNameUnit(GetName()); // may show a message
    ModelGuard lock(ModelLock());
    uint8_t* record = CurrentRecord(kClassEffect, m_nChannel);
    // A name that does not fit leaves the old name bytes in place while the other units are still
    // written; the false result reports only the name.
    if (name) PutUnit(record, kNameByte, *name);
    WriteGroup(record, true);
    WriteGroup(record, false);
    WriteCrossover(record);
    PutBands(record, m_EQ, kBandCount);
    return name.has_value();
}

SendDataPtr CEffect_Data::SendName() {
    const std::optional<UnitRecord> name = EncodeNameUnit(GetName());
    // When the name does not fit, no frame is built and the caller gets nullptr.
    if (!name) return nullptr;
    return WriteUnit(m_nNameUnit, 1, [&name](uint8_t* r) { PutUnit(r, kNameByte, *name); });
}

SendDataPtr CEffect_Data::SendEchoGroup() {
    return WriteUnit(m_nEchoUnit, 1, [this](uint8_t* r) { WriteGroup(r, true); });
}

SendDataPtr CEffect_Data::SendReverbGroup() {
    return WriteUnit(m_nReverbUnit, 1, [this](uint8_t* r) { WriteGroup(r, false); });
}

SendDataPtr CEffect_Data::SendCrossover(int send) {
    return WriteUnit(kCrossoverUnit, send, [this](uint8_t* r) { WriteCrossover(r); });
}

SendDataPtr CEffect_Data::SendBand(int i, int unit) {
    // A band outside 0..kBandCount - 1 gives nullptr; band i is written at byte kUnitSize x i of
    // the record.
    if (i < 0 || i >= kBandCount) return nullptr;
    return WriteUnit(unit, 1,
                     [this, i](uint8_t* r) { PutUnit(r, kUnitSize * i, m_EQ.GetBandData(i)); });
}

SendDataPtr CEffect_Data::SendWholeRecord(int slot) {
    // WriteToImage refreshes the record before BuildBlockFrame is called; its false result for a
    // refused name is not checked here.
    WriteToImage();
    return FrameSink::BuildBlockFrame(slot, kClassEffect, m_nChannel, 1, 1);
}

// --- Record readers -----------------------------------------------------------------------------

void CEffect_Data::ReadCrossoverUnit(const uint8_t* record) {
    LoadCrossoverUnit(m_EQ, record, kCrossoverByte);
}

void CEffect_Data::LoadFromRecord(const uint8_t* record) {
    // The record is copied under the lock, the name is decoded outside it, and the values are
    // stored under the lock again, so decoding never runs while the lock is held.
    std::array<uint8_t, kEffectSize> r;
    {
        ModelGuard lock(ModelLock());
        std::memcpy(r.data(), record, r.size());
    }
    // At most kUnitSize - 1 bytes of the name unit are read.
    const QString name = BufferToString(r.data() + kNameByte, kUnitSize);
    {
        ModelGuard lock(ModelLock());
        m_strName = name;
        for (const Field& f : kFields)
            this->*f.member = r[size_t(f.byte)];
        m_EQ.StoreCrossoverData(r.data() + kCrossoverByte);
        for (int i = 0; i < kBandCount; ++i)
            m_EQ.StoreBandData(r.data() + kUnitSize * i, i);
    }
    // RefreshFilters runs after the lock is released, once all crossover and band data is stored.
    m_EQ.RefreshFilters();
}

// --- Curve --------------------------------------------------------------------------------------

void CEffect_Data::SetGraphRect(const QRect& rect) {
    m_curve.SetGraphRect(rect);
    // The bank lays out its own curve points for the same rectangle before RecalcCurve reads them.
    m_EQ.CalcCurvePoints(rect);
    RecalcCurve();
}

void CEffect_Data::RecalcCurve() {
    // CalcBaseline needs the height stored by SetGraphRect; before that call, ZeroY works with a
    // height of 0.
    m_curve.CalcBaseline();
    // The bank curve is recalculated before both copies, so the integer and real y values come
    // from the same result.
    m_EQ.CalcCurve();
    m_curve.TakeIntY(m_EQ);
    m_curve.TakeRealY(m_EQ);
}

// --- Archive ------------------------------------------------------------------------------------

void CEffect_Data::Serialize(CArchive& ar) {
    // The archived values in table order, then EQ bypassed.
    std::vector<int*> values;
    // Only archived fields are taken, in table order: ten values, then EQ bypassed. Adding or
    // reordering entries in kFields changes the archive layout.
    for (const Field& f : kFields)
        if (f.archived) values.push_back(&(this->*f.member));
    values.push_back(&m_bEqBypassed);
    SerializeNameValuesBank(ar, m_strName, values, m_EQ, [] {});
}

// --- Texts --------------------------------------------------------------------------------------

QString CEffect_Data::FormatEchoBalanceText() const {
    const int v = m_nEchoBalance;
    // Example: 30 shows "R_70%", 100 shows "OFF" and 150 shows "L_50%"; a value outside 0..195
    // gives an empty text.
    if (v >= 0 && v < 100) return QString::asprintf("R_%d%%", 100 - v);
    if (v == 100) return QStringLiteral("OFF");
    if (v > 100 && v <= 195) return QString::asprintf("L_%d%%", v - 100);
    return {};
}

QString CEffect_Data::FormatEchoDelayText() const {
    // The stored value counts 2 ms units: 25 shows "50ms".
    return QString::asprintf("%dms", 2 * m_nEchoDelay);
}

QString CEffect_Data::FormatEchoParam3Text() const {
    return Percent(m_nEchoParam3);
}

QString CEffect_Data::FormatEchoParam4Text() const {
    return Percent(m_nEchoParam4);
}

QString CEffect_Data::FormatEchoParam5Text() const {
    return QString::number(m_nEchoParam5);
}

QString CEffect_Data::FormatReverbTimeText() const {
    // The value is in tenths of a second: 25 shows "2.5s".
    return QString::asprintf("%0.1fs", m_nReverbTime * 0.1);
}

QString CEffect_Data::FormatReverbParam2Text() const {
    return Percent(m_nReverbParam2);
}

QString CEffect_Data::FormatReverbParam3Text() const {
    return QString::number(m_nReverbParam3);
}

QString CEffect_Data::FormatReverbParam4Text() const {
    return Percent(m_nReverbParam4);
}

QString CEffect_Data::FormatReverbParam5Text() const {
    return Percent(m_nReverbParam5);
}

QString CEffect_Data::FormatReverbDelayText() const {
    // Unlike the echo delay, this value is shown unscaled: 25 shows "25ms".
    return QString::asprintf("%dms", m_nReverbDelay);
}

/*
 * Holds an EQ bank as an ordered list of CFilter elements. Each Init*Bands builder appends peaking
 * or shelf bands followed by a high-pass and a low-pass crossover. The bank sums the filters' dB
 * responses into integer and real-valued display points, and it packs band and crossover settings
 * into 8-byte unit records and reads them back. The Set* loaders store a record and then refresh
 * the filter, while the Store* loaders only store, for callers that refresh later. Readers of
 * filter values hold ModelLock() while they copy them into a record.
 */
#include "KTVEQ.h"

#include "ModelLock.h"
#include "ParamImage.h"

#include <algorithm>

// Centre frequencies in Hz of the music and microphone bands; band i takes entry i.
const std::array<int, kMusicBandCount> g_nMusicBandFreqs = {
    20, 32, 53, 87, 143, 235, 386, 632, 1035, 1696, 2778, 4551, 7455, 12210, 20000};

const std::array<int, kEffectBandCount> g_nEffectBandFreqs = {100, 1000, 10000};

namespace {

// Drag variant given to the output bank's low-pass; the high-pass takes the caller's variant.
constexpr int kOutputLowPassVariant = 12;
constexpr int kEffectDragVariant = 8;

// Frequency of band i in a table, the last entry beyond its end.
int TableFreq(const int* freqs, int count, int i) {
    // Indices past the table reuse its last entry: with the 3-entry effect table, bands 3 and 4
    // both get 10000 Hz.
    return freqs[std::min(i, count - 1)];
}

} // namespace

UnitRecord CrossoverRecord::Encode() const {
    UnitRecord r{};
    // Bytes 0..1 hold the high-pass frequency, 2 its family and 3 its slope; bytes 4..7 hold the
    // same for the low-pass.
    WriteWord(&r[0], hpFreq);
    r[2] = uint8_t(hpFamily);
    r[3] = uint8_t(hpSlope);
    WriteWord(&r[4], lpFreq);
    r[6] = uint8_t(lpFamily);
    r[7] = uint8_t(lpSlope);
    return r;
}

CrossoverRecord CrossoverRecord::Decode(const uint8_t* record) {
    return {ReadWord(record), record[2], record[3], ReadWord(record + 4), record[6], record[7]};
}

CKTVEQ::CKTVEQ() = default;
CKTVEQ::~CKTVEQ() = default;

CFilter* CKTVEQ::GetAt(int i) const {
    // Any out-of-range index, negative included, gives nullptr, and the other lookups in this file
    // rely on that.
    return i >= 0 && i < GetSize() ? m_filters[size_t(i)].get() : nullptr;
}

int CKTVEQ::GetBandIndexByte(int i) const {
    const CFilter* f = GetAt(i);
    return f ? f->GetBandIndexByte() : 0;
}

// --- Builders -----------------------------------------------------------------------------------

CFilter& CKTVEQ::Append() {
    m_filters.push_back(std::make_unique<CFilter>());
    return *m_filters.back();
}

void CKTVEQ::AppendBands(int count, const int* freqs, int freqCount) {
    // The loop runs count + 1 times, so count is the index of the last band: count 14 builds 15
    // bands.
    for (int i = 0; i <= count; ++i) {
        CFilter& band = Append();
        band.SetFreq(TableFreq(freqs, freqCount, i), 1);
        band.SetBandIndex(i);
    }
}

void CKTVEQ::AppendInputCrossovers(int index, int lowPassFreq) {
    CFilter& hp = Append();
    hp.SetType(kFilterHighPass);
    hp.SetSlope(0, 1);
    hp.SetFamily(kFamilyBessel, 1);
    hp.SetGraphMode(0);
    hp.SetFreq(20, 1);
    hp.SetBandIndex(index);
    hp.SetSlopeMode(1);

    CFilter& lp = Append();
    lp.SetType(kFilterLowPass);
    lp.SetSlope(0, 1);
    lp.SetFamily(kFamilyBessel, 1);
    lp.SetGraphMode(0);
    lp.SetFreq(lowPassFreq, 1);
    lp.SetBandIndex(index);
    lp.SetSlopeMode(1);
}

void CKTVEQ::InitMicBands(int count, int index, int lowPassFreq) {
    const int first = GetSize();
    AppendBands(count, g_nMusicBandFreqs.data(), kMusicBandCount);
    if (count >= 0) { // a negative count builds no bands to make shelves of
        CFilter& lowShelf = *m_filters[size_t(first)];
        lowShelf.SetSlope(0, 1);
        lowShelf.SetType(kFilterLowShelf);
        // first + count is the last band just appended, so the two ends of the run become the low
        // and high shelves.
        CFilter& highShelf = *m_filters[size_t(first + count)];
        highShelf.SetSlope(0, 1);
        highShelf.SetType(kFilterHighShelf);
    }
    AppendInputCrossovers(index, lowPassFreq);
}

void CKTVEQ::InitMusicBands(int count, int index, int lowPassFreq) {
    // Indices 0..14 use the music table; beyond it, index i of the ISO table is used, capped at
    // that table's last entry.
    for (int i = 0; i <= count; ++i) {
        CFilter& band = Append();
        band.SetFreq(i < kMusicBandCount ? g_nMusicBandFreqs[size_t(i)]
                                         : TableFreq(g_nIsoBandFreqs.data(), kIsoBands, i),
                     1);
        band.SetBandIndex(i);
    }
    AppendInputCrossovers(index, lowPassFreq);
}

void CKTVEQ::InitEffectBands(int count, int index, int lowPassFreq) {
    AppendBands(count, g_nEffectBandFreqs.data(), kEffectBandCount);
    // Unlike the input crossovers, these leave the slope at its default and also take a drag
    // variant.
    const int freqs[2] = {20, lowPassFreq};
    const int types[2] = {kFilterHighPass, kFilterLowPass};
    for (int k = 0; k < 2; ++k) {
        CFilter& f = Append();
        f.SetType(types[k]);
        f.SetGraphMode(0);
        f.SetFamily(kFamilyBessel, 1);
        f.SetFreq(freqs[k], 1);
        f.SetBandIndex(index);
        f.SetSlopeMode(1);
        f.SetDragVariant(kEffectDragVariant);
    }
}

void CKTVEQ::InitOutputBands(int count, int index, int variant, int highPassFreq, int lowPassFreq) {
    AppendBands(count, g_nIsoBandFreqs.data(), kIsoBands);
    const int freqs[2] = {highPassFreq, lowPassFreq};
    const int types[2] = {kFilterHighPass, kFilterLowPass};
    const int variants[2] = {variant, kOutputLowPassVariant};
    for (int k = 0; k < 2; ++k) {
        CFilter& f = Append();
        f.SetType(types[k]);
        f.SetGraphMode(0);
        // Output crossovers pass 0 as SetFreq's second argument, where every other builder passes
        // 1, and set neither a family nor a slope mode.
        f.SetFreq(freqs[k], 0);
        f.SetBandIndex(index);
        f.SetDragVariant(variants[k]);
    }
}

// --- Curves -------------------------------------------------------------------------------------

void CKTVEQ::CalcCurvePoints(const QRect& rect) {
    // Every later curve uses the height kept here to map dB to y, so curves stay stale until this
    // has run.
    m_nCurveHeight = rect.height();
    m_nCurveWidth = rect.width();
    for (int i = 0; i < kCurvePoints; ++i)
        m_ptCurve[i] = QPoint(DisplayFreqToGraphX(i, m_nCurveWidth) + 40, m_nCurveHeight / 2);
    for (auto& f : m_filters)
        f->SetGraphRect(rect);
}

void CKTVEQ::Sum() {
    // The sum restarts from zero on each call, so an empty bank gives a flat 0 dB curve.
    m_dSum.fill(0.0);
    for (const auto& f : m_filters) {
        const Response& r = f->GetResponse();
        for (int i = 0; i < kCurvePoints; ++i)
            m_dSum[i] += r[i];
    }
}

void CKTVEQ::CalcCurve() {
    Sum();
    for (int i = 0; i < kCurvePoints; ++i) {
        // The +10 matches the baseline offset, so 0 dB lines up with the baseline.
        m_ptCurve[i].setY(DbToY(m_dSum[i], m_nCurveHeight) + 10);
        m_ptCurveF[i].setY(DbToYF(m_dSum[i], m_nCurveHeight) + 10);
    }
}

void CKTVEQ::RecalcAll() {
    // RecalcAll refreshes only the real-valued points and CalcCurveInt only the integer ones;
    // CalcCurve does both.
    Sum();
    for (int i = 0; i < kCurvePoints; ++i)
        m_ptCurveF[i].setY(DbToYF(m_dSum[i], m_nCurveHeight) + 10);
}

void CKTVEQ::CalcCurveInt() {
    Sum();
    for (int i = 0; i < kCurvePoints; ++i)
        m_ptCurve[i].setY(DbToY(m_dSum[i], m_nCurveHeight) + 10);
}

void CKTVEQ::CalcBandCurve(int i) {
    const CFilter* f = GetAt(i);
    if (!f) return;
    const Response& r = f->GetResponse();
    // This is one element's response alone, not a sum; an invalid index leaves the points as they
    // were.
    for (int k = 0; k < kCurvePoints; ++k)
        m_ptCurve[k].setY(DbToY(r[k], m_nCurveHeight) + 10);
}

void CKTVEQ::CopyFrom(const CKTVEQ& other) {
    // Filters are copied pairwise up to the shorter bank, so extra filters on either side are left
    // untouched.
    const int n = std::min(GetSize(), other.GetSize());
    for (int i = 0; i < n; ++i)
        m_filters[size_t(i)]->CopyFrom(*other.m_filters[size_t(i)]);
}

void CKTVEQ::Serialize(CArchive& ar) {
    // Each filter reads or writes itself in bank order, so loading depends on the bank having the
    // same elements in the same order.
    for (auto& f : m_filters)
        f->Serialize(ar);
}

// --- Records ------------------------------------------------------------------------------------

UnitRecord CKTVEQ::GetBandData(int i) const {
    UnitRecord r{};
    const CFilter* f = GetAt(i);
    if (!f) return r;
    // The lock is taken only after the null check; a missing element gives an all-zero record.
    ModelGuard lock(ModelLock());
    WriteWord(&r[0], f->GetRefFreq());
    // The gain index is stored offset by 400, so index -120 goes out as 280; StoreBandData
    // subtracts the 400 again.
    WriteWord(&r[2], f->GetGainIndex() + 400);
    WriteWord(&r[4], f->GetBwIndex());
    r[6] = uint8_t(f->GetSlopeByte());
    r[7] = uint8_t(f->GetTypeByte());
    return r;
}

void CKTVEQ::SetBandData(const uint8_t* record, int i) {
    CFilter* f = GetAt(i);
    if (!f) return;
    StoreBandData(record, i);
    f->Refresh();
}

void CKTVEQ::StoreBandData(const uint8_t* record, int i) {
    if (CFilter* f = GetAt(i))
        f->LoadBand(ReadWord(record + 2) - 400, ReadWord(record + 4), record[6], record[7],
                    ReadWord(record));
}

void CKTVEQ::RefreshFilters(int count) {
    // Refreshes at most the first count elements, clipped to the bank size.
    for (int i = 0; i < std::min(count, GetSize()); ++i)
        m_filters[size_t(i)]->Refresh();
}

UnitRecord CKTVEQ::GetCrossoverData(int useRefFreq) const {
    const CFilter* hp = GetHighPass();
    const CFilter* lp = GetLowPass();
    // Two distinct crossover elements are needed; otherwise the result is an all-zero record.
    if (!hp || hp == lp) return {};
    ModelGuard lock(ModelLock());
    CrossoverRecord c;
    c.hpFreq = useRefFreq ? hp->GetRefFreq() : hp->GetFreq();
    c.hpFamily = hp->GetFamily();
    c.hpSlope = hp->GetSlope();
    c.lpFreq = useRefFreq ? lp->GetRefFreq() : lp->GetFreq();
    c.lpFamily = lp->GetFamily();
    c.lpSlope = lp->GetSlope();
    return c.Encode();
}

void CKTVEQ::SetCrossoverData(const uint8_t* record) {
    CFilter* hp = GetHighPass();
    CFilter* lp = GetLowPass();
    if (!hp || hp == lp) return;
    StoreCrossoverData(record);
    // Both filters are refreshed after both are stored, so each response follows the loaded
    // values.
    hp->Refresh();
    lp->Refresh();
}

void CKTVEQ::StoreCrossoverData(const uint8_t* record) {
    CFilter* hp = GetHighPass();
    CFilter* lp = GetLowPass();
    if (!hp || hp == lp) return;
    const CrossoverRecord c = CrossoverRecord::Decode(record);
    hp->LoadCrossover(c.hpFreq, c.hpFamily, c.hpSlope);
    lp->LoadCrossover(c.lpFreq, c.lpFamily, c.lpSlope);
}

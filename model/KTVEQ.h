#pragma once

#include "Filter.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Band frequencies of the microphone input (its first nine) and of the music inputs' bands 0..14.
constexpr int kMusicBandCount = 15;
extern const std::array<int, kMusicBandCount> g_nMusicBandFreqs;
// Band frequencies of the effect block.
constexpr int kEffectBandCount = 3;
extern const std::array<int, kEffectBandCount> g_nEffectBandFreqs;

using UnitRecord = std::array<uint8_t, 8>;

// The crossover unit of a channel record: high-pass frequency (16 bits, little-endian), family,
// slope; then the same three for the low-pass. Frequencies read back sign-extended.
struct CrossoverRecord {
    int hpFreq = 0, hpFamily = 0, hpSlope = 0;
    int lpFreq = 0, lpFamily = 0, lpSlope = 0;

    UnitRecord Encode() const;
    static CrossoverRecord Decode(const uint8_t* record);
    bool operator==(const CrossoverRecord&) const = default;
};

// The ordered filters of one channel: peaking and shelf bands 0..n-1 (band i has band index i),
// then the high-pass at n and the low-pass at n+1, both carrying the channel's crossover unit
// index. The bank sums their responses into the channel's curve and converts single bands to and
// from the 8-byte EQ band record: reference frequency (16 bits), gain word (gain index + 400,
// 16 bits; 600 = 0 dB), bandwidth index (16 bits), slope byte, type byte, all little-endian.
//
// Each filter keeps its own response current when its parameters change, so recomputing the
// channel curve after an edit costs one filter's response plus the sum.
class CKTVEQ {
public:
    CKTVEQ();
    ~CKTVEQ();
    CKTVEQ(const CKTVEQ&) = delete;
    CKTVEQ& operator=(const CKTVEQ&) = delete;

    // Builders, called once by the owning channel. `count` + 1 bands are built.
    // Microphone (8, 10, 20000): a 6 dB/Oct low shelf, peaking bands, a 6 dB/Oct high shelf;
    // Bessel crossovers of the 12/24 dB/Oct kind.
    void InitMicBands(int count, int index, int lowPassFreq);
    // Music (30, 32, 20000): 31 peaking bands, crossovers as the microphone's.
    void InitMusicBands(int count, int index, int lowPassFreq);
    // Effect (2, 8, 20000): 3 peaking bands; Bessel crossovers, drag variant 8.
    void InitEffectBands(int count, int index, int lowPassFreq);
    // Output (30, 32, variant, 20, 20000): 31 peaking bands at the third-octave centres; Linkwitz-
    // Riley 18 dB/Oct crossovers, the high-pass with the given drag variant, the low-pass with 12.
    void InitOutputBands(int count, int index, int variant, int highPassFreq, int lowPassFreq);

    int GetSize() const { return int(m_filters.size()); }
    // Filter i; nullptr outside 0..size-1.
    CFilter* GetAt(int i) const;
    CFilter* operator[](int i) const { return GetAt(i); }
    CFilter* GetHighPass() const { return GetAt(GetSize() - 2); }
    CFilter* GetLowPass() const { return GetAt(GetSize() - 1); }
    // Low 8 bits of filter i's band index (0 outside the bank).
    int GetBandIndexByte(int i) const;

    // Lays the curve out for a plotting rectangle and passes it to every filter.
    void CalcCurvePoints(const QRect& rect);
    // Sums the filters' responses into the integer and the real-valued curve.
    void CalcCurve();
    // The sum into the real-valued curve only.
    void RecalcAll();
    // The sum into the integer curve only.
    void CalcCurveInt();
    // Filter i's response alone into the integer curve (the inputs' and the outputs' variants, and
    // a third twin).
    void CalcBandCurve(int i);
    void CalcOutputBandCurve(int i) { CalcBandCurve(i); }
    void CalcSingleBandCurve(int i) { CalcBandCurve(i); }

    const std::array<QPoint, kCurvePoints>& GetCurvePoints() const { return m_ptCurve; }
    // Only y is used; x stays 0.
    const std::array<QPointF, kCurvePoints>& GetCurvePointsF() const { return m_ptCurveF; }
    // The summed response in dB of the last CalcCurve / RecalcAll / CalcCurveInt.
    const Response& GetSum() const { return m_dSum; }
    int GetCurveHeight() const { return m_nCurveHeight; }
    int GetCurveWidth() const { return m_nCurveWidth; }
    // An attribute nothing sets.
    int GetTag() const { return m_nTag; }

    // CFilter::CopyFrom for each index both banks hold.
    void CopyFrom(const CKTVEQ& other);

    // Every filter in order, without count or class information.
    void Serialize(CArchive& ar);

    // The EQ band record of filter i (all zero outside the bank). Safe on both threads: it copies
    // the filter's fields under the model lock into a record of its own.
    UnitRecord GetBandData(int i) const;
    // Sets filter i from an EQ band record, values taken as they come; the filter ends with its
    // reference equal to its frequency and unmarked. Ignored outside the bank.
    void SetBandData(const uint8_t* record, int i);

    // The crossover unit from the high-pass and low-pass filters, with their reference
    // frequencies (useRefFreq non-zero) or their frequencies.
    UnitRecord GetCrossoverData(int useRefFreq) const;
    // Sets frequency, family and slope of both crossovers from a crossover unit without marking
    // and ends each with TrackRefFreq(0), so both end unmarked with reference = frequency.
    void SetCrossoverData(const uint8_t* record);

    // The loads of whole channels: SetBandData and SetCrossoverData without geometry and
    // response, so that a channel stores all its values in one step under ModelLock() (which the
    // caller holds) and brings filters 0..count-1 up to date with RefreshFilters afterwards,
    // outside the lock.
    void StoreBandData(const uint8_t* record, int i);
    void StoreCrossoverData(const uint8_t* record);
    void RefreshFilters(int count);
    void RefreshFilters() { RefreshFilters(GetSize()); }

private:
    CFilter& Append();
    void AppendBands(int count, const int* freqs, int freqCount);
    void AppendInputCrossovers(int index, int lowPassFreq);
    void Sum();

    std::vector<std::unique_ptr<CFilter>> m_filters;
    std::array<QPoint, kCurvePoints> m_ptCurve{};
    std::array<QPointF, kCurvePoints> m_ptCurveF{};
    Response m_dSum{};
    int m_nCurveHeight = 0;
    int m_nCurveWidth = 0;
    int m_nTag = 0;
};

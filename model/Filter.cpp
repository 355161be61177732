/*
 * Holds one EQ band or crossover filter: its type, frequency, reference frequency, gain,
 * bandwidth, family, slope and bypass/flat state. It computes the filter's dB response at
 * kCurvePoints display frequencies and lays out the handle, info and bandwidth-handle rectangles
 * on the graph. Each setter changes fields under ModelLock() and marks the filter through Mark().
 * After releasing the lock it recomputes geometry (UpdateGeometry or CalcHandleRect) and then the
 * response (ComputeResponse). The reference frequency trails the frequency, and TrackRefFreq moves
 * it one octave step per call. Drags turn mouse points into frequency and gain through the same
 * graph mapping, and most of them go through SetFreq.
 */
#include "Filter.h"

#include "LinkState.h"
#include "ModelLock.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMarginX = 40; // the plotting area's offset within the graph control
constexpr int kMarginY = 10;
// The band handle is a 16 px square; the layout code subtracts 8 (half of it) to centre the handle
// on its point.
constexpr int kHandleSize = 16;
constexpr int kBwHandleHalf = 4;
constexpr int kShelfSplitFreq = 2000; // low shelves stay at or below it, high shelves above
// Drags keep the gain within ±12 dB, which is gain indexes 80..320, although the index encoding
// reaches down to -20 dB.
constexpr double kDragGainLimit = 12.0;

// v rounded with the given tolerance toward the next whole number away from zero: tolerance 0.5
// rounds half away from zero. Symmetric, so that negative indexes from a record read back as
// they came.
int RoundAway(double v, double tolerance) {
    // Example with tolerance 0.5: 2.5 gives TruncToInt(3.0) = 3, and -2.5 gives -3.
    return v >= 0 ? TruncToInt(v + tolerance) : -TruncToInt(-v + tolerance);
}

// Converts edge coordinates to a width and height; Qt then reports right() as right - 1.
QRect RectLTRB(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

bool Chinese() {
    return g_nLanguage.load() == 1;
}

// Returns the second text when g_nLanguage is 1, otherwise the first.
QString Pick(const char* english, const char* chinese) {
    return Chinese() ? QString::fromUtf8(chinese) : QString::fromUtf8(english);
}

} // namespace

CFilter::CFilter() {
    // Sets m_dResponse and the area Y values from the defaults before any graph rectangle is
    // known.
    ComputeResponse();
}

// --- Marks and encodings ------------------------------------------------------------------------

void CFilter::Mark() {
    // The changed flag is set only when auto-send is on; with auto-send off, marking clears it.
    // Callers hold ModelLock().
    m_nChanged = g_bAutoSend.load();
}

// 0.1 dB steps offset by 20 dB: -20 dB gives 0, 0 dB gives 200, +3.5 dB gives 235. A bypassed or
// flat band reports 200 whatever gain it stores.
int CFilter::GetGainIndex() const {
    if (m_nBypass || m_nFlat) return 200;
    return RoundAway((m_dGain + 20.0) * 100.0 / 10.0, 0.5);
}

// Does not lock; every caller shown holds ModelLock(). Zero gain makes the band flat but keeps
// bypass, and any other gain clears both flat and bypass.
void CFilter::SetGainFromEdit(double gain) {
    m_dGain = gain;
    if (gain == 0.0) {
        m_nFlat = 1;
    } else {
        m_nFlat = 0;
        m_nBypass = 0;
    }
}

void CFilter::SetGainIndex(int index) {
    {
        ModelGuard lock(ModelLock());
        // Inverse of GetGainIndex: index 200 gives 0.0 dB and therefore a flat band.
        SetGainFromEdit(index * 0.1 - 20.0);
        Mark();
    }
    if (m_nGraphMode == 1) CalcHandleRect();
    ComputeResponse();
}

int CFilter::GetBwIndex() const {
    // 0.01-octave steps above 0.05, so 0.65 gives 60. Tolerance 0.05 rounds fractions of 0.95 and
    // up upward, so 59.96 gives 60 while 59.94 gives 59.
    return RoundAway((m_dBandwidth - 0.05) / 0.01, 0.05);
}

void CFilter::SetBwIndex(int index) {
    {
        ModelGuard lock(ModelLock());
        m_dBandwidth = index * 0.01 + 0.05;
        Mark();
    }
    if (m_nGraphMode == 1) CalcBandwidthHandles();
    ComputeResponse();
}

// --- Frequency and reference --------------------------------------------------------------------

void CFilter::SetFreq(int freq, int track) {
    // Outside graph mode 1 the notify window is positioned before the lock is taken.
    if (m_nGraphMode == 0 && track && m_pNotifyWnd) m_pNotifyWnd->SetPosFromFrequency(freq);
    {
        ModelGuard lock(ModelLock());
        const bool autoSend = g_bAutoSend.load() != 0;
        m_nFreq = freq;
        int ref = m_nRefFreq;
        // An untracked change moves the reference along with the frequency.
        if (!track) {
            ref = freq;
        } else if (m_nGraphMode == 1) {
            // In mode 1, auto-send off makes the reference follow, but a zero reference is still
            // lifted to 20. The reference then takes the new frequency when that is within an
            // octave either way. Example with ref 1000: 1500 and 600 are adopted, while 2500 and
            // 400 leave ref at 1000 for TrackRefFreq.
            if (!autoSend) ref = freq;
            if (ref == 0) ref = 20;
            if ((freq >= ref && freq / ref < 2) || (freq < ref && double(freq) / ref >= 0.5))
                ref = freq;
        } else {
            // Other modes adopt only upward moves of less than an octave (ref 1000: 1500 is
            // adopted, 600 is not). With auto-send off the last line overrides all of this, even
            // for a frequency of 0.
            if (ref == 0) ref = 20;
            if (freq >= ref && freq / ref < 2) ref = freq;
            if (!autoSend) ref = freq;
        }
        m_nRefFreq = ref;
        if (track) Mark();
    }
    UpdateGeometry();
    ComputeResponse();
}

void CFilter::SetRefFreq(int freq) {
    // Changes only the reference: no mark, no geometry, no response.
    ModelGuard lock(ModelLock());
    m_nRefFreq = freq;
}

// Each call moves the reference one octave toward the frequency and keeps the filter marked until
// they meet; then the flag is set to `flag`. Example: freq 5000, ref 1000 steps to 2000, 4000,
// then 5000, and the next call applies `flag`. Freq 300, ref 1000 steps to 500, then 300.
void CFilter::TrackRefFreq(int flag) {
    ModelGuard lock(ModelLock());
    const int freq = m_nFreq;
    const int ref = m_nRefFreq;
    if (freq == ref) {
        m_nChanged = flag;
        return;
    }
    m_nChanged = 1;
    if (freq <= 0 || ref <= 0)
        m_nRefFreq = freq; // no octave steps from or to a non-positive value: go there at once
    else if (freq / ref >= 2)
        m_nRefFreq = ref * 2;
    else if (double(freq) / ref <= 0.5)
        m_nRefFreq = ref / 2; // freq >= 1 here, so ref >= 2
    else
        m_nRefFreq = freq;
}

void CFilter::SetChanged(int flag) {
    // Unlike ResetMark, this takes no lock.
    m_nChanged = flag;
}

void CFilter::ResetMark(int flag) {
    ModelGuard lock(ModelLock());
    // A reference still trailing the frequency keeps the filter marked, whatever `flag` is.
    m_nChanged = m_nFreq != m_nRefFreq ? 1 : flag;
}

// --- Other parameters ---------------------------------------------------------------------------

void CFilter::SetSlope(int slope, int mark) {
    {
        ModelGuard lock(ModelLock());
        m_nSlope = slope;
        if (mark) Mark();
    }
    ComputeResponse();
}

void CFilter::SetFamily(int family, int mark) {
    {
        ModelGuard lock(ModelLock());
        m_nFamily = family;
        if (mark) Mark();
    }
    ComputeResponse();
}

void CFilter::SetType(int type) {
    {
        ModelGuard lock(ModelLock());
        m_nType = type;
        // Only the reference jumps to 20000, so a low-pass whose frequency differs stays marked
        // until TrackRefFreq steps the reference there.
        if (type == kFilterLowPass) m_nRefFreq = 20000;
        Mark();
    }
    ComputeResponse();
}

void CFilter::SetFlat(int flag) {
    {
        ModelGuard lock(ModelLock());
        // A bypassed band always leaves bypass, and with zero gain the guard's scope ends here
        // with no mark and no redraw. Otherwise, asking for the current state, or un-flattening a
        // 0 dB band, does nothing.
        if (m_nBypass) {
            m_nBypass = 0;
            if (m_dGain == 0.0) return;
        } else if (flag == m_nFlat || m_dGain == 0.0) {
            return;
        }
        m_nFlat = flag;
        if (flag == 0) m_nBypass = 0;
        Mark();
    }
    UpdateGeometry();
    ComputeResponse();
}

void CFilter::SetGlobalBypass(int value) {
    {
        ModelGuard lock(ModelLock());
        if (value) {
            // A nonzero value saves the band's own bypass before overriding it, and zero restores
            // the saved value.
            m_nSavedBypass = m_nBypass;
            m_nBypass = value;
        } else {
            m_nBypass = m_nSavedBypass;
        }
    }
    // Flat bands are not redrawn here.
    if (!m_nFlat) {
        UpdateGeometry();
        ComputeResponse();
    }
}

// Back to 0 dB, 0.65 octaves, flat, with the reference equal to the frequency. The changed flag is
// left as it is.
void CFilter::ResetBand(int freq) {
    {
        ModelGuard lock(ModelLock());
        m_nFreq = freq;
        m_nRefFreq = freq;
        m_dBandwidth = 0.65;
        m_dGain = 0.0;
        m_nFlat = 1;
    }
    CalcHandleRect();
    ComputeResponse();
}

// Takes the same index encodings as SetGainIndex and SetBwIndex and leaves the band unmarked.
// Geometry and response are not recomputed here; Refresh does that.
void CFilter::LoadBand(int gainIndex, int bwIndex, int slope, int type, int freq) {
    ModelGuard lock(ModelLock());
    SetGainFromEdit(gainIndex * 0.1 - 20.0);
    m_dBandwidth = bwIndex * 0.01 + 0.05;
    m_nSlope = slope;
    m_nType = type;
    m_nFreq = freq;
    m_nRefFreq = freq;
    m_nChanged = 0;
}

void CFilter::LoadCrossover(int freq, int family, int slope) {
    ModelGuard lock(ModelLock());
    m_nFreq = freq;
    m_nRefFreq = freq;
    m_nFamily = family;
    m_nSlope = slope;
    m_nChanged = 0;
}

void CFilter::Refresh() {
    UpdateGeometry();
    ComputeResponse();
}

void CFilter::CopyFrom(const CFilter& other) {
    {
        ModelGuard lock(ModelLock());
        m_nType = other.m_nType;
        m_nFreq = other.m_nFreq;
        // The copy's reference is the other filter's frequency, so it starts with no octave steps
        // pending. The changed flag, band index, fixed-frequency flag and graph mode are not
        // copied.
        m_nRefFreq = other.m_nFreq;
        m_dGain = other.m_dGain;
        m_nFlat = other.m_nFlat;
        m_nBypass = other.m_nBypass;
        m_dBandwidth = other.m_dBandwidth;
        m_nFamily = other.m_nFamily;
        m_nSlope = other.m_nSlope;
    }
    UpdateGeometry();
    ComputeResponse();
}

void CFilter::SetFixedFreq(int flag) {
    // The info box width depends on this flag, so the handle layout is redone. No lock is taken.
    m_nFixedFreq = flag;
    CalcHandleRect();
}

void CFilter::SetBandwidth(double octaves) {
    {
        ModelGuard lock(ModelLock());
        m_dBandwidth = octaves;
        Mark();
    }
    CalcBandwidthHandles();
    ComputeResponse();
}

void CFilter::SetGain(double dB) {
    {
        ModelGuard lock(ModelLock());
        // Unlike SetGainFromEdit, this leaves the flat and bypass flags untouched.
        m_dGain = dB;
        Mark();
    }
    CalcHandleRect();
    ComputeResponse();
}

// Kinds: 0 peaking, 1/2 low shelf with slope 0/1, 3/4 high shelf with slope 0/1, and -1 for
// anything else (the crossovers).
int CFilter::GetBandKind() const {
    switch (m_nType) {
    case kFilterPeaking:
        return 0;
    case kFilterLowShelf:
        return m_nSlope == 1 ? 2 : 1;
    case kFilterHighShelf:
        return m_nSlope == 1 ? 4 : 3;
    default:
        return -1;
    }
}

// Inverse of GetBandKind. Shelves are pulled to their side of 2000 Hz: kind 3 at 500 Hz moves to
// 2000 Hz, and kind 1 at 8000 Hz also moves to 2000 Hz.
void CFilter::SetBandKind(int kind) {
    if (kind < 0 || kind > 4) return;
    {
        ModelGuard lock(ModelLock());
        if (kind == 0) {
            m_nType = kFilterPeaking;
        } else if (kind <= 2) {
            m_nType = kFilterLowShelf;
            m_nSlope = kind - 1;
            m_nFreq = std::min(m_nFreq, kShelfSplitFreq);
        } else {
            m_nType = kFilterHighShelf;
            m_nSlope = kind - 3;
            m_nFreq = std::max(m_nFreq, kShelfSplitFreq);
        }
        Mark();
    }
    CalcHandleRect();
    ComputeResponse();
}

// --- Response -----------------------------------------------------------------------------------

int CFilter::DesignFreq() const {
    // The formulas need a positive frequency; any positive one gives a finite response.
    if (m_nFreq <= 0) return m_nType == kFilterLowPass ? 20000 : 20;
    return m_nFreq;
}

int CFilter::SafeFreq() const {
    // Used only for placing things on the graph and for the bandwidth edges.
    return std::clamp(DesignFreq(), 20, 20000);
}

int CFilter::XoverSlopeIndex() const {
    // The microphone, music and effect crossovers offer 12 dB/Oct as slope 1 and 24 dB/Oct as
    // slope 2; they draw the same cascades as the output crossovers of those slopes.
    if (m_nSlopeMode == 1 && m_nSlope == 2) return 3;
    return m_nSlope;
}

void CFilter::ComputeResponse() {
    // Bypass and flat silence only peaking and shelf bands. Crossovers are silent at their end
    // frequency (a high-pass at 20 Hz, including a frequency of 0) or when the slope is off.
    const bool off = m_nBypass || m_nFlat;
    switch (m_nType) {
    case kFilterPeaking:
        off ? m_dResponse.fill(0.0) : CalcPeakingResponse();
        break;
    case kFilterLowShelf:
    case kFilterHighShelf:
        off ? m_dResponse.fill(0.0) : CalcShelfResponse();
        break;
    case kFilterHighPass:
        DesignFreq() == 20 || m_nSlope == kSlopeOff ? m_dResponse.fill(0.0)
                                                    : CalcHighPassResponse();
        break;
    case kFilterLowPass:
        DesignFreq() == 20000 || m_nSlope == kSlopeOff ? m_dResponse.fill(0.0)
                                                       : CalcLowPassResponse();
        break;
    default: // a type from a record that no filter has: no effect
        m_dResponse.fill(0.0);
        break;
    }
    // Only the interior area points get new Y values; SetGraphRect sets the two end points on the
    // 0 dB line.
    for (int i = 0; i < kCurvePoints; ++i)
        m_ptArea[i + 1].setY(DbToY(m_dResponse[i], m_nGraphHeight) + kMarginY);
}

void CFilter::CalcPeakingResponse() {
    // The centre is snapped to the display-frequency entry that FreqToCurveIndex picks for
    // m_nFreq, not to DesignFreq.
    const double centre = g_dDisplayFreqs[FreqToCurveIndex(m_nFreq)];
    const Biquad section = FilterMath::PeakingSection(centre, m_dGain, m_dBandwidth);
    FilterMath::EvaluateCascade(&section, 1, m_dResponse);
}

void CFilter::CalcShelfResponse() {
    Biquad section;
    if (FilterMath::ShelfSection(m_nType, m_nSlope, DesignFreq(), m_dGain, section))
        FilterMath::EvaluateCascade(&section, 1, m_dResponse);
    else
        m_dResponse.fill(0.0);
}

void CFilter::CalcHighPassResponse() {
    // Up to four biquads; CrossoverSections returns how many it filled for this family and slope.
    std::array<Biquad, 4> sections;
    const int n = FilterMath::CrossoverSections(kFilterHighPass, m_nFamily, XoverSlopeIndex(),
                                                DesignFreq(), sections);
    FilterMath::EvaluateCascade(sections.data(), n, m_dResponse);
}

void CFilter::CalcLowPassResponse() {
    std::array<Biquad, 4> sections;
    const int n = FilterMath::CrossoverSections(kFilterLowPass, m_nFamily, XoverSlopeIndex(),
                                                DesignFreq(), sections);
    FilterMath::EvaluateCascade(sections.data(), n, m_dResponse);
}

// --- Geometry -----------------------------------------------------------------------------------

void CFilter::UpdateGeometry() {
    // Graph mode 1 is the band editor; every other mode draws crossover handles.
    if (m_nGraphMode == 1)
        CalcHandleRect();
    else
        CalcXoverHandleRect();
}

void CFilter::SetGraphRect(const QRect& rect) {
    // Width and height must be stored before the geometry and the point X values are computed from
    // them.
    m_nGraphWidth = rect.width();
    m_nGraphHeight = rect.height();
    UpdateGeometry();
    const int zeroY = DbToY(0.0, m_nGraphHeight) + kMarginY;
    // The first and last points sit on the 0 dB line at the two edges, so the curve closes into an
    // area.
    m_ptArea[0] = QPoint(kMarginX, zeroY);
    m_ptArea[kAreaPoints - 1] = QPoint(m_nGraphWidth + kMarginX, zeroY);
    for (int i = 0; i < kCurvePoints; ++i)
        m_ptArea[i + 1].setX(DisplayFreqToGraphX(i, m_nGraphWidth) + kMarginX);
    ComputeResponse();
}

void CFilter::CalcHandleRect() {
    const int w = m_nGraphWidth, h = m_nGraphHeight;
    // Handle centred on (frequency, gain) in graph-local pixels. It may hang up to half its width
    // off the left edge, and bands with index above 8 are kept fully inside. It is then clamped to
    // the right and bottom edges.
    int x = FreqToGraphX(SafeFreq(), w) - 8;
    int y = DbToY(IsBypassedOrFlat() ? 0.0 : m_dGain, h) - 8;
    if (x < -8) x = -8;
    if (y < 1) y = 0;
    if (x < 1 && m_nBandIndex > 8) x = 0;
    if (x + kHandleSize > w) x = w - kHandleSize;
    if (y + kHandleSize > h) y = h - kHandleSize;
    m_rcHandle = QRect(x + kMarginX, y + kMarginY, kHandleSize, kHandleSize);

    const int L = m_rcHandle.left(), R = L + kHandleSize;
    const int T = m_rcHandle.top(), B = T + kHandleSize;
    const int end = w + kMarginX;
    int left = 0, right = 0;
    // A free peaking box spans 80 px either side. Example: w 600, L 300 gives end 640 and R 316,
    // so left 220 and right 396. Near the right end it snaps to the last 160 px; near the left end
    // it snaps to 40..176. Fixed-frequency peaking and shelf boxes are narrower.
    if (m_nType == kFilterPeaking && !m_nFixedFreq) {
        if (end < R + 80)
            left = end - 160, right = end;
        else if (L - 60 < kMarginX)
            left = kMarginX, right = 176;
        else
            left = L - 80, right = R + 80;
    } else if (m_nType == kFilterPeaking) {
        if (end < R + 20)
            left = end - 50, right = end;
        else if (L - 20 < kMarginX)
            left = kMarginX, right = 86;
        else
            left = L - 25, right = R + 25;
    } else if (m_nType == kFilterLowShelf || m_nType == kFilterHighShelf) {
        if (end < R + 110)
            left = end - 116, right = end;
        else
            left = L, right = R + 90;
    }
    if (m_nType >= kFilterPeaking && m_nType <= kFilterHighShelf) {
        // The box sits 25 px below the handle, or 25 px above when the handle is within 15 px of
        // the bottom. The crossover types keep their previous box.
        const bool above = B >= h - 15;
        m_rcInfo =
            above ? RectLTRB(left, T - 25, right, B - 25) : RectLTRB(left, T + 25, right, B + 25);
    }
    CalcBandwidthHandles();
}

void CFilter::CalcBandwidthHandles() {
    // The row sits 10 px below the handle centre for non-negative gain and 10 px above for
    // negative gain.
    const int cy = m_rcHandle.top() + kHandleSize / 2 + (m_dGain >= 0 ? 10 : -10);
    // The edges are at freq·2^(bw/2) and freq/2^(bw/2), so they span bw octaves. Example: 1000 Hz
    // and 1 octave give about 1414 and 707 Hz, each drawn 10 px further out.
    const double half = std::pow(2.0, m_dBandwidth / 2);
    const double freq = SafeFreq();
    const int upper = TruncToInt(freq * half);
    const double lower = freq / half;
    const int xr = FreqToGraphX(upper, m_nGraphWidth) + kMarginX + 10;
    const int xl = FreqToGraphX(lower, m_nGraphWidth) + kMarginX - 10;
    const int s = 2 * kBwHandleHalf;
    m_rcBwRight = QRect(xr - kBwHandleHalf, cy - kBwHandleHalf, s, s);
    m_rcBwLeft = QRect(xl - kBwHandleHalf, cy - kBwHandleHalf, s, s);
}

void CFilter::CalcXoverHandleRect() {
    const int w = m_nGraphWidth;
    int x = FreqToGraphX(SafeFreq(), w) - 8;
    if (x < -5) x = -6;
    // Crossover handles have fixed rows (-7 dB for a high-pass, -10 dB otherwise) and only their x
    // is clamped.
    const int y = DbToY(m_nType == kFilterHighPass ? -7.0 : -10.0, m_nGraphHeight);
    if (x + kHandleSize > w + 8) x = w - 8;
    m_rcHandle = QRect(x + kMarginX, y + kMarginY, kHandleSize, kHandleSize);
    if (m_nType != kFilterHighPass && m_nType != kFilterLowPass) return;
    const int L = m_rcHandle.left(), R = L + kHandleSize;
    const int T = m_rcHandle.top(), B = T + kHandleSize;
    const int end = w + kMarginX;
    const int bottom = B + (m_nType == kFilterHighPass ? 25 : 20);
    // The box extends 50 px right of the handle, or takes the last 66 px at the right end.
    m_rcInfo = end < R + 50 ? RectLTRB(end - 66, T - 15, end, bottom)
                            : RectLTRB(L, T - 15, R + 50, bottom);
}

// --- Drags --------------------------------------------------------------------------------------

void CFilter::StoreHandleDragOffset(QPoint point) {
    // The grab point relative to the handle centre, so DragBandHandle and DragX move the centre
    // rather than jumping it to the cursor.
    m_ptDragOffset =
        point - QPoint(m_rcHandle.left() + kHandleSize / 2, m_rcHandle.top() + kHandleSize / 2);
}

void CFilter::StoreBandwidthDragOffset(int x) {
    // Only the handles being dragged get an offset. The left offset is measured from the left
    // handle's right edge, the right offset from the right handle's left edge.
    if (m_bDragBwLeft) m_nBwDragOffsetLeft = x - (m_rcBwLeft.left() + 2 * kBwHandleHalf);
    if (m_bDragBwRight) m_nBwDragOffsetRight = x - m_rcBwRight.left();
}

int CFilter::DragBandHandle(QPoint point) {
    if (m_nType == kFilterHighPass || m_nType == kFilterLowPass) return 0;
    // Graph-local centre, clamped into the plot.
    const QPoint p = point - m_ptDragOffset - QPoint(kMarginX, kMarginY);
    const int x = std::clamp(p.x(), 0, std::max(m_nGraphWidth, 0));
    const int y = std::clamp(p.y(), 0, std::max(m_nGraphHeight, 0));
    const int oldFreq = m_nFreq;
    const int oldIndex = GetGainIndex();
    int newIndex = 0;
    {
        ModelGuard lock(ModelLock());
        // Under the lock the frequency comes from x unless it is fixed. The ±12 dB gain goes
        // through SetGainFromEdit, so 0 dB makes the band flat.
        if (!m_nFixedFreq) m_nFreq = FreqFromX(x, m_nGraphWidth);
        SetGainFromEdit(std::clamp(YToGain(y, m_nGraphHeight), -kDragGainLimit, kDragGainLimit));
        newIndex = GetGainIndex();
    }
    // Reaching the top edge counts as a change even if neither value moved.
    const bool changed = m_nFreq != oldFreq || newIndex != oldIndex || y == 0;
    // SetFreq runs the reference tracking and marks the filter; shelves dragged across 2000 Hz are
    // then pulled back to it.
    if (changed) SetFreq(m_nFreq, 1);
    if ((m_nType == kFilterLowShelf && m_nFreq > kShelfSplitFreq) ||
        (m_nType == kFilterHighShelf && m_nFreq < kShelfSplitFreq))
        SetFreq(kShelfSplitFreq, 1);
    {
        ModelGuard lock(ModelLock());
        // Quantises the stored gain to its 0.1 dB index, for example 3.47 dB to index 235 and
        // about 3.5 dB.
        m_dGain = newIndex * 0.1 - 20.0;
    }
    if (m_pNotifyWnd) m_pNotifyWnd->SetPosByMode(newIndex);
    CalcHandleRect();
    ComputeResponse();
    return changed ? 1 : 0;
}

int CFilter::DragBandwidth(QPoint point) {
    if (!m_bDragBwLeft && !m_bDragBwRight) return 0;
    const double f = FreqFromX(point.x() - kMarginX, m_nGraphWidth);
    const double freq = SafeFreq();
    // Each handle marks half the bandwidth, hence twice the octave distance. Example: centre 1000
    // Hz with the right handle at 2000 Hz gives 2 octaves. Dragging past the centre gives a
    // negative value, which clamps to 0.05.
    const double bw = m_bDragBwLeft ? 2 * std::log2(freq / f) : 2 * std::log2(f / freq);
    {
        ModelGuard lock(ModelLock());
        m_dBandwidth = std::clamp(bw, 0.05, 3.0);
    }
    SetBwIndexFromDrag(GetBwIndex());
    return 1;
}

int CFilter::DragX(QPoint point) const {
    // Capped at the width but not below zero; callers treat x ≤ 0 as the left edge.
    return std::min(point.x() - m_ptDragOffset.x() - kMarginX, m_nGraphWidth);
}

int CFilter::DragCrossoverHandle(QPoint point, int partnerFreq) {
    if (m_nType != kFilterHighPass && m_nType != kFilterLowPass) return 0;
    const bool highPass = m_nType == kFilterHighPass;
    // A partner at 0 Hz (a fresh image) bounds nothing.
    const int partner = partnerFreq > 0 ? partnerFreq : (highPass ? 20000 : 20);
    // Variants 10 and 11 simply map the left edge to 20 Hz; the others switch a high-pass off
    // there.
    const bool leftEdgeOff = m_nDragVariant != 10 && m_nDragVariant != 11;
    const int x = DragX(point);
    if (leftEdgeOff && highPass && x <= 0) {
        SetFreq(20, 1);
        return 1;
    }
    const int f = FreqFromX(x, m_nGraphWidth);
    if (f == m_nFreq) return 0;
    // The high-pass is capped at its partner and the low-pass floored at it. Example: a high-pass
    // dragged to 5000 Hz with its partner at 3000 Hz goes to 3000. Variant 11 lets a high-pass
    // reach 20000 Hz past its partner.
    if (!highPass)
        SetFreq(std::max(f, partner), 1);
    else if (m_nDragVariant == 11 && f >= 20000)
        SetFreq(20000, 1);
    else
        SetFreq(std::min(f, partner), 1);
    return 1;
}

int CFilter::DragCrossoverBounded(QPoint point, int hpMax, int lpMin) {
    if (m_nType != kFilterHighPass && m_nType != kFilterLowPass) return 0;
    const int x = DragX(point);
    if (m_nType == kFilterHighPass && x <= 0) {
        SetFreq(20, 1);
        return 1;
    }
    const int f = FreqFromX(x, m_nGraphWidth);
    // Unchanged frequency returns 0 without touching the filter.
    if (f == m_nFreq) return 0;
    SetFreq(m_nType == kFilterHighPass ? std::min(f, hpMax) : std::max(f, lpMin), 1);
    return 1;
}

int CFilter::DragCrossoverHandleSub(QPoint point) {
    // Keeps the high-pass at or below 100 Hz; the low-pass floor of 20 Hz does not restrict it.
    return DragCrossoverBounded(point, 100, 20);
}

int CFilter::DragCrossoverHandleSplit(QPoint point) {
    // High-pass at or below 1000 Hz, low-pass at or above 5000 Hz.
    return DragCrossoverBounded(point, 1000, 5000);
}

// --- Texts --------------------------------------------------------------------------------------

QString CFilter::GetFreqText() const {
    return QString::asprintf("%dHz", m_nFreq);
}

QString CFilter::GetGainText() const {
    return IsBypassedOrFlat() ? QStringLiteral("0.0dB") : QString::asprintf("%0.1fdB", m_dGain);
}

QString CFilter::GetBwText() const {
    return QString::asprintf("%0.2fOct", m_dBandwidth);
}

QString CFilter::GetQText() const {
    // Q comes from the quantised bandwidth index; values over 10 get two decimals.
    const double q = QFromBwIndex(GetBwIndex());
    return QString::asprintf(q > 10 ? "%0.2f" : "%0.3f", q);
}

QString CFilter::GetTypeText() const {
    switch (m_nType) {
    case kFilterPeaking:
        return Pick("PEQ", "参量均衡");
    case kFilterLowShelf:
        return Pick("Lo_Shf", "低架");
    case kFilterHighShelf:
        return Pick("Hi_Shf", "高架");
    default:
        return {};
    }
}

QString CFilter::GetFamilyText() const {
    switch (m_nFamily) {
    case kFamilyLinkwitzRiley:
        return Pick("Link-Ril", "宁克-锐");
    case kFamilyButterworth:
        return Pick("Butter-W", "巴特沃斯");
    case kFamilyBessel:
        return Pick("Bessel", "贝塞尔");
    default:
        return {};
    }
}

QString CFilter::GetShelfSlopeText() const {
    switch (m_nSlope) {
    case 0:
        return QStringLiteral("6dB/Oct");
    case 1:
        return QStringLiteral("12dB/Oct");
    default:
        return {};
    }
}

QString CFilter::GetXoverSlopeText() const {
    // Slope mode 1 offers only slopes 1 and 2 (12 and 24 dB/Oct). Elsewhere slope s gives 6·(s+1)
    // dB/Oct, so slope 3 gives 24.
    if (m_nSlopeMode == 1) {
        if (m_nSlope == 1 || m_nSlope == 2) return QString::asprintf("%ddB/Oct", 12 * m_nSlope);
        return {};
    }
    if (m_nSlope >= 0 && m_nSlope < kSlopeOff)
        return QString::asprintf("%ddB/Oct", 6 * (m_nSlope + 1));
    if (m_nSlope == kSlopeOff) return QStringLiteral("OFF");
    return {};
}

// Rebuilt into m_strDescription on each call; an unknown type returns the previous text. Example
// for a low shelf with slope 0: "Lo 200Hz 6dB/Oct -3.0dB".
QString CFilter::GetDescription() {
    const QString gain =
        (IsBypassedOrFlat() ? QStringLiteral("0.0") : QString::asprintf("%.1f", m_dGain)) + "dB";
    const double q = QFromBwIndex(GetBwIndex());
    const QString qPart = QString::asprintf(q > 10 ? "%.2f" : "%.3f", q) + "Q ";
    switch (m_nType) {
    case kFilterPeaking:
        m_strDescription = m_nFixedFreq ? gain : QString::asprintf("%dHz ", m_nFreq) + qPart + gain;
        break;
    case kFilterLowShelf:
    case kFilterHighShelf:
        m_strDescription =
            QString::asprintf(m_nType == kFilterLowShelf ? "Lo %dHz " : "Hi %dHz ", m_nFreq) +
            GetShelfSlopeText() + " " + gain;
        break;
    case kFilterHighPass:
    case kFilterLowPass:
        m_strDescription =
            m_nSlope == kSlopeOff ? Pick("OFF", "关闭") : QString::asprintf("%dHz ", m_nFreq);
        break;
    default:
        break;
    }
    return m_strDescription;
}

// --- Archive ------------------------------------------------------------------------------------

void CFilter::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Snapshot reads all ten fields under one lock, so the stored record is consistent.
        const Stored s = Snapshot();
        ar << s.type << s.freq << s.refFreq << s.gain << s.bypass << s.flat << s.bandwidth
           << s.family << s.slope << s.bandIndex;
    } else {
        // All fields are read into a local first, so the filter changes only after every field has
        // been read.
        Stored s{};
        ar >> s.type >> s.freq >> s.refFreq >> s.gain >> s.bypass >> s.flat >> s.bandwidth >>
            s.family >> s.slope >> s.bandIndex;
        Restore(s);
    }
}

CFilter::Stored CFilter::Snapshot() const {
    ModelGuard lock(ModelLock());
    return {m_nType, m_nFreq,      m_nRefFreq, m_dGain,  m_nBypass,
            m_nFlat, m_dBandwidth, m_nFamily,  m_nSlope, m_nBandIndex};
}

void CFilter::Restore(const Stored& s) {
    {
        // The changed flag is left as it was; geometry and response follow after the lock is
        // released.
        ModelGuard lock(ModelLock());
        m_nType = s.type;
        m_nFreq = s.freq;
        m_nRefFreq = s.refFreq;
        m_dGain = s.gain;
        m_nBypass = s.bypass;
        m_nFlat = s.flat;
        m_dBandwidth = s.bandwidth;
        m_nFamily = s.family;
        m_nSlope = s.slope;
        m_nBandIndex = s.bandIndex;
    }
    UpdateGeometry();
    ComputeResponse();
}

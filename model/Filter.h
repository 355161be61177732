#pragma once

#include "Archive.h"
#include "ChangeTracking.h"
#include "FilterMath.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>

// Told about a filter's changes by the filter itself: the output page passes each band's gain
// slider. The model cannot see the controls, so the slider implements this interface.
class CFilterNotify {
public:
    virtual ~CFilterNotify() = default;
    // The filter's frequency was set with tracking on (crossover geometry only).
    virtual void SetPosFromFrequency(int freq) = 0;
    // A drag of the band's handle set a new gain index.
    virtual void SetPosByMode(int value) = 0;
};

// Filter types.
enum FilterType : int {
    kFilterPeaking = 0,
    kFilterLowShelf = 1,
    kFilterHighShelf = 2,
    kFilterHighPass = 3,
    kFilterLowPass = 4,
};

// Crossover slope index that switches the filter off.
constexpr int kSlopeOff = 8;
// Number of points of a filter's area polygon: the 0 dB ends and the 241 response points.
constexpr int kAreaPoints = kCurvePoints + 2;

// One filter of a channel: a peaking band, a low or high shelf, or a high-pass or low-pass
// crossover. It holds the parameters the device needs, their device encodings, its own response
// over the 241 display frequencies and the pixel geometry of its curve, drag handle and label on
// the frequency-response graph (control coordinates: the plotting area starts at (40, 10)).
//
// Threads: the user-interface thread calls the setters, drags and texts; the communication
// thread's send scan reads the device fields and steps the reference frequency. The changed flag
// and the reference frequency are atomics; every write of a field the device sees and every
// step that spans several fields runs under ModelLock(), and the scan takes the lock around its
// reads. Responses and geometry belong to the user-interface thread.
class CFilter {
public:
    CFilter();
    CFilter(const CFilter&) = delete;
    CFilter& operator=(const CFilter&) = delete;

    // --- Device encodings -------------------------------------------------------------------
    // 200 when bypassed or flat, else (gain + 20) x 10 rounded (0..400, 200 = 0 dB).
    int GetGainIndex() const;
    // Gain := index x 0.1 - 20 dB; 0 dB makes the band flat, any other gain clears flat and bypass.
    void SetGainIndex(int index);
    // (bandwidth - 0.05) / 0.01 rounded (0..295).
    int GetBwIndex() const;
    // Bandwidth := index x 0.01 + 0.05 octaves.
    void SetBwIndex(int index);
    void SetBwIndexFromDrag(int index) { SetBwIndex(index); }
    int GetSlopeByte() const { return m_nSlope & 0xFF; }
    int GetTypeByte() const { return m_nType & 0xFF; }
    int GetBandIndexByte() const { return m_nBandIndex & 0xFF; }
    int GetFamilyByte() const { return m_nFamily & 0xFF; }

    // --- Parameters -------------------------------------------------------------------------
    // Sets the frequency. With track 0 the reference frequency follows at once; otherwise it
    // follows only within an octave (or at once while auto-send is off) and the filter is marked.
    void SetFreq(int freq, int track);
    void SetRefFreq(int freq);
    // One step of the reference frequency toward the frequency, at most an octave; the send scan
    // calls it (flag 0) just before it sends the band. The band stays marked until the reference
    // has arrived; then the changed flag := flag.
    void TrackRefFreq(int flag);
    // Changed flag := flag, the reference frequency untouched. Clearing marks without sending
    // (a channel's reset) must not move the reference the device has not received.
    void SetChanged(int flag);
    // The reset path of a channel: flag 1 marks; flag 0 clears the mark unless the reference has
    // not yet reached the frequency, so that the steps still owed to the device are sent later.
    // The reference frequency never moves here: it moves only when a step is sent.
    void ResetMark(int flag);
    void SetSlope(int slope, int mark);
    void SetFamily(int family, int mark);
    // Type 4 also sets the reference frequency to 20000.
    void SetType(int type);
    void SetFlat(int flag);
    // Non-zero: saves the bypass and bypasses with `value`; zero: restores the saved bypass.
    void SetGlobalBypass(int value);
    // Frequency and reference := freq, 0.65 octaves, 0 dB, flat; bypass, type and mark stay.
    void ResetBand(int freq);
    // Loading: the values of a band record, or of one crossover, stored as they come without
    // marking; the reference takes the frequency and the mark is cleared. The caller holds
    // ModelLock() across the whole load of its channel, so that the send scan never sees part of
    // it, and calls Refresh() afterwards, outside the lock.
    void LoadBand(int gainIndex, int bwIndex, int slope, int type, int freq);
    void LoadCrossover(int freq, int family, int slope);
    // Geometry and response brought up to date with the values.
    void Refresh();
    // Copies type, frequency, gain, flat, bypass, bandwidth, family and slope; the reference
    // frequency becomes the other's frequency. Mark, band index, modes and geometry stay.
    void CopyFrom(const CFilter& other);

    void SetGraphMode(int mode) { m_nGraphMode = mode; }
    void SetSlopeMode(int mode) { m_nSlopeMode = mode; }
    void SetBandIndex(int index) { m_nBandIndex = index; }
    void SetNotifyWnd(CFilterNotify* wnd) { m_pNotifyWnd = wnd; }
    void SetDragVariant(int variant) { m_nDragVariant = variant; }
    void SetFixedFreq(int flag);

    int GetType() const { return m_nType; }
    int GetFreq() const { return m_nFreq; }
    int GetFrequency() const { return m_nFreq; }
    // The frequency handles and labels are placed at: held to 20..20000 Hz, and a frequency of
    // 0 Hz or below (a fresh image) taken as 20 Hz, or 20000 Hz for a low-pass. The response is
    // designed at the frequency itself (below 20 Hz and above 20 kHz too).
    int SafeFreq() const;
    int GetRefFreq() const { return m_nRefFreq; }
    int GetFamily() const { return m_nFamily; }
    int GetSlope() const { return m_nSlope; }
    int GetBandIndex() const { return m_nBandIndex; }
    int GetFixedFreq() const { return m_nFixedFreq; }
    int IsChanged() const { return m_nChanged; }
    int IsBypassedOrFlat() const { return m_nBypass ? m_nBypass : m_nFlat; }
    int GetSlopeMode() const { return m_nSlopeMode; }
    int GetGraphMode() const { return m_nGraphMode; }
    int GetDragVariant() const { return m_nDragVariant; }
    double GetGain() const { return m_dGain; }
    int GetBypass() const { return m_nBypass; }
    int GetFlat() const { return m_nFlat; }

    // Bandwidth in octaves, read and set directly (bandwidth handles, response, mark).
    double GetBandwidth() const { return m_dBandwidth; }
    void SetBandwidth(double octaves);
    // Gain in dB set directly, flat and bypass untouched (handle, response, mark).
    void SetGain(double dB);
    // Combined kind: 0 peaking, 1/2 low shelf 6/12 dB/Oct, 3/4 high shelf 6/12 dB/Oct; -1 for a
    // crossover. Setting a low shelf holds the frequency at or below 2000 Hz, a high shelf at or
    // above.
    int GetBandKind() const;
    void SetBandKind(int kind);
    void SetLowShelf(int slope) { SetBandKind(1 + (slope ? 1 : 0)); }
    void SetHighShelf(int slope) { SetBandKind(3 + (slope ? 1 : 0)); }
    // A free integer attribute, -1 at first.
    int GetTag() const { return m_nTag; }
    void SetTag(int tag) { m_nTag = tag; }

    // --- Response and geometry --------------------------------------------------------------
    // Recomputes the response (0 dB where the filter has no effect) and the area polygon's y.
    void ComputeResponse();
    const Response& GetResponse() const { return m_dResponse; }
    void SetGraphRect(const QRect& rect);
    int GetGraphWidth() const { return m_nGraphWidth; }
    int GetGraphHeight() const { return m_nGraphHeight; }
    void CalcHandleRect();
    void CalcBandwidthHandles();
    void CalcXoverHandleRect();
    void StoreHandleDragOffset(QPoint point);
    void StoreBandwidthDragOffset(int x);
    // Moves a band by its handle; 1 when frequency or gain changed (0 for crossovers).
    int DragBandHandle(QPoint point);
    // Sets the bandwidth from the pointer while a bandwidth handle is dragged; 1 when it did.
    int DragBandwidth(QPoint point);
    // Moves a crossover by its handle, bounded by the partner crossover and the drag variant;
    // 1 when it moved.
    int DragCrossoverHandle(QPoint point, int partnerFreq);
    // Crossover drags with fixed bounds instead of the partner: a high-pass held at or below
    // 100 Hz; a high-pass held at or below 1000 Hz and a low-pass at or above 5000 Hz.
    int DragCrossoverHandleSub(QPoint point);
    int DragCrossoverHandleSplit(QPoint point);

    // --- Texts ------------------------------------------------------------------------------
    QString GetFreqText() const;
    QString GetGainText() const;
    QString GetBwText() const;
    QString GetQText() const;
    QString GetTypeText() const;
    QString GetFamilyText() const;
    QString GetShelfSlopeText() const;
    QString GetXoverSlopeText() const;
    // The graph label; kept in m_strDescription.
    QString GetDescription();

    // --- Archive ----------------------------------------------------------------------------
    // Writes, or reads in the same order: type, frequency, reference frequency (int32), gain
    // (double), bypass, flat (int32), bandwidth (double), family, slope, band index (int32); then
    // recomputes geometry and response.
    void Serialize(CArchive& ar);

    // --- Graph state, read and written by the response graph ---------------------------------
    QPoint m_ptDragOffset;
    int m_nBwDragOffsetLeft = 0;
    int m_nBwDragOffsetRight = 0;
    QRect m_rcHandle;  // 16 x 16 drag handle
    QRect m_rcBwLeft;  // 8 x 8 handles of a peaking band's bandwidth
    QRect m_rcBwRight; //
    int m_bHoverHandle = 0;
    int m_bHoverBwLeft = 0;
    int m_bHoverBwRight = 0;
    int m_bDragHandle = 0;
    int m_bDragBwLeft = 0;
    int m_bDragBwRight = 0;
    // (40, 0 dB), the 241 response points, (width + 40, 0 dB).
    std::array<QPoint, kAreaPoints> m_ptArea{};
    QRect m_rcInfo; // where the description is drawn
    QString m_strDescription;

private:
    struct Stored {
        int32_t type, freq, refFreq;
        double gain;
        int32_t bypass, flat;
        double bandwidth;
        int32_t family, slope, bandIndex;
    };
    Stored Snapshot() const;
    void Restore(const Stored& s);

    void Mark();
    void UpdateGeometry();
    void SetGainFromEdit(double gain);
    // The frequency the response is designed at: the stored one, or for 0 Hz and below 20 Hz (a
    // low-pass 20 kHz).
    int DesignFreq() const;
    int XoverSlopeIndex() const;
    void CalcPeakingResponse();
    void CalcShelfResponse();
    void CalcHighPassResponse();
    void CalcLowPassResponse();
    int DragCrossoverBounded(QPoint point, int hpMax, int lpMin);
    int DragX(QPoint point) const;

    Response m_dResponse{};
    CFilterNotify* m_pNotifyWnd = nullptr;
    int m_nType = kFilterPeaking;
    int m_nFreq = 1000;
    std::atomic<int> m_nRefFreq{20};
    int m_nDragVariant = 0;
    double m_dGain = 0.0;
    int m_nFlat = 1;
    int m_nBypass = 0;
    int m_nSavedBypass = 0;
    double m_dBandwidth = 0.65;
    int m_nFamily = kFamilyLinkwitzRiley;
    int m_nSlope = 2;
    int m_nBandIndex = 0;
    int m_nGraphWidth = 0;
    int m_nGraphHeight = 0;
    int m_nGraphMode = 1;
    ChangeFlag m_nChanged{0};
    int m_nSlopeMode = 0;
    int m_nFixedFreq = 0;
    int m_nTag = -1;
};

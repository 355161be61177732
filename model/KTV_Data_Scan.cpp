// The send scan: the one place where marked units leave for the device. The communication thread
// calls CKTV_Data::SendNextChange whenever its send queue is empty and queues the one frame it
// returns.

#include "ChangeTracking.h"
#include "DataDefine.h"
#include "KTV_Data.h"
#include "LinkState.h"
#include "ModelLock.h"

#include <array>

namespace {

constexpr int kDataClassStatus = 7; // BuildParamFrame's status request
constexpr int kItemName = 0;
constexpr int kItemSourceSet = 2;
constexpr int kItemSystemData = 5;

// Every unit the scan hands out makes the current data differ from the stored preset.
SendDataPtr UnitSent(SendDataPtr frame) {
    g_bChangedSinceRecall = 1;
    return frame;
}

// The first marked band 0..count-1 takes one step of its reference frequency toward its frequency
// and leaves; a band whose reference has not yet arrived stays marked and leaves again.
template <typename Channel> std::optional<SendDataPtr> ScanBands(Channel& channel, int count) {
    for (int i = 0; i < count; ++i) {
        CFilter* band = channel.GetBand(i);
        if (!band || !band->IsChanged()) continue;
        band->TrackRefFreq(0);
        return UnitSent(channel.SendBand(i, band->GetBandIndex()));
    }
    return std::nullopt;
}

// The units of an output after its name unit, in the two scan orders.
struct OutputUnit {
    bool (CKTV_OutData::*take)();
    SendDataPtr (CKTV_OutData::*write)(int send);
};
constexpr OutputUnit kGeneral{&CKTV_OutData::TakeGeneralDirty, &CKTV_OutData::WriteGeneralBlock};
constexpr OutputUnit kLimiter{&CKTV_OutData::TakeLimiterDirty, &CKTV_OutData::WriteLimiterBlock};
constexpr OutputUnit kCrossover{&CKTV_OutData::TakeCrossoverDirty,
                                &CKTV_OutData::WriteCrossoverBlock};
constexpr OutputUnit kMixA{&CKTV_OutData::TakeMixADirty, &CKTV_OutData::WriteMixABlock};
constexpr OutputUnit kMixB{&CKTV_OutData::TakeMixBDirty, &CKTV_OutData::WriteMixBBlock};
constexpr std::array<std::array<OutputUnit, 5>, 2> kOutputUnits{{
    {kGeneral, kLimiter, kCrossover, kMixA, kMixB}, // scan order 0: crossover before the mixes
    {kGeneral, kLimiter, kMixA, kMixB, kCrossover}, // scan order 1: the mixes first
}};

// Writes "Custom" into the name field of the current image.
void NameImageCustom() {
    StringToBuffer(g_byCurImage + kNameOffset, kNameSize, g_strCustomPresetName);
}

} // namespace

SendDataPtr CKTV_Data::SendNextChange() {
    bool post = false;
    SendDataPtr frame;
    {
        ModelGuard lock(ModelLock());
        Step step = ScanSystemRequests();
        if (!step) step = ScanPresetName(post);
        if (!step) step = ScanUnits();
        frame = step ? std::move(*step) : FrameSink::BuildParamFrame(kDataClassStatus, 0, 0);
    }
    // Posted outside the lock: the view's answer comes later on its own thread. A post that
    // reached no view (none registered yet) leaves the fix-up free to try again.
    if (post && !PostViewMessage(kMsgPresetNameCustom, 0, 0)) {
        ModelGuard lock(ModelLock());
        m_bNameFixupPosted = false;
    }
    return frame;
}

CKTV_Data::Step CKTV_Data::ScanUnits() {
    // Lowered first: a unit marked during the walk raises it again for the next scan.
    if (g_bUnitsMarked.exchange(0) == 0) return std::nullopt;
    Step step;
    for (int i = 0; !step && i < m_MusicRoute.GetCount(); ++i)
        step = ScanMusicInput(*m_MusicRoute.GetAt(i));
    for (int j = 0; !step && j < m_OutRoute.GetCount(); ++j)
        step = ScanOutput(*m_OutRoute.GetAt(j));
    // More may be marked, or the unit found stays marked (a band on its way to its frequency).
    if (step) g_bUnitsMarked = 1;
    return step;
}

CKTV_Data::Step CKTV_Data::ScanSystemRequests() {
    if (g_nStatus[kStatusSystemDataPending].exchange(0))
        return FrameSink::BuildCommandFrame(kItemSystemData, 0);
    if (g_nStatus[kStatusSourceSetPending].exchange(0))
        return FrameSink::BuildCommandFrame(kItemSourceSet, 0);
    if (g_bSendPresetName.exchange(0)) {
        g_byPresetNumber[0] = 0;
        m_bNameFixupPosted = false;
        return FrameSink::BuildCommandFrame(kItemName, 0);
    }
    return std::nullopt;
}

// After the first change of a loaded preset the current preset becomes "Custom": in the image, in
// the device (system item 0) and, through the posted message, on the view. The message is posted
// once; until the view's name-send request has been served the unit scan goes on undisturbed.
CKTV_Data::Step CKTV_Data::ScanPresetName(bool& post) {
    if (!g_bChangedSinceRecall) return std::nullopt;
    m_strPresetName = BufferToString(g_byCurImage + kNameOffset, kNameSize);
    if (m_bNameFixupPosted) return std::nullopt;
    if (m_strPresetName != g_strCustomPresetName) {
        NameImageCustom();
    } else if (g_byPresetNumber[0] != 0) {
        // A stored preset is still selected: the view must reset it and send the name.
    } else if (g_strShownPresetName != g_strCustomPresetName) {
        g_strShownPresetName = g_strCustomPresetName;
        NameImageCustom();
    } else {
        return std::nullopt;
    }
    m_bNameFixupPosted = true;
    post = true;
    return FrameSink::BuildCommandFrame(kItemName, 0);
}

CKTV_Data::Step CKTV_Data::ScanMusicInput(CMusic_InData& in) {
    if (in.TakeLevelDirty()) return UnitSent(in.WriteLevelBlock(1));
    if (in.TakeGateDirty()) return UnitSent(in.WriteGateBlock(1));
    return ScanBands(in, in.GetBandCount());
}

CKTV_Data::Step CKTV_Data::ScanOutput(CKTV_OutData& out) {
    if (out.TakeNameDirty()) return UnitSent(out.SendName());
    for (const OutputUnit& unit : kOutputUnits[g_nOutputScanOrder ? 1 : 0])
        if ((out.*unit.take)()) return UnitSent((out.*unit.write)(1));
    return ScanBands(out, CKTV_OutData::kPeakingBands);
}

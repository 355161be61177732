#pragma once

#include "Archive.h"
#include "Effect_Data.h"
#include "FrameSink.h"
#include "KTV_OutData.h"
#include "MIC_InData.h"
#include "Music_InData.h"
#include "ParamImage.h"
#include "WinMessage.h"

#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The message the send scan posts to the main view (wParam 0, lParam 0) once it has named the
// current preset "Custom" or found a stored preset selected after a change. The view shows
// "Custom" on its preset-name button and sets the name-send request (g_bSendPresetName).
constexpr UINT kMsgPresetNameCustom = 1186;

// Twelve 8-byte crossover records, record j from output j, as CKTV_Data::SaveCrossoversToTable
// last filled them. The channel-map file reads them. Guarded by ModelLock().
extern uint8_t g_byCrossoverTable[kOutCount][kUnitSize];

// An array of channel objects in channel order that owns its elements.
template <typename T> class CRouteArray {
public:
    CRouteArray() = default;
    CRouteArray(const CRouteArray&) = delete;
    CRouteArray& operator=(const CRouteArray&) = delete;

    int GetCount() const { return int(m_elements.size()); }
    // Element i; nullptr outside the array.
    T* GetAt(int i) const {
        return i >= 0 && i < GetCount() ? m_elements[size_t(i)].get() : nullptr;
    }

    // Every element's own Serialize in array order; no count is written or read.
    void Serialize(CArchive& ar) {
        for (auto& element : m_elements)
            element->Serialize(ar);
    }

    template <typename Fn> void ForEach(Fn&& fn) {
        for (const auto& element : m_elements)
            fn(*element);
    }

protected:
    T& Append() { return *m_elements.emplace_back(std::make_unique<T>()); }

private:
    std::vector<std::unique_ptr<T>> m_elements;
};

// The microphone input: one element, "Mic 1".
class CKTV_MicRoute : public CRouteArray<CMIC_InData> {
public:
    CKTV_MicRoute();
    // Element i from its 112-byte record; an index outside the array does nothing.
    void LoadFromImage(const uint8_t* record, int i);
    // SetAllDirty(v) on every element.
    void Reset(int v);
};

// The four music inputs "Music 1".."Music 4", channels 0..3; "Music 1" starts at gain 450.
class CKTV_MusicRoute : public CRouteArray<CMusic_InData> {
public:
    CKTV_MusicRoute();
    // Element i from its 288-byte record; an index outside the array does nothing.
    void LoadFromImage(const uint8_t* record, int i);
    // SetAllDirty(v) on every element.
    void Reset(int v);
};

// The twelve outputs, channels 0..11, with the names, colours, high-pass drag variants and the
// speaker types of the speaker-type table.
class CKTV_OutRoute : public CRouteArray<CKTV_OutData> {
public:
    CKTV_OutRoute();
    // Element i from its 296-byte record; an index outside the array does nothing.
    void LoadElementFromImage(const uint8_t* record, int i);
    // SetAllDirty(v) on every element.
    void SetAllDirty(int v);
};

// The whole parameter set: the effect block, the microphone input, four music inputs, twelve
// outputs and the text of the current preset name. The document owns one for the life of the
// program; it is loaded from and stored to the parameter image, never re-created.
//
// Threads: the user-interface thread builds, loads, stores and edits the tree; the communication
// thread runs SendNextChange over it. Both go through ModelLock(): the setters of the channels
// mark under it, and each call of the scan holds it around its test-and-clear of a mark, the write
// of the unit into the image and the copy into the frame. Nothing holds it across I/O or while a
// message waits for the user.
class CKTV_Data {
public:
    static constexpr const char* kRuntimeClass = "CKTV_Data";
    static constexpr int kSchema = 1;

    // Builds the effect block and the three routes in that order, then fills the link table.
    // The outputs take the speaker types of the speaker-type table, so InitAllData runs first.
    CKTV_Data();
    // Outputs of this set are taken out of the link table, so no pointer to them outlives them.
    ~CKTV_Data();
    CKTV_Data(const CKTV_Data&) = delete;
    CKTV_Data& operator=(const CKTV_Data&) = delete;

    // Group id i := i and output pointer i := output i for the twelve outputs; the link-mode
    // flag := byte 1737 of the current image (output record 0, name unit byte 1).
    void InitLinkTable();

    CEffect_Data* GetEffectData() { return &m_Effect; }
    // Element i of a route; nullptr outside it.
    CMIC_InData* GetMicInData(int i) const { return m_MicRoute.GetAt(i); }
    CMusic_InData* GetMusicInData(int i) const { return m_MusicRoute.GetAt(i); }
    CKTV_OutData* GetOutData(int i) const { return m_OutRoute.GetAt(i); }
    CKTV_MicRoute& GetMicRoute() { return m_MicRoute; }
    CKTV_MusicRoute& GetMusicRoute() { return m_MusicRoute; }
    CKTV_OutRoute& GetOutRoute() { return m_OutRoute; }

    // Fills the tree from a 5000-byte preset image (a copy taken under the model lock): the
    // effect block only when mode is 0 or 6, then the microphone, music inputs 0..3 and outputs
    // 0..11. Marks nothing. The main view passes the current output index at start-up, the slot
    // of a completed read-back, or -1 after a preset file, the data lock or the default data.
    void LoadFromImage(const uint8_t* image, int mode);
    // Writes every channel into the current image without frames (output name units stay).
    void StoreToImage();
    // Clears every pending change of the tree (the outputs' name flags stay, and so do the marks
    // of filters whose reference frequency has not yet reached their frequency), then the pending
    // system_data request := flag and the pending pc_source_set request := 0. Values and the
    // image are not touched.
    void Reset(int flag);

    void SetOutputsGraphRect(const QRect& rect);
    void SetMusicGraphRect(const QRect& rect);
    // Both at once with one rectangle; the graph lays the two out separately.
    void SetGraphRect(const QRect& rect);

    // g_byCrossoverTable[j] := the crossover record of output j.
    void SaveCrossoversToTable();

    // The send scan: exactly one frame per call, in this order: a pending system_data request, a
    // pending pc_source_set request, the name-send request, the preset-name fix-up, the first
    // marked unit of music inputs 0..3 and then of outputs 0..11, else the status request. Runs on
    // the communication thread; returns nullptr only while no frame builder is installed.
    SendDataPtr SendNextChange();

    // The preset name text as the scan last read it from the current image.
    QString GetPresetName() const;

    // The effect block, the microphone route, the music route and the output route, in that
    // order, storing and loading alike. The preset name text is not archived.
    void Serialize(CArchive& ar);

private:
    // One step of the scan; nothing when the step has nothing to send.
    using Step = std::optional<SendDataPtr>;
    Step ScanSystemRequests();
    Step ScanPresetName(bool& post);
    // The music inputs' and then the outputs' marked units; nothing at once while none is marked.
    Step ScanUnits();
    Step ScanMusicInput(CMusic_InData& in);
    Step ScanOutput(CKTV_OutData& out);

    CEffect_Data m_Effect;
    CKTV_MicRoute m_MicRoute;
    CKTV_MusicRoute m_MusicRoute;
    CKTV_OutRoute m_OutRoute;
    QString m_strPresetName;
    // Set when the scan has posted kMsgPresetNameCustom; the fix-up then waits until the view's
    // name-send request has been served instead of posting and resending the name every pass.
    // A post that reached no view leaves it clear.
    bool m_bNameFixupPosted = false;
};

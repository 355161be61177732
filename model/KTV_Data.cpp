/*
 * Builds and owns the channels of the parameter tree, and moves the tree between the shared
 * parameter image, the archive and the plotting rectangles. The three route constructors create
 * their channels in order, giving each fixed colours, names and EQ layouts. CKTV_Data then points
 * the output link table at those outputs and takes them out of it again on destruction. Loading
 * first copies the whole image under the model lock and then decodes it record by record. Storing
 * lets each channel writer take the lock for itself. Reset and SaveCrossoversToTable hold the lock
 * across their whole walk.
 */
#include "KTV_Data.h"

#include "LinkState.h"
#include "LinkTable.h"
#include "ModelLock.h"
#include "SpeakerType.h"

#include <array>
#include <cstring>

// Zero until SaveCrossoversToTable first runs.
uint8_t g_byCrossoverTable[kOutCount][kUnitSize] = {};

namespace {

// A curve colour written as 0xRRGGBB.
constexpr COLORREF Rgb(uint32_t hex) {
    // Splits the hex into its channels; 0xFF8033 gives red 0xFF, green 0x80 and blue 0x33.
    return MakeColorRef(int(hex >> 16) & 0xFF, int(hex >> 8) & 0xFF, int(hex) & 0xFF);
}

// The music inputs' curve colours; their GDI+ colours are the program colours of the same name.
constexpr std::array<uint32_t, kMusicCount> kMusicCurves{0x00FFFF, 0xDF127B, 0x027BC0, 0xFFFF00};
constexpr int kMusicStartGain = 450; // "Music 1" only

// One row per output, read by output number in the output route's constructor.
struct OutputLook {
    uint32_t curve;
    const char* name; // nullptr: the output keeps an empty name
    int hpfVariant;   // the high-pass handle's drag variant
};
// Row j gives output j its curve colour, its name and its high-pass variant, so the rows must stay
// in output order and number exactly kOutCount.
constexpr std::array<OutputLook, kOutCount> kOutputs{{
    {0xFF0000, "FL", 11},
    {0x00C000, "FR", 10},
    {0x8080C0, "SL", 9},
    {0xFF40FF, "SR", 11},
    {0x00C0C0, "Center", 10},
    {0xC0A800, "ULF", 9},
    {0x7D8000, nullptr, 9},
    {0x0000FF, nullptr, 9},
    {0x7D8000, nullptr, 9},
    {0x0000FF, nullptr, 9},
    {0x0028C8, nullptr, 9},
    {0x280096, nullptr, 9},
}};

// Image byte of the link-mode flag: output record 0, name unit, byte 1.
constexpr int kLinkModeByte = kOutBase + kUnitSize * CKTV_OutData::kNameUnit + 1;

} // namespace

// --- Routes ------------------------------------------------------------------------------------

CKTV_MicRoute::CKTV_MicRoute() {
    // Append builds the element in place and returns it, so every setter below acts on the stored
    // channel.
    CMIC_InData& mic = Append();
    mic.SetCurveColor(Rgb(0xFF8033));
    mic.SetCurveArgb(ProgramColor(ColorMicCurve));
    mic.SetName(QStringLiteral("Mic 1"));
    mic.SetChannel(0);
    mic.InitEQ(8, 10, 20000);
}

void CKTV_MicRoute::LoadFromImage(const uint8_t* record, int i) {
    // GetAt yields nullptr outside the array, which makes an out-of-range index a no-op.
    if (CMIC_InData* mic = GetAt(i)) mic->LoadFromImage(record);
}

void CKTV_MicRoute::Reset(int v) {
    ForEach([v](CMIC_InData& mic) { mic.SetAllDirty(v); });
}

CKTV_MusicRoute::CKTV_MusicRoute() {
    for (int i = 0; i < kMusicCount; ++i) {
        CMusic_InData& music = Append();
        music.SetCurveColor(Rgb(kMusicCurves[size_t(i)]));
        music.SetCurveArgb(ProgramColor(ColorMusic1Curve + i));
        music.SetName(QStringLiteral("Music %1").arg(i + 1));
        // The start gain is applied to the first music input alone; the others keep their default
        // gain.
        if (i == 0) music.SetGain(kMusicStartGain);
        music.SetChannel(i);
        music.InitEQ(30, 32, 20000);
    }
}

void CKTV_MusicRoute::LoadFromImage(const uint8_t* record, int i) {
    if (CMusic_InData* music = GetAt(i)) music->LoadFromImage(record);
}

void CKTV_MusicRoute::Reset(int v) {
    ForEach([v](CMusic_InData& music) { music.SetAllDirty(v); });
}

CKTV_OutRoute::CKTV_OutRoute() {
    for (int i = 0; i < kOutCount; ++i) {
        const OutputLook& look = kOutputs[size_t(i)];
        CKTV_OutData& out = Append();
        // Rgb turns the table's hex colour into the channel's curve colour.
        out.SetColor(Rgb(look.curve));
        out.SetCurveArgb(ProgramColor(ColorOut1Curve + i));
        if (look.name) out.SetName(QString::fromLatin1(look.name));
        out.InitBands(30, 32, look.hpfVariant, 20, 20000);
        // Must follow InitBands: applying the speaker type sets the default crossover on the
        // high-pass and low-pass filters, which only exist once the bank is built.
        out.SetSpeakerType(ChannelType(i));
        // Outputs 0..5 also get their left or right input unmuted here (see SetIndex).
        out.SetIndex(i);
    }
}

void CKTV_OutRoute::LoadElementFromImage(const uint8_t* record, int i) {
    if (CKTV_OutData* out = GetAt(i)) out->LoadFromImage(record);
}

void CKTV_OutRoute::SetAllDirty(int v) {
    ForEach([v](CKTV_OutData& out) { out.SetAllDirty(v); });
}

// --- Parameter set -----------------------------------------------------------------------------

CKTV_Data::CKTV_Data() {
    InitLinkTable();
}

CKTV_Data::~CKTV_Data() {
    for (int i = 0; i < kOutCount; ++i) {
        CKTV_OutData* mine = GetOutData(i);
        // The compare-and-exchange clears slot i only if it still points at this set's output i,
        // so a slot that now holds another output is left untouched.
        OutputLinkTable.out[i].compare_exchange_strong(mine, nullptr);
    }
}

void CKTV_Data::InitLinkTable() {
    for (int i = 0; i < kOutCount; ++i) {
        // Each output starts in a group of its own, so no output is linked to another until the
        // group ids change.
        OutputLinkTable.group[i] = i;
        OutputLinkTable.out[i] = GetOutData(i);
    }
    // The current image is written by the communication thread, so the link-mode byte is read
    // under the lock.
    ModelGuard lock(ModelLock());
    g_nLinkMode = g_byCurImage[kLinkModeByte];
}

void CKTV_Data::LoadFromImage(const uint8_t* image, int mode) {
    // The image may be the current one, which the communication thread writes: load from a copy
    // taken in one piece.
    std::array<uint8_t, kImageSize> copy;
    {
        ModelGuard lock(ModelLock());
        // Copying under the lock yields a consistent snapshot; the decoding below then runs
        // without holding the lock.
        std::memcpy(copy.data(), image, copy.size());
    }
    const uint8_t* p = copy.data();
    // With mode -1 (a preset file or default data) the effect block keeps its current values and
    // only the channels reload.
    if (mode == 0 || mode == 6) m_Effect.LoadFromRecord(p + kEffectBase);
    m_MicRoute.LoadFromImage(p + RecordBase(kClassMic, 0), 0);
    for (int i = 0; i < kMusicCount; ++i)
        m_MusicRoute.LoadFromImage(p + RecordBase(kClassMusic, i), i);
    for (int j = 0; j < kOutCount; ++j)
        m_OutRoute.LoadElementFromImage(p + RecordBase(kClassOutput, j), j);
}

// Channels are written in a fixed order: effect, microphone, music inputs, outputs.
void CKTV_Data::StoreToImage() {
    // Not under one lock: a refused name shows a message box, and nothing may wait for the user
    // while holding the model lock. Each writer takes the lock for its own record.
    m_Effect.WriteToImage();
    m_MicRoute.ForEach([](CMIC_InData& mic) { mic.WriteToImage(); });
    m_MusicRoute.ForEach([](CMusic_InData& music) { music.WriteToImage(); });
    m_OutRoute.ForEach([](CKTV_OutData& out) { out.WriteAllToImage(); });
}

void CKTV_Data::Reset(int flag) {
    // One lock across the whole reset, so the send scan never sees a half-cleared tree.
    ModelGuard lock(ModelLock());
    m_Effect.SetAllDirty(0);
    m_MicRoute.Reset(0);
    m_MusicRoute.Reset(0);
    m_OutRoute.SetAllDirty(0);
    // The request flags are set after the marks are cleared, so the next scan sends at most the
    // system_data request.
    g_nStatus[kStatusSystemDataPending] = flag;
    g_nStatus[kStatusSourceSetPending] = 0;
}

void CKTV_Data::SetOutputsGraphRect(const QRect& rect) {
    m_OutRoute.ForEach([&rect](CKTV_OutData& out) { out.SetGraphRect(rect); });
}

void CKTV_Data::SetMusicGraphRect(const QRect& rect) {
    m_MusicRoute.ForEach([&rect](CMusic_InData& music) { music.SetGraphRect(rect); });
}

void CKTV_Data::SetGraphRect(const QRect& rect) {
    SetOutputsGraphRect(rect);
    // Outputs first, then music inputs, each with the same rectangle.
    SetMusicGraphRect(rect);
}

void CKTV_Data::SaveCrossoversToTable() {
    // One lock across all twelve outputs, so every table row comes from the same state of the
    // tree.
    ModelGuard lock(ModelLock());
    for (int j = 0; j < kOutCount; ++j)
        if (const CKTV_OutData* out = GetOutData(j)) out->GetCrossover(g_byCrossoverTable[j]);
}

QString CKTV_Data::GetPresetName() const {
    // The send scan on the communication thread rewrites this string under the same lock.
    ModelGuard lock(ModelLock());
    return m_strPresetName;
}

void CKTV_Data::Serialize(CArchive& ar) {
    // Loading reads in the same order as storing; reordering these calls changes the archive
    // layout.
    m_Effect.Serialize(ar);
    m_MicRoute.Serialize(ar);
    m_MusicRoute.Serialize(ar);
    m_OutRoute.Serialize(ar);
}

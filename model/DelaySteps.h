#pragma once

#include <QObject>
#include <atomic>

// Delay steps, compressor ratio snapping, the link state words and the program-wide records that
// group the outputs by speaker position, say which input sources may be chosen and mark outputs.

// --- Delay steps ----------------------------------------------------------------------------
// A delay step is 1/48 ms; steps run 0..960 (20 ms). Distances use the speed of sound at the
// temperature setting 75: 331 + 0.6 x 25 = 346 m/s.

constexpr int kMaxDelayStep = 960;

// The next step in direction dir (the spin step) whose distance in whole centimetres differs from
// that of `step` by at least one; limited to 0..960. A direction of 0 returns the step unchanged.
int StepDelayToNextCm(int step, int dir);

// The same in whole inches; a step found strictly inside 0..960 is recomputed from its whole-inch
// value so that it lands on that inch.
int StepDelayToNextInch(int step, int dir);

// --- Compressor ratio -----------------------------------------------------------------------
// A ratio index 1..191 stands for the ratio (index + 9) / 10 : 1.

// Above 11 only the indexes of whole and half ratios (ending in 1 or 6) are allowed: any other
// becomes (index / 10) x 10 + 6; at most 191. Indexes up to 11 stay.
int SnapRatioIndex(int index);
// The same rule for a typed ratio.
int SnapRatioIndexForEdit(int index);

// --- Link state words -----------------------------------------------------------------------
// Three words of the USB link and two of the network link; the network-link-ready flag is
// g_bNetReady (LinkState.h). Nothing reads the five words.
extern std::atomic<int> g_nUsbLinkWords[3];
extern std::atomic<int> g_nNetLinkWords[2];

void ClearLinkWords();    // all six (start-up)
void ClearUsbLinkWords(); // the three USB words (USB link closed)
void ClearNetLinkReady(); // the ready flag and the two network words (network link closed)

// --- Output grouping by speaker position ----------------------------------------------------

// Modes: 0 the group has two or three members, -1 otherwise. Front sub-modes (two members): 1 a
// tweeter (type 1 or 7) with a non-woofer, 2 a tweeter with a woofer (type 3 or 9), 3 no tweeter;
// three members give sub-mode 4. members[k] = k when output k is in the group, else -1.
class CSpeakerGroupMap {
public:
    struct Group {
        int mode;
        int members[12];
    };
    struct FrontGroup {
        int mode;
        int subMode;
        int memberTypes[3]; // speaker types of the first three members in output order
        int members[12];
    };

    Group centre;
    FrontGroup frontLeft;
    FrontGroup frontRight;
    Group rearLeft;
    Group rearRight;
    Group sub;

    // Rebuilds the map from the channel types of the 12 outputs (speaker-type table). When a
    // dialog is given it is hidden afterwards.
    void Build(QObject* dialog = nullptr);
};
extern CSpeakerGroupMap g_SpeakerGroupMap;

// --- Input sources --------------------------------------------------------------------------

// Which input sources 0..5 may be chosen (column 6 stands for "none"). The input page copies a row
// of the table of its input configuration into the enable row.
class CSourceEnableTable {
public:
    static constexpr int kColumns = 7;
    static constexpr int kNoSource = 6;

    int currentSource;
    int enable[kColumns];
    int table6[6][kColumns]; // configuration 0: six sources
    int table5[5][kColumns]; // configuration 1: five sources
    int table4[4][kColumns]; // configuration 2: four sources

    // Current source 6, the enable row = row 0 of the six-row table, the three tables.
    void Init();
    // Copies row `row` of the table of configuration 0..2 into the enable row; the current source
    // becomes 6 when the row disables it. False (nothing changes) for a row outside the table.
    bool SelectRow(int configuration, int row);
};
extern CSourceEnableTable g_SourceEnableTable;

// --- Output marks ---------------------------------------------------------------------------

class CChannelMarkSet {
public:
    int current;
    int marks[12];
    // current := -1, marks := 0.
    void Reset();
};
extern CChannelMarkSet g_ChannelMarkSet;

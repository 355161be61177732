#pragma once

#include <atomic>

class CKTV_OutData;

// The output link table: a link-group id per output (two outputs are linked when their ids are
// equal) and a pointer to each output (not owned). The user-interface thread writes it; both
// threads read it.
struct OutputLinkTableData {
    std::atomic<int> group[12];
    std::atomic<CKTV_OutData*> out[12];
};
extern OutputLinkTableData OutputLinkTable;

// The link-mode flag: 1 while output link groups are in force.
extern std::atomic<int> g_nLinkMode;

// The link-table id that output `output` (0..11) takes for its link mask (bit i = output i): an
// output linked with no other keeps its own index, and the outputs of one mask share the index of
// its lowest member. So masks write the same kind of id as every other writer of the table (a
// numbered group of the strips' link buttons is held as 100 + its number).
int LinkIdOfMask(int output, int mask);

// 1 when another output 0..11 has the same link-group id as `channel`, else 0 (also 0 for a
// channel outside 0..11).
int IsOutputLinked(int channel);

/*
 * Holds the output link table and the link-mode flag, and answers from its group ids whether an
 * output shares its id with another, and which id a link mask gives.
 */
#include "LinkTable.h"

#include <bit>

OutputLinkTableData OutputLinkTable;
std::atomic<int> g_nLinkMode{0};

int IsOutputLinked(int channel) {
    if (channel < 0 || channel >= 12) return 0;
    const int id = OutputLinkTable.group[channel].load();
    for (int i = 0; i < 12; ++i)
        if (i != channel && OutputLinkTable.group[i].load() == id) return 1;
    return 0;
}

int LinkIdOfMask(int output, int mask) {
    if (output < 0 || output >= 12) return output;
    const auto members = unsigned(mask | (1 << output)) & 0xFFFu;
    return std::countr_zero(members);
}

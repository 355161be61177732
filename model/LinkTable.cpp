#include "LinkTable.h"

OutputLinkTableData OutputLinkTable;
std::atomic<int> g_nLinkMode{0};

int IsOutputLinked(int channel) {
    if (channel < 0 || channel >= 12) return 0;
    const int id = OutputLinkTable.group[channel].load();
    for (int i = 0; i < 12; ++i)
        if (i != channel && OutputLinkTable.group[i].load() == id) return 1;
    return 0;
}

#pragma once

#include "LinkState.h"

#include <atomic>

// Change tracking. Setters of the parameter classes store their value and mark the 8-byte unit
// that holds it; the send scan on the communication thread hands the marked units out one at a
// time. The program-wide values that drive it:
//  - the auto-send flag: g_bAutoSend (LinkState.h);
//  - the pending system_data and pc_source_set requests: g_nStatus[kStatusSystemDataPending] and
//    g_nStatus[kStatusSourceSetPending] (LinkState.h);
//  - the modified flag: g_bChangedSinceRecall (LinkState.h);
//  - the remembered custom name: g_strShownPresetName, the custom name g_strCustomPresetName
//    (DataDefine.h);
//  - the output link table and the link-mode flag (LinkTable.h);
//  - the name-send request and the output scan order below.
// All of them start at 0 (the names empty), so a freshly started program marks nothing.

// The name-send request: the next scan sets the current preset number to 0 and sends the name.
// The main view sets it when it has shown a preset name; the scan clears it.
extern std::atomic<int> g_bSendPresetName;

// The output scan order: 0 an output's crossover unit leaves before its mix units, 1 the mix units
// leave first. Written by the main view.
extern std::atomic<int> g_nOutputScanOrder;

// Raised by every mark of any unit; the send scan lowers it before it looks at the units, and
// raises it again when it found one. While it is down no unit is marked, and an idle link's scan
// need not walk the channels.
extern std::atomic<int> g_bUnitsMarked;

// The changed flag of one unit: 1 while the unit waits to be sent. The user-interface thread marks
// it, the communication thread takes it, so it is atomic. Setting it raises g_bUnitsMarked.
class ChangeFlag {
public:
    constexpr ChangeFlag(int value = 0) : m_value(value) {}
    ChangeFlag(const ChangeFlag&) = delete;
    ChangeFlag& operator=(const ChangeFlag&) = delete;

    ChangeFlag& operator=(int value) {
        store(value);
        return *this;
    }
    void store(int value) {
        m_value.store(value);
        if (value != 0) g_bUnitsMarked.store(1);
    }
    int load() const { return m_value.load(); }
    operator int() const { return load(); }
    int exchange(int value) {
        const int old = m_value.exchange(value);
        if (value != 0) g_bUnitsMarked.store(1);
        return old;
    }

private:
    std::atomic<int> m_value;
};

// Marks a unit: its flag takes the current auto-send flag, so an edit made while auto-send is off
// leaves the unit unmarked and clears an older mark.
inline void MarkUnit(ChangeFlag& flag) {
    flag.store(g_bAutoSend.load());
}

// The send scan's test-and-clear: true when the flag was set; the flag is 0 afterwards. A clear
// flag (every flag, while the link only polls) is only read, never written.
inline bool TakeMark(ChangeFlag& flag) {
    return flag.load() != 0 && flag.exchange(0) != 0;
}

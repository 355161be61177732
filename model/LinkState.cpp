/*
 * Defines the link, status, source-capability, language and lock-password state that LinkState.h
 * declares; all of it has static storage and starts at zero. ClearCommFlags resets only the
 * link-state flag bytes.
 */
#include "LinkState.h"

std::atomic<int> g_nLinkType{0};
std::atomic<int> g_bLinkOpen{0};
std::atomic<int> g_bNetReady{0};
std::atomic<int> g_bAutoSend{0};
std::atomic<int> g_bTransfer{0};
std::atomic<int> g_bDeviceAbnormal{0};
std::atomic<int> g_bUpdateDone{0};
std::atomic<int> g_bUpdateAbort{0};
std::atomic<int> g_bChangedSinceRecall{0};
std::atomic<int> g_nStatus[kStatusWords];
std::atomic<uint8_t> g_byLinkFlags[kLinkFlagBytes];
int g_nSourceCaps[kSourceCapEntries];
std::atomic<int> g_nLanguage{0};
CDeviceText g_strLockPassword;

void ClearCommFlags() {
    for (auto& b : g_byLinkFlags)
        b.store(0);
}

/*
 * Defines the three change-tracking globals, each starting at 0.
 */
#include "ChangeTracking.h"

std::atomic<int> g_bSendPresetName{0};
std::atomic<int> g_bUnitsMarked{0};
std::atomic<int> g_nOutputScanOrder{0};

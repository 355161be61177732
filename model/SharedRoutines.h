#pragma once

#include "LinkState.h"
#include "ModelLock.h"
#include "SharedValue.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <mutex>

// Program-wide link state and small routines shared by the main view, the pages and the link.
// The link-state bytes are g_byLinkFlags with ClearCommFlags() (LinkState.h).

// The send lock that user-interface code holds around building and queueing its frames. It is the
// model lock itself, so that a sending sequence and the communication thread's unit writes
// exclude each other; it is recursive, so a sequence may call another that locks too.
std::recursive_mutex& SendLock();

// Device paths of the matching USB HID devices found by the last enumeration.
extern SharedValue<QStringList> UsbDevicePaths;
// Device paths offered by the connect button's device menu, one entry per path.
extern SharedValue<QStringList> UsbChoicePaths;

// Ticks per second of the performance counter that elapsed times are measured with; the start-up
// stores it. It starts at the tick rate of std::chrono::steady_clock.
extern std::atomic<int64_t> g_llPerformanceFrequency;

// "延时(秒)=<seconds> " with seconds = ticks / g_llPerformanceFrequency printed with "%f"
// (0 seconds while no frequency is known).
QString FormatElapsedSeconds(int64_t ticks);

// The digits of value in the given radix (2..36), upper case. Radix 10 shows a negative value with
// a minus sign; other radices show the 32-bit pattern as unsigned. Radix 16 pads to at least four
// digits with leading zeros. An unsupported radix gives an empty string.
QString IntToHexString(int32_t value, int radix);

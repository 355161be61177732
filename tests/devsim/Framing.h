#pragma once

#include "Device.h"

#include <array>
#include <cstdint>
#include <vector>

// Transport adapters of the emulator's replies.
namespace devsim {

using HidInputReport = std::array<uint8_t, 65>;

// A reply as HID input reports: report id 0, then 64 bytes each, the last one zero filled. Every
// reply starts at report byte 1.
std::vector<HidInputReport> ToHidReports(const Reply& reply);

// A reply as the writes of a TCP stream: one write, or pieces of the reply's split size.
std::vector<std::vector<uint8_t>> ToTcpWrites(const Reply& reply);

} // namespace devsim

/*
 * Splits an emulator reply into the pieces each transport carries: fixed 65-byte HID input
 * reports, or TCP writes of the reply's split size.
 */
#include "Framing.h"

#include <algorithm>

namespace devsim {

std::vector<HidInputReport> ToHidReports(const Reply& reply) {
    std::vector<HidInputReport> reports;
    // Each report keeps byte 0 as report id 0. A 130-byte reply gives reports at offsets 0, 64 and
    // 128, and the last one carries 2 bytes followed by zeros.
    for (size_t at = 0; at < reply.bytes.size(); at += 64) {
        HidInputReport report{};
        const size_t n = std::min<size_t>(64, reply.bytes.size() - at);
        std::copy_n(reply.bytes.begin() + static_cast<long>(at), n, report.begin() + 1);
        reports.push_back(report);
    }
    return reports;
}

std::vector<std::vector<uint8_t>> ToTcpWrites(const Reply& reply) {
    // The max keeps the step above zero; an empty reply still gives no writes, as the loop does
    // not run. For example, a 27-byte reply split at 7 gives writes of 7, 7, 7 and 6 bytes.
    const size_t piece = reply.splitSize > 0 ? static_cast<size_t>(reply.splitSize)
                                             : std::max<size_t>(reply.bytes.size(), 1);
    std::vector<std::vector<uint8_t>> writes;
    for (size_t at = 0; at < reply.bytes.size(); at += piece) {
        const auto from = reply.bytes.begin() + static_cast<long>(at);
        writes.emplace_back(from,
                            from + static_cast<long>(std::min(piece, reply.bytes.size() - at)));
    }
    return writes;
}

} // namespace devsim

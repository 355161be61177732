/*
 * Builds, checks and cuts out the frames exchanged with the emulated device. MakeFrame lays out
 * the header, ten field bytes, the payload, a check byte and the tail. The ten field bytes are
 * command, address, slot, class, channel, unit, link, a zero, and the payload length low byte
 * first. DecodeFrame reads that layout back. FrameScanner buffers stream bytes and yields one
 * complete frame per Next, skipping any bytes before a header.
 */
#include "DeviceFrame.h"

#include <algorithm>
#include <array>

namespace devsim {

namespace {
constexpr std::array<uint8_t, 4> kHeader{0x78, 0x78, 0x78, 0xEE};
constexpr uint8_t kTail = 0xAA;
constexpr uint8_t kAddress = 0x01;
} // namespace

// XOR of the bytes after the header up to the check byte; a 16-byte frame XORs bytes 4..13.
uint8_t FrameCheck(const std::vector<uint8_t>& frame) {
    uint8_t check = 0;
    for (size_t i = 4; i + 2 < frame.size(); ++i)
        check ^= frame[i];
    return check;
}

std::vector<uint8_t> MakeFrame(uint8_t command, uint8_t slot, uint8_t dataClass, uint8_t channel,
                               uint8_t unit, const std::vector<uint8_t>& payload, uint8_t link) {
    std::vector<uint8_t> frame(kHeader.begin(), kHeader.end());
    const size_t n = payload.size();
    frame.insert(frame.end(), {command, kAddress, slot, dataClass, channel, unit, link, 0,
                               static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>(n >> 8)});
    frame.insert(frame.end(), payload.begin(), payload.end());
    // A placeholder check byte, pushed first so FrameCheck skips it and the tail.
    frame.push_back(0);
    frame.push_back(kTail);
    frame[frame.size() - 2] = FrameCheck(frame);
    return frame;
}

Request DecodeFrame(const std::vector<uint8_t>& frame) {
    Request r;
    r.bytes = frame;
    if (frame.size() < kFrameOverhead) {
        r.valid = false;
        return r;
    }
    r.command = frame[4];
    r.slot = frame[6];
    r.dataClass = frame[7];
    r.channel = frame[8];
    r.unit = frame[9];
    r.link = frame[10];
    // The payload is taken from the frame's extent, not from its length field.
    r.payload.assign(frame.begin() + kPayloadAt, frame.end() - 2);
    r.valid = frame.back() == kTail && frame[frame.size() - 2] == FrameCheck(frame);
    return r;
}

void FrameScanner::Append(const uint8_t* data, size_t n) {
    m_bytes.insert(m_bytes.end(), data, data + n);
}

bool FrameScanner::Next(Request& request) {
    for (;;) {
        const auto header =
            std::search(m_bytes.begin(), m_bytes.end(), kHeader.begin(), kHeader.end());
        if (header == m_bytes.end()) {
            // Keep what could be the start of a header that the next bytes complete.
            const size_t keep = std::min<size_t>(m_bytes.size(), kHeader.size() - 1);
            m_bytes.erase(m_bytes.begin(), m_bytes.end() - static_cast<long>(keep));
            return false;
        }
        m_bytes.erase(m_bytes.begin(), header);
        if (m_bytes.size() < kPayloadAt) return false;
        const size_t n = m_bytes[12] | (m_bytes[13] << 8);
        // Too long to be real: drop this header and search on after it.
        if (n > kMaxPayload) {
            m_bytes.erase(m_bytes.begin(), m_bytes.begin() + kHeader.size());
            continue;
        }
        // Incomplete: the bytes wait for more.
        if (m_bytes.size() < n + kFrameOverhead) return false;
        const auto end = m_bytes.begin() + static_cast<long>(n + kFrameOverhead);
        request = DecodeFrame(std::vector<uint8_t>(m_bytes.begin(), end));
        m_bytes.erase(m_bytes.begin(), end);
        return true;
    }
}

} // namespace devsim

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The device frame as the emulator reads and writes it (independent of the program's own frame
// code, so that the two check each other):
//   78 78 78 EE, command, address, slot, class, channel, unit, link, 0, N low, N high,
//   N payload bytes, check (XOR of the bytes from the command to the payload's end), AA.
namespace devsim {

constexpr size_t kFrameOverhead = 16;
constexpr size_t kPayloadAt = 14;

// One frame taken from the stream the PC sends.
struct Request {
    std::vector<uint8_t> bytes; // the whole frame
    uint8_t command = 0;
    uint8_t slot = 0;
    uint8_t dataClass = 0;
    uint8_t channel = 0; // or system item
    uint8_t unit = 0;
    uint8_t link = 0;
    std::vector<uint8_t> payload;
    bool valid = true; // false: the check byte or the tail was wrong
};

// A complete frame with the check byte and tail filled in.
std::vector<uint8_t> MakeFrame(uint8_t command, uint8_t slot, uint8_t dataClass, uint8_t channel,
                               uint8_t unit, const std::vector<uint8_t>& payload, uint8_t link = 0);

// XOR of frame bytes 4 .. size-3.
uint8_t FrameCheck(const std::vector<uint8_t>& frame);

// Reads the header fields and payload of a complete frame.
Request DecodeFrame(const std::vector<uint8_t>& frame);

// Finds frames in a byte stream that may carry anything around them: HID report padding, TCP
// writes that split or join frames, stray bytes. Bytes before a header are skipped.
class FrameScanner {
public:
    // Longest payload a request may announce; a header announcing more is skipped.
    static constexpr size_t kMaxPayload = 1024;

    void Append(const uint8_t* data, size_t n);
    // Takes the next complete frame out of the stream; false when none is complete yet.
    // A frame with a wrong check byte or tail is returned with valid = false.
    bool Next(Request& request);
    size_t Buffered() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace devsim

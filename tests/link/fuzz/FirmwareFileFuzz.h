#pragma once

#include "../LinkGlobals.h"
#include "FirmwareUpdate.h"
#include "Frames.h"
#include "KTVCommand.h"
#include "SendData.h"

#include <QBuffer>
#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

// One fuzz run of the update-file load and the packet builder. Byte 0 shapes the file: bit 0
// clear, the rest of the input is the whole file; bit 0 set, a combined file whose first four
// bytes are input bytes 1..4, whose DSP image is a fixed pattern and whose bytes from the MCU tag
// on are the rest of the input (bit 1 set: one byte shorter, across the size that tells the two
// layouts apart). A refused file must leave no run to start; an accepted one must be cut into
// well-formed packets that carry exactly the file's images and end with one HEXEnd.
namespace firmware_fuzz {

inline void Check(bool ok) {
    if (!ok) std::abort();
}

inline QByteArray ShapeFile(const uint8_t* data, size_t size) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    if (size == 0) return {};
    if ((data[0] & 1) == 0) return QByteArray(bytes + 1, qsizetype(size - 1));
    QByteArray file(bytes + 1, qsizetype(std::min<size_t>(size - 1, kTagSize)));
    file.resize(kTagSize, '\0');
    file.reserve(qsizetype(kMcuTagOffset + size));
    for (qint64 i = kTagSize; i < kMcuTagOffset; ++i)
        file.append(char((i * 7 + 3) & 0xFF));
    if (data[0] & 2) file.chop(1);
    if (size > 1 + kTagSize) file.append(bytes + 1 + kTagSize, qsizetype(size - 1 - kTagSize));
    return file;
}

// The frame is a whole device frame: header, write of item `code` of the system class, length,
// check byte and tail, at most one 64-byte report.
inline void CheckFrame(const CSendData& m) {
    const uint8_t* f = m.GetData();
    const int n = m.GetLength();
    Check(n >= kFrameOverhead && n <= 64);
    Check(std::equal(std::begin(kFrameHeader), std::end(kFrameHeader), f));
    Check(f[kFrameChannel] == m.GetCmdCode());
    Check(f[kFrameLengthLow] + 256 * f[kFrameLengthLow + 1] == n - kFrameOverhead);
    uint8_t check = 0;
    for (int i = kFrameCommand; i < n - 2; ++i)
        check ^= f[i];
    Check(f[n - 2] == check && f[n - 1] == kFrameTail);
}

// The images as the file carries them.
struct Expected {
    QByteArray dsp, mcu;
};

inline Expected ImagesOf(const QByteArray& file) {
    Expected e;
    if (file.size() >= kCombinedMinSize) {
        e.dsp = file.mid(kTagSize, kDspImageSize);
        if (file.mid(kMcuTagOffset, kTagSize) == "WMCU") e.mcu = file.mid(kMcuTagOffset + kTagSize);
    } else {
        e.mcu = file.mid(kTagSize);
    }
    return e;
}

// Builds and takes every packet of the run; checks what they carry against the file.
inline void RunPackets(CFirmwareUpdate& update, CKTVCommand& queue, const QByteArray& file) {
    const Expected want = ImagesOf(file);
    QByteArray dsp, mcu;
    int ends = 0, applies = 0, calls = 0;
    const int limit = int(file.size() / 40) + 16;
    for (;; ++calls) {
        Check(calls <= limit); // the builder comes to an end
        update.BuildNextFirmwarePackets();
        if (queue.GetQueueCount() == 0) break;
        while (const CSendData* m = queue.GetQueueHead()) {
            Check(ends == 0); // nothing after HEXEnd
            CheckFrame(*m);
            const int code = m->GetCmdCode();
            const uint8_t* payload = m->GetData() + kFramePayload;
            const int n = m->GetLength() - kFrameOverhead;
            if (calls == 0) Check(code == kHexHandshake);
            if (code == kIapDspData) {
                Check(n == 4 + kDspPieceSize);
                const uint32_t address = uint32_t(payload[0]) | uint32_t(payload[1]) << 8 |
                                         uint32_t(payload[2]) << 16 | uint32_t(payload[3]) << 24;
                Check(address == uint32_t(dsp.size()));
                dsp.append(reinterpret_cast<const char*>(payload + 4), kDspPieceSize);
            } else if (code == kHexStart || code == kHexData) {
                mcu.append(reinterpret_cast<const char*>(payload), n);
            } else if (code == kHexEnd) {
                ++ends;
            } else if (code == kHexApply) {
                ++applies;
            }
            queue.PopHead();
        }
    }
    Check(ends == 1 && applies == 1);
    // Whole pieces: the last one is filled up (zeros for the DSP, 0xFF for the MCU body).
    Check(dsp.startsWith(want.dsp) && dsp.size() - want.dsp.size() < kDspPieceSize);
    Check(mcu.startsWith(want.mcu.left(kTagSize)));
    if (want.mcu.size() > kTagSize) Check(mcu.mid(kTagSize).startsWith(want.mcu.mid(kTagSize)));
    update.BuildNextFirmwarePackets(); // done: nothing more
    Check(queue.GetQueueCount() == 0);
}

inline void RunOnce(const uint8_t* data, size_t size) {
    ResetLinkGlobals();
    const QByteArray file = ShapeFile(data, size);
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CKTVCommand queue;
    CFirmwareUpdate update(queue);
    if (update.LoadUpdateFrom(buffer) == 0) {
        // Refused: no image, no range, and the builder starts nothing.
        Check(g_nStatus[kStatusDspPresent] == 0 && g_nStatus[kStatusMcuPresent] == 0);
        Check(update.ProgressRange() == 0);
        update.BuildNextFirmwarePackets();
        Check(queue.GetQueueCount() == 0);
        return;
    }
    Check(update.ProgressEstimate() >= 0 &&
          update.ProgressRange() == update.ProgressEstimate() + 6);
    Check(g_nStatus[kStatusDspPresent] + g_nStatus[kStatusMcuPresent] > 0);
    RunPackets(update, queue, file);
}

} // namespace firmware_fuzz

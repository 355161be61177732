#pragma once

#include "../LinkGlobals.h"
#include "Frames.h"
#include "KTVCommand.h"
#include "LinkBuffers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// One fuzz run of the reply parser. Byte 0 sets the scene (ready wait, queued messages and their
// bookkeeping), byte 1 how the rest arrives (TCP reads of some size, 65-byte HID reports, serial
// bytes). After every input call the parser's own bounds must hold.
namespace parser_fuzz {

class Discard : public CMessageTarget, public CProgressTarget {
public:
    void Post(UINT, WPARAM, LPARAM) override {}
    LRESULT Send(UINT, WPARAM, LPARAM) override { return 0; }
    void SetTransferPos(int) override {}
    void FirmwareReply(const CSendData&, int) override {}
    void UpdateFinished() override {}
};

inline void Check(bool ok) {
    if (!ok) std::abort();
}

inline void CheckAfter(const CKTVCommand& parser, int result) {
    Check(parser.FramePos() >= 0 && parser.FramePos() <= CKTVCommand::kFrameBufferSize);
    Check(result == 0 || result == 1);
    if (result == 1) Check(!parser.IsSynced() && parser.FramePos() == 0);
}

inline void QueueScene(CKTVCommand& parser, uint8_t scene) {
    const int count = (scene >> 1) & 3;
    for (int i = 0; i < count; ++i) {
        auto m = BuildReadCommandFrame(4, 0);
        m->SetSeq((scene >> 3) & 1 ? i + 1 : 0);
        m->SetLastRead((scene >> 4) & 1);
        m->SetLastSend((scene >> 5) & 1);
        m->SetConfirm(i == 0 && ((scene >> 6) & 1));
        m->SetCmdCode((scene >> 7) & 1 ? 58 : 0);
        parser.AddToQueue(std::move(m));
    }
}

inline void RunOnce(const uint8_t* data, size_t size) {
    if (size < 2) return;
    static Discard discard;
    ResetLinkGlobals();
    CKTVCommand parser;
    parser.SetNotifyWnd(&discard);
    parser.SetProgressTarget(&discard);
    g_nStatus[kStatusReadyWait] = data[0] & 1;
    QueueScene(parser, data[0]);
    const uint8_t how = data[1];
    data += 2;
    size -= 2;
    switch (how >> 6) {
    case 0:
    case 3: { // TCP reads of 1..64 bytes, or whole 400-byte reads
        const size_t piece = (how >> 6) == 3 ? kSockBufSize : (how & 63) + 1u;
        for (size_t at = 0; at < size; at += piece) {
            const size_t n = std::min(piece, size - at);
            std::copy_n(data + at, n, g_bySockBuf);
            CheckAfter(parser, parser.OnNetworkData(static_cast<int>(n)));
        }
        break;
    }
    case 1: // HID reports
        for (size_t at = 0; at < size; at += kHidPayloadSize) {
            g_byUsbIn.fill(0);
            std::copy_n(data + at, std::min<size_t>(kHidPayloadSize, size - at),
                        g_byUsbIn.begin() + 1);
            CheckAfter(parser,
                       parser.OnHidReport(g_byUsbIn.data(), static_cast<int>(kHidReportSize)));
        }
        break;
    default: // serial bytes
        for (size_t at = 0; at < size; ++at)
            CheckAfter(parser, parser.OnByte(data[at]));
        break;
    }
    Check(parser.GetQueueCount() <= 3);
}

} // namespace parser_fuzz

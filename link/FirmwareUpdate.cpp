/*
 * Loads an update file, checks its tags, splits it into a DSP image and an MCU image, and cuts
 * these into firmware packets for the send queue on demand. A load resets the run, reads the
 * images, and computes the MCU checksum and the progress range. A refused file shows a box and
 * leaves nothing to send. After a load, BuildNextFirmwarePackets queues the handshake item first,
 * then the DSP sequence, then the MCU sequence. Each sequence is driven by its step enum and its
 * read offset into its image.
 */
#include "FirmwareUpdate.h"

#include "AfxMessageBox.h"
#include "DataDefine.h"
#include "Frames.h"
#include "LinkState.h"
#include "ParamImage.h"
#include "Texts.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace {

constexpr char kDspTag[kTagSize + 1] = "WDSP";
constexpr char kMcuTag[kTagSize + 1] = "WMCU";

// Payloads of the fixed-size packets.
constexpr int kApplyPayloadSize = 16;
constexpr uint8_t kMcuFiller = 0xFF;
// The handshake item's buffer: a 64-byte frame whose payload alternates these bytes.
constexpr int kHandshakePayloadSize = 48;
// Payload byte i is kHandshakeBytes[i % 2], so 0x43 sits at even payload offsets.
constexpr uint8_t kHandshakeBytes[2] = {0x43, 0x11};

constexpr TextPair TextUpdateFileError{u"更新文件错误!", u"Update file error!"};

// Reads from the current position and advances it by up to four bytes; a short read gives 0.
int CheckTag(QIODevice& file, const char* tag) {
    char bytes[kTagSize];
    return file.read(bytes, kTagSize) == kTagSize && std::memcmp(bytes, tag, kTagSize) == 0 ? 1 : 0;
}

// A negative count reads nothing; near the end of the file, fewer than n bytes come back.
std::vector<uint8_t> ReadBytes(QIODevice& file, qint64 n) {
    const QByteArray bytes = file.read(std::max<qint64>(n, 0));
    return {bytes.begin(), bytes.end()};
}

} // namespace

// --- The update file ------------------------------------------------------------------------

int CFirmwareUpdate::CheckDspTag(QIODevice& file) {
    return CheckTag(file, kDspTag);
}

int CFirmwareUpdate::CheckMcuTag(QIODevice& file) {
    return CheckTag(file, kMcuTag);
}

bool CFirmwareUpdate::IsMcuPresent() const {
    return g_nStatus[kStatusMcuPresent] != 0;
}

int CFirmwareUpdate::LoadUpdateFile() {
    const QString path = UpdateFilePath.Get();
    // Only a regular file is opened: an empty name would draw the toolkit's warning on the terminal
    // and a named pipe would block.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        UpdateFilePath.Set(QString());
        return Refuse();
    }
    return LoadUpdateFrom(file);
}

// ResetRun comes first, so a refused file leaves both images empty. Refuse then clears the
// handshake flag, and later builds queue nothing.
int CFirmwareUpdate::LoadUpdateFrom(QIODevice& file) {
    ResetRun();
    if (!ReadImages(file)) return Refuse();
    return 1;
}

int CFirmwareUpdate::Refuse() {
    m_bHandshakePending = false; // no run was prepared
    const int language = g_nLanguage;
    AfxMessageBox(TextUpdateFileError.Text(language), MB_OK,
                  language == 1 ? kCaptionPromptChinese : kCaptionPromptEnglish);
    return 0;
}

void CFirmwareUpdate::ResetRun() {
    ResetUpdateHeaderState();
    g_nStatus[kStatusDspPresent] = 0;
    g_nStatus[kStatusMcuPresent] = 0;
    m_dspStep = DspStep::Start;
    m_mcuStep = McuStep::Start;
    m_nDspAddress = 0;
    m_nProgressEstimate = 0;
    m_nProgressRange = 0;
    g_bUpdateDone = 0;
    m_bHandshakePending = true;
    m_dspImage.clear();
    m_mcuImage.clear();
    m_nDspPos = 0;
    m_nMcuPos = 0;
    // A file without an MCU image still ends with HEXEnd: it carries the empty body's checksum.
    m_byMcuChecksum = kMcuChecksumSeed;
}

bool CFirmwareUpdate::ReadImages(QIODevice& file) {
    qint64 length = file.size();
    if (length >= kCombinedMinSize) {
        if (!CheckDspTag(file)) return false;
        m_dspImage = ReadBytes(file, kDspImageSize);
        g_nStatus[kStatusDspPresent] = 1;
        m_mcuStep = McuStep::HexStart; // HEXApply goes out once, in the DSP sequence
        // The MCU tag is looked for at kMcuTagOffset; without it, the MCU image stays empty and
        // only the DSP image is sent.
        file.seek(kMcuTagOffset);
        if (CheckMcuTag(file)) TakeMcuImage(file, kMcuTagOffset + kTagSize);
        length -= 5;
        // Example: a file of exactly 0x40004 bytes gives (0x40004 - 5 - 0x3FFFF) / 48 + 5957 =
        // 5957, and so a range of 5963.
        m_nProgressEstimate = static_cast<int>((length - kDspImageSize) / kMcuPieceSize + 5957);
    } else {
        // An MCU-only file needs an image to send: "WMCU" alone would leave the update waiting
        // for packets that never come.
        if (!CheckMcuTag(file) || length <= kTagSize) return false;
        TakeMcuImage(file, kTagSize);
        // Example: a 100-byte MCU-only file gives 100 / 48 = 2, and so a range of 8.
        m_nProgressEstimate = static_cast<int>(length / kMcuPieceSize);
    }
    m_nProgressRange = m_nProgressEstimate + 6;
    return true;
}

void CFirmwareUpdate::TakeMcuImage(QIODevice& file, qint64 from) {
    file.seek(from);
    // The image runs from just after the tag to the end of the file; its first four bytes later go
    // out in HEXStart.
    m_mcuImage = ReadBytes(file, file.size() - from);
    uint8_t check = kMcuChecksumSeed;
    // The checksum skips those four bytes. Example: body bytes 0x01 and 0x02 give 0x12 ^ 0x01 ^
    // 0x02 = 0x11.
    for (size_t i = kTagSize; i < m_mcuImage.size(); ++i)
        check ^= m_mcuImage[i];
    m_byMcuChecksum = check;
    g_nStatus[kStatusMcuPresent] = 1;
}

// --- Packets --------------------------------------------------------------------------------

std::vector<uint8_t> CFirmwareUpdate::FirmwarePacket(int code,
                                                     const std::vector<uint8_t>& payload) {
    const int n = static_cast<int>(payload.size());
    // The frame is zero-filled and sized as overhead plus payload. The length is stored low byte
    // first, so a 48-byte payload writes 0x30 then 0x00. FinishFrame runs last, over the whole
    // frame.
    std::vector<uint8_t> frame(static_cast<size_t>(n + kFrameOverhead), 0);
    std::memcpy(frame.data(), kFrameHeader, sizeof kFrameHeader);
    frame[kFrameCommand] = kCommandWrite;
    frame[kFrameAddress] = g_byDeviceAddr;
    frame[kFrameClass] = kClassSystem;
    frame[kFrameChannel] = static_cast<uint8_t>(code);
    frame[kFrameLengthLow] = static_cast<uint8_t>(n & 0xFF);
    frame[kFrameLengthHigh] = static_cast<uint8_t>(n >> 8);
    std::copy(payload.begin(), payload.end(), frame.begin() + kFramePayload);
    FinishFrame(frame.data(), static_cast<int>(frame.size()));
    return frame;
}

void CFirmwareUpdate::Queue(int code, const std::vector<uint8_t>& payload) {
    auto message = std::make_unique<CSendData>();
    message->SetData(FirmwarePacket(code, payload));
    message->SetCmdCode(code);
    // The sequence number is the queue length plus one at queuing time, so a batch queued into an
    // empty queue is numbered 1, 2, 3.
    message->SetSeq(m_queue.GetQueueCount() + 1);
    m_queue.AddToQueue(std::move(message));
}

std::vector<uint8_t> CFirmwareUpdate::TakeBytes(const std::vector<uint8_t>& image, size_t& pos,
                                                size_t n) {
    // Clamps the count to what is left, so the last piece may be shorter; pos must not exceed the
    // image size.
    n = std::min(n, image.size() - pos);
    std::vector<uint8_t> bytes(image.begin() + static_cast<std::ptrdiff_t>(pos),
                               image.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
    return bytes;
}

void CFirmwareUpdate::BuildNextFirmwarePackets() {
    // One call queues at most one batch: the handshake alone, or the next DSP batch, or the next
    // MCU batch. The MCU sequence starts only once every DSP byte has been cut.
    if (m_bHandshakePending) {
        BuildHandshakeItem();
        m_bHandshakePending = false;
    } else if (DspBytesLeft() > 0) {
        BuildNextDspPackets();
    } else if (McuBytesLeft() > 0) {
        BuildNextMcuPackets();
    }
}

// Unlike Queue, this sets no sequence number.
void CFirmwareUpdate::BuildHandshakeItem() {
    std::vector<uint8_t> payload(kHandshakePayloadSize);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = kHandshakeBytes[i % 2];
    auto message = std::make_unique<CSendData>();
    message->SetData(FirmwarePacket(kHexHandshake, payload));
    message->SetCmdCode(kHexHandshake);
    m_queue.AddToQueue(std::move(message));
}

void CFirmwareUpdate::BuildNextDspPackets() {
    // The first call queues HEXApply and the erase request, and then, in the same call, the first
    // data piece.
    if (m_dspStep == DspStep::Start) {
        Queue(kHexApply, std::vector<uint8_t>(kApplyPayloadSize, 0));
        Queue(kIapDspRequestInfo, std::vector<uint8_t>(kApplyPayloadSize, 0));
        m_dspStep = DspStep::Data;
    }
    if (m_dspStep == DspStep::Data) {
        // Decided before the piece is cut. Example: 0x3FFFF DSP bytes make 5957 full 44-byte
        // pieces and a last piece of 35 bytes plus nine zeros.
        const bool last = DspBytesLeft() <= kDspPieceSize;
        std::vector<uint8_t> payload(4 + kDspPieceSize, 0);
        for (int i = 0; i < 4; ++i)
            payload[static_cast<size_t>(i)] = static_cast<uint8_t>(m_nDspAddress >> (8 * i));
        const auto bytes = TakeBytes(m_dspImage, m_nDspPos, kDspPieceSize);
        std::copy(bytes.begin(), bytes.end(), payload.begin() + 4);
        Queue(kIapDspData, payload);
        m_nDspAddress += kDspPieceSize;
        if (!last) return;
        // When MCU bytes follow, the DSP sequence ends without HEXEnd. The MCU sequence, which
        // starts past its own HEXApply, sends HEXEnd instead.
        m_dspStep = McuBytesLeft() > 0 ? DspStep::McuNext : DspStep::End;
    }
    if (m_dspStep == DspStep::End) {
        Queue(kHexEnd, {m_byMcuChecksum});
        m_dspStep = DspStep::Done;
    }
}

void CFirmwareUpdate::BuildNextMcuPackets() {
    // Start is reached only for an MCU-only file; a combined file enters at HexStart.
    if (m_mcuStep == McuStep::Start) {
        Queue(kHexApply, std::vector<uint8_t>(kApplyPayloadSize, 0));
        m_mcuStep = McuStep::HexStart;
    }
    if (m_mcuStep == McuStep::HexStart) {
        // An image shorter than its four leading bytes sends what it has, zero filled.
        auto lead = TakeBytes(m_mcuImage, m_nMcuPos, kTagSize);
        lead.resize(kTagSize, 0);
        Queue(kHexStart, lead);
        m_mcuStep = McuStep::Data;
    }
    if (m_mcuStep == McuStep::Data) {
        // The first call queues HEXStart and the first piece, and each later call queues one
        // piece. The last call also queues HEXEnd. An image of four bytes or fewer still sends one
        // data piece made entirely of filler.
        const bool last = McuBytesLeft() <= kMcuPieceSize;
        // Unused bytes of the last piece stay 0xFF.
        std::vector<uint8_t> payload(kMcuPieceSize, kMcuFiller);
        const auto bytes = TakeBytes(m_mcuImage, m_nMcuPos, kMcuPieceSize);
        std::copy(bytes.begin(), bytes.end(), payload.begin());
        Queue(kHexData, payload);
        if (!last) return;
        m_mcuStep = McuStep::End;
    }
    if (m_mcuStep == McuStep::End) {
        Queue(kHexEnd, {m_byMcuChecksum});
        m_mcuStep = McuStep::Done;
    }
}

#pragma once

#include "KTVCommand.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

// Command codes of the firmware packets (the item byte of a class-9 write). The handshake item
// is never transmitted as a frame: the link steps send their own handshake report for it.
enum FirmwareCode : int {
    kHexApply = 54,
    kHexStart = 55,
    kHexData = 56,
    kHexEnd = 57,
    kIapDspRequestInfo = 58,
    kIapDspData = 59,
    kIapDspEndInf = 60,
    kHexHandshake = 255,
};

// Status words the load sets: the file carried an MCU image / a DSP image.
inline constexpr int kStatusMcuPresent = 12;
inline constexpr int kStatusDspPresent = 13;

// Layout of the update file. A file of kCombinedMinSize bytes or more opens with "WDSP" and the
// DSP image, optionally followed by "WMCU" and the MCU image; a shorter file is "WMCU" and the
// MCU image alone.
inline constexpr qint64 kCombinedMinSize = 0x40004;
inline constexpr qint64 kDspImageSize = 0x3FFFF;
inline constexpr qint64 kMcuTagOffset = 0x40004;
inline constexpr int kTagSize = 4;

// Bytes of image data one packet carries.
inline constexpr int kDspPieceSize = 44;
inline constexpr int kMcuPieceSize = 48;
// The MCU checksum of an empty body: 0x12 XOR every body byte.
inline constexpr uint8_t kMcuChecksumSeed = 0x12;

// One firmware-update run: the update file loaded and checked, and the images cut into numbered
// firmware packets for the send queue. The main view owns one beside the queue; LoadUpdateFile
// runs on the user-interface thread before a start, BuildNextFirmwarePackets on the
// communication thread while the update runs (never both at once: the update link is opened
// only after the load).
class CFirmwareUpdate {
public:
    enum class DspStep { Start, Data, McuNext, End, Done };
    enum class McuStep { Start, HexStart, Data, End, Done };

    explicit CFirmwareUpdate(CKTVCommand& queue) : m_queue(queue) {}
    CFirmwareUpdate(const CFirmwareUpdate&) = delete;
    CFirmwareUpdate& operator=(const CFirmwareUpdate&) = delete;

    // Loads the file named by the update file path (UpdateFilePath) and prepares a new run.
    // 1 on success; 0 when the file cannot be used, after the box "Update file error!" (the path
    // is cleared when the file cannot be opened).
    int LoadUpdateFile();
    // The same for an update file already open for reading (its size and positions are used).
    int LoadUpdateFrom(QIODevice& file);

    // Appends the next packet or packets to the send queue; the caller calls it when the queue is
    // empty. Nothing is queued once both sequences are done.
    void BuildNextFirmwarePackets();

    // 1 when the next four bytes of the file are the tag; a short read is no tag.
    static int CheckDspTag(QIODevice& file);
    static int CheckMcuTag(QIODevice& file);

    // The update dialog's progress range, n + 6 (0 before a successful load), and the estimate n
    // the main view's own bar takes as its range.
    int ProgressRange() const { return m_nProgressRange; }
    int ProgressEstimate() const { return m_nProgressEstimate; }

    uint8_t McuChecksum() const { return m_byMcuChecksum; }
    bool IsMcuPresent() const;
    DspStep GetDspStep() const { return m_dspStep; }
    McuStep GetMcuStep() const { return m_mcuStep; }
    uint32_t DspAddress() const { return m_nDspAddress; }
    // Image bytes not yet cut into packets.
    qint64 DspBytesLeft() const { return Left(m_dspImage, m_nDspPos); }
    qint64 McuBytesLeft() const { return Left(m_mcuImage, m_nMcuPos); }

    // The firmware packet frame: class-9 write of the code with the payload.
    static std::vector<uint8_t> FirmwarePacket(int code, const std::vector<uint8_t>& payload);

private:
    static qint64 Left(const std::vector<uint8_t>& image, size_t pos) {
        return static_cast<qint64>(image.size() - pos);
    }
    void ResetRun();
    bool ReadImages(QIODevice& file);
    void TakeMcuImage(QIODevice& file, qint64 from);
    int Refuse();

    void BuildHandshakeItem();
    void BuildNextDspPackets();
    void BuildNextMcuPackets();
    void Queue(int code, const std::vector<uint8_t>& payload);
    std::vector<uint8_t> TakeBytes(const std::vector<uint8_t>& image, size_t& pos, size_t n);

    CKTVCommand& m_queue;
    std::vector<uint8_t> m_dspImage;
    std::vector<uint8_t> m_mcuImage;
    size_t m_nDspPos = 0; // read offsets: the images are consumed from the front
    size_t m_nMcuPos = 0;
    uint8_t m_byMcuChecksum = kMcuChecksumSeed;
    bool m_bHandshakePending = false;
    DspStep m_dspStep = DspStep::Done;
    McuStep m_mcuStep = McuStep::Done;
    uint32_t m_nDspAddress = 0;
    int m_nProgressEstimate = 0;
    int m_nProgressRange = 0;
};

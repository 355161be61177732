/*
 * Tests how CFirmwareUpdate loads a firmware file and splits it into packets on a CKTVCommand send
 * queue. Load writes the given bytes to a file in a temporary directory, points UpdateFilePath at
 * that file and calls LoadUpdateFile. Drain then calls BuildNextFirmwarePackets repeatedly,
 * copying and decoding each queued frame before popping it. A table of file layouts drives the
 * main test, which checks the load result, the presence flags, the progress numbers and how many
 * packets of each code are sent. The other tests check the bytes the packets carry, the frame
 * fields, the numbering, and the state left behind by reloads.
 */
#include "AfxMessageBox.h"
#include "DeviceFrame.h"
#include "FirmwareFiles.h"
#include "FirmwareUpdate.h"
#include "LinkFixture.h"
#include "Texts.h"

#include <QTemporaryDir>
#include <map>
#include <optional>

// Loading the firmware-update file and cutting it into the numbered packets of the send queue.

namespace {

// One packet as it left the queue.
struct Packet {
    int code;
    int seq;
    std::vector<uint8_t> frame;
    devsim::Request decoded;
};

class FirmwareUpdateTest : public LinkTest {
protected:
    // Saves the global language and forces it to 1, so refusals use the Chinese text. The handler
    // returns IDOK at once and records each box's text and help id for the tests to check.
    void SetUp() override {
        LinkTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        language = g_nLanguage;
        g_nLanguage = 1;
        SetMessageBoxHandler([this](const QString& text, UINT, int helpId) {
            boxes.push_back({text, helpId});
            return IDOK;
        });
    }
    // Undoes SetUp in reverse order. Removing the handler and emptying the path keeps this test's
    // file and boxes away from later tests, and the language is restored last.
    void TearDown() override {
        SetMessageBoxHandler({});
        UpdateFilePath.Set(QString());
        g_nLanguage = language;
        LinkTest::TearDown();
    }

    // Each call writes a new file and replaces the path. The result is LoadUpdateFile's, 1 when
    // the file is accepted and 0 when it is refused in these tests.
    int Load(const std::vector<uint8_t>& bytes) {
        UpdateFilePath.Set(WriteFirmwareFile(dir, bytes));
        return update.LoadUpdateFile();
    }

    // Builds whenever the queue is empty and takes every message off the queue, until a build
    // queues nothing more.
    std::vector<Packet> Drain() {
        std::vector<Packet> packets;
        for (;;) {
            update.BuildNextFirmwarePackets();
            // The queue is fully emptied before every build, so a count of 0 here means the last
            // build queued nothing and the sequence has ended.
            if (queue.GetQueueCount() == 0) return packets;
            while (const CSendData* head = queue.GetQueueHead()) {
                // The bytes are copied into the Packet before PopHead, so the later checks never
                // read from the queue.
                std::vector<uint8_t> frame(head->GetData(), head->GetData() + head->GetLength());
                packets.push_back(
                    {head->GetCmdCode(), head->GetSeq(), frame, devsim::DecodeFrame(frame)});
                queue.PopHead();
            }
        }
    }

    // std::map's operator[] inserts 0 for a missing code, so the test can read counts of codes
    // that were never sent and get 0.
    static std::map<int, int> CountByCode(const std::vector<Packet>& packets) {
        std::map<int, int> counts;
        for (const auto& p : packets)
            ++counts[p.code];
        return counts;
    }

    struct Box {
        QString text;
        int helpId;
    };
    QTemporaryDir dir;
    int language = 0;
    std::vector<Box> boxes;
    CKTVCommand queue;
    // update is constructed from queue, and queue is declared first, so queue is already built at
    // that point.
    CFirmwareUpdate update{queue};
};

struct LoadCase {
    const char* name;
    std::vector<uint8_t> file;
    bool loads;
    bool dsp;
    bool mcu;
    int estimate;        // n
    int hexData;         // HEXData packets
    uint8_t endChecksum; // the HEXEnd byte
};

std::vector<LoadCase> LoadCases() {
    const auto body48 = McuImage(48, 3);
    const auto body49 = McuImage(49, 4);
    const auto mcuBody100 = McuImage(100, 5);
    std::vector<uint8_t> lowerTag = McuOnlyFile(body48);
    // Lowercasing the four tag letters of an MCU-only file leaves no tag the loader recognises, so
    // the load is refused.
    lowerTag[0] = 'w', lowerTag[1] = 'm', lowerTag[2] = 'c', lowerTag[3] = 'u';
    std::vector<uint8_t> lowerMcuTag = CombinedFile(DspImage(1), mcuBody100);
    // A DSP-only file is exactly 0x40004 bytes, so the MCU tag of a combined file starts there.
    // Lowering its first letter leaves the file loading as DSP only.
    lowerMcuTag[0x40004] = 'w';
    // The file starts with the MCU tag but is far longer than an MCU-only file; the loader refuses
    // it.
    std::vector<uint8_t> wrongLead(300000, 0x5A);
    std::copy_n("WMCU", 4, wrongLead.begin());
    std::vector<uint8_t> halfTag = CombinedFile(DspImage(1), std::nullopt);
    // Two letters after an exact DSP-only file are too few to read a full tag, so the file still
    // loads as DSP only.
    halfTag.push_back('W'), halfTag.push_back('M');
    // Worked estimates: a 48-byte body gives 56 / 48 = 1 and one HEXData packet, while a 49-byte
    // body gives 57 / 48 = 1 but two packets, so the estimate is not the packet count. A combined
    // file adds (4 + 104) / 48 = 2 to 5957, and the lowercased combined tag still adds (9 + 104 -
    // 5) / 48 = 2.
    return {
        {"DspOnlyOfExactly0x40004Bytes", CombinedFile(DspImage(1), std::nullopt), true, true, false,
         5957, 0, 0x12},
        {"EmptyMcuImageAt0x40008Bytes", CombinedFile(DspImage(1), std::vector<uint8_t>{}), true,
         true, true, 5957, 0, 0x12},
        {"CombinedWithMcuImage", CombinedFile(DspImage(1), mcuBody100), true, true, true,
         (4 + 104) / 48 + 5957, 3, McuChecksum(mcuBody100)},
        {"McuBodyOf48Bytes", McuOnlyFile(body48), true, false, true, 56 / 48, 1,
         McuChecksum(body48)},
        {"McuBodyOf49Bytes", McuOnlyFile(body49), true, false, true, 57 / 48, 2,
         McuChecksum(body49)},
        {"LowercaseMcuTagIsNoTag", lowerTag, false, false, false, 0, 0, 0},
        {"LowercaseMcuTagOfCombinedFileLeavesDspOnly", lowerMcuTag, true, true, false,
         (0x40008 + 104 - 5 - 0x3FFFF) / 48 + 5957, 0, 0x12},
        {"ShortTagReadAfterDspIsNoTag", halfTag, true, true, false, 5957, 0, 0x12},
        {"LongFileOpeningWithMcuTag", wrongLead, false, false, false, 0, 0, 0},
        {"McuOnlyFileWithEmptyImage", std::vector<uint8_t>{'W', 'M', 'C', 'U'}, false, false, false,
         0, 0, 0},
    };
}

} // namespace

TEST_F(FirmwareUpdateTest, LoadsAndCutsEveryLayoutAsItsTagsAndSizesSay) {
    for (const auto& c : LoadCases()) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // A refused load must show exactly one box, in Chinese because SetUp set language 1.
        ASSERT_EQ(Load(c.file), c.loads ? 1 : 0);
        if (!c.loads) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, QStringLiteral("更新文件错误!"));
            EXPECT_EQ(boxes[0].helpId, kCaptionPromptChinese);
            continue;
        }
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(g_nStatus[kStatusDspPresent], c.dsp ? 1 : 0);
        EXPECT_EQ(g_nStatus[kStatusMcuPresent], c.mcu ? 1 : 0);
        EXPECT_EQ(update.ProgressEstimate(), c.estimate);
        // In every case the progress range is six more than the estimate.
        EXPECT_EQ(update.ProgressRange(), c.estimate + 6);
        EXPECT_EQ(update.McuChecksum(), c.endChecksum);

        const auto packets = Drain();
        auto counts = CountByCode(packets);
        EXPECT_EQ(counts[kHexHandshake], 1);
        EXPECT_EQ(counts[kHexApply], 1);
        EXPECT_EQ(counts[kIapDspRequestInfo], c.dsp ? 1 : 0);
        // A DSP part gives 5958 data pieces here, one more than the DSP share of the estimate.
        EXPECT_EQ(counts[kIapDspData], c.dsp ? 5958 : 0);
        EXPECT_EQ(counts[kHexStart], c.hexData > 0 ? 1 : 0);
        EXPECT_EQ(counts[kHexData], c.hexData);
        EXPECT_EQ(counts[kHexEnd], 1);
        ASSERT_FALSE(packets.empty());
        EXPECT_EQ(packets.front().code, kHexHandshake);
        EXPECT_EQ(packets.back().code, kHexEnd);
        // The last packet, HEXEnd, carries exactly one byte: the checksum the updater reports.
        EXPECT_EQ(packets.back().decoded.payload, std::vector<uint8_t>{c.endChecksum});
        // Once the drain is finished, both byte counters are back to zero.
        EXPECT_EQ(update.DspBytesLeft(), 0);
        EXPECT_EQ(update.McuBytesLeft(), 0);
    }
}

TEST_F(FirmwareUpdateTest, AFileThatCannotBeOpenedIsRefusedInEnglishAndForgetsThePath) {
    g_nLanguage = 0;
    UpdateFilePath.Set(dir.filePath(QStringLiteral("missing.bin")));
    EXPECT_EQ(update.LoadUpdateFile(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Update file error!"));
    EXPECT_EQ(boxes[0].helpId, kCaptionPromptEnglish);
    EXPECT_TRUE(UpdateFilePath.Get().isEmpty());
}

TEST_F(FirmwareUpdateTest, DspPiecesCarryTheirAddressesAndTheImageInOrder) {
    const auto dsp = DspImage(7);
    const auto mcu = McuImage(60, 8);
    ASSERT_EQ(Load(CombinedFile(dsp, mcu)), 1);
    const auto packets = Drain();

    std::vector<int> codes;
    for (const auto& p : packets)
        if (p.code != kIapDspData && p.code != kHexData) codes.push_back(p.code);
    EXPECT_EQ(codes,
              (std::vector<int>{kHexHandshake, kHexApply, kIapDspRequestInfo, kHexStart, kHexEnd}));

    std::vector<uint8_t> sentDsp;
    uint32_t expectedAddress = 0;
    int pieces = 0;
    for (const auto& p : packets) {
        if (p.code != kIapDspData) continue;
        ASSERT_EQ(p.decoded.payload.size(), 48u);
        const auto& pl = p.decoded.payload;
        // The first four payload bytes hold a little-endian 32-bit address, and the other 44 are
        // image bytes, so each address is 44 more than the one before.
        const uint32_t address = pl[0] | pl[1] << 8 | pl[2] << 16 | uint32_t(pl[3]) << 24;
        EXPECT_EQ(address, expectedAddress);
        expectedAddress += 44;
        sentDsp.insert(sentDsp.end(), pl.begin() + 4, pl.end());
        ++pieces;
    }
    EXPECT_EQ(pieces, 5958);
    // 5958 pieces of 44 bytes cover 262152 bytes. The last piece starts at 5957 × 44 = 262108, and
    // the image ends at 262143, so that piece holds 35 image bytes and 9 zero bytes.
    EXPECT_EQ(expectedAddress - 44, 262108u); // the last piece's address
    // The last piece: 35 image bytes, then zeros.
    ASSERT_EQ(sentDsp.size(), 5958u * 44);
    EXPECT_TRUE(std::equal(dsp.begin(), dsp.end(), sentDsp.begin()));
    EXPECT_TRUE(std::all_of(sentDsp.begin() + 262143, sentDsp.end(), [](uint8_t b) { return !b; }));

    // The MCU image: its four leading bytes in HEXStart, the body in 48-byte pieces, 0xFF filled.
    std::vector<uint8_t> sentMcu;
    for (const auto& p : packets)
        if (p.code == kHexStart || p.code == kHexData)
            sentMcu.insert(sentMcu.end(), p.decoded.payload.begin(), p.decoded.payload.end());
    // HEXStart holds 4 bytes and the 60-byte body needs two 48-byte pieces, giving 4 + 96 = 100
    // bytes. The 36 bytes from offset 64 on, after the 4 + 60 image bytes, must all be 0xFF.
    ASSERT_EQ(sentMcu.size(), 4u + 2 * 48);
    EXPECT_TRUE(std::equal(mcu.begin(), mcu.end(), sentMcu.begin()));
    EXPECT_TRUE(
        std::all_of(sentMcu.begin() + 64, sentMcu.end(), [](uint8_t b) { return b == 0xFF; }));
}

TEST_F(FirmwareUpdateTest, EveryPacketIsAValidClassNineWriteWithAZeroLinkByte) {
    ASSERT_EQ(Load(McuOnlyFile(McuImage(49, 9))), 1);
    for (const auto& p : Drain()) {
        SCOPED_TRACE(p.code);
        EXPECT_TRUE(p.decoded.valid);
        EXPECT_LE(p.frame.size(), 64u);
        EXPECT_EQ(p.decoded.command, 0xA1);
        EXPECT_EQ(p.frame[5], 0x01);
        EXPECT_EQ(p.decoded.slot, 0);
        EXPECT_EQ(p.decoded.dataClass, 9);
        // The channel field of each frame carries that packet's code.
        EXPECT_EQ(p.decoded.channel, p.code);
        EXPECT_EQ(p.decoded.unit, 0);
        EXPECT_EQ(p.decoded.link, 0);
        EXPECT_EQ(p.frame[11], 0);
        // Only the handshake item is unnumbered (and never transmitted as it is).
        EXPECT_EQ(p.seq == 0, p.code == kHexHandshake);
    }
}

TEST_F(FirmwareUpdateTest, TheFirstCallOfASequenceQueuesItsOpeningPacketsAtOnce) {
    ASSERT_EQ(Load(McuOnlyFile(McuImage(20, 2))), 1);
    // The first call queues only the handshake. The rest of the opening is queued by the next
    // call, after the queue is empty.
    update.BuildNextFirmwarePackets();
    EXPECT_EQ(queue.GetQueueCount(), 1); // the handshake
    queue.PopHead();
    update.BuildNextFirmwarePackets();
    // HEXApply, HEXStart, the one data piece and HEXEnd, numbered from the queue count.
    ASSERT_EQ(queue.GetQueueCount(), 4);
    std::vector<int> seqs;
    while (const CSendData* head = queue.GetQueueHead()) {
        seqs.push_back(head->GetSeq());
        queue.PopHead();
    }
    EXPECT_EQ(seqs, (std::vector<int>{1, 2, 3, 4}));
    // The single data piece is already queued, so a third build adds nothing.
    update.BuildNextFirmwarePackets();
    EXPECT_EQ(queue.GetQueueCount(), 0);
}

TEST_F(FirmwareUpdateTest, ADspOnlyFileEndsWithTheEmptyBodyChecksumAfterAnMcuFileWasLoaded) {
    const auto body = McuImage(100, 11);
    // Guard for the test: if the body's checksum were 0x12, the reset to 0x12 below could not be
    // seen.
    ASSERT_NE(McuChecksum(body), 0x12);
    ASSERT_EQ(Load(McuOnlyFile(body)), 1);
    EXPECT_EQ(update.McuChecksum(), McuChecksum(body));
    // Reloading a DSP-only file must replace the earlier MCU checksum, not keep it.
    ASSERT_EQ(Load(CombinedFile(DspImage(3), std::nullopt)), 1);
    EXPECT_EQ(update.McuChecksum(), 0x12);
    EXPECT_EQ(Drain().back().decoded.payload, std::vector<uint8_t>{0x12});
}

TEST_F(FirmwareUpdateTest, ARefusedLoadAfterAGoodOneLeavesNothingToSend) {
    ASSERT_EQ(Load(McuOnlyFile(McuImage(100, 1))), 1);
    // A four-byte MCU-only file with an empty image is refused. The refusal also clears the MCU
    // flag and byte count set by the earlier load.
    EXPECT_EQ(Load({'W', 'M', 'C', 'U'}), 0);
    EXPECT_EQ(g_nStatus[kStatusMcuPresent], 0);
    EXPECT_EQ(update.McuBytesLeft(), 0);
}

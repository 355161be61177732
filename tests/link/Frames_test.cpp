/*
 * Tests the frame builders byte by byte. A well-formed frame has the header 0x78 0x78 0x78 0xEE,
 * then: a command byte at 4 (0xA1 for writes, 0xA2 for read requests), 0x01 at 5, slot at 6, data
 * class at 7, channel or item at 8, unit at 9, a link flag at 10 and zero at 11. Bytes 12 and 13
 * hold the payload length N, little-endian, followed by the payload, an XOR check byte and the
 * tail 0xAA, for N + 16 bytes in all. The tests fill the global images and tables with patterns,
 * build frames, and compare payloads against image offsets, lock scrambling, range limits and the
 * changed-since-recall flag.
 */
#include "Frames.h"
#include "LinkFixture.h"

#include <array>

namespace {

// On a null message this fails the current test and returns an empty frame, so the caller can
// carry on without crashing.
std::vector<uint8_t> FrameOf(const std::unique_ptr<CSendData>& m) {
    EXPECT_NE(m, nullptr);
    if (!m) return {};
    return Bytes(m->GetData(), m->GetLength());
}

// The payload is everything between the fixed header fields and the last two bytes, which are the
// check byte and the tail.
std::vector<uint8_t> PayloadOf(const std::vector<uint8_t>& f) {
    return {f.begin() + kFramePayload, f.end() - 2};
}

// Checks the frame's own consistency: header, length field, check byte and tail.
void ExpectWellFormed(const std::vector<uint8_t>& f) {
    ASSERT_GE(f.size(), 16u);
    EXPECT_EQ(Bytes(f.data(), 4), (std::vector<uint8_t>{0x78, 0x78, 0x78, 0xEE}));
    EXPECT_EQ(f[5], 0x01);
    EXPECT_EQ(f[11], 0x00);
    // The little-endian length in bytes 12 and 13 plus the 16 bytes of header, check and tail must
    // equal the frame size.
    EXPECT_EQ(static_cast<size_t>(f[12] | (f[13] << 8)) + 16, f.size());
    uint8_t check = 0;
    // The check is the XOR of byte 4 up to the end of the payload. It leaves out the four header
    // bytes and the last two bytes.
    for (size_t i = 4; i + 2 < f.size(); ++i)
        check ^= f[i];
    EXPECT_EQ(f[f.size() - 2], check);
    EXPECT_EQ(f.back(), 0xAA);
}

void LinkOutputs(int a, int b) {
    // Puts output b in output a's link group by copying a's group id; load() reads the atomic
    // value.
    OutputLinkTable.group[b] = OutputLinkTable.group[a].load();
}

void SetLocked(int locked, int unlockMarker) {
    g_nStatus[kStatusDataLocked] = locked;
    g_nStatus[kStatusUnlockMarker] = unlockMarker;
}

} // namespace

using FramesTest = LinkTest;

TEST_F(FramesTest, WorkedFramesMatchByteForByte) {
    g_byPresetNumber[0] = 3;
    // Worked check bytes: zero bytes drop out of the XOR. Item 4 gives A2 ^ 01 ^ 09 ^ 04 ^ 08 =
    // A6, and item 0xCC gives A2 ^ 01 ^ 09 ^ CC ^ 08 = 6E.
    auto request = [](uint8_t item, uint8_t check) {
        // Header, eight zero payload bytes, check byte, tail.
        return std::vector<uint8_t>{0x78, 0x78, 0x78, 0xEE, 0xA2, 0x01, 0x00,  0x09,
                                    item, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00,  0x00,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, check, 0xAA};
    };
    EXPECT_EQ(FrameOf(BuildReadCommandFrame(4, 0)), request(0x04, 0xA6));
    EXPECT_EQ(FrameOf(BuildReadCommandFrame(204, 0)), request(0xCC, 0x6E));
    // Item 52 carries one payload byte, the preset number 3 set above, so N = 1 and the frame is
    // 17 bytes. The check is A1 ^ 01 ^ 09 ^ 34 ^ 01 ^ 03 = 9F.
    EXPECT_EQ(FrameOf(BuildCommandFrame(52, 0)),
              (std::vector<uint8_t>{0x78, 0x78, 0x78, 0xEE, 0xA1, 0x01, 0x00, 0x09, 0x34, 0x00,
                                    0x00, 0x00, 0x01, 0x00, 0x03, 0x9F, 0xAA}));
}

TEST_F(FramesTest, FinishFrameCoversCommandThroughPayloadOnly) {
    // An N = 0 frame is 16 bytes; the header bytes 0..3 and the tail never enter the check.
    std::array<uint8_t, 16> frame{0x11, 0x22, 0x33, 0x44, 0xA1, 0x01, 0x02, 0x09, 0x05, 0x06, 0x07};
    FinishFrame(frame.data(), 16);
    EXPECT_EQ(frame[14], 0xA1 ^ 0x01 ^ 0x02 ^ 0x09 ^ 0x05 ^ 0x06 ^ 0x07);
    EXPECT_EQ(frame[15], 0xAA);
    // Changing a header byte and clearing the tail must leave the recomputed check the same.
    frame[0] = 0x99;
    frame[15] = 0x00;
    FinishFrame(frame.data(), 16);
    EXPECT_EQ(frame[14], 0xA1 ^ 0x01 ^ 0x02 ^ 0x09 ^ 0x05 ^ 0x06 ^ 0x07);
}

TEST_F(FramesTest, FrameLengthsByKind) {
    struct Case {
        const char* what;
        std::unique_ptr<CSendData> message;
        size_t length;
    };
    // Each length is N + 16. Units, read requests and 8-byte items give 24; the name 32; the
    // microphone record 128 (N 112); the effect record 112 (N 96); item 64 114 (N 98); the music
    // record 304 (N 288); the output record 312 (N 296).
    Case cases[] = {
        {"item 52", BuildCommandFrame(52, 0), 17},
        {"unit", BuildParamFrame(4, 3, 12), 24},
        {"read request", BuildReadBlockFrame(0, 4, 0, 1, 1), 24},
        {"status request", BuildParamFrame(7, 0, 0), 24},
        {"8-byte item", BuildCommandFrame(5, 0), 24},
        {"name", BuildCommandFrame(0, 0), 32},
        {"effect record", BuildBlockFrame(0, 2, 0, 1, 1), 112},
        {"item 64", BuildCommandFrame(64, 0), 114},
        {"microphone record", BuildBlockFrame(0, 1, 0, 1, 1), 128},
        {"music record", BuildBlockFrame(0, 3, 2, 1, 1), 304},
        {"output record", BuildBlockFrame(0, 4, 11, 1, 1), 312},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto f = FrameOf(c.message);
        EXPECT_EQ(f.size(), c.length);
        ExpectWellFormed(f);
    }
}

TEST_F(FramesTest, UnitFramesCarryTheImageUnit) {
    struct Case {
        int dataClass, channel, unit, offset;
    };
    // Each unit is eight bytes at class base + channel × record size + unit × 8. For example,
    // class 4, channel 11, unit 36 lies at 1448 + 11 × 296 + 36 × 8 = 4992.
    const Case cases[] = {
        {1, 0, 13, 184 + 104},
        {2, 0, 18, 32 + 144},
        {3, 3, 35, 296 + 3 * 288 + 280},
        {4, 4, 32, 1448 + 4 * 296 + 256},
        {4, 11, 36, 4992},
    };
    FillPattern(g_byCurImage, kImageSize, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        const auto f = FrameOf(BuildParamFrame(c.dataClass, c.channel, c.unit));
        ASSERT_EQ(f.size(), 24u);
        EXPECT_EQ(f[4], 0xA1);
        EXPECT_EQ(f[6], 0);
        EXPECT_EQ(f[7], c.dataClass);
        EXPECT_EQ(f[8], c.channel);
        EXPECT_EQ(f[9], c.unit);
        EXPECT_EQ(PayloadOf(f), Bytes(g_byCurImage + c.offset, 8));
    }
}

TEST_F(FramesTest, LinkFlagFollowsTheGroupForSharedUnitsOfOutputsOnly) {
    LinkOutputs(4, 7);
    for (int unit = 0; unit < kOutUnits; ++unit) {
        SCOPED_TRACE(unit);
        // On a linked output, only units 0..30, 32 and 33 carry the flag; unit 31 and units from
        // 34 on do not.
        const bool shared = unit <= 30 || unit == 32 || unit == 33;
        EXPECT_EQ(FrameOf(BuildParamFrame(4, 4, unit))[10], shared ? 1 : 0);
        EXPECT_EQ(FrameOf(BuildParamFrame(4, 5, unit))[10], 0); // output 5 is on its own
    }
    LinkOutputs(1, 2); // group ids are per output only; other classes never carry the flag
    for (int dataClass : {1, 2, 3})
        EXPECT_EQ(FrameOf(BuildParamFrame(dataClass, 0, 1))[10], 0) << dataClass;
    // A whole output record carries the flag only when its output is linked, and a read request
    // never carries it.
    EXPECT_EQ(FrameOf(BuildBlockFrame(0, 4, 7, 1, 1))[10], 1);
    EXPECT_EQ(FrameOf(BuildBlockFrame(0, 4, 6, 1, 1))[10], 0);
    EXPECT_EQ(FrameOf(BuildReadBlockFrame(0, 4, 7, 1, 1))[10], 0);
}

TEST_F(FramesTest, LockedUnitFramesScrambleOutputsExceptTheNameHead) {
    FillPattern(g_byCurImage, kImageSize, 9);
    SetLocked(1, 0);
    for (int unit : {0, 31, 36}) {
        SCOPED_TRACE(unit);
        const auto payload = PayloadOf(FrameOf(BuildParamFrame(4, 5, unit)));
        const uint8_t* image = g_byCurImage + UnitOffset(4, 5, unit);
        for (int i = 0; i < 8; ++i) {
            // A locked output unit goes out XORed with 0x83. Only the first two bytes of unit 36
            // stay plain; that unit starts at record byte 288, where record frames put their
            // marker.
            const bool plain = unit == 36 && i < 2;
            EXPECT_EQ(payload[static_cast<size_t>(i)], plain ? image[i] : image[i] ^ 0x83) << i;
        }
    }
    // Other classes are never scrambled.
    EXPECT_EQ(PayloadOf(FrameOf(BuildParamFrame(3, 1, 4))),
              Bytes(g_byCurImage + UnitOffset(3, 1, 4), 8));
}

TEST_F(FramesTest, LockedOutputRecordsFromTheCurrentImage) {
    FillPattern(g_byCurImage, kImageSize, 3);
    SetLocked(1, 0);
    g_strLockPassword = "4711";
    const uint8_t* record0 = g_byCurImage + RecordBase(4, 0);
    const auto out0 = PayloadOf(FrameOf(BuildBlockFrame(0, 4, 0, 1, 1)));
    const std::array<uint8_t, 6> password{'4', '7', '1', '1', 0, 0};
    // A locked record 0 from the current image is XORed with 0x83 everywhere except three spots.
    // Byte 288 becomes 0x21, byte 289 stays plain, and bytes 290..295 hold the zero-padded
    // password, XORed.
    for (int i = 0; i < kOutSize; ++i) {
        uint8_t expected = record0[i] ^ 0x83;
        if (i == 288) expected = 0x21;
        if (i == 289) expected = record0[i];
        if (i >= 290) expected = password[static_cast<size_t>(i - 290)] ^ 0x83;
        ASSERT_EQ(out0[static_cast<size_t>(i)], expected) << i;
    }
    const uint8_t* record5 = g_byCurImage + RecordBase(4, 5);
    // The channel 5 record sent to slot 2 is scrambled in full, with no marker and no password.
    const auto out5 = PayloadOf(FrameOf(BuildBlockFrame(2, 4, 5, 1, 1)));
    for (int i = 0; i < kOutSize; ++i)
        ASSERT_EQ(out5[static_cast<size_t>(i)], record5[i] ^ 0x83) << i;
}

TEST_F(FramesTest, PasswordTakesItsFirstSixEncodedBytes) {
    SetLocked(1, 0);
    g_strLockPassword = QString::fromUtf8("12345678");
    auto out = PayloadOf(FrameOf(BuildBlockFrame(0, 4, 0, 1, 1)));
    EXPECT_EQ(Bytes(out.data() + 290, 6),
              (std::vector<uint8_t>{'1' ^ 0x83, '2' ^ 0x83, '3' ^ 0x83, '4' ^ 0x83, '5' ^ 0x83,
                                    '6' ^ 0x83}));
    g_strLockPassword = QString::fromUtf8("1234567890123456"); // too long for the buffer
    out = PayloadOf(FrameOf(BuildBlockFrame(0, 4, 0, 1, 1)));
    // A password longer than six bytes is not cut short. All six bytes go out as zero, which
    // becomes 0x83 after scrambling.
    EXPECT_EQ(Bytes(out.data() + 290, 6), std::vector<uint8_t>(6, 0x83));
    g_strLockPassword = QString::fromUtf8("\u4e2d1"); // GB18030 D6 D0, then '1'
    out = PayloadOf(FrameOf(BuildBlockFrame(0, 4, 0, 1, 1)));
    EXPECT_EQ(Bytes(out.data() + 290, 6),
              (std::vector<uint8_t>{0xD6 ^ 0x83, 0xD0 ^ 0x83, '1' ^ 0x83, 0x83, 0x83, 0x83}));
}

TEST_F(FramesTest, UnlockMarkerAndStoredRecords) {
    FillPattern(g_byCurImage, kImageSize, 4);
    FillPattern(PresetImage(2), kImageSize, 8);
    SetLocked(0, 1);
    auto out0 = PayloadOf(FrameOf(BuildBlockFrame(0, 4, 0, 1, 1)));
    auto expected0 = Bytes(g_byCurImage + RecordBase(4, 0), kOutSize);
    // When unlocked with the unlock marker set, record 0 of the current image differs only at byte
    // 288, which becomes 0x20. Record 1 goes out unchanged.
    expected0[288] = 0x20;
    EXPECT_EQ(out0, expected0);
    EXPECT_EQ(PayloadOf(FrameOf(BuildBlockFrame(0, 4, 1, 1, 1))),
              Bytes(g_byCurImage + RecordBase(4, 1), kOutSize));
    // Stored records go out exactly as stored, locked or not.
    for (int locked : {0, 1}) {
        SetLocked(locked, 1);
        EXPECT_EQ(PayloadOf(FrameOf(BuildBlockFrame(2, 4, 0, 0, 1))),
                  Bytes(PresetImage(2) + RecordBase(4, 0), kOutSize));
    }
}

TEST_F(FramesTest, BlockFramesAddressTheSlotAndPickTheImage) {
    FillPattern(g_byCurImage, kImageSize, 1);
    FillPattern(PresetImage(3), kImageSize, 2);
    struct Case {
        int slot, dataClass, channel, fromCurrent;
        const uint8_t* image;
        bool modifies;
    };
    // With fromCurrent 1, classes 3 and 4 read the current image and mark it changed since recall.
    // With 0, they read the slot's stored image. Classes 1 and 2 come from the current image
    // either way and never set the mark.
    const Case cases[] = {
        {3, 3, 2, 1, g_byCurImage, true},  {3, 3, 2, 0, PresetImage(3), false},
        {3, 4, 9, 1, g_byCurImage, true},  {3, 4, 9, 0, PresetImage(3), false},
        {3, 1, 0, 0, g_byCurImage, false}, {3, 2, 0, 0, g_byCurImage, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dataClass << "/" << c.fromCurrent);
        // The flag is cleared before each build, so the value read afterwards comes from this
        // build alone.
        g_bChangedSinceRecall = 0;
        const auto f = FrameOf(BuildBlockFrame(c.slot, c.dataClass, c.channel, c.fromCurrent, 1));
        EXPECT_EQ(f[6], c.slot);
        EXPECT_EQ(f[9], 0);
        const int size = RecordFrameSize(c.dataClass);
        EXPECT_EQ(PayloadOf(f), Bytes(c.image + RecordBase(c.dataClass, c.channel), size));
        EXPECT_EQ(g_bChangedSinceRecall.load(), c.modifies ? 1 : 0);
    }
}

TEST_F(FramesTest, ReadRequests) {
    struct Case {
        int slot, currentMode;
        uint8_t unit;
    };
    // Reading slot 3 in current mode asks with unit 0x00. Every other case here asks with 0x77.
    const Case cases[] = {{0, 1, 0x77}, {3, 1, 0x00}, {3, 0, 0x77}, {0, 0, 0x77}};
    for (const auto& c : cases) {
        const auto f = FrameOf(BuildReadBlockFrame(c.slot, 4, 11, c.currentMode, 1));
        EXPECT_EQ(f[4], 0xA2);
        EXPECT_EQ(f[6], c.slot);
        EXPECT_EQ(f[8], 11);
        EXPECT_EQ(f[9], c.unit) << c.slot << "/" << c.currentMode;
        EXPECT_EQ(PayloadOf(f), std::vector<uint8_t>(8, 0));
    }
    // The status request is a read of item 3 in class 9. The channel 5 and unit 5 passed in appear
    // nowhere in the frame.
    const auto status = FrameOf(BuildParamFrame(7, 5, 5));
    EXPECT_EQ(Bytes(status.data() + 4, 10),
              (std::vector<uint8_t>{0xA2, 0x01, 0x00, 0x09, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00}));
    EXPECT_EQ(PayloadOf(status), std::vector<uint8_t>(8, 0));
}

TEST_F(FramesTest, CommandPayloadsComeFromTheirBlocks) {
    FillPattern(pc_source_set, 8, 1);
    FillPattern(system_data, 8, 2);
    FillPattern(system_spk_type, 16, 3);
    FillPattern(system_play_type, 8, 4);
    FillPattern(g_bySoundFieldTable, 98, 5);
    FillPattern(g_byTransferMarker, 8, 6);
    g_nStatus[kStatusLastReadSlot] = 0x105; // only the low byte travels
    FillPattern(g_byCurImage, 16, 7);
    FillPattern(PresetImage(2), 16, 8);
    auto withZero = [](const uint8_t* p, int n, int size) {
        auto v = Bytes(p, n);
        v.resize(static_cast<size_t>(size), 0);
        return v;
    };
    struct Case {
        int code, argument;
        std::vector<uint8_t> payload;
    };
    // Item 0 sends the 15 name bytes of the image chosen by the argument, plus a zero. Items 6 and
    // 7 send the two halves of the speaker table, item 65 sends zeros, and item 98 sends the low
    // byte of the last read slot.
    const Case cases[] = {
        {0, 0, withZero(g_byCurImage, 15, 16)},
        {0, 2, withZero(PresetImage(2), 15, 16)},
        {2, 0, Bytes(pc_source_set, 8)},
        {5, 0, Bytes(system_data, 8)},
        {6, 0, Bytes(system_spk_type, 8)},
        {7, 0, Bytes(system_spk_type + 8, 8)},
        {8, 0, Bytes(system_play_type, 8)},
        {64, 0, Bytes(g_bySoundFieldTable, 98)},
        {65, 0, std::vector<uint8_t>(8, 0)},
        {97, 0, Bytes(g_byTransferMarker, 8)},
        {98, 0, withZero(std::vector<uint8_t>{0x05}.data(), 1, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto f = FrameOf(BuildCommandFrame(c.code, c.argument));
        ExpectWellFormed(f);
        EXPECT_EQ(f[4], 0xA1);
        EXPECT_EQ(f[6], c.argument);
        EXPECT_EQ(f[7], 9);
        EXPECT_EQ(f[8], c.code);
        EXPECT_EQ(f[10], 0);
        EXPECT_EQ(PayloadOf(f), c.payload);
    }
}

TEST_F(FramesTest, ArgumentsOutsideTheirRangesBuildNothing) {
    // Out-of-range arguments make the builders return null. Class 4 ends at channel 11 and unit
    // 36, class 3 ends at unit 35, and slot 7, class 5 records, negative arguments and read item
    // 256 are all refused.
    EXPECT_EQ(BuildParamFrame(4, 12, 0), nullptr);
    EXPECT_EQ(BuildParamFrame(4, 0, 37), nullptr);
    EXPECT_EQ(BuildParamFrame(3, 0, 36), nullptr);
    EXPECT_EQ(BuildParamFrame(3, -1, 0), nullptr);
    EXPECT_EQ(BuildParamFrame(9, 0, 0), nullptr);
    EXPECT_EQ(BuildBlockFrame(7, 4, 0, 1, 1), nullptr);
    EXPECT_EQ(BuildBlockFrame(0, 4, 0, 0, 1), nullptr); // no stored image 0
    EXPECT_EQ(BuildBlockFrame(0, 5, 0, 1, 1), nullptr);
    EXPECT_EQ(BuildReadBlockFrame(0, 3, 4, 1, 1), nullptr);
    EXPECT_EQ(BuildReadCommandFrame(256, 0), nullptr);
    EXPECT_EQ(BuildCommandFrame(3, 0), nullptr); // never written
    EXPECT_EQ(BuildCommandFrame(0, 7), nullptr); // no such preset
    EXPECT_EQ(BuildCommandFrame(2, -1), nullptr);
}

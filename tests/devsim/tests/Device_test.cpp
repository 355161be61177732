/*
 * Tests of the emulated device. They cover finding requests in padded, split and joined input,
 * replies to reads and writes of system items and records, queued, standing and guarded faults,
 * the firmware update sequence and the HID framing of replies. Each test builds its own Device,
 * feeds it frames made by MakeFrame and checks the replies after decoding them with DecodeFrame.
 */
#include "Device.h"
#include "Framing.h"

#include <gtest/gtest.h>

using namespace devsim;

namespace {

// Command bytes of the write and read requests the tests build.
constexpr uint8_t kW = 0xA1;
constexpr uint8_t kR = 0xA2;

// A read carries an 8-byte zero payload, and the unit defaults to 0, which has no marker.
std::vector<uint8_t> Read(uint8_t slot, uint8_t cls, uint8_t ch, uint8_t unit = 0) {
    return MakeFrame(kR, slot, cls, ch, unit, std::vector<uint8_t>(8, 0));
}

std::vector<uint8_t> Write(uint8_t slot, uint8_t cls, uint8_t ch, uint8_t unit,
                           std::vector<uint8_t> payload) {
    return MakeFrame(kW, slot, cls, ch, unit, payload);
}

// Each byte is seed + 3·i cut to 8 bits, so Pattern(4, 1) is 1, 4, 7, 10.
std::vector<uint8_t> Pattern(size_t n, int seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(seed + 3 * i);
    return v;
}

// The single reply to one request, decoded.
Request OnlyReply(Device& d, const std::vector<uint8_t>& request) {
    const auto replies = d.Feed(request);
    EXPECT_EQ(replies.size(), 1u);
    // A wrong reply count yields a default Request instead of an out-of-range index, so the later
    // checks fail as well.
    if (replies.size() != 1) return {};
    return DecodeFrame(replies[0].bytes);
}

std::vector<uint8_t> Slice(const DeviceState::Image& image, size_t at, size_t n) {
    return {image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(at + n)};
}

} // namespace

TEST(DevsimStream, FindsRequestsInPaddedReportsSplitWritesAndJoinedWrites) {
    Device d;
    // A 312-byte record write in five zero-padded HID reports.
    const auto record = Write(0, 4, 3, 0, Pattern(296, 1));
    std::vector<Reply> replies;
    // The frame is 296 + 16 = 312 bytes: four full 64-byte reports and a fifth with 56 bytes and
    // zero padding.
    for (size_t at = 0; at < record.size(); at += 64) {
        std::array<uint8_t, 65> report{};
        std::copy_n(record.begin() + static_cast<long>(at),
                    std::min<size_t>(64, record.size() - at), report.begin() + 1);
        auto r = d.FeedHidReport(report.data(), report.size());
        replies.insert(replies.end(), r.begin(), r.end());
    }
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(DecodeFrame(replies[0].bytes).command, 'Q');
    // Class 4 records are 296 bytes from offset 1448, so channel 3 starts at 1448 + 888 = 2336.
    EXPECT_EQ(Slice(d.State().working, 1448 + 3 * 296, 296), Pattern(296, 1));

    // Junk, then a header split across writes, then two requests joined in one write.
    std::vector<uint8_t> stream{0x00, 0x12, 0x78};
    const auto probe = Read(0, 9, 204);
    const auto version = Read(0, 9, 4);
    stream.insert(stream.end(), probe.begin(), probe.end());
    stream.insert(stream.end(), version.begin(), version.end());
    // The first five bytes are junk plus the start of a header, so no request is complete yet.
    EXPECT_TRUE(d.Feed(stream.data(), 5).empty());
    const auto both = d.Feed(stream.data() + 5, stream.size() - 5);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(DecodeFrame(both[0].bytes).channel, 204);
    EXPECT_EQ(DecodeFrame(both[1].bytes).channel, 4);
    // The record write and the two reads; the junk bytes count as no request.
    EXPECT_EQ(d.RequestCount(), 3u);
}

TEST(DevsimStream, AnswersABrokenRequestWithResend) {
    Device d;
    auto bad = Write(0, 9, 5, 0, Pattern(8, 4));
    // Flips a bit of the check byte, which sits just before the 0xAA tail.
    bad[bad.size() - 2] ^= 1;
    const auto reply = OnlyReply(d, bad);
    EXPECT_EQ(reply.command, 'R');
    EXPECT_FALSE(d.Requests().back().valid);
    // Item 5 writes the system data, so the zeros show that the broken write was not carried out.
    EXPECT_EQ(d.State().systemData, (std::array<uint8_t, 8>{}));
}

TEST(DevsimReplies, ReadsEchoTheHeaderAndCarryTheData) {
    Device d;
    d.Mutate([](DeviceState& s) {
        s.sourceSet = {4, 1, 10, 11, 12, 13, 14, 15};
        s.systemData = {60, 0, 0, 3, 0, 0, 1, 0};
        for (size_t i = 0; i < 16; ++i)
            s.speakerTypes[i] = static_cast<uint8_t>(i + 1);
        s.playType = {0, 0, 1, 0, 255, 0, 0, 0};
        s.presetNumber = 5;
        s.status[20] = 0x42;
        std::copy_n("Stored two\0\0\0\0", 15, s.stored[1].begin());
    });
    struct Case {
        uint8_t slot, item;
        std::vector<uint8_t> payload;
    };
    std::vector<uint8_t> status(30, 0);
    // The status reply is expected to take byte 0 and bytes 2..7 from the source set, next to the
    // bytes set in s.status.
    status[0] = 4;
    std::copy_n(std::vector<uint8_t>{10, 11, 12, 13, 14, 15}.begin(), 6, status.begin() + 2);
    status[14] = 1;
    status[20] = 0x42;
    // Slot 2 reads the name of stored[1], 15 bytes, zero padded.
    std::vector<uint8_t> name(15, 0);
    std::copy_n("Stored two", 10, name.begin());
    const Case cases[] = {
        {0, 204, {0}},
        {0, 4, {'W', 'N', 'U', 'S', '-', 'B', 'V', '1', '.', '0', '0'}},
        {2, 0, name},
        {0, 2, {4, 1, 10, 11, 12, 13, 14, 15}},
        {0, 3, status},
        {0, 5, {60, 0, 0, 3, 0, 0, 1, 0}},
        {0, 6, {1, 2, 3, 4, 5, 6, 7, 8}},
        {0, 7, {9, 10, 11, 12, 13, 14, 15, 16}},
        {0, 8, {0, 0, 1, 0, 255, 0, 0, 0}},
        {0, 52, {5}},
        {0, 64, std::vector<uint8_t>(98, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.item));
        const auto reply = OnlyReply(d, Read(c.slot, 9, c.item));
        EXPECT_EQ(reply.command, 'S');
        EXPECT_TRUE(reply.valid);
        EXPECT_EQ(reply.slot, c.slot);
        EXPECT_EQ(reply.dataClass, 9);
        EXPECT_EQ(reply.channel, c.item);
        EXPECT_EQ(reply.payload, c.payload);
    }
    // Nothing to read is acknowledged, never answered with an empty data reply.
    EXPECT_EQ(OnlyReply(d, Read(0, 9, 99)).command, 'Q');
}

TEST(DevsimReplies, RecordReadsByMarkerAndSlot) {
    Device d;
    d.Mutate([](DeviceState& s) {
        std::fill(s.working.begin(), s.working.end(), 0x10);
        std::fill(s.stored[2].begin(), s.stored[2].end(), 0x33);
    });
    struct Case {
        uint8_t slot, unit, cls, ch;
        size_t at, size;
        uint8_t fill;
    };
    // Unit 0x77 reads a stored slot without recalling it. Slot 3 is stored[2], class 3 records are
    // 288 bytes from offset 296, and class 4 records are 296 bytes from offset 1448.
    const Case cases[] = {
        {0, 0x77, 4, 11, 1448 + 11 * 296, 296, 0x10},
        {3, 0x77, 4, 11, 1448 + 11 * 296, 296, 0x33},
        {3, 0x77, 3, 2, 296 + 2 * 288, 288, 0x33},
        {0, 0x77, 1, 0, 184, 112, 0x10},
        {0, 0x77, 2, 0, 32, 96, 0x10},
    };
    for (const auto& c : cases) {
        const auto reply = OnlyReply(d, Read(c.slot, c.cls, c.ch, c.unit));
        EXPECT_EQ(reply.command, 'S');
        EXPECT_EQ(reply.unit, c.unit);
        EXPECT_EQ(reply.payload, std::vector<uint8_t>(c.size, c.fill));
    }
    // The marker reads left the working data untouched.
    EXPECT_EQ(d.State().working[1448 + 5 * 296], 0x10);
    // Without the marker a stored slot is recalled into the working data.
    const auto recall = OnlyReply(d, Read(3, 4, 5, 0));
    EXPECT_EQ(recall.payload, std::vector<uint8_t>(296, 0x33));
    EXPECT_EQ(Slice(d.State().working, 1448 + 5 * 296, 296), std::vector<uint8_t>(296, 0x33));
    EXPECT_EQ(OnlyReply(d, Read(0, 4, 12, 0x77)).command, 'Q'); // no such output
}

TEST(DevsimReplies, WritesChangeTheDeviceMemory) {
    Device d;
    const auto name = Pattern(16, 7);
    const std::vector<std::vector<uint8_t>> writes = {
        Write(0, 4, 4, 31, Pattern(8, 1)),
        Write(2, 3, 1, 0, Pattern(288, 2)),
        Write(0, 9, 0, 4, name),
        Write(4, 9, 0, 0, name),
        Write(0, 9, 2, 0, Pattern(8, 3)),
        Write(0, 9, 7, 0, Pattern(8, 5)),
        Write(0, 9, 52, 0, {6}),
        Write(0, 9, 64, 0, Pattern(98, 9)),
        Write(1, 9, 97, 0, {1, 1, 0, 0, 0, 0, 0, 0}),
    };
    for (const auto& w : writes) {
        const auto reply = OnlyReply(d, w);
        EXPECT_EQ(reply.command, 'Q');
        // Byte 8 of a frame is the channel, which the acknowledgement echoes.
        EXPECT_EQ(reply.channel, w[8]);
    }
    const auto s = d.State();
    // Unit 31 picks the 8-byte block at 31 × 8 = 248 inside channel 4's record.
    EXPECT_EQ(Slice(s.working, 1448 + 4 * 296 + 248, 8), Pattern(8, 1));
    EXPECT_EQ(Slice(s.stored[1], 296 + 288, 288), Pattern(288, 2));
    // Only 15 of the 16 name bytes are kept; slot 4 names stored[3].
    EXPECT_EQ(Slice(s.working, 0, 15), Pattern(15, 7));
    EXPECT_EQ(Slice(s.stored[3], 0, 15), Pattern(15, 7));
    EXPECT_EQ(std::vector<uint8_t>(s.sourceSet.begin(), s.sourceSet.end()), Pattern(8, 3));
    // Item 7 writes the second half of the speaker types.
    EXPECT_EQ(std::vector<uint8_t>(s.speakerTypes.begin() + 8, s.speakerTypes.end()),
              Pattern(8, 5));
    EXPECT_EQ(s.presetNumber, 6);
    EXPECT_EQ(std::vector<uint8_t>(s.soundField.begin(), s.soundField.end()), Pattern(98, 9));
    EXPECT_EQ(s.transferMarker[0], 1);
}

TEST(DevsimFaults, EachFaultShapesTheNextReply) {
    const auto probe = Read(0, 9, 4);
    Device clean;
    const auto good = clean.Feed(probe)[0].bytes;
    struct Case {
        FaultKind kind;
        int param;
        std::function<void(const Reply&)> check;
    };
    // Each case queues one fault, checks the first reply and then checks that the next reply
    // equals the clean one.
    const Case cases[] = {
        {FaultKind::Resend, 0,
         [](const Reply& r) { EXPECT_EQ(DecodeFrame(r.bytes).command, 'R'); }},
        {FaultKind::BadCheck, 0, [](const Reply& r) { EXPECT_FALSE(DecodeFrame(r.bytes).valid); }},
        {FaultKind::BadTail, 0, [](const Reply& r) { EXPECT_NE(r.bytes.back(), 0xAA); }},
        {FaultKind::StrayHeaderByte, 0,
         [&](const Reply& r) {
             EXPECT_EQ(r.bytes[0], 0x78);
             EXPECT_EQ(std::vector<uint8_t>(r.bytes.begin() + 1, r.bytes.end()), good);
         }},
        {FaultKind::EmptyData, 0,
         [](const Reply& r) {
             EXPECT_EQ(DecodeFrame(r.bytes).command, 'S');
             EXPECT_TRUE(DecodeFrame(r.bytes).payload.empty());
         }},
        {FaultKind::ShortPayload, 5,
         [](const Reply& r) { EXPECT_EQ(DecodeFrame(r.bytes).payload.size(), 5u); }},
        {FaultKind::OversizeLength, 1000,
         [](const Reply& r) { EXPECT_EQ(r.bytes[12] | (r.bytes[13] << 8), 1000); }},
        {FaultKind::WrongKind, 'X', [](const Reply& r) { EXPECT_EQ(r.bytes[4], 'X'); }},
        {FaultKind::Delay, 250,
         [&](const Reply& r) {
             EXPECT_EQ(r.delayMs, 250);
             EXPECT_EQ(r.bytes, good);
         }},
        {FaultKind::Split, 7,
         [&](const Reply& r) {
             const auto writes = ToTcpWrites(r);
             // One write per started 7 bytes; the last holds the remainder, or 7 when the size
             // divides evenly.
             EXPECT_EQ(writes.size(), (good.size() + 6) / 7);
             EXPECT_EQ(writes.back().size(), good.size() % 7 ? good.size() % 7 : 7);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Device d;
        d.QueueFault(c.kind, c.param);
        const auto replies = d.Feed(probe);
        ASSERT_EQ(replies.size(), 1u);
        c.check(replies[0]);
        EXPECT_EQ(d.Feed(probe)[0].bytes, good); // one reply only
    }
}

TEST(DevsimFaults, SilenceCoalescingAndMatchingFaults) {
    Device d;
    const auto write = Write(0, 9, 5, 0, Pattern(8, 2));
    d.QueueFault(FaultKind::Silent);
    EXPECT_TRUE(d.Feed(write).empty());
    EXPECT_EQ(d.State().systemData[0], Pattern(8, 2)[0]); // carried out all the same

    d.QueueFault(FaultKind::Coalesce);
    EXPECT_TRUE(d.Feed(Read(0, 9, 204)).empty());
    const auto joined = d.Feed(Read(0, 9, 4));
    ASSERT_EQ(joined.size(), 1u);
    // Coalesce holds back the first reply and sends it with the next: 16 + 1 bytes for item 204
    // and 16 + 11 for the version.
    EXPECT_EQ(joined[0].bytes.size(), 17u + 27u);

    // A fault waits for the request it names; a standing fault answers every request.
    d.QueueFault({FaultKind::Resend, 0, [](const Request& r) { return r.channel == 52; }});
    EXPECT_EQ(OnlyReply(d, Read(0, 9, 4)).command, 'S');
    EXPECT_EQ(OnlyReply(d, Read(0, 9, 52)).command, 'R');
    d.SetStandingFault(Fault{FaultKind::Silent, 0, {}});
    EXPECT_TRUE(d.Feed(Read(0, 9, 4)).empty());
    EXPECT_TRUE(d.Feed(Read(0, 9, 4)).empty());
    d.ClearFaults();
    EXPECT_EQ(d.Feed(Read(0, 9, 4)).size(), 1u);

    // A guard clears the queued and standing faults when it goes, and their `when` is not asked
    // again.
    int asked = 0;
    {
        const FaultsClearedOnExit clear(d);
        d.SetStandingFault(
            Fault{FaultKind::Silent, 0, [&](const Request&) { return ++asked > 0; }});
        d.QueueFault({FaultKind::Resend, 0, [&](const Request&) { return ++asked < 0; }});
        EXPECT_TRUE(d.Feed(Read(0, 9, 4)).empty());
    }
    // The one request asked each `when` once, and the guard's clearing keeps them from being asked
    // afterwards.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(OnlyReply(d, Read(0, 9, 4)).command, 'S');
    EXPECT_EQ(asked, 2);
}

TEST(DevsimFirmware, PacketsAreAcknowledgedWithTheirCodeAndTheHandshakeIsIgnored) {
    Device d;
    std::array<uint8_t, 65> handshake{};
    for (size_t i = 1; i < 65; ++i)
        handshake[i] = i % 2 ? 0x43 : 0x11;
    // The report of alternating 0x43 and 0x11 bytes gets no reply and is not counted as a request.
    EXPECT_TRUE(d.FeedHidReport(handshake.data(), handshake.size()).empty());
    for (uint8_t code : {54, 58, 59, 60, 55, 56, 57}) {
        const auto reply = OnlyReply(d, Write(0, 9, code, 0, Pattern(40, code)));
        EXPECT_EQ(reply.command, 'Q');
        EXPECT_EQ(reply.channel, code);
        // Every firmware code leaves the device in its boot loader except 57, which ends it once
        // and counts one restart.
        EXPECT_EQ(d.State().bootLoader, code != 57) << static_cast<int>(code);
    }
    EXPECT_EQ(d.State().restarts, 1);
    EXPECT_EQ(d.RequestCount(), 7u);
}

TEST(DevsimFraming, HidReportsStartEachReplyAtByteOne) {
    Reply reply{Pattern(130, 1), 0, 0};
    const auto reports = ToHidReports(reply);
    ASSERT_EQ(reports.size(), 3u);
    for (const auto& r : reports)
        EXPECT_EQ(r[0], 0);
    EXPECT_EQ(reports[0][1], reply.bytes[0]);
    EXPECT_EQ(reports[2][1], reply.bytes[128]);
    EXPECT_EQ(reports[2][2], reply.bytes[129]);
    EXPECT_EQ(reports[2][3], 0);
}

TEST(DevsimFirmware, TheBootLoaderKeepsTheImagesItReceivesSinceHexApply) {
    Device d;
    d.Feed(Write(0, 9, 55, 0, {9, 9, 9, 9})); // before HEXApply: dropped by it
    d.Feed(Write(0, 9, 54, 0, std::vector<uint8_t>(16, 0)));
    // The first four payload bytes carry the address, here 44, so two data bytes make the image 46
    // bytes long.
    d.Feed(Write(0, 9, 59, 0, {44, 0, 0, 0, 7, 8})); // address 44 first: the image grows to fit
    d.Feed(Write(0, 9, 59, 0, {0, 0, 0, 0, 1, 2, 3}));
    d.Feed(Write(0, 9, 55, 0, {1, 2, 3, 4}));
    d.Feed(Write(0, 9, 56, 0, {5, 6}));
    d.Feed(Write(0, 9, 56, 0, {7, 0xFF}));
    // The end checksum stays -1 until code 57 sets it.
    EXPECT_EQ(d.State().endChecksum, -1);
    d.Feed(Write(0, 9, 57, 0, {0x5A}));
    const auto s = d.State();
    ASSERT_EQ(s.dspImage.size(), 46u);
    EXPECT_EQ((std::vector<uint8_t>(s.dspImage.begin(), s.dspImage.begin() + 4)),
              (std::vector<uint8_t>{1, 2, 3, 0}));
    EXPECT_EQ(s.dspImage[44], 7);
    EXPECT_EQ(s.dspImage[45], 8);
    // Codes 55 and 56 append in order; the 55 write sent before HEXApply was dropped.
    EXPECT_EQ(s.mcuImage, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 0xFF}));
    EXPECT_EQ(s.endChecksum, 0x5A);
}

/*
 * Tests the reply parser of CKTVCommand, which also owns the send queue. Replies are built with
 * devsim::MakeFrame and fed through one of three entries: OnNetworkData as one TCP read,
 * OnHidReport from the global g_byUsbIn buffer, or OnByte one byte at a time. Each test queues
 * dummy read requests and feeds replies. It then checks the sync state, which entries are popped
 * or kept, where payloads land in the global tables and images, and which messages a
 * MessageRecorder sees posted. RecordingProgress captures the parser's progress, firmware-reply
 * and finish callbacks.
 */
#include "DeviceFrame.h"
#include "DevsimHidPort.h"
#include "Frames.h"
#include "KTVCommand.h"
#include "LinkFixture.h"
#include "MessageRecorder.h"

#include <string>

using devsim::MakeFrame;

namespace {

std::vector<uint8_t> Reply(uint8_t kind, uint8_t slot, uint8_t cls, uint8_t channel, uint8_t unit,
                           const std::vector<uint8_t>& payload) {
    // The arguments follow frame order: reply kind ('Q', 'S', 'R' and so on), slot, data class,
    // channel, unit.
    return MakeFrame(kind, slot, cls, channel, unit, payload);
}

std::vector<uint8_t> SysReply(uint8_t item, const std::vector<uint8_t>& payload, uint8_t slot = 0) {
    // System replies use data class 9, put the item in the channel field and use unit 0.
    return Reply('S', slot, 9, item, 0, payload);
}

std::vector<uint8_t> Pattern(size_t n, int seed) {
    std::vector<uint8_t> v(n);
    FillPattern(v.data(), static_cast<int>(n), seed);
    return v;
}

class ParserTest : public LinkTest {
protected:
    // Feeds bytes as one TCP read.
    int Net(std::vector<uint8_t> bytes) {
        // Takes the vector by value, so tests can pass temporaries and brace lists directly.
        // Returns what the parser returns for the whole read.
        return parser.OnNetworkData(bytes.data(), static_cast<int>(bytes.size()));
    }
    // Queues a dummy request with the given bookkeeping; returns it.
    CSendData* Queue(int seq = 0, int lastRead = 0, int lastSend = 0) {
        // Ownership moves into the parser. The returned raw pointer lets tests compare the head
        // and change the queued entry in place.
        auto m = BuildReadCommandFrame(4, 0);
        m->SetSeq(seq);
        m->SetLastRead(lastRead);
        m->SetLastSend(lastSend);
        CSendData* raw = m.get();
        parser.AddToQueue(std::move(m));
        return raw;
    }
    // Gives the parser an open HID port, as the communication link does.
    void OpenHid() {
        ASSERT_TRUE(hidPort.Open(devsim::DevsimHidPort::kPath));
        parser.SetHidPort(&hidPort);
    }
    int Count(UINT msg) const { return recorder.Count(msg); }
    bool Posted(UINT msg, WPARAM w, LPARAM l) const {
        // Counts only posted messages; anything delivered as sent is ignored.
        for (const auto& m : recorder.Messages())
            if (m.msg == msg && m.wParam == w && m.lParam == l && !m.sent) return true;
        return false;
    }

    MessageRecorder recorder;
    devsim::Device hidDevice;
    devsim::DevsimHidPort hidPort{hidDevice};
    CKTVCommand parser;
};

class RecordingProgress : public CProgressTarget {
public:
    // Each callback is recorded: bar positions, firmware replies as pairs of head code and reply
    // kind, and the number of finishes.
    void SetTransferPos(int pos) override { positions.push_back(pos); }
    void FirmwareReply(const CSendData& head, int kind) override {
        firmware.push_back({head.GetCmdCode(), kind});
    }
    void UpdateFinished() override { ++finished; }
    std::vector<int> positions;
    std::vector<std::pair<int, int>> firmware;
    int finished = 0;
};

} // namespace

// --- Synchronisation and frame checks ------------------------------------------------------------

TEST_F(ParserTest, HeaderSplitOverTwoReadsStillSynchronises) {
    Queue();
    const auto frame = Reply('Q', 0, 9, 5, 0, {});
    // The stray 0x00 is skipped and the two 0x78 bytes are kept as the start of a header, so the
    // second read begins at frame byte 2. The partial read already sets link flag 10.
    EXPECT_EQ(Net({0x00, 0x78, 0x78}), 0);
    EXPECT_EQ(g_byLinkFlags[10].load(), 1);
    EXPECT_EQ(Net(std::vector<uint8_t>(frame.begin() + 2, frame.end())), 1);
    EXPECT_EQ(parser.GetQueueCount(), 0);
}

TEST_F(ParserTest, FourHeaderBytesDoNotSynchroniseAndTheFrameIsLost) {
    Queue();
    auto stray = Reply('Q', 0, 9, 5, 0, {});
    // With four 0x78 bytes before the 0xEE, the header never matches. The whole frame is lost and
    // the request stays queued.
    stray.insert(stray.begin(), 0x78);
    EXPECT_EQ(Net(stray), 0);
    EXPECT_FALSE(parser.IsSynced());
    EXPECT_EQ(parser.GetQueueCount(), 1);
    EXPECT_EQ(Net(Reply('Q', 0, 9, 5, 0, {})), 1); // the next valid header is found
    EXPECT_EQ(parser.GetQueueCount(), 0);
}

TEST_F(ParserTest, BadCheckOrTailLeavesTheQueueAlone) {
    for (int corrupt : {2, 1}) { // 2: check byte, 1: tail
        SCOPED_TRACE(corrupt);
        ClearCommFlags();
        CSendData* head = Queue(5, 1, 0);
        auto frame = Reply('Q', 0, 9, 5, 0, Pattern(8, 1));
        // Flipping one bit in either the check byte or the tail must drop the frame, set link flag
        // 5, lose sync and keep the head.
        frame[frame.size() - static_cast<size_t>(corrupt)] ^= 0x01;
        EXPECT_EQ(Net(frame), 0);
        EXPECT_EQ(g_byLinkFlags[5].load(), 1);
        EXPECT_FALSE(parser.IsSynced());
        EXPECT_EQ(parser.GetQueueHead(), head);
        EXPECT_EQ(Count(kMsgTransferDone), 0);
        parser.ClearQueue();
    }
}

TEST_F(ParserTest, RecordInFiveHidReportsCompletesWithTheFifth) {
    OpenHid();
    Queue();
    const auto frame = Reply('S', 0, 4, 2, 0x77, Pattern(296, 3));
    ASSERT_EQ(frame.size(), 312u);
    // 312 bytes need five 64-byte reports, the last one carrying 56. Each chunk goes in after
    // index 0 of g_byUsbIn, and only the fifth report returns 1.
    for (size_t at = 0, report = 1; at < frame.size(); at += 64, ++report) {
        // Zeroing first keeps old bytes out of the unused end of the last, shorter report.
        std::fill(g_byUsbIn.begin(), g_byUsbIn.end(), 0);
        std::copy_n(frame.begin() + static_cast<long>(at), std::min<size_t>(64, frame.size() - at),
                    g_byUsbIn.begin() + 1);
        EXPECT_EQ(parser.OnHidReport(65), report == 5 ? 1 : 0) << report;
    }
    EXPECT_EQ(Bytes(g_byCurImage + RecordBase(4, 2), 296), Pattern(296, 3));
    EXPECT_EQ(g_byUsbIn[1], 0); // the report was consumed
}

TEST_F(ParserTest, LengthBeyondTheBufferIsDiscardedAndLongReadsStayInside) {
    Queue();
    // N = 388 would need 401 bytes from the 0xEE on.
    auto frame = Reply('S', 0, 4, 0, 0x77, Pattern(388, 1));
    // After 400 bytes, the length field already asks for more than the buffer holds. The frame is
    // dropped, sync is lost and the request is kept.
    std::vector<uint8_t> read(frame.begin(), frame.begin() + 400);
    EXPECT_EQ(Net(read), 0);
    EXPECT_FALSE(parser.IsSynced());
    EXPECT_EQ(g_byLinkFlags[5].load(), 1);
    EXPECT_EQ(parser.GetQueueCount(), 1);
    // N = 387 fits exactly; its second read brings 400 bytes, most of them after the frame.
    frame = Reply('S', 0, 9, 99, 0, Pattern(387, 2));
    EXPECT_EQ(Net(std::vector<uint8_t>(frame.begin(), frame.begin() + 100)), 0);
    std::vector<uint8_t> rest(frame.begin() + 100, frame.end());
    // The frame is 387 + 16 = 403 bytes, sent as 100 and then 303. Padding the second read to 400
    // with 0x78 puts 97 header-like bytes after the frame, yet the frame completes and the frame
    // position returns to 0.
    rest.resize(400, 0x78);
    EXPECT_EQ(Net(rest), 1);
    EXPECT_EQ(parser.GetQueueCount(), 0);
    EXPECT_EQ(parser.FramePos(), 0);
}

TEST_F(ParserTest, InputEntriesWithoutInput) {
    Queue();
    const auto frame = Reply('Q', 0, 9, 5, 0, {});
    // The frame sits in g_byUsbIn from here on. The refused calls below leave the queue alone, and
    // the final call with an open port completes the frame.
    std::copy(frame.begin(), frame.end(), g_byUsbIn.begin() + 1);
    EXPECT_EQ(parser.OnHidReport(65), 0); // no HID port
    parser.SetHidPort(&hidPort);
    EXPECT_EQ(parser.OnHidReport(65), 0); // the port is closed
    OpenHid();
    EXPECT_EQ(parser.OnHidReport(0), 0);
    // A zero or negative network length is refused.
    EXPECT_EQ(parser.OnNetworkData(0), 0);
    EXPECT_EQ(parser.OnNetworkData(-5), 0);
    EXPECT_EQ(parser.GetQueueCount(), 1);
    EXPECT_EQ(parser.OnHidReport(65), 1);
    // The serial entry takes a byte at a time.
    Queue();
    int result = 0;
    // Only the last byte completes the frame, so result is 1 only after the whole loop.
    for (uint8_t b : frame)
        result = parser.OnByte(b);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(parser.GetQueueCount(), 0);
}

// --- Reply kinds --------------------------------------------------------------------------------

TEST_F(ParserTest, AcknowledgementPopsWhateverIsAtTheHead) {
    Queue();
    CSendData* second = Queue();
    g_byLinkFlags[3] = 7;
    g_nStatus[kStatusSerialItem] = 4;
    EXPECT_EQ(Net(Reply('Q', 3, 4, 7, 1, {})), 1); // need not match the request
    EXPECT_EQ(parser.GetQueueHead(), second);
    // An acknowledgement also clears link flag 3 and the serial-item status.
    EXPECT_EQ(g_byLinkFlags[3].load(), 0);
    EXPECT_EQ(g_nStatus[kStatusSerialItem].load(), 0);
    parser.ClearQueue();
    EXPECT_EQ(Net(Reply('Q', 0, 9, 5, 0, {})), 1); // nothing queued: nothing to pop
}

TEST_F(ParserTest, ResendRewindsAndMarksTheHead) {
    CSendData* head = Queue();
    HidReport report;
    // Reading one report moves the head's read position, so the rewind to 0 below can be seen.
    ASSERT_EQ(head->NextReport(report), 1);
    EXPECT_EQ(Net(Reply('R', 0, 9, 4, 0, {})), 0);
    EXPECT_EQ(parser.GetQueueHead(), head);
    EXPECT_EQ(head->GetReadPos(), 0);
    EXPECT_EQ(head->GetResend(), 1);
    EXPECT_FALSE(parser.IsSynced());
}

TEST_F(ParserTest, UnknownKindCompletesButKeepsTheHead) {
    CSendData* head = Queue();
    // An unknown reply kind returns 1 but leaves the head where it is.
    EXPECT_EQ(Net(Reply('X', 0, 9, 4, 0, {})), 1);
    EXPECT_EQ(parser.GetQueueHead(), head);
}

TEST_F(ParserTest, ReadyWaitAcceptsOnlyTheReadyReply) {
    // While the ready-wait status is set, only item 204 with the single byte 0 is taken. It clears
    // the wait and pops exactly one request; every other reply returns 0 and is dropped.
    g_nStatus[kStatusReadyWait] = 1;
    Queue();
    Queue();
    EXPECT_EQ(Net(SysReply(204, {1})), 0);          // not ready yet
    EXPECT_EQ(Net(SysReply(4, Pattern(11, 1))), 0); // anything else is dropped
    EXPECT_EQ(Net(SysReply(204, {0, 0})), 0);       // wrong length
    EXPECT_EQ(parser.GetQueueCount(), 2);
    EXPECT_EQ(Count(kMsgDeviceVersion), 0);
    EXPECT_EQ(Net(SysReply(204, {0})), 1);
    EXPECT_EQ(g_nStatus[kStatusReadyWait].load(), 0);
    EXPECT_EQ(parser.GetQueueCount(), 1);
}

TEST_F(ParserTest, EmptyDataReplyReportsAnAbnormalDevice) {
    Queue();
    // An empty data reply returns 1 but keeps the head. It posts the abnormal-device message and
    // sets the global flag.
    EXPECT_EQ(Net(SysReply(5, {})), 1);
    EXPECT_TRUE(Posted(kMsgDeviceAbnormal, 0, 0));
    EXPECT_EQ(g_bDeviceAbnormal.load(), 1);
    EXPECT_EQ(parser.GetQueueCount(), 1);
}

// --- Data replies -------------------------------------------------------------------------------

TEST_F(ParserTest, SystemItemsLandInTheirBlocks) {
    struct Case {
        uint8_t item;
        size_t n;
        uint8_t* block;
        size_t blockSize;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    // Each row gives the item, payload length, target block, bytes stored and expected message (0
    // for none). The 120-byte item 64 row shows that only the first 98 bytes are stored.
    const Case cases[] = {
        {2, 8, pc_source_set, 8, 0, 0, 0},
        {4, 11, g_byDeviceVersion, 11, kMsgDeviceVersion, 0, 0},
        {5, 8, system_data, 8, 0, 0, 0},
        {6, 8, system_spk_type, 8, kMsgSpeakerTypes, 0, 0},
        {7, 8, system_spk_type + 8, 8, kMsgSpeakerTypes, 1, 0},
        {8, 8, system_play_type, 8, 0, 0, 0},
        {64, 98, g_bySoundFieldTable, 98, kMsgSpeakerTypes, 0, 0},
        {64, 120, g_bySoundFieldTable, 98, kMsgSpeakerTypes, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.item));
        recorder.Clear();
        Queue();
        const auto payload = Pattern(c.n, c.item);
        EXPECT_EQ(Net(SysReply(c.item, payload)), 1);
        EXPECT_EQ(Bytes(c.block, static_cast<int>(c.blockSize)),
                  std::vector<uint8_t>(payload.begin(),
                                       payload.begin() + static_cast<long>(c.blockSize)));
        EXPECT_EQ(parser.GetQueueCount(), 0);
        if (c.msg != 0) {
            EXPECT_TRUE(Posted(c.msg, c.wParam, c.lParam)); // posted, not sent
        }
        // Exactly one message where a message is expected, none elsewhere.
        EXPECT_EQ(recorder.Messages().size(), c.msg != 0 ? 1u : 0u);
    }
    // Item 4 stores only 11 bytes, so a marker placed in byte 11 of the version buffer must
    // survive.
    g_byDeviceVersion[11] = 0x5A;
    Queue();
    Net(SysReply(4, Pattern(11, 9)));
    EXPECT_EQ(g_byDeviceVersion[11], 0x5A); // byte 11 keeps its value
}

TEST_F(ParserTest, ShortPayloadsOfFixedItemsAreConsumedUnstored) {
    // Item 99 is no item the parser knows: consumed and popped, nothing stored.
    const std::pair<uint8_t, size_t> cases[] = {{0, 14}, {2, 7}, {4, 10}, {5, 7},
                                                {6, 7},  {7, 7}, {8, 1},  {99, 98}};
    // Each length is below what its item stores: 15 for the name, 11 for the version, 8 for the
    // others. Nothing is written and no message is posted, yet each reply still pops its request.
    for (const auto& [item, n] : cases) {
        SCOPED_TRACE(static_cast<int>(item));
        Queue();
        EXPECT_EQ(Net(SysReply(item, std::vector<uint8_t>(n, 0xEE))), 1);
        EXPECT_EQ(parser.GetQueueCount(), 0);
    }
    for (const uint8_t* block :
         {pc_source_set, system_data, system_spk_type, system_spk_type + 8, system_play_type,
          g_byDeviceVersion, g_byCurImage, g_bySoundFieldTable})
        EXPECT_EQ(Bytes(block, 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(recorder.Messages().size(), 0u);
}

TEST_F(ParserTest, StatusTableTakesOneByteAnEntry) {
    // Entries beyond the payload stay zero from the memset. A 40-byte table fills the 30 entries,
    // yet the message still carries 40 as lParam.
    for (size_t n : {15u, 30u, 40u}) {
        SCOPED_TRACE(n);
        recorder.Clear();
        std::memset(g_nSourceCaps, 0, sizeof g_nSourceCaps);
        Queue();
        const auto payload = Pattern(n, 7);
        EXPECT_EQ(Net(SysReply(3, payload)), 1);
        for (size_t i = 0; i < 30; ++i)
            EXPECT_EQ(g_nSourceCaps[i], i < n ? payload[i] : 0) << i;
        EXPECT_TRUE(Posted(kMsgDeviceStatus, 0, static_cast<LPARAM>(n)));
    }
}

// The receiver's filter decides whether a stored status is announced; the table is stored either
// way.
TEST_F(ParserTest, AStatusThatTheFilterFindsUnchangedIsStoredButNotPosted) {
    // The filter lambda captures nothing, so its answer and call count live in statics.
    static std::atomic<int> answer{0};
    static std::atomic<int> asked{0};
    parser.SetStatusFilter([] {
        ++asked;
        return answer.load() != 0;
    });
    for (int changes : {0, 1, 0}) {
        SCOPED_TRACE(changes);
        recorder.Clear();
        answer = changes;
        const int askedBefore = asked;
        Queue();
        EXPECT_EQ(Net(SysReply(3, Pattern(30, 3 + changes))), 1);
        EXPECT_EQ(asked, askedBefore + 1) << "asked after the table is stored";
        EXPECT_EQ(g_nSourceCaps[0], Pattern(30, 3 + changes)[0]);
        EXPECT_EQ(Posted(kMsgDeviceStatus, 0, 30), changes != 0);
        EXPECT_EQ(parser.GetQueueCount(), 0) << "the poll is answered all the same";
    }
    // Cleared so the filter does not carry over into later tests.
    parser.SetStatusFilter(nullptr);
}

TEST_F(ParserTest, NameRepliesKeepThirteenBytes) {
    FillPattern(g_byCurImage, 16, 1);
    const auto name = Pattern(15, 40);
    // Slot 2 writes stored preset 2, slot 0 writes the current image, and slot 7 writes nothing.
    // Each store keeps 13 name bytes and zeroes the next two.
    for (uint8_t slot : {2, 0, 7}) {
        SCOPED_TRACE(static_cast<int>(slot));
        Queue();
        EXPECT_EQ(Net(SysReply(0, name, slot)), 1);
        EXPECT_EQ(parser.GetQueueCount(), 0);
    }
    auto expected = Bytes(name.data(), 13);
    expected.resize(15, 0);
    EXPECT_EQ(Bytes(PresetImage(2), 15), expected);
    EXPECT_EQ(Bytes(g_byCurImage, 15), expected);
    for (int p : {1, 3, 4, 5, 6}) // slot 7 stores nothing
        EXPECT_EQ(PresetImage(p)[0], 0) << p;
}

// A number 1..6 makes that stored preset current, its name with it; 0 leaves the name; any other
// number is ignored.
TEST_F(ParserTest, PresetNumberReply) {
    for (int p = 1; p <= kPresetSlots; ++p)
        FillPattern(PresetImage(p), 15, 10 * p);
    FillPattern(g_byCurImage, 15, 9);
    const auto current = Bytes(g_byCurImage, 15);
    auto stored = [](int p) { return Bytes(PresetImage(p), 15); };
    constexpr uint8_t kBefore = 4;
    struct Case {
        uint8_t b;
        uint8_t number;
        std::vector<uint8_t> name;
    };
    // Byte 0 keeps the current name. Bytes 1, 3 and 6 copy that stored name into the current image
    // and set the number. Bytes 7 and 200 change neither number nor name.
    const Case cases[] = {{0, 0, current},   {1, 1, stored(1)},     {3, 3, stored(3)},
                          {6, 6, stored(6)}, {7, kBefore, current}, {200, kBefore, current}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.b));
        FillPattern(g_byCurImage, 15, 9);
        g_byPresetNumber[0] = kBefore;
        Queue();
        EXPECT_EQ(Net(SysReply(52, {c.b})), 1);
        EXPECT_EQ(g_byPresetNumber[0], c.number);
        EXPECT_EQ(Bytes(g_byCurImage, 15), c.name);
    }
}

TEST_F(ParserTest, RecordRepliesByMarkerAndSlot) {
    struct Case {
        uint8_t slot, unit;
        int preset; // image that receives the record
        UINT msg;   // for channel 11
        WPARAM wParam;
    };
    // Unit 0x77 stores into the image chosen by the slot (0, 3, 5, 6). Unit 0x00 stores into image
    // 0 whatever the slot, and slot 9 falls back to image 0. Only the channel 11 record posts a
    // message, with the slot as wParam: kMsgSlotRead for image 0 from slots 0 and 3,
    // kMsgMachineRead for slot 6, and none for slots 3 and 5 with 0x77 or for slot 9.
    const Case cases[] = {
        {0, 0x77, 0, kMsgSlotRead, 0},
        {3, 0x77, 3, 0, 0},
        {5, 0x77, 5, 0, 0},
        {6, 0x77, 6, kMsgMachineRead, 6},
        {3, 0x00, 0, kMsgSlotRead, 3},
        {0, 0x00, 0, kMsgSlotRead, 0},
        {9, 0x77, 0, 0, 0},
    };
    int seed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.slot) << "/" << int(c.unit));
        recorder.Clear();
        for (uint8_t channel : {10, 11}) {
            Queue();
            const auto record = Pattern(296, ++seed);
            EXPECT_EQ(Net(Reply('S', c.slot, 4, channel, c.unit, record)), 1);
            EXPECT_EQ(Bytes(PresetImage(c.preset) + RecordBase(4, channel), 296), record);
        }
        EXPECT_EQ(recorder.Messages().size(), c.msg != 0 ? 1u : 0u);
        if (c.msg != 0) {
            EXPECT_TRUE(Posted(c.msg, c.wParam, 0));
        }
        Queue();
        const auto input = Pattern(288, ++seed);
        // Input records (class 3, 288 bytes) use the same choice of image.
        EXPECT_EQ(Net(Reply('S', c.slot, 3, 3, c.unit, input)), 1);
        EXPECT_EQ(Bytes(PresetImage(c.preset) + RecordBase(3, 3), 288), input);
        EXPECT_EQ(parser.GetQueueCount(), 0);
    }
}

TEST_F(ParserTest, RecordRepliesAreBounded) {
    const auto before = Bytes(g_byCurImage, kImageSize);
    // Output channel 12 and input channel 4 are past the last record. Each reply still pops its
    // request but writes nothing.
    for (const auto& frame : {Reply('S', 0, 4, 12, 0x77, Pattern(296, 1)),
                              Reply('S', 0, 3, 4, 0x77, Pattern(288, 2))}) {
        Queue();
        EXPECT_EQ(Net(frame), 1);
        EXPECT_EQ(parser.GetQueueCount(), 0);
    }
    EXPECT_EQ(Bytes(g_byCurImage, kImageSize), before);
    // A longer payload fills the record and nothing after it.
    Queue();
    // A 300-byte class 3 reply fills the 288-byte record, and the first byte of the next record
    // stays 0.
    EXPECT_EQ(Net(Reply('S', 0, 3, 0, 0x77, Pattern(300, 3))), 1);
    EXPECT_EQ(Bytes(g_byCurImage + RecordBase(3, 0), 288), Pattern(288, 3));
    EXPECT_EQ(g_byCurImage[RecordBase(3, 1)], 0);
    // Classes other than 1..4 and 9 are consumed without touching the queue or the image.
    const auto beforeUnknown = Bytes(g_byCurImage, kImageSize);
    Queue();
    // Class 5 returns 1 but neither pops the request nor writes the image.
    EXPECT_EQ(Net(Reply('S', 0, 5, 0, 0, Pattern(8, 4))), 1);
    EXPECT_EQ(parser.GetQueueCount(), 1);
    EXPECT_EQ(Bytes(g_byCurImage, kImageSize), beforeUnknown);
}

TEST_F(ParserTest, MicrophoneAndEffectRepliesStoreNothing) {
    for (uint8_t cls : {1, 2}) {
        // Classes 1 and 2 pop their request without writing anything into the current image.
        Queue();
        EXPECT_EQ(Net(Reply('S', 0, cls, 0, 0x77, Pattern(112, cls))), 1);
        EXPECT_EQ(parser.GetQueueCount(), 0);
    }
    EXPECT_EQ(Bytes(g_byCurImage, kImageSize), std::vector<uint8_t>(kImageSize, 0));
}

// --- Transfer bookkeeping -----------------------------------------------------------------------

TEST_F(ParserTest, LastMessagesEndTransfersOnAcknowledgementOrDataOnly) {
    RecordingProgress progress;
    parser.SetProgressTarget(&progress);
    struct Case {
        uint8_t kind;
        int lastRead, lastSend;
        int transferDone; // lParam of 1174, -1 none
    };
    // 'Q' with the last-send mark posts transfer done with 1, and 'S' with the last-read mark
    // posts it with 0. 'R' never ends a transfer, and neither does 'Q' without a mark. In every
    // row the bar is set to the sequence 17.
    const Case cases[] = {
        {'Q', 0, 1, 1}, {'S', 1, 0, 0}, {'R', 0, 1, -1}, {'R', 1, 0, -1}, {'Q', 0, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << c.lastRead << c.lastSend);
        recorder.Clear();
        progress.positions.clear();
        parser.ClearQueue();
        Queue(17, c.lastRead, c.lastSend);
        Net(Reply(c.kind, 0, 9, 2, 0, Pattern(8, 1)));
        EXPECT_EQ(progress.positions, std::vector<int>{17}); // the bar moves for every reply
        EXPECT_EQ(Count(kMsgTransferDone), c.transferDone < 0 ? 0 : 1);
        if (c.transferDone >= 0) {
            EXPECT_TRUE(Posted(kMsgTransferDone, 0, c.transferDone));
        }
    }
    // Unnumbered messages move nothing; firmware packets go to the firmware step.
    parser.ClearQueue();
    progress.positions.clear();
    // Sequence 0 reports no position, even with both last marks set.
    Queue(0, 1, 1);
    Net(Reply('Q', 0, 9, 2, 0, {}));
    EXPECT_TRUE(progress.positions.empty());
    CSendData* packet = Queue(3);
    // Code 58 makes the head a firmware packet. Its resend reply goes to FirmwareReply with the
    // kind 'R' and does not move the bar.
    packet->SetCmdCode(58);
    Net(Reply('R', 0, 9, 58, 0, {}));
    EXPECT_EQ(progress.firmware, (std::vector<std::pair<int, int>>{{58, 'R'}}));
    EXPECT_TRUE(progress.positions.empty());
    parser.SetProgressTarget(nullptr);
}

TEST_F(ParserTest, ConfirmationMessages) {
    // A head marked for confirmation posts the result: 1 for an acknowledgement, 0 for a resend.
    // Either way the head leaves the queue.
    Queue()->SetConfirm(1);
    EXPECT_EQ(Net(Reply('Q', 0, 9, 65, 0, {})), 1);
    EXPECT_TRUE(Posted(kMsgConfirmResult, 0, 1));
    EXPECT_EQ(parser.GetQueueCount(), 0);
    Queue()->SetConfirm(1);
    EXPECT_EQ(Net(Reply('R', 0, 9, 65, 0, {})), 1); // refused: removed, not sent again
    EXPECT_TRUE(Posted(kMsgConfirmResult, 0, 0));
    EXPECT_EQ(parser.GetQueueCount(), 0);
}

TEST_F(ParserTest, UpgradeDoneOverTcp) {
    RecordingProgress progress;
    parser.SetProgressTarget(&progress);
    // OnUpgradeDone calls UpdateFinished, sets hex data to 0, sets g_bUpdateDone, posts
    // kMsgUpdateDone with lParam 57 and empties the queue.
    parser.SetHexData(1);
    Queue();
    parser.OnUpgradeDone();
    EXPECT_EQ(progress.finished, 1);
    EXPECT_EQ(parser.GetHexData(), 0);
    EXPECT_EQ(g_bUpdateDone.load(), 1);
    EXPECT_TRUE(Posted(kMsgUpdateDone, 0, 57));
    EXPECT_EQ(parser.GetQueueCount(), 0);
    parser.SetProgressTarget(nullptr);
}

TEST_F(ParserTest, NotifyWindowOverridesTheViewTarget) {
    MessageRecorder other; // registers itself as the view target
    SetViewTarget(&recorder);
    // The notify window set on the parser gets the message, and the view target gets nothing.
    parser.SetNotifyWnd(&other);
    Queue();
    Net(SysReply(4, Pattern(11, 1)));
    EXPECT_EQ(other.Count(kMsgDeviceVersion), 1);
    EXPECT_EQ(recorder.Count(kMsgDeviceVersion), 0);
    parser.SetNotifyWnd(nullptr);
}

// --- Queue --------------------------------------------------------------------------------------

// The current serial item is the head until the head is popped or the queue cleared.
TEST_F(ParserTest, SerialItemGoesWithTheHead) {
    // With an empty queue there is no head to take.
    EXPECT_FALSE(parser.TakeHeadAsSerialItem());
    EXPECT_EQ(parser.GetSerialItem(), nullptr);
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear);
        CSendData* head = Queue();
        Queue();
        ASSERT_TRUE(parser.TakeHeadAsSerialItem());
        EXPECT_EQ(parser.GetSerialItem(), head);
        // Taking the head sets the serial-item status to 1. Popping the head by acknowledgement,
        // or clearing the queue, resets both the item and the status.
        EXPECT_EQ(g_nStatus[kStatusSerialItem], 1);
        if (clear)
            parser.ClearQueue();
        else
            EXPECT_EQ(Net(Reply('Q', 0, 9, 4, 0, {})), 1);
        EXPECT_EQ(parser.GetSerialItem(), nullptr);
        EXPECT_EQ(g_nStatus[kStatusSerialItem], 0);
        parser.ClearQueue();
    }
}

TEST_F(ParserTest, HeadQueriesAndASingleReportWrite) {
    devsim::Device device;
    devsim::DevsimHidPort port(device);
    // With an empty queue the head code reads 0, no apply is seen and no write is attempted.
    EXPECT_EQ(parser.GetHeadCmdCode(), 0);
    EXPECT_FALSE(parser.IsHeadFirstHexApply());
    EXPECT_FALSE(parser.WriteHeadReport(port));

    CSendData* head = Queue();
    head->SetCmdCode(54);
    EXPECT_EQ(parser.GetHeadCmdCode(), 54);
    // True only for code 54 while the send count is 0.
    EXPECT_TRUE(parser.IsHeadFirstHexApply());
    head->SetSendCount(1);
    EXPECT_FALSE(parser.IsHeadFirstHexApply());
    head->SetCmdCode(55);
    head->SetSendCount(0);
    EXPECT_FALSE(parser.IsHeadFirstHexApply());

    EXPECT_FALSE(parser.WriteHeadReport(port)); // no device open: the write fails
    // The head is rewound before the write that succeeds; the device then receives the whole
    // 24-byte frame as one request.
    head->Rewind();
    ASSERT_TRUE(port.Open(devsim::DevsimHidPort::kPath));
    EXPECT_TRUE(parser.WriteHeadReport(port)); // the 24-byte request in one report
    // The single report has already sent the whole head, so a second write fails.
    EXPECT_FALSE(parser.WriteHeadReport(port));
    ASSERT_EQ(device.RequestCount(), 1u);
    EXPECT_EQ(device.Requests()[0].bytes, Bytes(head->GetData(), head->GetLength()));
}

TEST_F(ParserTest, QueueKeepsOrderAndResetsTheFrameOnClear) {
    EXPECT_EQ(parser.GetQueueHead(), nullptr);
    // On an empty queue, each of these calls and adding a null message leave the queue empty.
    parser.PopHead(); // empty: nothing happens
    parser.ResetHead();
    parser.MarkResend();
    parser.AddToQueue(nullptr);
    EXPECT_EQ(parser.GetQueueCount(), 0);
    CSendData* first = Queue(1);
    CSendData* second = Queue(2);
    EXPECT_EQ(parser.GetQueueCount(), 2);
    EXPECT_EQ(parser.GetQueueHead(), first);
    HidReport report;
    first->NextReport(report);
    parser.ResetHead();
    EXPECT_EQ(first->GetReadPos(), 0);
    parser.PopHead();
    EXPECT_EQ(parser.GetQueueHead(), second);
    const auto frame = Reply('Q', 0, 9, 5, 0, {});
    // Eight bytes of a frame are enough for IsSynced to report true.
    Net(std::vector<uint8_t>(frame.begin(), frame.begin() + 8));
    EXPECT_TRUE(parser.IsSynced());
    // ClearQueue also drops sync and resets the frame position of the partial frame.
    parser.ClearQueue();
    EXPECT_EQ(parser.GetQueueCount(), 0);
    EXPECT_FALSE(parser.IsSynced());
    EXPECT_EQ(parser.FramePos(), 0);
}

/*
 * Checks the frame builders that InstallModelFrameBuilders puts in place, as used by the output
 * data object and the command queue. The frames covered are unit writes, whole-record sends,
 * command and parameter frames, and the handover of frames to the queue. The fixture saves the
 * builders already installed, installs the model ones, and restores the saved set on tear-down, so
 * each test leaves the table as it found it. LinkTest resets the shared images and link groups
 * around all of this.
 */
#include "KTVCommand.h"
#include "KTV_OutData.h"
#include "LinkFixture.h"
#include "ModelFrameBuilders.h"

namespace {

class ModelFrameBuildersTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        m_saved = GetFrameBuilders();
        InstallModelFrameBuilders();
    }
    void TearDown() override {
        SetFrameBuilders(m_saved);
        LinkTest::TearDown();
    }

    // Gives the bytes of a built frame. A null frame fails the test and yields an empty vector, so
    // the size asserts that follow stop the test instead of reading through null.
    static std::vector<uint8_t> FrameOf(const SendDataPtr& m) {
        EXPECT_NE(m, nullptr);
        if (!m) return {};
        const CSendData* data = m.get();
        return Bytes(data->GetData(), data->GetLength());
    }

private:
    const FrameBuilders* m_saved = nullptr;
};

} // namespace

TEST_F(ModelFrameBuildersTest, OutputUnitWritersReturnTheLinksUnitFrames) {
    CKTV_OutData out;
    out.InitBands(30, 32, 9, 20, 20000);
    out.SetIndex(5);
    out.SetGain(455);
    // Putting output 6 in group 5 means output 5 shares its group, which is what sets the link
    // flag in the mix unit frame below.
    OutputLinkTable.group[6] = 5;

    const std::vector<uint8_t> f = FrameOf(out.WriteGeneralBlock(1));
    ASSERT_EQ(f.size(), 24u);
    EXPECT_EQ(Bytes(f.data(), 4), (std::vector<uint8_t>{0x78, 0x78, 0x78, 0xEE}));
    EXPECT_EQ(f[4], 0xA1);
    EXPECT_EQ(f[7], kClassOutput);
    EXPECT_EQ(f[8], 5);
    EXPECT_EQ(f[9], 31);
    EXPECT_EQ(f[10], 0); // the general unit never carries the link flag
    EXPECT_EQ(Bytes(f.data() + 14, 8), Bytes(g_byCurImage + UnitOffset(kClassOutput, 5, 31), 8));
    EXPECT_EQ(ReadWord(f.data() + 16), 455);

    const std::vector<uint8_t> mix = FrameOf(out.WriteMixABlock(1));
    ASSERT_EQ(mix.size(), 24u);
    EXPECT_EQ(mix[9], 33);
    EXPECT_EQ(mix[10], 1); // output 5 shares its group with output 6
    EXPECT_EQ(Bytes(mix.data() + 14, 8), std::vector<uint8_t>(8, 100));
}

TEST_F(ModelFrameBuildersTest, WholeRecordAndCommandFramesAndTheQueueHandOver) {
    CKTV_OutData out;
    out.InitBands(30, 32, 9, 20, 20000);
    out.SetIndex(2);
    const std::vector<uint8_t> block = FrameOf(out.SendWholeRecord(0));
    ASSERT_EQ(block.size(), 312u);
    EXPECT_EQ(Bytes(block.data() + 14, kOutSize),
              Bytes(g_byCurImage + RecordBase(kClassOutput, 2), kOutSize));
    EXPECT_EQ(g_bChangedSinceRecall.load(), 1);

    EXPECT_EQ(FrameOf(FrameSink::BuildCommandFrame(5, 0)).size(), 24u);
    EXPECT_EQ(FrameOf(FrameSink::BuildParamFrame(7, 0, 0))[4], 0xA2);
    EXPECT_EQ(FrameSink::BuildParamFrame(4, 12, 0), nullptr); // refused by the link

    CKTVCommand command;
    command.AddToQueue(ToQueueMessage(out.WriteMixABlock(1)));
    command.AddToQueue(ToQueueMessage(out.WriteMixABlock(0)));
    EXPECT_EQ(command.GetQueueCount(), 1);
}

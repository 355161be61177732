/*
 * Tests of CSendData. A fresh message is all zero, and NextReport cuts the frame into 65-byte HID
 * reports: the first byte is 0, the other 64 carry frame bytes, and the last report is
 * zero-filled, while GetReadPos advances. Rewind restarts the reports, SetLength never reaches
 * past the stored bytes, and SetFrame and SetData replace each other.
 */
#include "SendData.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Bytes 1, 2, 3 and so on. As uint8_t they wrap after 255, so byte 311 of a 312-byte sequence is
// 56.
std::vector<uint8_t> Sequence(int n) {
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    std::iota(bytes.begin(), bytes.end(), uint8_t{1});
    return bytes;
}

std::vector<std::vector<uint8_t>> AllReports(CSendData& message) {
    std::vector<std::vector<uint8_t>> reports;
    HidReport report;
    // Filled with 0xFF so that a zero in a collected report shows NextReport wrote it rather than
    // leaving it there.
    report.fill(0xFF);
    while (message.NextReport(report))
        reports.emplace_back(report.begin(), report.end());
    return reports;
}

} // namespace

TEST(SendData, FieldsStartAtZero) {
    CSendData m;
    EXPECT_EQ(m.GetLength(), 0);
    EXPECT_EQ(m.GetSendCount() + m.GetSeq() + m.GetLastRead() + m.GetLastSend() + m.GetReadPos() +
                  m.GetCmdCode() + m.GetResend() + m.GetConfirm(),
              0);
    HidReport report{};
    EXPECT_EQ(m.NextReport(report), 0);
}

TEST(SendData, CutsFramesIntoZeroFilledReports) {
    for (int length : {24, 64, 65, 312}) {
        SCOPED_TRACE(length);
        CSendData m;
        const auto frame = Sequence(length);
        m.SetData(frame);
        const auto reports = AllReports(m);
        // One report per 64 frame bytes, rounded up: 24 and 64 give 1, 65 gives 2, 312 gives 5.
        ASSERT_EQ(reports.size(), static_cast<size_t>((length + 63) / 64));
        for (size_t r = 0; r < reports.size(); ++r) {
            const auto& report = reports[r];
            EXPECT_EQ(report[0], 0);
            for (size_t i = 1; i < 65; ++i) {
                const size_t at = r * 64 + i - 1;
                EXPECT_EQ(report[i], at < frame.size() ? frame[at] : 0) << r << ":" << i;
            }
        }
        EXPECT_EQ(m.GetReadPos(), length);
    }
}

TEST(SendData, RewindProducesTheSameReportsAgain) {
    CSendData m;
    m.SetData(Sequence(312));
    HidReport report;
    ASSERT_EQ(m.NextReport(report), 1);
    ASSERT_EQ(m.NextReport(report), 1); // part way through
    m.Rewind();
    // Two reports were already taken, yet Rewind starts again from the frame's first byte, so both
    // full reads match.
    const auto first = AllReports(m);
    m.Rewind();
    EXPECT_EQ(AllReports(m), first);
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(first.back()[56],
              static_cast<uint8_t>(56 + 4 * 64)); // the last report carries 56 frame bytes
    EXPECT_EQ(first.back()[57], 0);
}

TEST(SendData, LengthNeverReachesPastTheBytes) {
    CSendData m;
    m.SetData(Sequence(10));
    m.SetLength(100);
    EXPECT_EQ(m.GetLength(), 10);
    m.SetLength(3);
    // A length cut to 3 still gives one report, and the read position ends at 3.
    EXPECT_EQ(AllReports(m).size(), 1u);
    EXPECT_EQ(m.GetReadPos(), 3);
}

// A frame given as bytes reads back the same whether it is kept inside the message (a unit or a
// request) or outside it, and a later frame of the other kind replaces it whole.
TEST(SendData, FramesGivenAsBytesReadBackAlikeInsideOrOutside) {
    // The lengths lie on both sides of kInlineBytes, so both storage cases are compared with a
    // plain SetData copy.
    for (int length : {0, 24, CSendData::kInlineBytes, CSendData::kInlineBytes + 1, 309}) {
        SCOPED_TRACE(length);
        const auto frame = Sequence(length);
        CSendData bytes;
        bytes.SetData(std::vector<uint8_t>(50, 0xAA)); // replaced below
        bytes.SetFrame(frame.data(), length);
        CSendData vector;
        vector.SetData(frame);
        EXPECT_EQ(bytes.GetLength(), length);
        EXPECT_EQ(std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + length), frame);
        EXPECT_EQ(AllReports(bytes), AllReports(vector));
        bytes.SetLength(length + 10);
        EXPECT_EQ(bytes.GetLength(), length) << "never past the bytes";
    }
    CSendData m;
    m.SetFrame(Sequence(8).data(), 8);
    m.SetData(Sequence(100));
    EXPECT_EQ(m.GetLength(), 100);
    EXPECT_EQ(m.GetData()[99], 100);
    m.SetFrame(Sequence(4).data(), 4);
    // Report byte 4 holds frame byte 3, which Sequence sets to 4, so the short inline frame
    // replaced the 100 outside bytes.
    EXPECT_EQ(AllReports(m).front()[4], 4);
    EXPECT_EQ(AllReports(m).size(), 0u) << "read once above";
}

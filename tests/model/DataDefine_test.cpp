/*
 * Checks the program-wide text and field helpers: fixed-size text fields encoded for the device
 * and read back, the refusal messages they raise, preset-name lookups over the parameter image,
 * delay-step text, and the repair of tweeter crossover units. BoxRecorder replaces the message-box
 * handler for its lifetime, so a test can count and inspect refusals. Gb and Field build the exact
 * bytes an accepted string should leave. Tests that write into the shared image or name records
 * call InitAllData before and after, so later tests start from the defaults.
 */
#include "AfxMessageBox.h"
#include "DataDefine.h"
#include "LinkState.h"
#include "ParamImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

// Records the message boxes shown while it lives and answers them with OK.
class BoxRecorder {
public:
    // One recorded call: the text, the button type and the help id passed to the handler.
    struct Box {
        QString text;
        UINT type;
        int helpId;
    };
    // The handler captures this and answers every box with IDOK, so each refusing call returns at
    // once and the recorder must outlive every call that can show a box.
    BoxRecorder() {
        SetMessageBoxHandler([this](const QString& text, UINT type, int helpId) {
            boxes.push_back({text, type, helpId});
            return IDOK;
        });
    }
    // An empty handler is installed so no later box reaches this recorder after it is destroyed.
    ~BoxRecorder() { SetMessageBoxHandler({}); }
    std::vector<Box> boxes;
};

// Expected device bytes for a UTF-8 literal; the cases count two bytes per Chinese character, so
// they compare against this encoding rather than raw UTF-8.
QByteArray Gb(const char* utf8) {
    return EncodeDeviceText(QString::fromUtf8(utf8));
}

// Lays encoded bytes into a zero-filled 16-byte field, cut at 16, which is the layout
// StringToBuffer leaves for an accepted string.
std::array<uint8_t, 16> Field(const QByteArray& bytes) {
    std::array<uint8_t, 16> field{};
    std::memcpy(field.data(), bytes.constData(), std::min<size_t>(bytes.size(), field.size()));
    return field;
}

} // namespace

TEST(DataDefine, ProgramWideStrings) {
    EXPECT_EQ(g_strSerialPort, "NULL");
    EXPECT_EQ(g_strCustomPresetName, "Custom");
    EXPECT_TRUE(g_strShownPresetName.isEmpty());
    EXPECT_STREQ(kBandLabels[12], "6288");
    EXPECT_STREQ(kChannelLabels[7], "CH8");
}

// The limit is n - 1 encoded bytes, not characters: eight Chinese characters encode to 16 bytes
// and are refused like the 16 ASCII letters, while seven encode to 14 and fit.
TEST(DataDefine, StringToBufferCountsEncodedBytes) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"", true},
        {"ABCDEFGHIJKLMNO", true},   // 15 bytes: fits with its NUL
        {"ABCDEFGHIJKLMNOP", false}, // 16 bytes: no room for the NUL
        {"自定义自定义自", true},    // 7 characters, 14 bytes
        {"自定义自定义自定", false}, // 8 characters but 16 bytes
        {"Pop 自定义 mix", true},    // 14 bytes
    };
    BoxRecorder recorder;
    for (const Case& c : cases) {
        std::array<uint8_t, 16> buf;
        // The 0xAB fill makes any write visible, so a refused call can be checked to leave all 16
        // bytes as they were.
        buf.fill(0xAB);
        const auto before = buf;
        const bool result = StringToBuffer(buf.data(), 16, QString::fromUtf8(c.text));
        EXPECT_EQ(result, c.accepted) << c.text;
        if (c.accepted)
            EXPECT_EQ(buf, Field(Gb(c.text))) << c.text; // text, zero fill, NUL at byte 15
        else
            EXPECT_EQ(buf, before) << c.text;
    }
    // Only the two refused cases raise a box; accepted strings show none.
    EXPECT_EQ(recorder.boxes.size(), 2u);
}

// The refusal text and help id switch with g_nLanguage, which is saved and restored so later tests
// keep their language.
TEST(DataDefine, StringToBufferRefusalMessageFollowsTheLanguage) {
    const int saved = g_nLanguage.load();
    uint8_t buf[8] = {};
    for (int language : {0, 1}) {
        BoxRecorder recorder;
        g_nLanguage = language;
        // Eight bytes into an 8-byte buffer leave no room for the NUL, so the call refuses and
        // shows exactly one box.
        EXPECT_FALSE(StringToBuffer(buf, 8, "12345678"));
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(recorder.boxes[0].text,
                  language ? QString::fromUtf8("字符长度错误!") : QString("Char len error!"));
        EXPECT_EQ(recorder.boxes[0].type, MB_OK);
        EXPECT_EQ(recorder.boxes[0].helpId, language ? -2 : -3);
    }
    g_nLanguage = saved;
}

// Readers stop at the first NUL, ignore the bytes after it and trim spaces on both sides: the
// padded field gives "Pop". BufferToString reads at most n - 1 bytes, while BufferToStringN and
// NameFieldToString read all n.
TEST(DataDefine, BufferToStringReadsFixedFields) {
    const uint8_t padded[16] = {' ', ' ', 'P', 'o', 'p', ' ', 0, 'x', 'y'};
    EXPECT_EQ(BufferToString(padded, 16), "Pop");
    EXPECT_EQ(BufferToStringN(padded, 16), "Pop");

    const uint8_t full[16] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H',
                              'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'};
    EXPECT_EQ(BufferToString(full, 16), "ABCDEFGHIJKLMNO"); // n - 1 bytes
    EXPECT_EQ(BufferToStringN(full, 16), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(NameFieldToString(full, 16), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(BufferToString(full, 7), "ABCDEF"); // the lock routines' six password bytes
    // A zero length yields an empty string.
    EXPECT_EQ(BufferToString(full, 0), "");

    uint8_t name[16];
    // A round trip through the device encoding keeps the Chinese text and drops its surrounding
    // spaces.
    ASSERT_TRUE(StringToBuffer(name, 16, QString::fromUtf8(" 自定义 ")));
    EXPECT_EQ(BufferToString(name, 16), QString::fromUtf8("自定义"));
    ASSERT_TRUE(StringToNameField(name, 16, "Jazz"));
    EXPECT_EQ(BufferToString(name, 16), "Jazz");
}

// CopyStringToField needs room for a NUL and zero-fills the rest; the padded variant accepts
// exactly n bytes and pads with spaces when its last argument is 1. Neither shows a box.
TEST(DataDefine, FieldCopiersPadAndRefuseWithoutMessage) {
    BoxRecorder recorder;
    uint8_t buf[6];
    std::memset(buf, 0xAB, sizeof buf);
    EXPECT_TRUE(CopyStringToField(buf, 6, "abc"));
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 6), (std::vector<uint8_t>{'a', 'b', 'c', 0, 0, 0}));
    EXPECT_FALSE(CopyStringToField(buf, 6, "abcdef"));

    EXPECT_TRUE(CopyStringToFieldPadded(buf, 6, "ab", 1));
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 6),
              (std::vector<uint8_t>{'a', 'b', ' ', ' ', ' ', ' '}));
    EXPECT_TRUE(CopyStringToFieldPadded(buf, 6, "abcdef", 0)); // exactly n bytes
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 6),
              (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e', 'f'}));
    EXPECT_FALSE(CopyStringToFieldPadded(buf, 6, "abcdefg", 0));
    // The refused copy leaves the buffer as the previous call wrote it.
    EXPECT_EQ(buf[0], 'a');
    EXPECT_TRUE(recorder.boxes.empty());
}

// Names compare over the first len bytes, capped at the 16-byte field, and stale bytes after a
// stored NUL are ignored. With len 13 the 16-letter name matches preset 2's 13 stored letters;
// with len 14 its 14th byte, N, meets the stored 0 and no match is found.
TEST(DataDefine, IsPresetNameUsedComparesZeroPaddedFields) {
    InitAllData();
    const uint8_t rock[16] = {'R', 'o', 'c', 'k', 0, 'Z', 'Z'}; // stale bytes after the NUL
    std::memcpy(PresetImage(4), rock, sizeof rock);
    const uint8_t long13[16] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M'};
    std::memcpy(PresetImage(2), long13, sizeof long13);

    struct Case {
        int except;
        const char* name;
        int len;
        int expected;
    };
    const Case cases[] = {
        {0, "Rock", 13, 1},
        {4, "Rock", 13, 0}, // the preset itself is left out
        {0, "Roc", 13, 0},  // a prefix is another name
        {0, "RockX", 13, 0},
        {0, "R", 1, 1}, // only len bytes count
        {0, "ABCDEFGHIJKLMNOP", 13, 1},
        {0, "ABCDEFGHIJKLMNOP", 14, 0},
        {0, "Rock", 0, 0},
        {0, "Rock", 99, 1}, // held to the 16-byte field
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPresetNameUsed(c.except, c.name, 1, c.len), c.expected)
            << c.name << " except " << c.except << " len " << c.len;

    // With 0 as the third argument the search covers g_byPresetNameRecords; except -1 leaves out
    // no entry, except 19 leaves out the record just written.
    std::memcpy(g_byPresetNameRecords[19], "Jazz", 4);
    EXPECT_EQ(IsPresetNameUsed(-1, "Jazz", 0, 13), 1);
    EXPECT_EQ(IsPresetNameUsed(19, "Jazz", 0, 13), 0);
    // The record is zeroed and the image rebuilt so later tests see the defaults.
    std::memset(g_byPresetNameRecords[19], 0, kNameRecordSize);
    InitAllData();
}

TEST(DataDefine, BlankStrings) {
    EXPECT_EQ(IsBlankString(""), 1);
    EXPECT_EQ(IsBlankString(" \t "), 1);
    EXPECT_EQ(IsBlankString(" a "), 0);
}

// Both buffers are filled with 0x55 first so the reset is seen to clear every byte.
TEST(DataDefine, UpdateHeaderStateIsCleared) {
    std::memset(g_byUpdateHeader, 0x55, sizeof g_byUpdateHeader);
    std::memset(g_byUpdateVersion, 0x55, sizeof g_byUpdateVersion);
    ResetUpdateHeaderState();
    for (uint8_t b : g_byUpdateHeader)
        EXPECT_EQ(b, 0);
    for (uint8_t b : g_byUpdateVersion)
        EXPECT_EQ(b, 0);
}

// Steps 0 to 476 are shown with three decimals at 0.021 ms each, e.g. 400 gives 8.400ms; step 477
// starts another scale shown with one decimal.
TEST(DataDefine, DelayStepText) {
    EXPECT_EQ(DelayStepToText(0), "0.000ms");
    EXPECT_EQ(DelayStepToText(400), "8.400ms");
    EXPECT_EQ(DelayStepToText(476), "9.996ms");
    EXPECT_EQ(DelayStepToText(477), "11.0ms");
    EXPECT_EQ(DelayStepToText(960), "494.0ms");
}

// The same 8 bytes go into unit 32 of outputs 4, 8 and 9; only output 8, whose speaker-type byte
// marks a tweeter, is rewritten, so the repair chooses outputs by type, not by the unit's
// contents.
TEST(DataDefine, TweeterCrossoverRepairTouchesOnlyTweeterOutputs) {
    InitAllData();
    // Default speaker-type bytes: output 8 is 1 (tweeter), output 4 is 21, output 9 is 5.
    const uint8_t broken[8] = {10, 0, 2, 8, 5, 0, 2, 8};
    for (int j : {4, 8, 9})
        std::memcpy(g_byCurImage + UnitOffset(kClassOutput, j, 32), broken, 8);
    RepairTweeterCrossovers();
    const uint8_t repaired[8] = {20, 0, 2, 1, 0x20, 0x4E, 2, 8};
    EXPECT_EQ(std::memcmp(g_byCurImage + UnitOffset(kClassOutput, 8, 32), repaired, 8), 0);
    for (int j : {4, 9})
        EXPECT_EQ(std::memcmp(g_byCurImage + UnitOffset(kClassOutput, j, 32), broken, 8), 0) << j;
    // LowByte keeps the low 8 bits, and a negative argument to LowByteOf is masked to 0xFF.
    EXPECT_EQ(LowByte(0x1234), 0x34);
    EXPECT_EQ(LowByteOf(-1), 0xFF);
    InitAllData();
}

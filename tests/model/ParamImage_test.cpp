/*
 * Checks the parameter-image layout arithmetic: where each class's records start, where a unit
 * sits inside a record, and which buffer a preset number selects.
 */
#include "ParamImage.h"

#include <gtest/gtest.h>

TEST(ParamImage, RecordBasesFollowTheImageLayout) {
    EXPECT_EQ(RecordBase(kClassMic, 0), 184);
    EXPECT_EQ(RecordBase(kClassEffect, 0), 32);
    EXPECT_EQ(RecordBase(kClassMusic, 3), 296 + 3 * 288);
    EXPECT_EQ(RecordBase(kClassOutput, 11) + kOutSize, kImageSize);
    // Output record 4 starts at 1448 + 4 * 296 = 2632, and its unit 31 lies 248 bytes into that
    // record.
    EXPECT_EQ(UnitOffset(kClassOutput, 4, 31), 1448 + 4 * 296 + 248);
    EXPECT_EQ(RecordBase(7, 0), -1);
}

TEST(ParamImage, PresetNumbersSelectImages) {
    EXPECT_EQ(PresetImage(0), g_byCurImage);
    EXPECT_EQ(PresetImage(1), g_byStoredImages[0]);
    EXPECT_EQ(PresetImage(6), g_byStoredImages[5]);
    EXPECT_EQ(PresetImage(7), nullptr);
    EXPECT_EQ(PresetImage(-1), nullptr);
}

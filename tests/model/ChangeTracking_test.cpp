#include "ChangeTracking.h"

#include <gtest/gtest.h>

TEST(ChangeTracking, ProgramWideValuesStartAtZero) {
    EXPECT_EQ(g_bSendPresetName.load(), 0);
    EXPECT_EQ(g_nOutputScanOrder.load(), 0);
}

TEST(ChangeTracking, MarkingCopiesTheAutoSendFlag) {
    struct Case {
        int autoSend;
        int before;
        int after;
    };
    // With auto-send off a setter leaves its unit unmarked and clears an older mark; with
    // auto-send on it marks whether or not the unit was marked.
    const Case cases[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}};
    const int saved = g_bAutoSend.load();
    for (const Case& c : cases) {
        g_bAutoSend = c.autoSend;
        ChangeFlag flag{c.before};
        MarkUnit(flag);
        EXPECT_EQ(flag.load(), c.after) << "auto-send " << c.autoSend << " before " << c.before;
    }
    g_bAutoSend = saved;
}

TEST(ChangeTracking, TakingAMarkClearsIt) {
    ChangeFlag flag{1};
    EXPECT_TRUE(TakeMark(flag));
    EXPECT_EQ(flag.load(), 0);
    EXPECT_FALSE(TakeMark(flag));
}

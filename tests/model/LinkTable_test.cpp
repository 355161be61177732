/*
 * Checks IsOutputLinked on the global OutputLinkTable: with each of the 12 outputs in its own
 * group none is linked, two outputs sharing a group id are both linked, and indices 12 and -1
 * report unlinked.
 */
#include "LinkTable.h"

#include <gtest/gtest.h>

TEST(LinkTable, OutputsAreLinkedOnlyBySharedGroupIds) {
    for (int i = 0; i < 12; ++i)
        OutputLinkTable.group[i] = i;
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(IsOutputLinked(i), 0) << i;
    OutputLinkTable.group[7] = 2;
    EXPECT_EQ(IsOutputLinked(2), 1);
    EXPECT_EQ(IsOutputLinked(7), 1);
    EXPECT_EQ(IsOutputLinked(3), 0);
    EXPECT_EQ(IsOutputLinked(12), 0);
    EXPECT_EQ(IsOutputLinked(-1), 0);
    OutputLinkTable.group[7] = 7;
    // Outputs 9..12 count as well, also as the only members.
    OutputLinkTable.group[11] = 10;
    EXPECT_EQ(IsOutputLinked(10), 1);
    EXPECT_EQ(IsOutputLinked(11), 1);
    OutputLinkTable.group[11] = 11;
}

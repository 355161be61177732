#pragma once

// The car picture of the output page against the positions the outputs hold.

#include "OutputDlg.h"
#include "ParamImage.h"
#include "SpeakerType.h"

#include <gtest/gtest.h>

// The picture shows the icon of every position an output holds, standing for that output and lit
// for the current one, and no other icon.
inline void ExpectIconsOfTheHeldPositions(COutputDlg& page) {
    for (int p = 1; p <= 24; ++p) {
        SCOPED_TRACE(testing::Message() << "position " << p);
        int holder = -1;
        for (int i = 0; i < kSpeakerOutputs; ++i)
            if (ChannelType(i) == p) holder = i;
        const CBtnPng& icon = page.SpeakerIcon(p);
        EXPECT_EQ(icon.isVisibleTo(&page), holder >= 0);
        if (holder < 0) continue;
        EXPECT_EQ(icon.GetTag(), holder);
        EXPECT_EQ(icon.GetCheck(), holder == CurrentOutput.load() ? 1 : 0);
    }
}

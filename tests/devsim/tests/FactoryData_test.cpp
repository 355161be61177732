#include "Device.h"
#include "FactoryData.h"
#include "Framing.h"
#include "ParamImage.h"

#include <gtest/gtest.h>

using namespace devsim;

// A device fresh from the factory holds the program's default data; a blank one holds zeros. Both
// restore the default data into the working data on item 98.
TEST(DevsimFactoryData, HoldsTheDefaultsAndRestoresThemOnItem98) {
    InitAllData();
    const DeviceState::Image defaults = DefaultImage();
    ASSERT_NE(defaults, DeviceState::Image{});
    for (bool blank : {false, true}) {
        SCOPED_TRACE(blank ? "blank" : "factory");
        Device d;
        HoldDefaultData(d, blank);
        const DeviceState s = d.State();
        EXPECT_EQ(s.working == defaults, !blank);
        for (int p = 1; p <= kSlots; ++p) {
            const auto& stored = s.stored[size_t(p - 1)];
            EXPECT_EQ(
                std::equal(stored.begin() + kNameSize, stored.end(), defaults.begin() + kNameSize),
                !blank);
            EXPECT_EQ(stored[0], blank ? 0 : 0x20) << "the empty preset name";
        }
        EXPECT_EQ(s.systemData[0], blank ? 0 : system_data[0]);
        EXPECT_EQ(s.sourceSet[0], blank ? 0 : pc_source_set[0]);

        d.Mutate([](DeviceState& state) { state.working.fill(0x5A); });
        const auto reply = d.Feed(MakeFrame(0xA1, 3, 9, 98, 0, std::vector<uint8_t>(8, 0)));
        ASSERT_EQ(reply.size(), 1u);
        EXPECT_EQ(DecodeFrame(reply[0].bytes).command, 'Q');
        EXPECT_EQ(d.State().working, defaults);
    }
    // Without default data item 98 changes nothing.
    Device bare;
    bare.Feed(MakeFrame(0xA1, 0, 9, 98, 0, std::vector<uint8_t>(8, 0)));
    EXPECT_EQ(bare.State().working, DeviceState::Image{});
}

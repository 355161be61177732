// The delay link of the speaker groups: which group a speaker type belongs to, and a delay-triple
// spin step carried to the other members of a linked group, within 0..960.

#include "DelayLink.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "ParamImage.h"
#include "SpeakerType.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class DelayLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitAllData();
        m_data = std::make_unique<CKTV_Data>();
    }
    void TearDown() override {
        m_data.reset();
        InitAllData();
    }

    // Output k takes type types[k] (the rest 0), then the map is rebuilt.
    void Group(const std::vector<int>& types) {
        for (int k = 0; k < kSpeakerOutputs; ++k)
            ChannelType(k) = uint8_t(k < int(types.size()) ? types[size_t(k)] : 0);
        m_map.Build();
    }
    CKTV_OutData& Out(int k) { return *m_data->GetOutData(k); }
    std::vector<int> Delays() {
        std::vector<int> delays;
        for (int k = 0; k < kSpeakerOutputs; ++k)
            delays.push_back(Out(k).GetDelay());
        return delays;
    }

    CSpeakerGroupMap m_map{};
    std::unique_ptr<CKTV_Data> m_data;
};

// The output page's delay-triple field of a spin (ms, cm, inch; range 0..960); another id gives
// a field of no delay type.
NumEditFields TripleField(int spin) {
    NumEditFields field;
    field.max = 960;
    field.type = spin >= kSpinDelayMs && spin <= kSpinDelayInch ? spin - kSpinDelayMs : 5;
    return field;
}

} // namespace

TEST_F(DelayLinkTest, EveryTypeFindsItsGroupAndTheGapsNone) {
    struct Case {
        int first, last;
        int* mode;
    };
    const Case cases[] = {
        {1, 5, &m_map.frontLeft.mode},  {7, 11, &m_map.frontRight.mode},
        {13, 14, &m_map.rearLeft.mode}, {16, 17, &m_map.rearRight.mode},
        {19, 20, &m_map.centre.mode},   {22, 23, &m_map.sub.mode},
    };
    for (const Case& c : cases)
        for (int type = c.first; type <= c.last; ++type)
            EXPECT_EQ(SpeakerGroupOfType(m_map, type).mode, c.mode) << type;
    for (int type : {-1, 0, 6, 12, 15, 18, 21, 24, 25}) {
        EXPECT_EQ(SpeakerGroupOfType(m_map, type).mode, nullptr) << type;
        EXPECT_EQ(SpeakerGroupOfType(m_map, type).members, nullptr) << type;
    }
}

TEST_F(DelayLinkTest, AStepReachesTheOtherMembersOfALinkedGroupOnly) {
    // Outputs 0..2 front left, 3 front right, 4 and 5 rear left; current output 1.
    Group({1, 3, 5, 7, 13, 14});
    const int start[] = {100, 200, 300, 400, 500, 600};
    struct Case {
        int spin, steps;
        int linkMode;
    };
    const Case cases[] = {
        {kSpinDelayMs, 7, 1},  {kSpinDelayMs, -3, 1},  {kSpinDelayCm, 1, 1},
        {kSpinDelayCm, -2, 1}, {kSpinDelayInch, 1, 1}, {kSpinDelayInch, -1, 1},
        {kSpinDelayCm, 1, 0},  {kSpinDelayMs, 5, -1},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < 6; ++k)
            Out(k).SetDelay(start[k]);
        m_map.frontLeft.mode = c.linkMode;
        std::vector<int> expected = Delays();
        if (c.linkMode == 1)
            for (int k : {0, 2})
                expected[size_t(k)] = LinkedDelayAfterStep(start[k], TripleField(c.spin), c.steps);
        const int changed = StepLinkedGroupDelays(m_map, *m_data, 1, TripleField(c.spin), c.steps);
        EXPECT_EQ(Delays(), expected) << c.spin << " " << c.steps << " mode " << c.linkMode;
        EXPECT_EQ(changed, c.linkMode == 1 ? 2 : 0) << c.spin << " " << c.steps;
    }
    // The step itself: words in ms, shown units in cm and inch (word 1 reads 1 cm up to word 4,
    // which reads 2; words 496..500 read 71 inches, 495 reads 70).
    EXPECT_EQ(LinkedDelayAfterStep(100, TripleField(kSpinDelayMs), 7), 107);
    EXPECT_EQ(LinkedDelayAfterStep(1, TripleField(kSpinDelayCm), 1), 4);
    EXPECT_EQ(LinkedDelayAfterStep(500, TripleField(kSpinDelayInch), -1), 495);
    EXPECT_EQ(LinkedDelayAfterStep(300, TripleField(4010), 5), 300);
}

TEST_F(DelayLinkTest, LinkedDelaysStayWithin0To960AndUnchangedMembersAreNotSet) {
    Group({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 22, 23}); // the two subwoofers
    m_map.sub.mode = 1;
    struct Case {
        int other, spin, steps, expected;
    };
    const Case cases[] = {
        {958, kSpinDelayMs, 5, 960},    {3, kSpinDelayMs, -5, 0},      {960, kSpinDelayCm, 1, 960},
        {0, kSpinDelayCm, -1, 0},       {959, kSpinDelayInch, 3, 960}, {1, kSpinDelayInch, -2, 0},
        {500, kSpinDelayMs, 1000, 960}, {500, kSpinDelayMs, -1000, 0},
    };
    for (const Case& c : cases) {
        Out(10).SetDelay(480);
        Out(11).SetDelay(c.other);
        const int changed = StepLinkedGroupDelays(m_map, *m_data, 10, TripleField(c.spin), c.steps);
        EXPECT_EQ(Out(11).GetDelay(), c.expected) << c.other << " " << c.spin << " " << c.steps;
        EXPECT_EQ(changed, c.expected != c.other ? 1 : 0) << c.other << " " << c.spin;
        EXPECT_EQ(Out(10).GetDelay(), 480);
    }
}

TEST_F(DelayLinkTest, AnOutputOfNoGroupOrOutsideTheTwelveMovesNothing) {
    Group({0, 6, 1, 2});
    m_map.frontLeft.mode = 1;
    for (int k = 0; k < 4; ++k)
        Out(k).SetDelay(100);
    for (int current : {0, 1, -1, 12})
        EXPECT_EQ(StepLinkedGroupDelays(m_map, *m_data, current, TripleField(kSpinDelayMs), 4), 0)
            << current;
    EXPECT_EQ(Out(2).GetDelay(), 100);
    EXPECT_EQ(Out(3).GetDelay(), 100);
    // Output 2 (type 1) and output 3 (type 2) form the front-left group.
    EXPECT_EQ(StepLinkedGroupDelays(m_map, *m_data, 2, TripleField(kSpinDelayMs), 4), 1);
    EXPECT_EQ(Out(3).GetDelay(), 104);
    EXPECT_EQ(Out(2).GetDelay(), 100);
}

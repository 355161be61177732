#pragma once

// Shared set-up of the output channel tests: the channel set-up (ChannelFixture.h) with the link
// table saved and restored around each test as well, and fresh outputs built as the route array
// builds them.

#include "ChannelFixture.h"
#include "KTV_OutData.h"
#include "LinkTable.h"

#include <array>
#include <memory>
#include <vector>

class OutDataTest : public ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        for (int i = 0; i < kOutCount; ++i) {
            m_group[size_t(i)] = OutputLinkTable.group[i].load();
            m_out[size_t(i)] = OutputLinkTable.out[i].load();
            OutputLinkTable.group[i] = i;
            OutputLinkTable.out[i] = nullptr;
        }
    }
    void TearDown() override {
        for (int i = 0; i < kOutCount; ++i) {
            OutputLinkTable.group[i] = m_group[size_t(i)];
            OutputLinkTable.out[i] = m_out[size_t(i)];
        }
        ChannelTest::TearDown();
    }

    // Output i as the route array makes it (bands, speaker type 0, index), entered in the link
    // table as its own group.
    CKTV_OutData& MakeOutput(int i, int speakerType = 0) {
        auto out = std::make_unique<CKTV_OutData>();
        out->InitBands(30, 32, 9, 20, 20000);
        out->SetSpeakerType(speakerType);
        out->SetIndex(i);
        OutputLinkTable.out[i] = out.get();
        m_outputs.push_back(std::move(out));
        return *m_outputs.back();
    }

    static uint8_t* Record(int channel) { return g_byCurImage + RecordBase(kClassOutput, channel); }
    static std::vector<uint8_t> Bytes(const uint8_t* p, int n) { return {p, p + n}; }

private:
    std::array<int, kOutCount> m_group{};
    std::array<CKTV_OutData*, kOutCount> m_out{};
    std::vector<std::unique_ptr<CKTV_OutData>> m_outputs;
};

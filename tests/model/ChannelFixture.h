#pragma once

// Shared set-up of the channel tests (inputs, effect block, outputs): the program-wide values a
// channel reads (auto-send, language, the current image, the frame builders) saved and restored
// around each test, and stand-in frame builders that record what they were asked for and copy the
// unit from the image at the moment of the call, as the link's builders do.

#include "ArchiveRoundTrip.h"
#include "FrameSink.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "ParamImage.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>

// What a stand-in builder was asked for; `unit` holds the image bytes of the unit at build time.
struct FakeFrame {
    char kind; // 'P' unit frame, 'B' whole record, 'C' command
    int a, b, c;
    std::array<uint8_t, 8> unit{};
};

class FakeFrameBuilders {
public:
    static const FrameBuilders& Get() {
        static constexpr FrameBuilders builders{&Param, &Block, &Command};
        return builders;
    }
    static const FakeFrame& Of(const SendDataPtr& message) {
        return *reinterpret_cast<const FakeFrame*>(message.get());
    }
    static std::atomic<int>& Alive() {
        static std::atomic<int> alive{0};
        return alive;
    }

private:
    static SendDataPtr Make(FakeFrame frame) {
        ++Alive();
        return SendDataPtr(reinterpret_cast<CSendData*>(new FakeFrame(frame)),
                           CSendDataDeleter{&Destroy});
    }
    static void Destroy(CSendData* message) {
        --Alive();
        delete reinterpret_cast<FakeFrame*>(message);
    }
    static SendDataPtr Param(int dataClass, int channel, int unit) {
        FakeFrame f{'P', dataClass, channel, unit};
        ModelGuard lock(ModelLock());
        const int offset = UnitOffset(dataClass, channel, unit);
        if (dataClass >= kClassMic && dataClass <= kClassOutput && offset >= 0 &&
            offset + 8 <= kImageSize)
            std::memcpy(f.unit.data(), g_byCurImage + offset, 8);
        return Make(f);
    }
    static SendDataPtr Block(int slot, int dataClass, int channel, int, int) {
        return Make({'B', slot, dataClass, channel});
    }
    static SendDataPtr Command(int item, int argument) { return Make({'C', item, argument, 0}); }
};

class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_autoSend = g_bAutoSend.load();
        m_language = g_nLanguage.load();
        std::memcpy(m_image.data(), g_byCurImage, kImageSize);
        m_builders = GetFrameBuilders();
        g_nLanguage = 0;
        g_bAutoSend = 0; // channels are built at start-up, before a device is connected
        SetFrameBuilders(&FakeFrameBuilders::Get());
    }
    void TearDown() override {
        SetFrameBuilders(m_builders);
        std::memcpy(g_byCurImage, m_image.data(), kImageSize);
        g_bAutoSend = m_autoSend;
        g_nLanguage = m_language;
        EXPECT_EQ(FakeFrameBuilders::Alive(), 0) << "a frame was not destroyed";
    }

private:
    int m_autoSend = 0;
    int m_language = 0;
    std::array<uint8_t, kImageSize> m_image{};
    const FrameBuilders* m_builders = nullptr;
};

#pragma once

// A harness for the send scan: a parameter set built as at start-up over the start-up image, the
// link's real frame builders installed, a recorder standing in for the main view, and a decoder
// that checks every returned frame and names it ("out3.u35", "music1.u31", "item0", "status").

#include "ChangeTracking.h"
#include "DataDefine.h"
#include "Frames.h"
#include "KTV_Data.h"
#include "LinkGlobals.h"
#include "MessageRecorder.h"
#include "ModelFrameBuilders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

struct ScanFrame {
    int command = 0, slot = 0, dataClass = 0, channel = 0, unit = 0, link = 0;
    std::vector<uint8_t> payload;

    int Word(int offset) const { return ReadWord(payload.data() + offset); }

    std::string What() const {
        if (dataClass == kClassSystem)
            return command == kCommandRead && channel == kItemStatus
                       ? "status"
                       : "item" + std::to_string(channel);
        const std::string owner = dataClass == kClassOutput  ? "out"
                                  : dataClass == kClassMusic ? "music"
                                                             : "class" + std::to_string(dataClass);
        return owner + std::to_string(channel) + ".u" + std::to_string(unit);
    }
};

// Decodes a frame, checking its header, length, check byte and tail.
inline ScanFrame DecodeFrame(const SendDataPtr& message) {
    ScanFrame f;
    if (!message) {
        ADD_FAILURE() << "the scan returned no frame";
        return f;
    }
    const auto* data = reinterpret_cast<const CSendData*>(message.get());
    const uint8_t* b = data->GetData();
    const int length = data->GetLength();
    if (length < kFrameOverhead || std::memcmp(b, kFrameHeader, 4) != 0) {
        ADD_FAILURE() << "not a frame";
        return f;
    }
    const int n = b[kFrameLengthLow] | b[kFrameLengthHigh] << 8;
    EXPECT_EQ(length, n + kFrameOverhead);
    uint8_t check = 0;
    for (int i = kFrameCommand; i < kFramePayload + n; ++i)
        check ^= b[i];
    EXPECT_EQ(b[kFramePayload + n], check);
    EXPECT_EQ(b[kFramePayload + n + 1], kFrameTail);
    f.command = b[kFrameCommand];
    f.slot = b[kFrameSlot];
    f.dataClass = b[kFrameClass];
    f.channel = b[kFrameChannel];
    f.unit = b[kFrameUnit];
    f.link = b[kFrameLink];
    f.payload.assign(b + kFramePayload, b + kFramePayload + n);
    return f;
}

inline std::vector<uint8_t> ImageUnit(int dataClass, int channel, int unit) {
    ModelGuard lock(ModelLock());
    const uint8_t* p = g_byCurImage + UnitOffset(dataClass, channel, unit);
    return {p, p + kUnitSize};
}

class ScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_builders = GetFrameBuilders();
        InstallModelFrameBuilders();
        ResetLinkGlobals();
        InitAllData();
        g_bAutoSend = 0; // the set is built at start-up, before a device is connected
        data = std::make_unique<CKTV_Data>();
        g_bAutoSend = 1;
    }
    void TearDown() override {
        data.reset();
        g_bAutoSend = 0;
        g_bSendPresetName = 0;
        g_nOutputScanOrder = 0;
        {
            ModelGuard lock(ModelLock());
            g_strShownPresetName.clear();
        }
        ResetLinkGlobals();
        InitAllData();
        SetFrameBuilders(m_builders);
    }

    ScanFrame Next() { return DecodeFrame(data->SendNextChange()); }
    std::vector<std::string> Scan(int calls) {
        std::vector<std::string> seen;
        for (int i = 0; i < calls; ++i)
            seen.push_back(Next().What());
        return seen;
    }
    // Frames up to and including the first status request (at most `limit`).
    std::vector<std::string> ScanUntilIdle(int limit = 200) {
        std::vector<std::string> seen;
        while (int(seen.size()) < limit) {
            seen.push_back(Next().What());
            if (seen.back() == "status") break;
        }
        return seen;
    }

    // The state after the preset-name fix-up: the image named "Custom", no stored preset
    // selected, "Custom" remembered.
    static void SettlePresetName() {
        ModelGuard lock(ModelLock());
        StringToBuffer(g_byCurImage, kNameSize, g_strCustomPresetName);
        g_byPresetNumber[0] = 0;
        g_strShownPresetName = g_strCustomPresetName;
    }
    static void NameImage(const char* name) {
        ModelGuard lock(ModelLock());
        StringToBuffer(g_byCurImage, kNameSize, QString::fromLatin1(name));
    }
    static std::string ImageName() {
        ModelGuard lock(ModelLock());
        return std::string(reinterpret_cast<const char*>(g_byCurImage), 15).c_str();
    }

    MessageRecorder view;
    std::unique_ptr<CKTV_Data> data;

private:
    const FrameBuilders* m_builders = nullptr;
};

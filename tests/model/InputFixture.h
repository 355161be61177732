#pragma once

// Shared set-up of the microphone, music input and effect block tests: the channel set-up
// (ChannelFixture.h) with the message box handled, a recorder of the message boxes shown, and the
// records of a freshly initialised image.

#include "AfxMessageBox.h"
#include "ChannelFixture.h"
#include "ValueTables.h"

#include <QPoint>
#include <QPointF>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

class InputTest : public ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        SetMessageBoxHandler([this](const QString& text, UINT, int) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler({});
        ChannelTest::TearDown();
    }

    using Bytes = std::vector<uint8_t>;
    static Bytes At(const uint8_t* p, int n) { return Bytes(p, p + n); }
    static Bytes Image() { return At(g_byCurImage, kImageSize); }

    // The image bytes that differ between two image copies.
    static std::vector<int> Changed(const Bytes& before, const Bytes& after) {
        std::vector<int> changed;
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i]) changed.push_back(int(i));
        return changed;
    }
    static std::vector<int> Range(int first, int last) {
        std::vector<int> r;
        for (int i = first; i <= last; ++i)
            r.push_back(i);
        return r;
    }

    // The record of a data class as the start-up defaults make it.
    static Bytes FreshRecord(int dataClass, int channel, int size) {
        std::array<uint8_t, kImageSize> saved;
        std::memcpy(saved.data(), g_byCurImage, kImageSize);
        InitAllData();
        Bytes record = At(g_byCurImage + RecordBase(dataClass, channel), size);
        std::memcpy(g_byCurImage, saved.data(), kImageSize);
        return record;
    }

    // True when every curve point is a finite number inside the pixel limits.
    template <typename T> static bool CurveFinite(const T& channel) {
        for (const QPoint& p : channel.GetCurvePoints())
            if (std::abs(p.y()) > 2 * kPixelLimit) return false;
        for (const QPointF& p : channel.GetCurvePointsF())
            if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return false;
        return true;
    }

    std::vector<QString> boxes; // texts of the message boxes shown
};

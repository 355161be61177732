#pragma once

// Shared set-up of the microphone, music input and effect block tests: the program-wide values the
// channels read (auto-send, language, the current image, the frame builders, the message box) saved
// and restored around each test, a recorder of the message boxes shown, and the records of a
// freshly initialised image.

#include "AfxMessageBox.h"
#include "FrameSink.h"
#include "LinkState.h"
#include "OutDataFixture.h" // FakeFrameBuilders
#include "ParamImage.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_autoSend = g_bAutoSend.load();
        m_language = g_nLanguage.load();
        std::memcpy(m_image.data(), g_byCurImage, kImageSize);
        m_builders = GetFrameBuilders();
        g_nLanguage = 0;
        g_bAutoSend = 0; // channels are built at start-up, before a device is connected
        SetFrameBuilders(&FakeFrameBuilders::Get());
        SetMessageBoxHandler([this](const QString& text, UINT, int) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler({});
        SetFrameBuilders(m_builders);
        std::memcpy(g_byCurImage, m_image.data(), kImageSize);
        g_bAutoSend = m_autoSend;
        g_nLanguage = m_language;
        EXPECT_EQ(FakeFrameBuilders::Alive(), 0) << "a frame was not destroyed";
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

    // Stores an object with its Serialize and loads the bytes into another.
    template <typename T> static QByteArray Store(T& object) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        CArchive ar(buffer, CArchive::store);
        object.Serialize(ar);
        return buffer.data();
    }
    template <typename T> static void Load(T& object, QByteArray bytes) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        CArchive ar(buffer, CArchive::load);
        object.Serialize(ar);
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

private:
    int m_autoSend = 0;
    int m_language = 0;
    std::array<uint8_t, kImageSize> m_image{};
    const FrameBuilders* m_builders = nullptr;
};

#pragma once

// Shared set-up of the filter and EQ bank tests: the program-wide flags the filters read, saved
// and restored around each test, and small builders of configured filters.

#include "Filter.h"
#include "LinkState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

class FilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_autoSend = g_bAutoSend.load();
        m_language = g_nLanguage.load();
        g_bAutoSend = 1;
        g_nLanguage = 0;
    }
    void TearDown() override {
        g_bAutoSend = m_autoSend;
        g_nLanguage = m_language;
    }

    // A peaking or shelf band: type, slope, frequency, gain index (200 = 0 dB) and bandwidth
    // index (60 = 0.65 octaves).
    static std::unique_ptr<CFilter> Band(int type, int slope, int freq, int gainIndex,
                                         int bwIndex = 60) {
        auto f = std::make_unique<CFilter>();
        f->SetType(type);
        f->SetSlope(slope, 0);
        f->SetFreq(freq, 0);
        f->SetBwIndex(bwIndex);
        f->SetGainIndex(gainIndex);
        return f;
    }

    // A crossover filter in crossover geometry: type 3 or 4, family, slope index, frequency.
    static std::unique_ptr<CFilter> Crossover(int type, int family, int slope, int freq,
                                              int slopeMode = 0) {
        auto f = std::make_unique<CFilter>();
        f->SetType(type);
        f->SetGraphMode(0);
        f->SetSlopeMode(slopeMode);
        f->SetFamily(family, 0);
        f->SetSlope(slope, 0);
        f->SetFreq(freq, 0);
        return f;
    }

    static bool AllZero(const Response& r) {
        for (double v : r)
            if (v != 0.0) return false;
        return true;
    }

    static bool AllFinite(const CFilter& f) {
        for (double v : f.GetResponse())
            if (!std::isfinite(v)) return false;
        for (const QPoint& p : f.m_ptArea)
            if (std::abs(p.x()) > 2 * kPixelLimit || std::abs(p.y()) > 2 * kPixelLimit)
                return false;
        return true;
    }

private:
    int m_autoSend = 0;
    int m_language = 0;
};

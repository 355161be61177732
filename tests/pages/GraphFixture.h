#pragma once

// Shared set-up of the response graph tests: a fresh parameter set with twelve flat outputs (no
// crossover at work), a 990 x 324 graph bound to it and showing output 0, a host that records
// the graph's messages, and pixel helpers for the grabs.

#include "CFStatic.h"
#include "GraphPaint.h"
#include "KTV_Data.h"
#include "LinkState.h"
#include "ParamImage.h"
#include "WidgetApplication.h"
#include "WinMessage.h"
#include "WindowRecorder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Band 18 of the graph, at 1000 Hz.
constexpr int kBand1k = 17;

// A host window that records the messages posted to it; Take and Count deliver what is queued
// first.
class HostRecorder : public WindowRecorder {
public:
    std::vector<Message> Take(UINT msg) {
        QCoreApplication::processEvents();
        return Of(msg);
    }
    int Count(UINT msg) { return int(Take(msg).size()); }
    void Clear() {
        QCoreApplication::processEvents();
        messages.clear();
    }
};

class GraphTest : public ::testing::Test {
protected:
    static constexpr QSize kGraphSize{990, 324};

    void SetUp() override {
        InitAllData();
        g_nLanguage = 0;
        g_bAutoSend = 0;
        m_data = std::make_unique<CKTV_Data>();
        for (int k = 0; k < kOutCount; ++k)
            MakeFlat(k);
        m_graph = std::make_unique<CFStatic>();
        m_graph->resize(kGraphSize);
        m_graph->SetNotifyWnd(&m_host);
        m_graph->SetData(m_data.get(), 4);
        m_graph->ShowOutput(0);
        m_graph->SetMode(4);
    }
    void TearDown() override {
        m_graph.reset();
        m_data.reset();
        for (auto& flag : ShowCurveFlags)
            flag = 0;
        g_nLanguage = 0;
    }

    CKTV_OutData& Out(int k) { return *m_data->GetOutData(k); }
    CFilter& Band(int k, int i) { return *Out(k).GetBand(i); }

    // Crossovers at 20 Hz and 20 kHz: the output's response is that of its bands alone.
    void MakeFlat(int k) {
        const UnitRecord record = CrossoverRecord{20, 0, 2, 20000, 0, 2}.Encode();
        Out(k).SetCrossover(record.data());
        Out(k).RecalcCurve();
    }

    QImage Grab() const { return m_graph->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Writes the grab beside the test program for anyone to look at.
    static void Save(const QImage& image, const QString& name) {
        image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    }

    static bool IsRed(QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }
    static bool Near(QColor a, QColor b, int tolerance = 24) {
        return std::abs(a.red() - b.red()) <= tolerance &&
               std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    }
    static QColor Colour(ArgbColor c) { return QColor(c.red, c.green, c.blue); }
    static QColor OutColour(int k) { return Colour(ProgramColor(ColorOut1Curve + k)); }
    // Number of pixels of `rect` (clipped to the image) for which pred holds.
    template <typename Pred> static int CountIn(const QImage& image, QRect rect, Pred pred) {
        rect &= image.rect();
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                n += pred(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    }

    // y of a gain in client coordinates, as the model places it.
    int GainY(double dB) const { return 10 + DbToY(dB, m_graph->GetPlotRect().height()); }
    int FreqX(double f) const { return 40 + FreqToGraphX(f, m_graph->GetPlotRect().width()); }

    HostRecorder m_host;
    std::unique_ptr<CKTV_Data> m_data;
    std::unique_ptr<CFStatic> m_graph;
};

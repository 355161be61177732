// The response graph's binding, its other display modes, a fresh image whose frequencies are 0 Hz,
// and the example picture graph.png.

#include "GraphFixture.h"
#include "LinkTable.h"

#include <cmath>

class GraphModeTest : public GraphTest {};

TEST_F(GraphModeTest, BindingLaysOutTheOutputsAndSelectsTheShownOne) {
    const QRect plot = m_graph->GetPlotRect();
    for (int k = 0; k < kOutCount; ++k) {
        EXPECT_EQ(Out(k).GetGraphWidth(), plot.width());
        EXPECT_EQ(Out(k).GetGraphHeight(), plot.height());
    }
    EXPECT_EQ(m_data->GetMusicInData(0)->GetGraphWidth(), 0); // type 4 lays out the outputs only
    m_graph->HighlightBand(5);
    m_graph->ShowOutput(7);
    EXPECT_EQ(m_graph->GetMode(), kGraphOutput);
    EXPECT_EQ(m_graph->GetChannelCode(), 768 + 7);
    EXPECT_EQ(m_graph->GetOutIndex(), 7);
    EXPECT_EQ(m_graph->GetCurFilter(), nullptr);
    EXPECT_EQ(m_graph->GetHighlight(), -1);

    EXPECT_FALSE(m_graph->IsOutputLinked());
    OutputLinkTable.group[3] = 7;
    EXPECT_TRUE(m_graph->IsOutputLinked());
}

TEST_F(GraphModeTest, SelectFilterDropsTheCurrentElementAndEnablesOrDisables) {
    m_graph->HighlightBand(4);
    m_graph->SelectFilter(false);
    EXPECT_FALSE(m_graph->isEnabled());
    EXPECT_EQ(m_graph->GetHighlight(), 4); // the highlight itself stays
    m_graph->HighlightBand(-1);
    m_graph->SelectFilter(true);
    EXPECT_TRUE(m_graph->isEnabled());
    EXPECT_EQ(m_graph->GetCurFilter(), nullptr);
    m_graph->EnableGraph(false);
    EXPECT_FALSE(m_graph->isEnabled());
}

TEST_F(GraphModeTest, UnboundGraphDrawsABlackPlotWithTwelveDivisions) {
    CFStatic unbound;
    unbound.resize(kGraphSize);
    unbound.SetData(m_data.get(), 0);
    const QImage image = unbound.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect plot = unbound.GetPlotRect();
    EXPECT_EQ(image.pixelColor(plot.left(), plot.top() + 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(plot.left() + 5, plot.top() + 5), QColor(Qt::black));
    for (int i = 1; i <= 8; ++i) {
        const int y = plot.top() + int(plot.height() / 12.0 * i);
        EXPECT_EQ(image.pixelColor(plot.left() + 5, y), GraphPaint::kGrid) << i;
        EXPECT_EQ(image.pixelColor(plot.left() + 5, y + 1), QColor(Qt::black)) << i;
    }
}

TEST_F(GraphModeTest, MusicInputPlotLabelsItsFirstFifteenBands) {
    m_graph->SetData(m_data.get(), 3);
    m_graph->ShowMusicInput(1);
    EXPECT_EQ(m_graph->GetMode(), kGraphMusic);
    EXPECT_EQ(m_graph->GetChannelCode(), 1);
    const QImage image = Grab();
    Save(image, "graph_music.png");
    const QRect plot = m_graph->GetPlotRect();
    EXPECT_EQ(image.pixelColor(plot.left() + 5, plot.top() + 5), QColor(Qt::black));
    // Band 4 and band 21 raised to +10 dB, where no other label stands: only band 4 is labelled.
    CMusic_InData& music = *m_data->GetMusicInData(1);
    for (int i : {3, 20})
        music.GetBand(i)->SetGainIndex(300);
    m_graph->HighlightBand(-1);
    const QImage raised = Grab();
    const auto ink = [&](int i) {
        return CountIn(raised, music.GetBand(i)->m_rcHandle,
                       [](QColor c) { return c.lightness() > 200 && c.saturation() < 40; });
    };
    EXPECT_GT(ink(3), 0);
    EXPECT_EQ(ink(20), 0);
    // Only the labelled bands can be entered.
    m_graph->TrackMouse(music.GetBand(20)->m_rcHandle.center());
    EXPECT_EQ(m_graph->GetCurFilter(), nullptr);
    m_graph->TrackMouse(music.GetBand(3)->m_rcHandle.center());
    EXPECT_EQ(m_graph->GetCurFilter(), music.GetBand(3));
    EXPECT_EQ(m_graph->GetNotifyIndex(), 3);
    // The curve in the input pen's colour along 0 dB, away from the labels.
    const QColor pen = Colour(ProgramColor(ColorGraphInputCurve));
    int probed = 0;
    for (int x = FreqX(5000); x < FreqX(19000); ++x) {
        bool free = true;
        for (int i = 0; i < 31; ++i)
            free =
                free && !music.GetBand(i)->m_rcHandle.adjusted(-1, -1, 1, 1).contains(x, GainY(0));
        if (!free) continue;
        EXPECT_EQ(image.pixelColor(x, GainY(0)), pen) << x;
        ++probed;
    }
    EXPECT_GT(probed, 10);
}

TEST_F(GraphModeTest, InputCrossoversReportTheirModesIndices) {
    struct Case {
        void (CFStatic::*show)(int);
        int highPassIndex, expectedHighPass, expectedLowPass;
    };
    // Effect block and microphone report 9 and 10, a music input 31 and 32.
    m_graph->SetData(m_data.get(), 3);
    const auto check = [&](int hp, int expectedHp, int expectedLp) {
        for (int j = 0; j < 2; ++j) {
            m_graph->HighlightBand(hp + j);
            CFilter* e = m_graph->GetCurFilter();
            ASSERT_NE(e, nullptr);
            m_graph->TrackMouse(e->m_rcHandle.center());
            EXPECT_EQ(m_graph->GetNotifyIndex(), j == 0 ? expectedHp : expectedLp);
        }
    };
    m_graph->ShowEffect();
    EXPECT_EQ(m_graph->GetChannelCode(), 0);
    check(3, 9, 10);
    m_graph->ShowMicInput(0);
    EXPECT_EQ(m_graph->GetChannelCode(), 256);
    check(m_data->GetMicInData(0)->GetEQ().GetSize() - 2, 9, 10);
    m_graph->ShowMusicInput(0);
    check(31, 31, 32);
}

TEST_F(GraphModeTest, EffectPlotHasAGreenBorder) {
    m_graph->ShowEffect();
    const QImage image = Grab();
    const QRect plot = m_graph->GetPlotRect();
    EXPECT_EQ(image.pixelColor(plot.left(), plot.top() + 30), GraphPaint::kInputBorder);
    EXPECT_EQ(image.pixelColor(plot.left() + 3, plot.top() + 3), QColor(Qt::black));
}

// A fresh image holds 0 Hz for every band and crossover: every place and curve point still comes
// out finite and on the plot's scale, in every mode, with every overlay.
TEST_F(GraphModeTest, ZeroFrequenciesOfAFreshImageNeverReachAPixel) {
    std::vector<uint8_t> fresh(kImageSize, 0);
    m_data->LoadFromImage(fresh.data(), 0);
    m_graph->SetData(m_data.get(), 4);
    m_data->SetMusicGraphRect(m_graph->GetPlotRect());
    for (auto& flag : ShowCurveFlags)
        flag = 1;
    const auto finite = [](const auto& points) {
        return std::all_of(points.begin(), points.end(), [](QPointF p) {
            return std::isfinite(p.x()) && std::isfinite(p.y()) && std::abs(p.x()) < 5000 &&
                   std::abs(p.y()) < 100000;
        });
    };
    const QRect sane(-100, -20000, 1200, 40000); // off the plot is fine, but finite
    for (int k = 0; k < kOutCount; ++k) {
        m_graph->ShowOutput(k);
        for (int i : {0, 31, 32}) {
            m_graph->HighlightBand(i);
            const CFilter& f = *Out(k).GetBand(i);
            EXPECT_TRUE(sane.contains(f.m_rcHandle)) << k << "/" << i;
            EXPECT_TRUE(sane.contains(f.m_rcInfo)) << k << "/" << i;
            for (QPoint p : f.m_ptArea)
                ASSERT_TRUE(sane.contains(p)) << k << "/" << i;
        }
        EXPECT_TRUE(finite(Out(k).GetCurvePointsF())) << k;
    }
    const QImage image = Grab();
    Save(image, "graph_fresh.png");
    EXPECT_EQ(image.pixelColor(FreqX(3000) + 3, GainY(0)), OutColour(kOutCount - 1));
    // The low-pass at 0 Hz is drawn as the 20 kHz it acts as: its "L" stays inside the plot.
    const CFilter& lpf = *Out(kOutCount - 1).GetLPF();
    EXPECT_GE(CountIn(image, lpf.m_rcHandle & m_graph->GetPlotRect(), IsRed), 4);

    m_graph->ShowMusicInput(0);
    EXPECT_TRUE(finite(m_data->GetMusicInData(0)->GetCurvePointsF()));
    m_graph->ShowMicInput(0);
    EXPECT_TRUE(finite(m_data->GetMicInData(0)->GetCurvePointsF()));
    m_graph->ShowEffect();
    EXPECT_TRUE(finite(m_data->GetEffectData()->GetCurvePointsF()));
    // The bands are stacked in one corner: the pointer enters the lowest one.
    m_graph->ShowOutput(0);
    m_graph->TrackMouse(Band(0, 30).m_rcHandle.center());
    EXPECT_EQ(m_graph->GetCurFilter(), &Band(0, 0));
}

// The picture for anyone to look at: six bands, both crossovers, two overlays and a current band,
// in English and in Chinese.
TEST_F(GraphModeTest, ExamplePicture) {
    struct BandSet {
        int band, gainIndex, bwIndex;
    };
    constexpr BandSet kBands[] = {{3, 260, 60},  {8, 150, 40},  {13, 240, 100},
                                  {17, 170, 30}, {22, 255, 80}, {27, 140, 120}};
    for (const BandSet& b : kBands) {
        Band(0, b.band).SetGainIndex(b.gainIndex);
        Band(0, b.band).SetBwIndex(b.bwIndex);
    }
    const UnitRecord xo = CrossoverRecord{35, 0, 3, 16000, 1, 2}.Encode();
    Out(0).SetCrossover(xo.data());
    Band(2, 6).SetGainIndex(290);
    Band(2, 20).SetGainIndex(130);
    const UnitRecord sub = CrossoverRecord{20, 0, 2, 90, 0, 3}.Encode();
    Out(4).SetCrossover(sub.data());
    Band(4, 5).SetGainIndex(250);
    ShowCurveFlags[2] = 1;
    ShowCurveFlags[4] = 1;
    m_graph->HighlightBand(13);
    const QImage english = Grab();
    Save(english, "graph.png");
    EXPECT_GE(CountIn(english, Band(0, 13).m_rcHandle, IsRed), 4);
    EXPECT_GT(CountIn(english, english.rect(), [](QColor c) { return Near(c, OutColour(2), 6); }),
              100);
    EXPECT_GT(CountIn(english, english.rect(), [](QColor c) { return Near(c, OutColour(4), 6); }),
              100);

    g_nLanguage = 1;
    Out(0).GetHPF()->SetSlope(8, 0); // the high-pass switched off: "关闭"
    m_graph->HighlightBand(31);
    const QImage chinese = Grab();
    Save(chinese, "graph_zh.png");
    EXPECT_GE(CountIn(chinese, Out(0).GetHPF()->m_rcInfo, IsRed), 10);
}

// A hidden graph leaves its plot to its next paint; shown, it draws at once. Both take the current
// element and the curves at once, and both pictures are the same.
TEST_F(GraphModeTest, HiddenAndShownGraphsTakeAChangeAlikeAndPaintTheSamePlot) {
    CFStatic shown;
    shown.resize(kGraphSize);
    shown.show();
    shown.SetData(m_data.get(), 4);
    shown.ShowOutput(0);
    shown.SetMode(4);
    ShowCurveFlags[3] = 1;
    Band(0, kBand1k).SetGainIndex(260);
    Band(3, 5).SetGainIndex(280);
    for (CFStatic* graph : {m_graph.get(), &shown}) {
        graph->HighlightBand(kBand1k);
        EXPECT_EQ(graph->GetCurFilter(), &Band(0, kBand1k));
        EXPECT_EQ(graph->GetNotifyIndex(), kBand1k);
    }
    EXPECT_LT(Out(0).GetCurvePointsF()[136].y(), GainY(1)); // up by about 6 dB at 1 kHz
    const QImage hidden = Grab();
    EXPECT_GE(CountIn(hidden, Band(0, kBand1k).m_rcHandle, IsRed), 4);
    EXPECT_EQ(hidden, shown.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

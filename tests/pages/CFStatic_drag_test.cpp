// Dragging on the response graph with real mouse events: band, bandwidth and crossover handles
// with their limits, the cursors by zone, and the notifications to the host.

#include "AfxMessageBox.h"
#include "GraphFixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

QPoint Centre(const QRect& r) {
    return QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2);
}

} // namespace

class GraphDragTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        m_graph->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_graph.get()));
        // A move to where the pointer already is gets dropped: start each test from a corner
        // outside the plot, where nothing reacts.
        Move(QPoint(2, 2));
    }

    void Move(QPoint p) { QTest::mouseMove(m_graph.get(), p); }
    void Press(QPoint p) { QTest::mousePress(m_graph.get(), Qt::LeftButton, {}, p); }
    void Release(QPoint p) { QTest::mouseRelease(m_graph.get(), Qt::LeftButton, {}, p); }
    // Enters the handle, presses, moves through the points and releases at the last one.
    void Drag(const QRect& handle, std::initializer_list<QPoint> path) {
        const QPoint start = Centre(handle);
        Move(start);
        Press(start);
        QPoint last = start;
        for (QPoint p : path)
            Move(last = p);
        Release(last);
    }
    Qt::CursorShape Shape() const { return m_graph->cursor().shape(); }
};

TEST_F(GraphDragTest, BandMovesInWholeDecibelsWithinTwelve) {
    CFilter& band = Band(0, kBand1k);
    const QPoint start = Centre(band.m_rcHandle);
    Move(start);
    EXPECT_EQ(m_graph->GetCurFilter(), &band);
    Press(start);
    // Upwards by a little over five decibels' worth of pixels: a whole decibel.
    Move(start + QPoint(0, -(GainY(0) - GainY(5.3))));
    EXPECT_EQ(band.GetGain(), std::round(band.GetGain()));
    EXPECT_EQ(band.GetGain(), 5.0);
    // To the right: the frequency follows the pointer.
    Move(QPoint(FreqX(4000), GainY(5)));
    EXPECT_NEAR(band.GetFreq(), 4000, 40);
    // Far beyond the plot: held at +12 dB and -12 dB and 20 kHz.
    Move(QPoint(2000, -300));
    EXPECT_EQ(band.GetGain(), 12.0);
    EXPECT_EQ(band.GetFreq(), 20000);
    Move(QPoint(-300, 900));
    EXPECT_EQ(band.GetGain(), -12.0);
    EXPECT_EQ(band.GetFreq(), 20);
    Release(QPoint(-300, 900));
    EXPECT_EQ(band.m_bDragHandle, 0);
    // The plot shows the moved band: its handle at the bottom-left corner.
    EXPECT_EQ(band.m_rcHandle.bottom(), m_graph->GetPlotRect().bottom());
}

TEST_F(GraphDragTest, FixedFrequencyBandKeepsItsFrequency) {
    Out(0).SetEqFixedFreq(1);
    CFilter& band = Band(0, kBand1k);
    Drag(band.m_rcHandle, {QPoint(FreqX(5000), GainY(4)), QPoint(FreqX(3000), GainY(-7))});
    EXPECT_EQ(band.GetFreq(), 1000);
    EXPECT_EQ(band.GetGain(), -7.0);
}

TEST_F(GraphDragTest, ShelvesStayOnTheirSideOfTwoKilohertz) {
    CFilter& low = Band(0, kBand1k);
    low.SetBandKind(1);
    low.SetGainIndex(260);
    m_graph->HighlightBand(-1);
    Drag(low.m_rcHandle, {QPoint(FreqX(3000), GainY(6)), QPoint(FreqX(12000), GainY(6))});
    EXPECT_EQ(low.GetFreq(), 2000);

    CFilter& high = Band(0, 24); // 5 kHz
    high.SetBandKind(3);
    high.SetGainIndex(260);
    m_graph->HighlightBand(-1);
    Drag(high.m_rcHandle, {QPoint(FreqX(1500), GainY(6)), QPoint(FreqX(100), GainY(6))});
    EXPECT_EQ(high.GetFreq(), 2000);
}

TEST_F(GraphDragTest, BandwidthStaysWithinItsLimits) {
    CFilter& band = Band(0, kBand1k);
    band.SetGainIndex(260);
    m_graph->HighlightBand(-1);
    Move(Centre(band.m_rcHandle)); // the band becomes current
    const QPoint right = Centre(band.m_rcBwRight);
    Move(right);
    EXPECT_EQ(band.m_bHoverBwRight, 1);
    EXPECT_EQ(Shape(), Qt::SizeHorCursor);
    Press(right);
    EXPECT_EQ(band.m_bDragBwRight, 1);
    Move(QPoint(FreqX(1400), right.y()));
    EXPECT_NEAR(band.GetBandwidth(), 2 * std::log2(1400.0 / 1000), 0.03);
    Move(QPoint(985, right.y()));
    EXPECT_DOUBLE_EQ(band.GetBandwidth(), 3.0);
    Move(QPoint(FreqX(900), right.y()));
    EXPECT_DOUBLE_EQ(band.GetBandwidth(), 0.05);
    Release(QPoint(FreqX(900), right.y()));
    EXPECT_EQ(band.m_bDragBwRight, 0);

    // The lower handle the other way round.
    Move(Centre(band.m_rcHandle));
    const QPoint left = Centre(band.m_rcBwLeft);
    Move(left);
    Press(left);
    Move(QPoint(0, left.y()));
    EXPECT_DOUBLE_EQ(band.GetBandwidth(), 3.0);
    Release(QPoint(0, left.y()));
}

TEST_F(GraphDragTest, ShelfBandwidthZonesShowTheCursorButStartNoDrag) {
    CFilter& shelf = Band(0, kBand1k);
    shelf.SetBandKind(1);
    shelf.SetGainIndex(260);
    m_graph->HighlightBand(-1);
    Move(Centre(shelf.m_rcHandle));
    const double before = shelf.GetBandwidth();
    const QPoint zone = Centre(shelf.m_rcBwRight);
    Move(zone);
    EXPECT_EQ(Shape(), Qt::SizeHorCursor);
    Press(zone);
    Move(QPoint(985, zone.y()));
    Release(QPoint(985, zone.y()));
    EXPECT_EQ(shelf.GetBandwidth(), before);
}

class GraphCrossoverDragTest : public GraphDragTest {
protected:
    // Shows output k with its high-pass at 100 Hz and its low-pass at 5 kHz.
    CFilter& ShowWithCrossovers(int k) {
        const UnitRecord record = CrossoverRecord{100, 0, 2, 5000, 0, 2}.Encode();
        Out(k).SetCrossover(record.data());
        m_graph->ShowOutput(k);
        return *Out(k).GetHPF();
    }
};

TEST_F(GraphCrossoverDragTest, HighPassStopsAtTheLowPassAndGoesFlatAtTheLeft) {
    int k = 0;
    while (k < kOutCount && Out(k).GetHPF()->GetDragVariant() == 11)
        ++k;
    ASSERT_LT(k, kOutCount);
    CFilter& hpf = ShowWithCrossovers(k);
    const QPoint start = Centre(hpf.m_rcHandle);
    Move(start);
    EXPECT_EQ(m_graph->GetCurFilter(), &hpf);
    EXPECT_EQ(Shape(), Qt::SizeHorCursor);
    Press(start);
    Move(QPoint(FreqX(400), start.y()));
    EXPECT_NEAR(hpf.GetFreq(), 400, 10);
    Move(QPoint(FreqX(12000), start.y()));
    EXPECT_EQ(hpf.GetFreq(), 5000);
    Move(QPoint(0, start.y()));
    EXPECT_EQ(hpf.GetFreq(), 20);
    for (double dB : hpf.GetResponse())
        ASSERT_EQ(dB, 0.0);
    Release(QPoint(0, start.y()));
}

TEST_F(GraphCrossoverDragTest, TweeterHighPassReachesTwentyKilohertzAtTheRightEnd) {
    CFilter& hpf = ShowWithCrossovers(0);
    hpf.SetDragVariant(11);
    Drag(hpf.m_rcHandle, {QPoint(FreqX(3000), hpf.m_rcHandle.center().y()),
                          QPoint(989, hpf.m_rcHandle.center().y())});
    EXPECT_EQ(hpf.GetFreq(), 20000);
}

TEST_F(GraphCrossoverDragTest, LeavingAnUndraggedCrossoverDropsItButKeepsABand) {
    CFilter& hpf = ShowWithCrossovers(0);
    Move(Centre(hpf.m_rcHandle));
    EXPECT_EQ(m_graph->GetCurFilter(), &hpf);
    Move(QPoint(FreqX(300), GainY(9)));
    EXPECT_EQ(m_graph->GetCurFilter(), nullptr);
    EXPECT_EQ(Shape(), Qt::ArrowCursor);

    CFilter& band = Band(0, kBand1k);
    Move(Centre(band.m_rcHandle));
    Move(QPoint(FreqX(300), GainY(9)));
    EXPECT_EQ(m_graph->GetCurFilter(), &band); // stays current, area and text stay drawn
    EXPECT_EQ(Shape(), Qt::ArrowCursor);
}

TEST_F(GraphDragTest, CursorFollowsTheZone) {
    CFilter& band = Band(0, kBand1k);
    band.SetGainIndex(260);
    m_graph->HighlightBand(-1);
    Move(QPoint(FreqX(300), GainY(10)));
    EXPECT_EQ(Shape(), Qt::ArrowCursor);
    Move(Centre(band.m_rcHandle));
    EXPECT_EQ(Shape(), Qt::SizeAllCursor);
    Move(Centre(band.m_rcBwLeft));
    EXPECT_EQ(Shape(), Qt::SizeHorCursor);
    Move(QPoint(FreqX(300), GainY(10)));
    EXPECT_EQ(Shape(), Qt::ArrowCursor);
    Out(0).SetEqFixedFreq(1);
    m_graph->HighlightBand(-1);
    Move(Centre(band.m_rcHandle));
    EXPECT_EQ(Shape(), Qt::SizeVerCursor);
}

TEST_F(GraphDragTest, OverlappingHandlesGoToTheLowerIndexUntilLeft) {
    // Bands 18 and 19 at the same place: the lower one is entered; once current, band 19 keeps
    // priority while the pointer stays in its handle.
    CFilter& a = Band(0, kBand1k);
    CFilter& b = Band(0, kBand1k + 1);
    b.SetFreq(1000, 0);
    ASSERT_EQ(a.m_rcHandle, b.m_rcHandle);
    m_graph->HighlightBand(-1);
    Move(Centre(a.m_rcHandle));
    EXPECT_EQ(m_graph->GetCurFilter(), &a);
    m_graph->HighlightBand(kBand1k + 1);
    Move(Centre(a.m_rcHandle) + QPoint(1, 0));
    EXPECT_EQ(m_graph->GetCurFilter(), &b);
    EXPECT_EQ(m_graph->GetNotifyIndex(), kBand1k + 1);
}

TEST_F(GraphDragTest, NotifiesAtMostOncePerTickAndAfterReleaseUntilCleared) {
    CFilter& band = Band(0, kBand1k);
    const QPoint start = Centre(band.m_rcHandle);
    Move(start);
    Press(start);
    for (int dy = 1; dy <= 60; ++dy)
        Move(start - QPoint(0, dy));
    m_host.Clear();
    m_graph->OnTimer(kGraphNotifyTimer);
    auto messages = m_host.Take(kMsgGraphNotify);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].wParam, WPARAM(kBand1k));
    EXPECT_EQ(messages[0].lParam, LPARAM(768));
    // Nothing changed since, the button is still down: silence.
    m_graph->OnTimer(kGraphNotifyTimer);
    EXPECT_EQ(m_host.Count(kMsgGraphNotify), 1);
    m_graph->OnTimer(99); // another timer id does nothing
    EXPECT_EQ(m_host.Count(kMsgGraphNotify), 1);

    // After the release the message repeats every tick until the host clears the flag.
    Release(start - QPoint(0, 60));
    m_graph->OnTimer(kGraphNotifyTimer);
    m_graph->OnTimer(kGraphNotifyTimer);
    EXPECT_EQ(m_host.Count(kMsgGraphNotify), 3);
    m_graph->ClearReleased();
    m_graph->OnTimer(kGraphNotifyTimer);
    EXPECT_EQ(m_host.Count(kMsgGraphNotify), 3);

    // The graph's own timer runs at 200 ms.
    Press(QPoint(FreqX(300), GainY(9)));
    Release(QPoint(FreqX(300), GainY(9)));
    m_host.Clear();
    QElapsedTimer clock;
    clock.start();
    // At least two ticks' time, and a tick seen: no more ticks than that time holds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return clock.elapsed() >= 450 && m_host.Count(kMsgGraphNotify) >= 1; }, 5000));
    const int ticks = m_host.Count(kMsgGraphNotify);
    EXPECT_LE(ticks, clock.elapsed() / 200 + 1);
}

TEST_F(GraphDragTest, ReleaseOnEmptyPlotReportsTheLastElementAndChannel) {
    m_graph->ShowOutput(5);
    Press(QPoint(FreqX(300), GainY(9)));
    Release(QPoint(FreqX(300), GainY(9)));
    m_graph->OnTimer(kGraphNotifyTimer);
    const auto messages = m_host.Take(kMsgGraphNotify);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].wParam, WPARAM(0));
    EXPECT_EQ(messages[0].lParam, LPARAM(768 + 5));
}

TEST_F(GraphDragTest, UnboundGraphIgnoresMovesButTakesFocusAndRelease) {
    CFStatic unbound;
    unbound.resize(kGraphSize);
    unbound.SetNotifyWnd(&m_host);
    unbound.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&unbound));
    QTest::mouseMove(&unbound, QPoint(500, 150));
    QTest::mousePress(&unbound, Qt::LeftButton, {}, QPoint(500, 150));
    QTest::mouseRelease(&unbound, Qt::LeftButton, {}, QPoint(500, 150));
    EXPECT_EQ(unbound.GetCurFilter(), nullptr);
    EXPECT_EQ(unbound.IsReleased(), 1);
    EXPECT_EQ(unbound.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(GraphDragTest, LosingTheFocusPostsToTheHost) {
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* field = new QLineEdit(&page);
    layout->addWidget(field);
    m_graph->setParent(&page);
    m_graph->setFixedSize(kGraphSize);
    layout->addWidget(m_graph.get());
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    QTest::mouseClick(m_graph.get(), Qt::LeftButton, {}, QPoint(500, 150));
    EXPECT_TRUE(m_graph->hasFocus());
    m_host.Clear();
    field->setFocus();
    const auto messages = m_host.Take(kMsgGraphFocusLost);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].wParam, WPARAM(0));
    EXPECT_EQ(messages[0].lParam, LPARAM(0));
    m_graph->setParent(nullptr);
}

// A host that handles the graph's notification as the output page does: it clears the released
// flag first, then its handling asks a question (the page's "data exception" question).
class QuestionHost : public CMessageObject {
public:
    explicit QuestionHost(CFStatic& graph) : m_graph(graph) {}
    LRESULT OnMessage(UINT msg, WPARAM, LPARAM) override {
        if (msg != kMsgGraphNotify) return 0;
        ++handled;
        if (m_graph.IsReleased()) {
            m_graph.ClearReleased();
            AfxMessageBox(
                QStringLiteral("Data exception, do you want to restore the default data?"),
                MB_YESNO, kCaptionPromptEnglish);
        }
        return 0;
    }
    int handled = 0;

private:
    CFStatic& m_graph;
};

TEST_F(GraphDragTest, QuestionFromTheHandlerIsAskedOnceAndNeverFromItsOwnLoop) {
    QuestionHost host(*m_graph);
    m_graph->SetNotifyWnd(&host);
    int questions = 0, handledDuringBox = 0;
    SetMessageBoxHandler([&](const QString&, UINT, int) {
        if (++questions > 3) return IDNO; // a graph that re-enters would recurse without end
        // The box's modal loop for half a second: the graph's own timer ticks meanwhile, and
        // the user clicks the graph again.
        const int before = host.handled;
        Press(QPoint(FreqX(300), GainY(9)));
        Release(QPoint(FreqX(300), GainY(9)));
        QEventLoop loop;
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
        handledDuringBox += host.handled - before;
        return IDNO;
    });
    Press(QPoint(FreqX(300), GainY(9)));
    Release(QPoint(FreqX(300), GainY(9)));
    m_graph->OnTimer(kGraphNotifyTimer);
    QCoreApplication::processEvents();
    SetMessageBoxHandler({});
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(handledDuringBox, 0);
    // The release during the box is reported once the box is closed; the host clears it again.
    m_graph->OnTimer(kGraphNotifyTimer);
    QCoreApplication::processEvents();
    EXPECT_EQ(host.handled, 2);
    EXPECT_EQ(m_graph->IsReleased(), 0);
    m_graph->OnTimer(kGraphNotifyTimer);
    QCoreApplication::processEvents();
    EXPECT_EQ(host.handled, 2);
}

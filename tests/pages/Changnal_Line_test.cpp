// The curve-visibility panel: its buttons and faces, the toggling of the show flags, the reload
// rule, Enter and Escape, and the panel beside the graph showing an overlay it switched on.

#include "Changnal_Line.h"
#include "GraphFixture.h"

#include <QTest>

namespace {

// A host page stand-in: counts the reloads, and shows the current output again in the graph
// when it has one (as the output page's LoadChannel does).
class ReloadHost : public CCurvePanelHost {
public:
    void LoadChannel() override {
        ++reloads;
        if (graph) graph->ShowOutput(CurrentOutput.load());
    }
    int reloads = 0;
    CFStatic* graph = nullptr;
};

// Gives a widget back to its owner (out of a page that lives on the stack) at the end of a scope.
struct Unparent {
    QWidget* widget;
    ~Unparent() { widget->setParent(nullptr); }
};

constexpr std::array<int, CChangnal_Line::kButtons> kIds{2839, 2840, 2819, 2820, 2821, 2822,
                                                         2823, 2824, 2825, 2826, 2827, 2828};

} // namespace

class CurvePanelTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        CurrentOutput = 0;
        m_panel.SetHost(&m_host);
        m_panel.Create();
        m_panel.MoveWindow(QRect(0, 0, 40, 320));
    }
    void TearDown() override {
        CurrentOutput = 0;
        GraphTest::TearDown();
    }
    void Click(int k) { QTest::mouseClick(m_panel.Button(k), Qt::LeftButton, {}, QPoint(16, 9)); }

    ReloadHost m_host;
    CChangnal_Line m_panel;
};

TEST_F(CurvePanelTest, TwelveButtonsOfTheirBitmapsSizeDownTheLeftEdge) {
    EXPECT_EQ(m_panel.size(), QSize(40, 320));
    for (int k = 0; k < CChangnal_Line::kButtons; ++k) {
        CBitButton* button = m_panel.Button(k);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(m_panel.GetDlgItem(kIds[size_t(k)]), button) << k;
        // Dialog units of two pixels: x = 2, y = 2 + 13 k, 16 x 9.
        EXPECT_EQ(button->geometry(), QRect(4, 4 + 26 * k, 32, 18)) << k;
        EXPECT_EQ(button->GetCheck(), 0);
    }
    EXPECT_EQ(m_panel.Button(12), nullptr);
    EXPECT_EQ(m_panel.Button(5)->CurrentFaceId(), 984u);
}

TEST_F(CurvePanelTest, ButtonTogglesFlagAndCheckTogether) {
    Click(4);
    EXPECT_EQ(ShowCurveFlags[4].load(), 1);
    EXPECT_EQ(m_panel.Button(4)->GetCheck(), 1);
    EXPECT_EQ(m_panel.Button(4)->CurrentFaceId(), 983u);
    Click(4);
    EXPECT_EQ(ShowCurveFlags[4].load(), 0);
    EXPECT_EQ(m_panel.Button(4)->GetCheck(), 0);
    // The sixth and seventh outputs' checked faces are 987 and 986.
    m_panel.OnCurveButton(5);
    m_panel.OnCurveButton(6);
    EXPECT_EQ(m_panel.Button(5)->CurrentFaceId(), 987u);
    EXPECT_EQ(m_panel.Button(6)->CurrentFaceId(), 986u);
}

TEST_F(CurvePanelTest, ReloadsOnlyForAnOutputOtherThanTheCurrentOne) {
    CurrentOutput = 3;
    Click(3);
    EXPECT_EQ(ShowCurveFlags[3].load(), 1);
    EXPECT_EQ(m_host.reloads, 0);
    Click(7);
    EXPECT_EQ(m_host.reloads, 1);
    Click(7);
    EXPECT_EQ(m_host.reloads, 2);
    m_panel.SetHost(nullptr); // without a host the flags still change
    Click(8);
    EXPECT_EQ(ShowCurveFlags[8].load(), 1);
}

TEST_F(CurvePanelTest, EnterAndEscapeLeaveThePanel) {
    QWidget page;
    page.resize(200, 400);
    m_panel.setParent(&page);
    const Unparent keepPanel{&m_panel};
    m_panel.MoveWindow(QRect(10, 10, 40, 320));
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    m_panel.Button(0)->setFocus();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(&m_panel, key);
    EXPECT_TRUE(m_panel.isVisible());
    EXPECT_EQ(m_panel.geometry(), QRect(10, 10, 40, 320));
    EXPECT_EQ(ShowCurveFlags[0].load(), 0);
}

TEST_F(CurvePanelTest, PanelBesideTheGraphSwitchesAnOverlay) {
    // The output page's arrangement: the graph, and the panel at its right-hand edge.
    QWidget page;
    page.resize(1280, 360);
    m_graph->setParent(&page);
    const Unparent keepGraph{m_graph.get()};
    m_graph->move(235, 15);
    m_panel.setParent(&page);
    const Unparent keepPanel{&m_panel};
    m_panel.MoveWindow(QRect(1225, 15, 40, 320));
    m_host.graph = m_graph.get();
    Band(2, 7).SetGainIndex(300); // output 3: +10 dB at 100 Hz
    Out(2).RecalcCurve();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    const QPointF peak = Out(2).GetCurvePointsF()[size_t(FreqToCurveIndex(100))];
    const auto overlayShown = [&] {
        const QImage image = Grab();
        return Near(image.pixelColor(peak.toPoint()), OutColour(2), 8);
    };
    EXPECT_FALSE(overlayShown());
    Click(2);
    EXPECT_EQ(ShowCurveFlags[2].load(), 1);
    EXPECT_EQ(m_host.reloads, 1);
    EXPECT_TRUE(overlayShown());
    QTest::mouseMove(m_panel.Button(1), QPoint(16, 9)); // the pointer over output 2's button
    QTest::qWait(50);

    const QImage image = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(QDir(QCoreApplication::applicationDirPath()).filePath("curve_panel.png"));
    const QPoint chip = m_panel.geometry().topLeft() + m_panel.Button(2)->geometry().topLeft();
    // The checked button is filled with output 3's colour (probed beside its caption).
    EXPECT_TRUE(Near(image.pixelColor(chip + QPoint(3, 9)), OutColour(2), 40))
        << image.pixelColor(chip + QPoint(3, 9)).name().toStdString();
    // The panel's ground is the graph's.
    EXPECT_EQ(image.pixelColor(m_panel.geometry().topLeft() + QPoint(38, 300)),
              GraphPaint::kGround);

    Click(2);
    EXPECT_FALSE(overlayShown());
}

// The output page's keyboard: the focus order over both EQ modes and both directions, Enter down
// a band column, Esc, keys on controls that are not fields, the first band field for Tab in the
// view, and the pointer put to the graph's corner after a move.

#include "OutputDlgFixture.h"
#include "PointerSeam.h"

#include <QApplication>
#include <QTest>

#include <optional>

namespace {

constexpr int kStrip = 2812; // the gain strip's field, outside the page
constexpr int kNone = -1;
constexpr int kView = -2; // the focus goes to the owner (the view), out of every field

class KeysOwner : public OwnerRecorder {
public:
    void FocusGainStripField() override { ++stripFocus; }
    void FocusView() override {
        ++viewFocus;
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    }
    int stripFocus = 0;
    int viewFocus = 0;
};

class OutputKeysTest : public OutputPageTest {
protected:
    void SetUp() override {
        OutputPageTest::SetUp();
        m_page->m_pView = &m_keys;
        m_page->show();
        m_page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_page.get()));
    }
    void TearDown() override {
        Pointer() = {};
        OutputPageTest::TearDown();
    }
    void SetGraphic(bool graphic) {
        m_page->GraphicEqButton().SetChecked(graphic ? 1 : 0);
        m_page->EnableBandFreqEdits(graphic ? 1 : 0);
    }
    QWidget* Item(int id) const { return m_page->GetDlgItem(id); }
    // Focus on `id`, no highlight and nothing recorded yet.
    void StartAt(int id) {
        Item(id)->setFocus();
        QCoreApplication::processEvents();
        m_page->ClearHighlights();
        m_keys.stripFocus = 0;
        m_keys.viewFocus = 0;
    }
    static void Press(int key) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCoreApplication::processEvents();
    }
    int LabelBand() const {
        for (int a = 0; a < COutputDlg::kBands; ++a)
            if (m_page->HighlightedLabel() == &m_page->BandLabel(a)) return a;
        return kNone;
    }

    KeysOwner m_keys;
};

// One key in one field: where the focus goes, which band label turns red and, where given, the
// element the graph highlights.
struct Move {
    bool graphic;
    int from;
    Qt::Key key;
    int to;
    int band;
    std::optional<int> graph = std::nullopt;
};

TEST_F(OutputKeysTest, FocusOrderInBothModesAndDirections) {
    const Move moves[] = {
        // Band 31's gain field to the delay field, and on out of the page to the gain strip.
        {false, 5030, Qt::Key_Right, 2817, kNone},
        {false, 2817, Qt::Key_Right, kStrip, kNone},
        {true, 5030, Qt::Key_Right, 2817, kNone},
        {true, 2817, Qt::Key_Tab, kStrip, kNone},
        // Left in the high-pass field clears every highlight and leaves for the gain strip.
        {false, 1004, Qt::Key_Left, kStrip, kNone, -1},
        {true, 1004, Qt::Key_Left, kStrip, kNone, -1},
        // The crossover fields light the graph's handles.
        {false, 1004, Qt::Key_Right, 1005, kNone, 32},
        {false, 1005, Qt::Key_Left, 1004, kNone, 31},
        {false, 1005, Qt::Key_Tab, 2827, kNone, -1},
        {false, 2827, Qt::Key_Left, 1005, kNone},
        // Parametric: along a row, across to the next row, back across.
        {false, 2827, Qt::Key_Right, 5200, kNone},
        {false, 5207, Qt::Key_Right, 5208, 8},
        {false, 5230, Qt::Key_Right, 4500, 0},
        {false, 4530, Qt::Key_Right, 5000, 0},
        {false, 5000, Qt::Key_Left, 4530, 30},
        {false, 4500, Qt::Key_Left, 5230, 30},
        {false, 4512, Qt::Key_Left, 4511, 11},
        {false, 5200, Qt::Key_Left, 2827, kNone},
        {false, 2817, Qt::Key_Left, 5030, 30},
        // Graphic: the frequency and bandwidth rows are skipped.
        {true, 2827, Qt::Key_Right, 5000, kNone},
        {true, 5000, Qt::Key_Left, 2827, kNone},
        {true, 5004, Qt::Key_Tab, 5005, 5},
        // Enter: down a band's column in parametric mode, along the row in graphic mode.
        {false, 5205, Qt::Key_Return, 4505, 5},
        {false, 4505, Qt::Key_Return, 5005, 5},
        {false, 5005, Qt::Key_Return, 5206, 6},
        {false, 5030, Qt::Key_Return, 2817, kNone},
        {false, 2817, Qt::Key_Return, kView, kNone},
        {false, 1004, Qt::Key_Enter, 1005, kNone, 32},
        {true, 5003, Qt::Key_Return, 5004, 4},
        {true, 2817, Qt::Key_Return, kStrip, kNone},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message()
                     << (m.graphic ? "graphic " : "parametric ") << m.from << " key " << m.key);
        SetGraphic(m.graphic);
        StartAt(m.from);
        if (m.from == 1004 && m.key == Qt::Key_Left) {
            m_page->HighlightBandAndLabel(3); // something for Left to clear
            m_page->HighlightField(3, 2, true);
        }
        Press(m.key);
        EXPECT_EQ(m_keys.viewFocus, m.to == kView ? 1 : 0);
        if (m.to == kStrip) {
            EXPECT_EQ(m_keys.stripFocus, 1);
        } else if (m.to == kView) {
            EXPECT_EQ(QApplication::focusWidget(), nullptr);
        } else {
            EXPECT_EQ(m_keys.stripFocus, 0);
            EXPECT_EQ(QApplication::focusWidget(), Item(m.to));
        }
        EXPECT_EQ(LabelBand(), m.band);
        if (m.graph) {
            EXPECT_EQ(m_page->Graph().GetHighlight(), *m.graph);
        }
        if (m.from == 1004 && m.key == Qt::Key_Left) {
            EXPECT_EQ(m_page->HighlightedField(), nullptr);
        }
    }
}

// On a drop-down button or a speaker icon (4602, the centre position of the default types) the
// navigation keys move nothing.
TEST_F(OutputKeysTest, KeysOnControlsThatAreNotFieldsMoveNothing) {
    for (int id : {1010, 4001, 4602}) {
        for (int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Return, Qt::Key_Tab}) {
            SCOPED_TRACE(testing::Message() << id << " key " << key);
            StartAt(id);
            Press(key);
            EXPECT_EQ(QApplication::focusWidget(), Item(id));
            EXPECT_EQ(m_keys.stripFocus, 0);
            EXPECT_EQ(LabelBand(), kNone);
        }
    }
}

TEST_F(OutputKeysTest, EscapeCommitsTheFieldAndGivesThePageTheFocus) {
    StartAt(5200);
    QTest::keyClicks(Item(5200), "1000");
    Press(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), m_page.get());
    EXPECT_EQ(Band(0, 0).GetFreq(), 1000);
    EXPECT_TRUE(m_page->isVisible());
    EXPECT_EQ(m_keys.stripFocus, 0);
}

TEST_F(OutputKeysTest, FirstBandFieldForTab) {
    struct Case {
        bool graphic;
        int field, band;
    };
    for (const Case& c : {Case{true, 5000, 0}, Case{false, 5200, kNone}}) {
        SetGraphic(c.graphic);
        StartAt(1010); // a drop-down button
        m_page->HighlightField(7, 2, true);
        m_page->FocusFirstBandEdit();
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), Item(c.field)) << c.graphic;
        EXPECT_EQ(LabelBand(), c.band) << c.graphic;
        EXPECT_NE(m_page->HighlightedField(), &m_page->BandGainEdit(7));
    }
    // From a field it does nothing.
    StartAt(2827);
    m_page->FocusFirstBandEdit();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), Item(2827));
}

// After a move the pointer goes to the graph's bottom-left corner in screen coordinates, but
// only while it lies over the graph.
TEST_F(OutputKeysTest, PointerGoesToTheGraphCornerOnlyWhileOverTheGraph) {
    CFStatic& graph = m_page->Graph();
    const QRect onScreen(graph.mapToGlobal(QPoint(0, 0)), graph.size());
    QPoint pointer;
    std::vector<QPoint> moves;
    Pointer() = {[&] { return pointer; }, [&](const QPoint& p) { moves.push_back(p); }};

    const QRect client = graph.GetClientRect();
    const QPoint corner = graph.mapToGlobal(QPoint(client.left(), client.bottom()));
    for (const QPoint& at : {onScreen.center(), onScreen.topLeft(), onScreen.bottomRight()}) {
        moves.clear();
        pointer = at;
        SendMessage(m_page.get(), COutputDlg::kMsgNavigate, 5003, 39);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0], corner);
        EXPECT_TRUE(onScreen.contains(moves[0]));
    }
    for (const QPoint& at : {onScreen.topLeft() - QPoint(1, 1),
                             onScreen.bottomRight() + QPoint(0, 1), QPoint(-500, -500)}) {
        moves.clear();
        pointer = at;
        SendMessage(m_page.get(), COutputDlg::kMsgNavigate, 5003, 39);
        EXPECT_TRUE(moves.empty());
    }
}

// An unknown direction moves nothing.
TEST_F(OutputKeysTest, OnlyBackAndForwardMove) {
    StartAt(5003);
    SendMessage(m_page.get(), COutputDlg::kMsgNavigate, 5003, 38);
    EXPECT_EQ(QApplication::focusWidget(), Item(5003));
    EXPECT_EQ(LabelBand(), kNone);
}

} // namespace

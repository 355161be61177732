// The transfer-curve display: where the knee, frame, grid and labels land for the control's own
// size, the blank display of an unbound channel, and the handle's drag with and without the level
// fields bound.

#include "COM_EXT_LIMStatic.h"
#include "DynamicsFixture.h"
#include "GrabFile.h"
#include "KTV_OutData.h"
#include "NumEdit.h"
#include "NumSpin.h"

// Hosts the curve in a 200x160 widget at 150x130. ComputeLayout runs once, after the geometry is
// set and the host is shown; then the curve mode and the model are set.
class CurveTest : public DynamicsTest {
protected:
    void SetUp() override {
        DynamicsTest::SetUp();
        host.resize(200, 160);
        // The host widget is the curve's Qt parent and deletes it, so the raw pointer needs no
        // delete.
        curve = new CCOM_EXT_LIMStatic(&host);
        curve->setGeometry(10, 10, 150, 130);
        host.show();
        curve->ComputeLayout();
        curve->SetMode(CCOM_EXT_LIMStatic::kModeCurve);
        curve->SetDataSource(data.get());
    }
    QImage Picture() { return curve->grab().toImage(); }
    // Binds the threshold's level fields as the advanced setting dialog does.
    void BindLevels() {
        // Two edit and spin pairs, each spin buddied to its edit and ranged 0 to 420 like the
        // threshold scale. The value type 30 is passed as given.
        for (int k = 0; k < 2; ++k) {
            edits[k] = new CNumEdit(&host);
            spins[k] = new CNumSpin(&host);
            spins[k]->SetBuddy(edits[k]);
            edits[k]->SetValueType(30);
            spins[k]->SetRange32(0, 420);
        }
        curve->BindLevelControls(spins[0], edits[0]);
        curve->BindLevelControls2(spins[1], edits[1]);
    }
    // The knee's place for a threshold.
    QPoint Knee(int t) const {
        // Threshold 420 gives x = 20 + 120 = 140 and y = 115 - 110 = 5, the plot's top-right
        // corner.
        const auto& p = curve->PlotEdges();
        return {int(p.left + t * curve->ScaleX()), int(p.bottom - t * curve->ScaleY())};
    }
    // Hovers first so the handle is found under the cursor, then presses, moves with the left
    // button held and releases.
    void Drag(QPoint from, QPoint to) {
        SendMouse(curve, QEvent::MouseMove, from, Qt::NoButton);
        SendMouse(curve, QEvent::MouseButtonPress, from, Qt::LeftButton);
        SendMouse(curve, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        SendMouse(curve, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    QWidget host;
    CCOM_EXT_LIMStatic* curve = nullptr;
    CNumEdit* edits[2] = {};
    CNumSpin* spins[2] = {};
};

// With a 150x130 client, the plot spans x from 20 to 140 and y from 5 to 115. Each of the 420
// threshold steps is therefore 120/420 of a pixel across and 110/420 of a pixel up.
TEST_F(CurveTest, PlotFrameGridAndLabelsFollowTheClientSize) {
    curve->BindChannel(2);
    const auto& p = curve->PlotEdges();
    EXPECT_EQ(p.left, 20);
    EXPECT_EQ(p.top, 5);
    EXPECT_EQ(p.right, 140);
    EXPECT_EQ(p.bottom, 115);
    EXPECT_DOUBLE_EQ(curve->ScaleX(), 120 / 420.0);
    EXPECT_DOUBLE_EQ(curve->ScaleY(), 110 / 420.0);
    const QImage image = Picture();
    SaveGrab(image, QStringLiteral("transfer-curve.png"));
    // The frame's left edge and bottom, a grid row (0 dB out) and a grid column (-10 dB in).
    EXPECT_EQ(image.pixelColor(p.left, 60), CCOM_EXT_LIMStatic::kFrameColour);
    EXPECT_EQ(image.pixelColor(p.right - 1, 30), CCOM_EXT_LIMStatic::kFrameColour);
    // 220 * 110/420 rounds down to 57, so the grid row is checked at y 62. 200 * 120/420 rounds
    // down to 57, so the grid column is checked at x 77.
    EXPECT_EQ(image.pixelColor(80, 5 + int(curve->ScaleY() * 220)),
              CCOM_EXT_LIMStatic::kGridColour);
    EXPECT_EQ(image.pixelColor(20 + int(curve->ScaleX() * 200), p.top + 3),
              CCOM_EXT_LIMStatic::kGridColour);
    // The point (5, 70) lies left of the frame, in the label margin, and is expected to be black.
    EXPECT_EQ(image.pixelColor(5, 70), QColor(Qt::black));
    // Label text left of the plot and below it.
    EXPECT_GT(CountNear(image, QRect(0, 0, 20, p.bottom), CCOM_EXT_LIMStatic::kLabelColour, 60),
              10);
    EXPECT_GT(
        CountNear(image, QRect(p.left, p.bottom, 120, 15), CCOM_EXT_LIMStatic::kLabelColour, 60),
        10);
}

TEST_F(CurveTest, TheKneeSitsAtTheThresholdWithAFlatLineToTheRight) {
    struct Case {
        int threshold;
        QPoint corner; // the knee's corner of the plot
    };
    const auto& p = curve->PlotEdges();
    // Threshold 420 puts the knee at the top-right corner (140, 5) and 0 at the bottom-left (20,
    // 115). The handle is a 6x6 square centred on the knee.
    for (const Case& c : {Case{420, {p.right, p.top}}, Case{0, {p.left, p.bottom}}}) {
        SCOPED_TRACE(c.threshold);
        data->GetOutData(0)->SetThreshold(c.threshold);
        curve->BindChannel(0);
        EXPECT_EQ(Knee(c.threshold), c.corner);
        EXPECT_EQ(curve->HandleRect(), QRect(c.corner - QPoint(3, 3), QSize(6, 6)));
        const QImage image = Picture();
        // The pixel one up and one left of the corner lies inside the handle square.
        EXPECT_EQ(image.pixelColor(c.corner - QPoint(1, 1)), CCOM_EXT_LIMStatic::kHandleColour);
        if (c.threshold == 0) // the flat line runs along the bottom
            EXPECT_EQ(image.pixelColor(80, p.bottom - 1), CCOM_EXT_LIMStatic::ChannelColour(0));
        else // the rise runs through the middle of the plot
            EXPECT_GT(
                CountNear(image, QRect(75, 55, 10, 10), CCOM_EXT_LIMStatic::ChannelColour(0), 40),
                3);
    }
}

// Without BindChannel, the frame and scales are drawn but no handle appears, and the curve colour
// stays black.
TEST_F(CurveTest, ADisplayNeverBoundDrawsTheScalesWithoutACurve) {
    curve->Draw();
    const QImage image = Picture();
    EXPECT_EQ(image.pixelColor(curve->PlotEdges().left, 60), CCOM_EXT_LIMStatic::kFrameColour);
    EXPECT_EQ(CountNear(image, image.rect(), CCOM_EXT_LIMStatic::kHandleColour, 60), 0);
    EXPECT_EQ(curve->CurveColour(), QColor(Qt::black));
}

TEST_F(CurveTest, ADragSetsTheThresholdClampedToThePlotAndBothLevelFields) {
    BindLevels();
    data->GetOutData(1)->SetThreshold(200);
    curve->BindChannel(1);
    struct Case {
        int dy;        // beyond the plot: negative above, positive below
        int threshold; // what it gives
    };
    const auto& p = curve->PlotEdges();
    // A drag ending 30 px above the plot is clamped to 420, and one ending 30 px below is clamped
    // to 0. Each drag starts at the current knee, so the second begins at the top-right corner.
    for (const Case& c : {Case{-30, 420}, Case{+30, 0}}) {
        SCOPED_TRACE(c.threshold);
        const QPoint knee = Knee(curve->Threshold());
        Drag(knee, QPoint(knee.x(), c.dy < 0 ? p.top + c.dy : p.bottom + c.dy));
        EXPECT_EQ(curve->Threshold(), c.threshold);
        EXPECT_EQ(data->GetOutData(1)->GetThreshold(), c.threshold);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(spins[k]->GetPos(), c.threshold);
            EXPECT_TRUE(edits[k]->GetHighlight());
        }
        // Release ends the drag and gives up the mouse capture.
        EXPECT_FALSE(curve->IsDragging());
        EXPECT_FALSE(curve->HasCapture());
    }
    // Landing on the current threshold draws nothing.
    const int draws = curve->DrawCount();
    // A y below the plot maps to 0, the threshold already set, so no redraw is counted.
    curve->DragThreshold(0, p.bottom + 5);
    EXPECT_EQ(curve->DrawCount(), draws);
}

// With no level fields bound, hovering still shows the diagonal cursor and a press still starts
// the drag and capture. Moving 40 px up changes neither the threshold nor the model and draws
// nothing.
TEST_F(CurveTest, WithoutLevelFieldsTheHandleShowsItsCursorButADragChangesNothing) {
    data->GetOutData(0)->SetThreshold(300);
    curve->BindChannel(0);
    const QPoint knee = Knee(300);
    SendMouse(curve, QEvent::MouseMove, knee, Qt::NoButton);
    EXPECT_TRUE(curve->IsOverHandle());
    EXPECT_EQ(curve->cursor().shape(), Qt::SizeBDiagCursor);
    SendMouse(curve, QEvent::MouseButtonPress, knee, Qt::LeftButton);
    EXPECT_TRUE(curve->HasCapture());
    EXPECT_TRUE(curve->IsDragging());
    const int draws = curve->DrawCount();
    SendMouse(curve, QEvent::MouseMove, knee - QPoint(0, 40), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(curve->Threshold(), 300);
    EXPECT_EQ(data->GetOutData(0)->GetThreshold(), 300);
    EXPECT_EQ(curve->DrawCount(), draws);
    SendMouse(curve, QEvent::MouseButtonRelease, knee, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(curve->HasCapture());
    // (2, 2) lies outside the plot and the handle, so the cursor goes back to the arrow.
    SendMouse(curve, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
    EXPECT_EQ(curve->cursor().shape(), Qt::ArrowCursor);
}

// The output markers: twelve per mixer, never a window; the window behaviour they would have.

#include "MixInPutCom.h"
#include "ParamImage.h"
#include "RouteMixCom.h"
#include "WidgetApplication.h"
#include "WinMessage.h"

#include <QCoreApplication>
#include <QTest>

namespace {

// A marker window made by the test, recording the messages it posts to itself.
class MarkerWindow : public CRouteMixCom {
public:
    LRESULT OnMessage(UINT msg, WPARAM, LPARAM) override {
        posted.push_back(msg);
        return 0;
    }
    std::vector<UINT> posted;
};

QImage Filled(QColor colour) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(RouteMixComTest, TheMixerHoldsTwelveMarkersWithoutWindows) {
    QWidget page;
    CMixInPutCom mixer(&page);
    mixer.Create();
    mixer.ApplyLanguageToMarkers();
    for (int i = 0; i < CMixInPutCom::kMarkers; ++i) {
        CRouteMixCom& marker = mixer.Marker(i);
        marker.OnChannelLeave();
        marker.OnChannelEnter();
        EXPECT_EQ(marker.parentWidget(), nullptr);
        EXPECT_FALSE(marker.IsCreated());
        EXPECT_FALSE(marker.isVisible());
        EXPECT_FALSE(marker.testAttribute(Qt::WA_WState_Created)) << "marker " << i;
        EXPECT_EQ(marker.m_bSelected, 0);
        EXPECT_TRUE(marker.m_rcItems[12].isNull());
        EXPECT_FALSE(marker.m_toolTipMarker.IsCreated());
    }
}

TEST(RouteMixComTest, AMarkerWindowPaintsItsBitmapAndKeepsItsKeys) {
    const int savedOutput = CurrentOutput.load();
    QWidget host;
    host.resize(300, 400);
    auto* marker = new MarkerWindow;
    marker->setParent(&host);
    marker->Create();
    EXPECT_EQ(marker->size(), QSize(143, 450)); // 114 x 300 units of a 7-point dialog
    marker->m_bmpCurrent = Filled(Qt::red);
    marker->m_bmpOther = Filled(Qt::blue);
    marker->m_nOutput = 3;
    host.show();
    CurrentOutput = 3;
    EXPECT_EQ(marker->grab().toImage().pixelColor(5, 5), QColor(Qt::red));
    CurrentOutput = 4;
    EXPECT_EQ(marker->grab().toImage().pixelColor(5, 5), QColor(Qt::blue));

    // A press while another output is current clears the selection and takes the focus.
    marker->m_bSelected = 1;
    CurrentOutput = 3;
    QTest::mouseClick(marker, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(marker->m_bSelected, 1);
    CurrentOutput = 4;
    QTest::mouseClick(marker, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(marker->m_bSelected, 0);

    QTest::keyClick(marker, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(marker, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(marker, Qt::Key_X, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(marker->posted, (std::vector<UINT>{CRouteMixCom::kMsgCopy, CRouteMixCom::kMsgPaste}));
    CurrentOutput = savedOutput;
}

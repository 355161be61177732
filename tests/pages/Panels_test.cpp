// The pages the main view hosts before they are filled in: the output page is a child panel of
// its dialog's size, the input page is constructed without a parent and never shown.

#include "Artwork.h"
#include "InPutDlg.h"
#include "OutputDlg.h"
#include "WidgetApplication.h"

#include <gtest/gtest.h>

TEST(PagePanelsTest, OutputPageIsAChildPanelOfItsDialog) {
    QWidget container;
    auto* page = new COutputDlg(&container);
    page->Create();
    // 1037 x 460 dialog units at 1.25 x 1.5.
    EXPECT_EQ(page->size(), QSize(1296, 690));
    EXPECT_FALSE(page->isWindow());
    page->MoveWindow(QRect(2, 20, 500, 300));
    EXPECT_EQ(page->grab().toImage().pixelColor(250, 150), kPanelGround);
}

TEST(PagePanelsTest, InputPageHasNoWindow) {
    CInPutDlg page;
    EXPECT_FALSE(page.IsCreated());
    EXPECT_FALSE(page.isVisible());
}

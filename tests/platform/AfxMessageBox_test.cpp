#include "AfxMessageBox.h"

#include <gtest/gtest.h>

TEST(AfxMessageBox, AnswersOkWithoutAHandler) {
    SetMessageBoxHandler({});
    EXPECT_EQ(AfxMessageBox("text"), IDOK);
    EXPECT_EQ(AfxMessageBox("text", MB_YESNO, -3), IDOK);
}

TEST(AfxMessageBox, ForwardsTheRequestToTheInstalledHandler) {
    QString seenText;
    UINT seenType = 99;
    int seenHelp = 99;
    SetMessageBoxHandler([&](const QString& text, UINT type, int helpId) {
        seenText = text;
        seenType = type;
        seenHelp = helpId;
        return IDNO;
    });
    EXPECT_EQ(AfxMessageBox("Char len error!", MB_YESNO, kCaptionPromptEnglish), IDNO);
    EXPECT_EQ(seenText, "Char len error!");
    EXPECT_EQ(seenType, MB_YESNO);
    EXPECT_EQ(seenHelp, -3);

    EXPECT_EQ(AfxMessageBox("default arguments"), IDNO);
    EXPECT_EQ(seenType, MB_OK);
    EXPECT_EQ(seenHelp, 0);

    SetMessageBoxHandler({});
    EXPECT_EQ(AfxMessageBox("removed"), IDOK);
    EXPECT_EQ(seenText, "default arguments");
}

/*
 * Checks the message box hook: with no handler every call answers IDOK, while an installed handler
 * receives the text, type and help id and chooses the answer. OpenMessageBoxCount reports how many
 * calls are inside a handler at the moment, nested calls included. A handler stays installed until
 * SetMessageBoxHandler replaces it, so each test sets its own and the later ones clear it again
 * with an empty function.
 */
#include "AfxMessageBox.h"

#include <gtest/gtest.h>
#include <vector>

TEST(AfxMessageBox, AnswersOkWithoutAHandler) {
    // Clearing first makes the result independent of whatever handler an earlier test left behind.
    SetMessageBoxHandler({});
    EXPECT_EQ(AfxMessageBox("text"), IDOK);
    // The type is ignored with no handler: even MB_YESNO answers IDOK.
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
    // The handler sees kCaptionPromptEnglish as the help id -3.
    EXPECT_EQ(seenHelp, -3);

    EXPECT_EQ(AfxMessageBox("default arguments"), IDNO);
    // The default arguments reach the handler as MB_OK and help id 0.
    EXPECT_EQ(seenType, MB_OK);
    EXPECT_EQ(seenHelp, 0);

    SetMessageBoxHandler({});
    EXPECT_EQ(AfxMessageBox("removed"), IDOK);
    // The handler was not called for "removed", so seenText still holds the previous text.
    EXPECT_EQ(seenText, "default arguments");
}

TEST(AfxMessageBox, CountsTheBoxesBeingShown) {
    std::vector<int> seen;
    SetMessageBoxHandler([&](const QString& text, UINT, int) {
        // The count already includes the box being handled, so the outer call sees 1 and the
        // nested "inner" call sees 2.
        seen.push_back(OpenMessageBoxCount());
        if (text == "outer") AfxMessageBox("inner");
        return IDYES;
    });
    EXPECT_EQ(OpenMessageBoxCount(), 0);
    AfxMessageBox("outer");
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(OpenMessageBoxCount(), 0);
    SetMessageBoxHandler({});
    AfxMessageBox("no handler: nothing is shown");
    // Without a handler nothing is counted, so the count is 0 throughout.
    EXPECT_EQ(OpenMessageBoxCount(), 0);
}

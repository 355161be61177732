/*
 * Checks the speaker-type popup menu loaded from resources: in both languages each type's command
 * sits under the expected chain of popups, the commands appear once each in type order under five
 * top-level entries, and other resource ids load no menu. Two recursive helpers walk the MenuItem
 * tree: one returns the captions down to a command, the other flattens every leaf command
 * depth-first.
 */
#include "SpeakerTypeMenu.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Texts of the popups leading to command, then the command's own text; empty when not found.
QStringList PathTo(const MenuItem& popup, int command) {
    // Searches depth-first in item order, testing an item's own command before descending into it,
    // so the first item found with the command gives the path.
    for (const MenuItem& item : popup.items) {
        if (item.command == command) return {item.text};
        if (item.IsPopup()) {
            QStringList path = PathTo(item, command);
            // Puts this popup's caption before the sub-path: Front, then Left, then Tweeter, which
            // the test joins with '/' into "Front/Left/Tweeter".
            if (!path.isEmpty()) return QStringList{item.text} + path;
        }
    }
    return {};
}

// Popups add no entry of their own, only their leaves, so the vector lists commands in the order
// they appear reading the menu from top to bottom.
void CollectCommands(const MenuItem& popup, std::vector<int>& commands) {
    for (const MenuItem& item : popup.items) {
        if (item.IsPopup())
            CollectCommands(item, commands);
        else
            commands.push_back(item.command);
    }
}

TEST(SpeakerTypeMenu, PathsInBothLanguages) {
    struct Case {
        int type;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {
        {0, "NULL", "空"},
        {1, "Front/Left/Tweeter", "前置/左/高频"},
        {4, "Front/Left/Midrange Tweeter", "前置/左/中高频"},
        {11, "Front/Right/Midrange Woofer", "前置/右/中低频"},
        {12, "Front/Right/Full", "前置/右/全频"},
        {14, "Rear/Left/Woofer", "后置/左/低频"},
        {16, "Rear/Right/Tweeter", "后置/右/高频"},
        {20, "Center/Woofer", "中置/低频"},
        {22, "Subwoofer/L-Subwoofer", "超低/左超低"},
        {24, "Subwoofer/Subwoofer", "超低/超低"},
    };
    const auto english = LoadSpeakerTypeMenu(kMenuSpeakerTypeEnglish);
    const auto chinese = LoadSpeakerTypeMenu(kMenuSpeakerTypeChinese);
    ASSERT_TRUE(english && chinese);
    for (const auto& c : cases) {
        // Type 4 becomes command kSpeakerTypeCommandBase + 4; the same command must lead to the
        // English path in one menu and the Chinese path in the other.
        const int command = kSpeakerTypeCommandBase + c.type;
        EXPECT_EQ(PathTo(*english, command).join('/'), QString::fromUtf8(c.english)) << c.type;
        EXPECT_EQ(PathTo(*chinese, command).join('/'), QString::fromUtf8(c.chinese)) << c.type;
    }
}

TEST(SpeakerTypeMenu, EveryTypeOnceInTypeOrder) {
    for (int id : {kMenuSpeakerTypeChinese, kMenuSpeakerTypeEnglish}) {
        const auto menu = LoadSpeakerTypeMenu(id);
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->items.size(), 5u); // NULL, Front, Rear, Center, Subwoofer
        std::vector<int> commands;
        CollectCommands(*menu, commands);
        std::vector<int> expected;
        for (int t = 0; t < kSpeakerTypeCount; ++t)
            expected.push_back(kSpeakerTypeCommandBase + t);
        EXPECT_EQ(commands, expected) << id;
    }
}

TEST(SpeakerTypeMenu, OtherResourceIdsHoldNoMenu) {
    for (int id : {0, 105, 108, 4100})
        EXPECT_FALSE(LoadSpeakerTypeMenu(id)) << id;
    // The global menu is expected to be empty here, because no start-up loading has run in this
    // test.
    EXPECT_FALSE(MenuSpeakerType) << "empty until the start-up loads it";
}

} // namespace

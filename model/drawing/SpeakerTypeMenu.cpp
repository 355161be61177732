/*
 * Builds the speaker-position menu tree in Chinese or English from fixed label pairs and numbers
 * each leaf with a consecutive speaker-type command. Positions assigns types by position within a
 * leaf popup, so the type of each entry depends on its order in the label arrays. FindMenuCommand
 * searches the tree depth-first, and MenuSpeakerType holds the program-wide copy.
 */
#include "SpeakerTypeMenu.h"

#include <span>

namespace {

struct Label {
    const char16_t* chinese;
    const char16_t* english;

    // Both strings are null-terminated UTF-16 literals, which fromUtf16 reads up to the
    // terminator.
    QString Text(bool inChinese) const { return QString::fromUtf16(inChinese ? chinese : english); }
};

// Leaf items of the position popups, in type order.
constexpr Label kSixWay[] = {
    {u"高频", u"Tweeter"},
    {u"中频", u"Midrange"},
    {u"低频", u"Woofer"},
    {u"中高频", u"Midrange Tweeter"},
    {u"中低频", u"Midrange Woofer"},
    {u"全频", u"Full"},
};
constexpr Label kThreeWay[] = {{u"高频", u"Tweeter"}, {u"低频", u"Woofer"}, {u"全频", u"Full"}};
constexpr Label kSubwoofer[] = {
    {u"左超低", u"L-Subwoofer"}, {u"右超低", u"R-Subwoofer"}, {u"超低", u"Subwoofer"}};

constexpr Label kNull{u"空", u"NULL"};
constexpr Label kFront{u"前置", u"Front"};
constexpr Label kRear{u"后置", u"Rear"};
constexpr Label kCenter{u"中置", u"Center"};
constexpr Label kSub{u"超低", u"Subwoofer"};
constexpr Label kLeft{u"左", u"Left"};
constexpr Label kRight{u"右", u"Right"};

MenuItem Command(const Label& label, int type, bool chinese) {
    MenuItem item;
    item.text = label.Text(chinese);
    // Command ids run from 4100 (type 0, "NULL") to 4124 (type 24).
    item.command = kSpeakerTypeCommandBase + type;
    return item;
}

MenuItem Popup(const Label& title, std::vector<MenuItem> items, bool chinese) {
    MenuItem item;
    item.text = title.Text(chinese);
    item.items = std::move(items);
    return item;
}

// A popup of consecutive speaker types starting at firstType.
MenuItem Positions(const Label& title, int firstType, std::span<const Label> leaves, bool chinese) {
    std::vector<MenuItem> items;
    for (const Label& leaf : leaves)
        items.push_back(Command(leaf, firstType + static_cast<int>(items.size()), chinese));
    return Popup(title, std::move(items), chinese);
}

MenuItem BuildMenu(bool chinese) {
    // The root popup has no title; its five entries are the submenu that the windows show.
    return Popup(
        {u"", u""},
        {
            Command(kNull, 0, chinese),
            Popup(kFront,
                  {Positions(kLeft, 1, kSixWay, chinese), Positions(kRight, 7, kSixWay, chinese)},
                  chinese),
            Popup(kRear,
                  {Positions(kLeft, 13, kThreeWay, chinese),
                   Positions(kRight, 16, kThreeWay, chinese)},
                  chinese),
            Positions(kCenter, 19, kThreeWay, chinese),
            Positions(kSub, 22, kSubwoofer, chinese),
        },
        chinese);
}

} // namespace

std::optional<MenuItem> LoadSpeakerTypeMenu(int resourceId) {
    if (resourceId == kMenuSpeakerTypeChinese) return BuildMenu(true);
    if (resourceId == kMenuSpeakerTypeEnglish) return BuildMenu(false);
    return std::nullopt;
}

MenuItem* FindMenuCommand(MenuItem& menu, int command) {
    // Any entry without items is treated as a command, and popups are searched depth-first,
    // returning the first match.
    if (!menu.IsPopup()) return menu.command == command ? &menu : nullptr;
    for (MenuItem& item : menu.items)
        if (MenuItem* found = FindMenuCommand(item, command)) return found;
    return nullptr;
}

// Stays empty until a caller assigns the result of LoadSpeakerTypeMenu.
std::optional<MenuItem> MenuSpeakerType;

#pragma once

#include "SpeakerType.h"

#include <QString>
#include <optional>
#include <vector>

// The speaker-position menu as data: the windows build their popup menu from it. A popup entry
// has items and no command; a command entry has a command and no items. A command entry keeps
// its check mark and its greyed state until they are changed or the menu is loaded again.
struct MenuItem {
    QString text;
    int command = 0;
    std::vector<MenuItem> items;
    bool enabled = true;
    bool checked = false;

    bool IsPopup() const { return !items.empty(); }
};

// Menu resources of the speaker-position menu.
constexpr int kMenuSpeakerTypeChinese = 106;
constexpr int kMenuSpeakerTypeEnglish = 107;

// The menu command of speaker type t (0..24, kSpeakerTypeCount of them) is
// kSpeakerTypeCommandBase + t.
constexpr int kSpeakerTypeCommandBase = 4100;

// The popup (submenu 0) of menu resource 106 (Chinese) or 107 (English):
//  0 "NULL" (type 0); 1 "Front" > "Left" (types 1..6), "Right" (7..12); 2 "Rear" > "Left"
//  (13..15), "Right" (16..18); 3 "Center" (19..21); 4 "Subwoofer" (22..24). Within a leaf popup
//  type t sits at position t - the popup's first type. Any other id: nothing.
std::optional<MenuItem> LoadSpeakerTypeMenu(int resourceId);

// The command entry of `command` within the menu (at any depth), or null.
MenuItem* FindMenuCommand(MenuItem& menu, int command);

// The program-wide speaker-position menu: empty until the start-up loads resource 106 into it;
// the output page's language switch loads 106 or 107.
extern std::optional<MenuItem> MenuSpeakerType;

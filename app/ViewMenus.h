#pragma once

#include "WinDefs.h"

#include <QString>

class QMenu;

// The main view's pop-up menus as their resources hold them, and the texts the language switch
// gives their entries.

constexpr int kMenuPresetFile = 112; // the preset menu of button 8801
constexpr int kMenuSettings = 113;   // the settings menu of button 8802
constexpr int kMenuConnection = 114; // the link menu

// Fills `menu` with the entries of menu resource `resource` (112, 113 or 114) in resource order,
// each action carrying its command id as data, separators as separators. Another id leaves the
// menu empty.
void LoadViewMenu(QMenu& menu, int resource);

// The text of menu command `id` in the language of `languageFlag` (1 Chinese, 0 English); empty
// for a command without a text. In English, the language entry 729 reads "中文" on a system whose
// locale is the Chinese of the People's Republic and "Chinese" elsewhere.
QString ViewMenuText(UINT id, int languageFlag, bool chineseSystem);

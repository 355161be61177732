/*
 * Builds the view's pop-up menus from fixed id lists and looks up each command's Chinese or
 * English text in one table. LoadViewMenu walks the list for a resource id, adding a separator for
 * each 0 and otherwise an action that carries its id, labelled with the text ViewMenuText returns.
 */
#include "ViewMenus.h"

#include <QAction>
#include <QMenu>
#include <span>

namespace {

struct MenuText {
    UINT id;
    const char* chinese;
    const char* english;
};

// Strings 6100-6106 and 6110-6114 (Chinese), 6120-6126 and 6130-6134 (English), and 61450.
constexpr MenuText kTexts[] = {
    {720, "加载 机器预置场景(&E)", "Load Machine Preset(&E)"},
    {721, "另存为 机器预置场景(&I)", "Save As Machine Preset(&I)"},
    {722, "删除 机器预置场景(&D)", "Delete Machine Preset(&D)"},
    {723, "加载 电脑上场景文件(&O)", "Load PC Presets File(&O)"},
    {724, "加载 整机场景", "Load All Presets"},
    {725, "另存为 电脑上场景文件(&S)", "Save As PC Presets File(&S)"},
    {726, "保存 整机场景", "Save All Presets"},
    {727, "固件更新", "Firmware Update"},
    {728, "高级", "Advanced"},
    {729, "English", "Chinese"},
    {730, "帮助(&F)", "Help(&F)"},
    {731, "关于(&A)...", "About(&A)"},
    {32775, "恢复出厂设置", "Restore factory settings"},
    {32776, "播放器音量", "Player volume"},
    {32777, "开机默认音源", "Boot default source"},
    {732, "USB", "USB"},
    {733, "Network", "Network"},
};

constexpr UINT kSeparator = 0;
// Id 0 marks a separator, so no command can use 0.
constexpr UINT kPresetFileEntries[] = {720, 721, 722, kSeparator, 723, 725, kSeparator, 724, 726};
constexpr UINT kSettingsEntries[] = {729, 728, 32776, 727, 32777, 32775, 730, 731};
constexpr UINT kConnectionEntries[] = {732, 733};

// An unknown resource gives an empty span, so LoadViewMenu adds nothing.
std::span<const UINT> EntriesOf(int resource) {
    switch (resource) {
    case kMenuPresetFile:
        return kPresetFileEntries;
    case kMenuSettings:
        return kSettingsEntries;
    case kMenuConnection:
        return kConnectionEntries;
    default:
        return {};
    }
}

} // namespace

void LoadViewMenu(QMenu& menu, int resource) {
    menu.clear();
    // The resources carry the Chinese texts; the language switch renames them.
    for (UINT id : EntriesOf(resource)) {
        if (id == kSeparator)
            menu.addSeparator();
        else
            menu.addAction(ViewMenuText(id, 1, false))->setData(id);
    }
}

QString ViewMenuText(UINT id, int languageFlag, bool chineseSystem) {
    // Example: id 729 with flag 1 gives "English"; with flag 0 it gives "Chinese" from the table
    // unless chineseSystem holds.
    if (id == 729 && languageFlag != 1 && chineseSystem) return QString::fromUtf8("中文");
    // A linear search in which the first row with a matching id wins; an id with no row falls
    // through to an empty string.
    for (const MenuText& t : kTexts)
        if (t.id == id) return QString::fromUtf8(languageFlag == 1 ? t.chinese : t.english);
    return {};
}

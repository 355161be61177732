/*
 * Maps Qt key codes to virtual-key codes. Delete and Insert are mapped directly, letters and
 * digits keep their value, and the rest are looked up in a small table; any other key gives 0.
 */
#include "VirtualKeys.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<int, UINT>, 16> kKeys{{
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
}};

} // namespace

UINT VirtualKeyFromQt(int qtKey) {
    if (qtKey == Qt::Key_Delete) return VK_DELETE;
    if (qtKey == Qt::Key_Insert) return VK_INSERT;
    // Qt's codes for A..Z and 0..9 equal their ASCII characters, as the virtual-key codes do, so
    // Qt::Key_A (0x41) passes through unchanged.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<UINT>(qtKey);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<UINT>(qtKey);
    for (const auto& [qt, vk] : kKeys)
        if (qt == qtKey) return vk;
    return 0;
}

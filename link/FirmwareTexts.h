#pragma once

#include "Texts.h"

// The texts of a firmware update: the tip line of the update dialog and the boxes that end an
// update.

// clang-format off
inline constexpr TextPair TextUpdateFailed{u"固件更新失败", u"The firmware update failed"};
inline constexpr TextPair TextUpdateFailedBang{u"固件更新失败!", u"The firmware update failed!"};
inline constexpr TextPair TextUpdateDone{u"更新完成", u"Update successfully"};
inline constexpr TextPair TextUpdateConnectUsb{u"连接Usb", u"Connected Usb"};
inline constexpr TextPair TextUpdateConnectNet{u"连接网络", u"Connected NetWork"};
inline constexpr TextPair TextUpdateBegins{u"固件更新开始 请勿中断", u"Firmware update begins Do not interrupt"};
inline constexpr TextPair TextUpdateProgramming{u"数据传输中 请勿中断", u"Programming Do not interrupt"};
inline constexpr TextPair TextUpdateErasing{u"擦除中......", u"Erasing......"};
// clang-format on

// Time-out codes of the boxes: a prompt closing after 2000 ms, a warning after 2001 ms.
inline constexpr int kBoxPromptTimed = 2000;
inline constexpr int kBoxWarningTimed = 2001;

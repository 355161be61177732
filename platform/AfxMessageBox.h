#pragma once

#include "WinMessage.h"

#include <QString>
#include <functional>

// The program-wide message box. Lower layers never show a window themselves: they call
// AfxMessageBox, which hands the request to the handler the application installs (its own modal
// message dialog). Tests install a handler that records the request and answers at once.

// Button types.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNO = 0x4;

// Results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Caption codes passed as the help id: 2000 or 2001 close the box after that many ms with the
// prompt or warning caption; -3/-2 the English/Chinese prompt caption and -5/-4 the English/Chinese
// warning caption, without a time-out; 0 the application title.
constexpr int kCaptionPromptEnglish = -3;
constexpr int kCaptionPromptChinese = -2;
constexpr int kCaptionWarningEnglish = -5;
constexpr int kCaptionWarningChinese = -4;

// (text, button type, help id) -> the button pressed.
using MessageBoxHandler = std::function<int(const QString& text, UINT type, int helpId)>;

// Installs the handler (an empty one removes it). Thread safe.
void SetMessageBoxHandler(MessageBoxHandler handler);
// The installed handler (empty when none), so that a test can put it back afterwards.
MessageBoxHandler CurrentMessageBoxHandler();

// Shows a box through the installed handler and returns its result; IDOK when none is installed.
int AfxMessageBox(const QString& text, UINT type = MB_OK, int helpId = 0);

// The number of boxes being shown at this moment (nested boxes count each). Windows that notify
// on a timer hold their notifications while a question is open, so that a question is never
// asked again from inside its own modal loop.
int OpenMessageBoxCount();

// The entry the windows use: the box of AfxMessageBox with text, type and code (the caption and
// time-out code above, or any positive time-out in ms). The owner, caption and language are not
// used: the title comes from the code or is the application title.
int TimedMessageBox(QObject* owner, const QString& text, const QString& caption, UINT type,
                    int language, int code);

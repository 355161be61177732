#pragma once

#include "AfxMessageBox.h"

#include <QString>

// The application: start-up and shut-down of the program, and the program-wide message box.
class CTOLMARApp {
public:
    // The framework's message-box hook: shows text in the program's message box (CMessageBox)
    // titled with the application title, runs it modally over the active window and returns the
    // box's result. code is the caption-and-time-out code. User-interface thread only.
    static int DoMessageBox(const QString& text, UINT type, int code);
    // Makes DoMessageBox the handler behind AfxMessageBox.
    static void InstallMessageBoxHandler();
};

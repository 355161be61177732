#include "TOLMAR.h"

#include "MessageBox.h"
#include "Texts.h"

#include <QApplication>

int CTOLMARApp::DoMessageBox(const QString& text, UINT type, int code) {
    // The modal run keeps input from the other windows while the box is up.
    CMessageBox box(text, type, QString(ProductTitle), code, QApplication::activeWindow());
    return box.Run();
}

void CTOLMARApp::InstallMessageBoxHandler() {
    SetMessageBoxHandler(&CTOLMARApp::DoMessageBox);
}

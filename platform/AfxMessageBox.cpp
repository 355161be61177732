#include "AfxMessageBox.h"

#include <mutex>

namespace {
std::mutex g_handlerMutex;
MessageBoxHandler g_handler;
} // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(g_handlerMutex);
    g_handler = std::move(handler);
}

MessageBoxHandler CurrentMessageBoxHandler() {
    std::lock_guard lock(g_handlerMutex);
    return g_handler;
}

int AfxMessageBox(const QString& text, UINT type, int helpId) {
    MessageBoxHandler handler;
    {
        std::lock_guard lock(g_handlerMutex);
        handler = g_handler;
    }
    // The handler runs outside the lock: a modal box may take long and may itself show a box.
    return handler ? handler(text, type, helpId) : IDOK;
}

#include "AfxMessageBox.h"

#include <atomic>
#include <mutex>

namespace {
std::mutex g_handlerMutex;
MessageBoxHandler g_handler;
std::atomic<int> g_openBoxes{0};

// Counts a box for as long as it is shown.
struct OpenBox {
    OpenBox() { ++g_openBoxes; }
    ~OpenBox() { --g_openBoxes; }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
};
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
    if (!handler) return IDOK;
    OpenBox open;
    return handler(text, type, helpId);
}

int OpenMessageBoxCount() {
    return g_openBoxes.load();
}

int TimedMessageBox(QObject*, const QString& text, const QString&, UINT type, int, int code) {
    return AfxMessageBox(text, type, code);
}

/*
 * Routes modal dialogs and message boxes either to a real event loop or to a process-wide answerer
 * held in g_answerer. ScopedModalAnswerer installs a wrapper that records each request, and a
 * message-box handler that forwards to whatever answerer is current. It saves the previous
 * answerer and handler and restores both when it ends.
 */
#include "ModalSeam.h"

#include "AfxMessageBox.h"

#include <QDialog>
#include <algorithm>

namespace {
ModalAnswerer g_answerer;
} // namespace

void SetModalAnswerer(ModalAnswerer answerer) {
    g_answerer = std::move(answerer);
}

bool HasModalAnswerer() {
    return static_cast<bool>(g_answerer);
}

int RunModal(QDialog& dialog) {
    if (g_answerer) {
        ModalAnswerer answerer = g_answerer; // the answer may itself replace the answerer
        dialog.show();
        const int result = answerer(ModalRequest{&dialog, {}, 0, 0});
        dialog.setResult(result);
        dialog.hide();
        return result;
    }
    const int result = dialog.exec();
    // QDialog::Rejected is 0, so reject() or a frame close returns IDCANCEL, while other codes
    // from done() pass through.
    return result == QDialog::Rejected ? IDCANCEL : result;
}

ScopedModalAnswerer::ScopedModalAnswerer(ModalAnswerer answerer)
    : m_previous(g_answerer), m_previousBox(CurrentMessageBoxHandler()) {
    SetModalAnswerer([this, answerer = std::move(answerer)](const ModalRequest& request) {
        m_requests.push_back(request);
        return answerer(request);
    });
    SetMessageBoxHandler([](const QString& text, UINT type, int helpId) {
        // g_answerer is read at call time, so a box shown after the answerer was cleared gets
        // IDOK.
        return g_answerer ? g_answerer(ModalRequest{nullptr, text, type, helpId}) : IDOK;
    });
}

ScopedModalAnswerer::~ScopedModalAnswerer() {
    SetModalAnswerer(m_previous);
    SetMessageBoxHandler(m_previousBox);
}

int ScopedModalAnswerer::MessageBoxCount() const {
    return static_cast<int>(std::count_if(m_requests.begin(), m_requests.end(),
                                          [](const ModalRequest& r) { return r.IsMessageBox(); }));
}

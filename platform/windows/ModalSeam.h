#pragma once

#include "WinMessage.h"

#include <QString>
#include <functional>
#include <vector>

class QDialog;

// The one road of every modal dialog and message box. A dialog runs modally through RunModal;
// the program-wide message box (AfxMessageBox.h) goes to the handler the application installs,
// which shows its box through RunModal as well.
//
// Tests install an answerer (ScopedModalAnswerer): RunModal and AfxMessageBox then call it at
// once, with no event loop, and return its answer. The answerer may look at the dialog (it is
// shown, not modal) and click in it before it answers.

struct ModalRequest {
    QDialog* dialog = nullptr; // the dialog run by RunModal; nullptr for a message box
    QString text;              // message box: the text
    UINT type = 0;             // message box: MB_ button type
    int helpId = 0;            // message box: caption and time-out code
    bool IsMessageBox() const { return dialog == nullptr; }
};

// Returns the button or result code the user would have given (IDOK, IDCANCEL, IDYES, IDNO...).
using ModalAnswerer = std::function<int(const ModalRequest& request)>;

// Installs the answerer (an empty one removes it). UI thread.
void SetModalAnswerer(ModalAnswerer answerer);
bool HasModalAnswerer();

// Runs dialog modally and returns its result: the code passed to QDialog::done (IDOK for
// accept(), IDCANCEL for reject() and for a dialog closed by its frame). With an answerer
// installed, the dialog is shown, the answerer's result is returned and the dialog is hidden.
int RunModal(QDialog& dialog);

// For tests: answers every modal dialog and message box for its lifetime and keeps the requests;
// restores what was installed before when it ends.
class ScopedModalAnswerer {
public:
    explicit ScopedModalAnswerer(ModalAnswerer answerer);
    ~ScopedModalAnswerer();
    ScopedModalAnswerer(const ScopedModalAnswerer&) = delete;
    ScopedModalAnswerer& operator=(const ScopedModalAnswerer&) = delete;

    const std::vector<ModalRequest>& Requests() const { return m_requests; }
    int MessageBoxCount() const;

private:
    std::vector<ModalRequest> m_requests;
    ModalAnswerer m_previous;
    std::function<int(const QString&, UINT, int)> m_previousBox; // MessageBoxHandler
};

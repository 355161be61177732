#pragma once

// The application's message box behind AfxMessageBox, with every modal run answered by a test
// function that sees the open box.

#include "AfxMessageBox.h"
#include "LinkState.h"
#include "MessageBox.h"
#include "ModalSeam.h"
#include "TOLMAR.h"

#include <QLabel>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

inline QPushButton* BoxButton(CMessageBox& box, int id) {
    return qobject_cast<QPushButton*>(box.GetDlgItem(id));
}

// Installs CTOLMARApp's box as the AfxMessageBox handler and answers each run with `answer`
// (after recording what the box shows); the previous handler and answerer come back at the end.
class MessageBoxSeam {
public:
    struct Seen {
        QString title;
        QString text;
        UINT type;
        int code;
    };
    using Answer = std::function<int(CMessageBox& box)>;

    explicit MessageBoxSeam(Answer answer) : m_previous(CurrentMessageBoxHandler()) {
        CTOLMARApp::InstallMessageBoxHandler();
        SetModalAnswerer([this, answer = std::move(answer)](const ModalRequest& request) {
            auto* box = dynamic_cast<CMessageBox*>(request.dialog);
            EXPECT_NE(box, nullptr) << "a modal run that is not the message box";
            if (!box) return IDCANCEL;
            auto* label = qobject_cast<QLabel*>(box->GetDlgItem(CMessageBox::IDC_TEXT));
            seen.push_back(
                {box->windowTitle(), label ? label->text() : QString(), box->Type(), box->Code()});
            return answer(*box);
        });
    }
    ~MessageBoxSeam() {
        SetModalAnswerer({});
        SetMessageBoxHandler(m_previous);
    }
    MessageBoxSeam(const MessageBoxSeam&) = delete;
    MessageBoxSeam& operator=(const MessageBoxSeam&) = delete;

    std::vector<Seen> seen;

private:
    MessageBoxHandler m_previous;
};

// Sets the language flag for a scope.
class LanguageGuard {
public:
    explicit LanguageGuard(int language) : m_saved(g_nLanguage.load()) {
        g_nLanguage.store(language);
    }
    ~LanguageGuard() { g_nLanguage.store(m_saved); }
    LanguageGuard(const LanguageGuard&) = delete;
    LanguageGuard& operator=(const LanguageGuard&) = delete;

private:
    int m_saved;
};

#pragma once

#include "Dialog.h"

#include <QString>

class QPlainTextEdit;

// The raw data monitor (109, "Lock"): a developer's window with a log of the data written to the
// device and a log of the data read from it. The main view creates it hidden and deletes it; it
// stays hidden unless ShowMonitor is called.
class CLockDataDlg : public CDialog {
public:
    enum ControlId : int {
        IDD = 109,
        IDC_EDIT_WRITE = 1221,
        IDC_EDIT_READ = 1024,
        IDC_CLEAR = 1222,
        IDC_EDIT_SPARE1 = 1884,
        IDC_EDIT_SPARE2 = 1885,
    };

    // Creates the window (hidden) with its controls.
    explicit CLockDataDlg(QWidget* parent = nullptr);

    // Both logs emptied (the Clear button).
    void OnClear();
    // Both logs emptied, then the window shown.
    void ShowMonitor();
    // Appends the text to the write or read log; with timestamp 1 the elapsed-seconds text of the
    // performance counter follows in brackets, with lineEnd 1 a line end. The log scrolls to its
    // last line.
    void AppendWriteLog(const QString& text, int timestamp, int lineEnd);
    void AppendReadLog(const QString& text, int timestamp, int lineEnd);

    QString GetWriteLog() const;
    QString GetReadLog() const;

protected:
    bool OnInitDialog() override;

private:
    static void Append(QPlainTextEdit& log, const QString& text, int timestamp, int lineEnd);

    QPlainTextEdit* m_editWrite; // 1221; owned by the dialog
    QPlainTextEdit* m_editRead;  // 1024; owned by the dialog
};

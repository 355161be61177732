#pragma once

#include "AfxMessageBox.h"
#include "Dialog.h"

#include <QString>

class QLabel;
class QPushButton;

// The program's message box (dialog 115): every box the program shows is this dialog. Besides
// the text it carries a button type (MB_OK, MB_OKCANCEL, MB_YESNO or 6 for a single "Quit"
// button; bits 4-7 an icon flag) and a caption-and-time-out code:
//   0        the caption given (normally the application title), no time-out
//   2000     "提示" / "Prompting" in the current language, closes itself after 2000 ms
//   2001     "警告" / "Warning" in the current language, closes itself after 2001 ms
//   -2, -3   "提示", "Prompting"  (fixed, whatever the language)
//   -4, -5   "警告", "Warning"
//   n > 0    the caption given, closes itself after n ms
// Button texts and layout follow the current language and the button set, unless an icon flag is
// set. The box's result starts at IDCANCEL (IDNO for a yes/no box), so that a box closed in a way
// its button set does not name still answers a defined value.
//
// Each box that shows logs "message box shown: <text>" in the category "dsp.messagebox" at the
// info level, which is off unless enabled (QT_LOGGING_RULES="dsp.messagebox.info=true"): so that
// a test of the running program knows that a box is open.
class CMessageBox : public CDialog {
public:
    static constexpr int IDD = 115;
    static constexpr int IDC_TEXT = 1001;
    static constexpr UINT kTimeoutTimer = 300;
    static constexpr UINT kButtonSetQuit = 6;

    // An empty box, filled with SetMessage before it runs.
    explicit CMessageBox(QWidget* parent = nullptr);
    CMessageBox(const QString& text, UINT type, const QString& caption, int code,
                QWidget* parent = nullptr);

    // Stores text, type and code; the caption is the product name whatever is passed.
    void SetMessage(const QString& text, UINT type, const QString& caption, int code);

    // Runs the box modally (through the modal seam) and returns its result. A seam answer that
    // closed the box by none of its buttons or its timer is taken as the button pressed.
    int Run();

    int Result() const { return m_nResult; }
    UINT Type() const { return m_nType; }
    int Code() const { return m_nCode; }

    // The OK button's action: the result of the button set, then the box closes.
    void OnOK();
    // The cancel button's action, also Escape and the frame's close button.
    void OnCancel();
    // Timer 300 (the time-out): the time-out result of the button set, then the box closes as
    // with OK.
    void OnTimer(UINT id) override;

protected:
    bool OnInitDialog() override;
    void showEvent(QShowEvent* event) override;
    void reject() override;
    void done(int result) override;

private:
    void Store(const QString& text, UINT type, const QString& caption, int code);
    void ApplyCaption();
    void ApplyButtons();
    void CentreButton(QPushButton* button);

    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnOK = nullptr;
    QLabel* m_staticText = nullptr;
    QString m_strMessage;
    UINT m_nType = MB_OK;
    int m_nCode = 0;
    QString m_strCaption;
    int m_nResult = IDCANCEL;
    bool m_bEnded = false; // closed by a button, Escape or the time-out
};

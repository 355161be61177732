#pragma once

#include "Wnd.h"

#include <QString>
#include <QWidget>

class CMessageBox;

// The hidden self-closing window of the main view: Show puts a text in an OK box that closes
// itself after one second, by this window's timer 100 ending the box it opened.
class CMsgBox : public CWnd<QWidget> {
public:
    static constexpr int kChildId = 1000;
    static constexpr UINT kCloseTimer = 100;
    static constexpr int kCloseDelayMs = 1000;
    static inline const QString kWindowName =
        QStringLiteral("{62BAB41D-B6BB-402C-89EF-5B86830DF68C}");

    CMsgBox();

    // Creates the window as a hidden child of parent, once; a second request does nothing and
    // returns false.
    bool Create(QWidget* parent);
    bool IsCreated() const { return m_created; }

    // Shows text in a box of type MB_OK with code 0 that closes itself after one second; returns
    // the box's result.
    int Show(const QString& text);

    // Timer 100: closes the open box as its OK button would, and stops.
    void OnTimer(UINT id) override;

private:
    bool m_created = false;
    CMessageBox* m_pBox = nullptr; // the box Show has open, while it is open
};

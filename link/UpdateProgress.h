#pragma once

#include "Texts.h"

#include <QString>
#include <algorithm>
#include <atomic>

// What the update dialog shows of a running update: its tip line and its bar with the bar's
// upper bound. The link writes them from the communication thread and the update timer thread,
// so the dialog's implementation must not touch its widgets in the call: it posts to itself.
class CUpdateDisplay {
public:
    virtual ~CUpdateDisplay() = default;
    virtual void ShowTip(const QString& text) = 0;
    virtual void ShowBar(int pos, int upper) = 0;
};

// The tip and the bar of a firmware update as the link keeps them. The bar's position and bound
// live here, so that no thread but the user-interface thread ever reads a widget; the display
// attached while the update dialog is open shows every change. Without a display the tip is
// dropped, as the dialog's label does not exist then.
class CUpdateProgress {
public:
    // The dialog attaches itself when it opens and detaches (nullptr) when it closes.
    void Attach(CUpdateDisplay* display) { m_pDisplay = display; }
    bool IsAttached() const { return m_pDisplay.load() != nullptr; }

    void ShowTip(const TextPair& text) {
        if (CUpdateDisplay* display = m_pDisplay.load()) display->ShowTip(text.Text());
    }
    // Range 0..upper, position 0.
    void SetRange(int upper) {
        m_nUpper = std::max(upper, 0);
        m_nPos = 0;
        Show();
    }
    // The position, clamped to the range.
    void SetPos(int pos) {
        m_nPos = std::clamp(pos, 0, m_nUpper.load());
        Show();
    }
    int Pos() const { return m_nPos; }
    int Upper() const { return m_nUpper; }

private:
    void Show() {
        if (CUpdateDisplay* display = m_pDisplay.load()) display->ShowBar(m_nPos, m_nUpper);
    }

    std::atomic<CUpdateDisplay*> m_pDisplay{nullptr};
    std::atomic<int> m_nPos{0};
    std::atomic<int> m_nUpper{0};
};

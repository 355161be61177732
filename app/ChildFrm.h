#pragma once

#include "Wnd.h"

#include <QSize>

class CTOLMARView;

// The child frame that holds the main view inside the main frame. It has no caption, border or
// system menu; start-up maximises it once, and it then fills the main frame's client area.
class CChildFrame : public CWnd<QWidget> {
public:
    // The size the frame is made with, before it is maximised.
    static constexpr QSize kCreateSize{1284, 732};

    explicit CChildFrame(QWidget* mdiClient);

    // Puts the view into the frame (the frame owns it); it fills the frame.
    void SetView(CTOLMARView* view);
    CTOLMARView* GetActiveView() const { return m_pView; }

    bool IsMaximized() const { return m_bMaximized; }
    void SetMaximized(bool maximized) { m_bMaximized = maximized; }

private:
    CTOLMARView* m_pView = nullptr;
    bool m_bMaximized = false;
};

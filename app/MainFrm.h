#pragma once

#include "ChildFrm.h"
#include "Wnd.h"

#include <QPointer>
#include <QRect>
#include <QSize>

class QScreen;

// The program's one main window: fixed size and borderless, so that the main view's own artwork,
// title strip and buttons form the whole visible window. It holds the child frame with the view.
//
// It is made at (0, 0) with 1283 x 732 pixels, then centred on the screen; it has no caption,
// border, sizing frame or menu bar. Its shape leaves out 2 pixels on every side, so 1279 x 728
// pixels show. When the screen's geometry changes it goes back to (0, 0) at its size.
class CMainFrame : public CWnd<QWidget> {
public:
    static constexpr QSize kFrameSize{1283, 732};
    static constexpr int kShapeInset = 2;
    // The view modes in which a resize renames the window.
    static constexpr int kViewModeMain = 1;
    static constexpr int kViewModeSecond = 2;

    CMainFrame();
    ~CMainFrame() override;

    // Creates the window from its resource (title, icon, style) and centres it on the screen;
    // false when the resource is unknown.
    bool LoadFrame(int resourceId);
    void SetSmallIcon(int iconId);

    // The area that holds the child frames.
    QWidget* MDIClient() const { return m_pClient; }
    CChildFrame* MDIGetActive() const { return m_pActive; }
    void SetActiveChild(CChildFrame* frame);
    // Maximises the active child frame: it fills the client area from then on.
    void MDIMaximizeActive();

    // The window's shape in its own coordinates.
    static QRect ShapeRect(const QSize& windowSize);

    // WM_DISPLAYCHANGE: back to (0, 0) at the frame's size, shown; returns 1. WM_SYSCOMMAND:
    // SC_MINIMIZE minimises the window, SC_CLOSE closes it (no question asked).
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    // WM_SIZE: renames the window in the view modes 1 and 2, then clips it to its shape.
    void resizeEvent(QResizeEvent* event) override;

private:
    void CenterWindow();
    void WatchScreen(QScreen* screen);
    void OnScreenGeometryChanged();

    QWidget* m_pClient = nullptr;
    QPointer<CChildFrame> m_pActive;
    QPointer<QScreen> m_pWatchedScreen;
};

#pragma once

#include "WidgetApplication.h"
#include "WindowRecorder.h"

#include <QTest>
#include <QWidget>

// A dark parent panel that records the messages of its controls, shown and active so that clicks
// move the focus.
class ControlPanel : public WindowRecorder {
public:
    ControlPanel() {
        resize(320, 200);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(41, 44, 51));
        setPalette(p);
    }
    void ShowActive() {
        show();
        activateWindow();
        (void)QTest::qWaitForWindowActive(this);
    }
    // WM_COMMAND messages from the control with this id.
    int Commands(int id) const {
        int n = 0;
        for (const Message& m : messages)
            n += m.msg == WM_COMMAND && LOWORD(m.wParam) == static_cast<unsigned>(id) ? 1 : 0;
        return n;
    }
};

#pragma once

#include "WinDefs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <vector>

// A parent window for control tests: records every numbered message sent or posted to it (UI
// thread), in arrival order.
class WindowRecorder : public QWidget, public CMessageReceiver {
public:
    struct Message {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };

    explicit WindowRecorder(QWidget* parent = nullptr) : QWidget(parent) {}

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        messages.push_back({msg, wParam, lParam});
        return 0;
    }

    int Count(UINT msg) const {
        int n = 0;
        for (const Message& m : messages)
            n += m.msg == msg ? 1 : 0;
        return n;
    }
    std::vector<Message> Of(UINT msg) const {
        std::vector<Message> found;
        for (const Message& m : messages)
            if (m.msg == msg) found.push_back(m);
        return found;
    }
    // Runs the event loop until `count` messages numbered msg have arrived or ms have passed.
    bool WaitFor(UINT msg, int count, int ms = 3000) {
        QElapsedTimer timer;
        timer.start();
        while (Count(msg) < count && timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return Count(msg) >= count;
    }

    std::vector<Message> messages;

protected:
    bool event(QEvent* event) override {
        return DeliverPostedMessage(*this, event) || QWidget::event(event);
    }
};

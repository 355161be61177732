#pragma once

// A page stand-in for the pages' small dialogs: a dark parent window that records the messages
// posted to it, and pixel helpers for their grabs.

#include "Artwork.h"
#include "Wnd.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <vector>

class RecordingPage : public CWnd<QWidget> {
public:
    struct Message {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Message&) const = default;
    };
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        m_messages.push_back({msg, wParam, lParam});
        return 0;
    }
    // Delivers what is queued, then returns every message numbered msg and forgets them all.
    std::vector<Message> Take(UINT msg) {
        QCoreApplication::processEvents();
        std::vector<Message> out;
        for (const Message& m : m_messages)
            if (m.msg == msg) out.push_back(m);
        m_messages.clear();
        return out;
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kPanelGround); }

private:
    std::vector<Message> m_messages;
};

// The mean colour of a rectangle of an image.
inline QColor MeanColour(const QImage& image, QRect rect) {
    rect &= image.rect();
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x, ++n) {
            const QColor c = image.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

inline int ColourDistance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

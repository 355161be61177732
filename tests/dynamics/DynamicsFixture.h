/*
 * Provides the shared base for the dynamics window tests. The fixture installs artwork, creates
 * the drawing objects, resets all data and the language and auto-send globals, and gives each test
 * a new CKTV_Data. An owner object records in order every command, pending flag and saved line
 * setting that a window sends it, so a test drives a window and then reads those vectors. Two
 * helpers send a mouse event to a widget and count the pixels of an area that lie near a colour.
 */
#pragma once

// The dynamics windows' tests: a fresh parameter set on the start-up defaults, a recording
// stand-in for the main view, and helpers for the mouse and for pictures.

#include "Artwork.h"
#include "DrawingObjects.h"
#include "DynamicsOwner.h"
#include "KTV_Data.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "ParamImage.h"
#include "WidgetApplication.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

// The main view stand-in: what the windows asked of it, in order.
class FakeDynamicsOwner : public CDynamicsOwner {
public:
    // Each call is kept as a (code, argument) pair, so tests compare the whole sequence rather
    // than only the last call.
    void SendCommand(int code, int argument) override { commands.emplace_back(code, argument); }
    void SetSourceSetPending(int flag) override { sourceSet.push_back(flag); }
    void SetSystemDataPending(int flag) override { systemData.push_back(flag); }
    int GetLineSetting() const override { return lineSetting; }
    void SetLineSetting(int setting) override { lineSetting = setting; }
    // Each save records the setting current at that moment and always reports success with 1.
    int SaveLineSetting() override {
        saved.push_back(lineSetting);
        return 1;
    }

    std::vector<std::pair<int, int>> commands;
    std::vector<int> sourceSet;
    std::vector<int> systemData;
    std::vector<int> saved;
    int lineSetting = 1;
};

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButton button,
                      Qt::MouseButtons buttons = {}) {
    // On a press, the pressed button is added to the held-buttons mask, as Qt reports for real
    // presses. Releases and moves keep the mask the caller passes.
    if (type == QEvent::MouseButtonPress) buttons |= button;
    QMouseEvent event(type, point, widget->mapToGlobal(point), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Pixels of `area` within `tolerance` of colour in each channel.
inline int CountNear(const QImage& image, const QRect& area, QColor colour, int tolerance) {
    int n = 0;
    // Clipping to the image means an area partly outside it reads no pixels out of range, and an
    // area wholly outside it counts 0.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each match adds the bool as 1. With colour (160,30,30) and tolerance 20, the pixel
            // (175,45,10) counts because its differences are 15, 15 and 20.
            n += std::abs(c.red() - colour.red()) <= tolerance &&
                 std::abs(c.green() - colour.green()) <= tolerance &&
                 std::abs(c.blue() - colour.blue()) <= tolerance;
        }
    return n;
}

class DynamicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallArtwork();
        // The drawing objects persist between tests, so they are created only on the first SetUp.
        if (!DrawingObjectsCreated()) CreateDrawingObjects();
        InitAllData();
        g_nLanguage = 0;
        g_bAutoSend = 0;
        data = std::make_unique<CKTV_Data>();
    }
    void TearDown() override {
        data.reset();
        // Puts each of the 12 outputs back in a group of its own, which undoes tests that link
        // outputs by giving them equal group ids.
        for (int k = 0; k < 12; ++k)
            OutputLinkTable.group[k] = k;
        g_nLanguage = 0;
        g_bAutoSend = 0;
    }

    std::unique_ptr<CKTV_Data> data;
    FakeDynamicsOwner owner;
};

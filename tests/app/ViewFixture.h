#pragma once

// A main view on its own document for the view's window tests: fresh data, output 0 current, the
// device address on this machine, and the view started at the window's size on request.

#include "AppTestSupport.h"
#include "Net_Socket.h"
#include "ParamImage.h"
#include "TOLMARDoc.h"
#include "TOLMARView.h"

#include <memory>

class ViewTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        InitAllData();
        CurrentOutput = 0;
        // The first connection watches the WiFi device: here it is on this machine.
        g_strDeviceIp.Set(QStringLiteral("127.0.0.1"));
        m_doc = std::make_unique<CTOLMARDoc>();
    }
    void TearDown() override {
        m_view.reset();
        m_doc.reset();
        ResetDeviceAddress();
        SettingsTest::TearDown();
    }
    // A view with its document, shown at the window's size, after its first update; a test may
    // start a view of its own that records what it is asked.
    template <class View = CTOLMARView> View& StartView() {
        auto view = std::make_unique<View>();
        View& started = *view;
        m_view = std::move(view);
        m_view->SetDocument(m_doc.get());
        m_view->resize(1278, 732);
        m_view->show();
        m_view->OnInitialUpdate();
        return started;
    }

    std::unique_ptr<CTOLMARDoc> m_doc;
    std::unique_ptr<CTOLMARView> m_view;
};

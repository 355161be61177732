#pragma once

#include "BitButton.h"
#include "Dialog.h"

#include <QImage>
#include <array>

// What the curve panel asks of the page that hosts it.
class CCurvePanelHost {
public:
    virtual ~CCurvePanelHost() = default;
    // Shows the current output again, so that the graph draws the changed overlays.
    virtual void LoadChannel() = 0;
};

// The curve-visibility panel at the right-hand edge of the output page's graph: twelve toggle
// buttons, one per output, each switching the overlay of that output's curve on the graph
// (ShowCurveFlags). Flags and buttons start off and only this panel changes them; they are kept
// nowhere. Enter and Escape leave the panel as it is.
class CChangnal_Line : public CDialog {
public:
    static constexpr int IDD = 967;
    static constexpr int kButtons = 12;

    explicit CChangnal_Line(QWidget* parent = nullptr);

    // The page that hosts the panel (not owned); written by the page after it created the panel.
    void SetHost(CCurvePanelHost* host) { m_pHost = host; }

    // The button of output k (0..11), nullptr outside; its control id.
    CBitButton* Button(int k);
    static int ButtonId(int k);

    // Output k's button was pressed: flag and check turn over together; for an output other than
    // the current one the host reloads the current output.
    void OnCurveButton(int k);

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnOK() {}
    void OnCancel() {}

    // Places and sizes the panel in its parent (the template's size does not bind it).
    void MoveWindow(const QRect& rect);

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

private:
    CCurvePanelHost* m_pHost = nullptr;
    QImage m_bmpBack;
    std::array<CBitButton, kButtons> m_btnCurve; // by output
};

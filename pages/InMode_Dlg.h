#pragma once

#include "BtnPng.h"
#include "Dialog.h"

#include <QImage>
#include <array>

// The input page's source panel (dialog 653): a row of source buttons over its own picture, the
// buttons of the input configuration (source mode) shown. A press tells the page with message
// 1425 (0, source); the page then checks the button of the new source. Enter, Escape and Tab only
// give the panel the focus.
class CInMode_Dlg : public CDialog {
public:
    static constexpr int IDD = 653;
    static constexpr UINT kMsgSourceChosen = 1425;
    static constexpr int kButtons = 11;
    static constexpr UINT kBackground = 654;

    explicit CInMode_Dlg(QWidget* parent = nullptr);

    // Shows the buttons of source mode 0..2 and hides the other modes' buttons; the buttons of
    // every mode keep their state.
    void ShowGroup(int mode);
    // Checks the button of (source, mode) and unchecks every other one.
    void CheckSource(int source, int mode);
    // The button standing for (source, mode), or 0.
    static int ButtonFor(int source, int mode);
    // What the page's paint leaves under the panel: the panel draws its picture over it.
    void SetUnderlay(const QImage& pixels);
    CBtnPng& Button(int id);
    // A button's press: checks it when its source is not the checked one, then tells the page.
    void OnButton(int id);

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }
    void accept() override {}
    void reject() override {}

private:
    std::array<CBtnPng, kButtons> m_buttons;
    QImage m_picture;
    QImage m_underlay;
    int m_nSource = -1;
    int m_nMode = 0;
};

#pragma once

#include "Artwork.h"
#include "BitButton.h"
#include "Dialog.h"

#include <QImage>
#include <array>

// The delay-unit panel (dialog 103): a column of three latching unit buttons, ms, cm and inch,
// and three picture buttons that do nothing. A unit button selects its unit, unselects the
// others and tells the parent with message 9049 (the panel's own id, unit 1 ms, 2 cm, 3 inch),
// also when the unit was already selected. A fresh panel shows no unit selected until its owner
// sets one. Selection shows in the buttons' faces, which follow the language flag.
class CDelayDlg : public CDialog {
public:
    enum ControlId : int {
        IDD = 103,
        IDC_UNIT_MS = 2819,
        IDC_UNIT_CM = 2820,
        IDC_UNIT_INCH = 2821,
        IDC_PICTURE_1 = 2851,
        IDC_PICTURE_2 = 2823,
        IDC_PICTURE_3 = 2824,
    };
    static constexpr UINT kMsgDelayUnit = 9049; // wParam: own id, lParam: 1 ms, 2 cm, 3 inch
    enum Unit : int { kUnitMs = 1, kUnitCm = 2, kUnitInch = 3 };

    explicit CDelayDlg(QWidget* parent = nullptr);

    // Store the state (1 = selected) and give that button the faces of the state.
    void SetUnitMs(int state);
    void SetUnitCm(int state);
    void SetUnitInch(int state);
    // The three setters, then the picture buttons of the current language (the language switch
    // calls it with the current states).
    void SetUnitStates(int ms, int cm, int inch);

    int GetUnitMs() const { return m_nMs; }
    int GetUnitCm() const { return m_nCm; }
    int GetUnitInch() const { return m_nInch; }

    // The unit buttons' handlers: select the unit, unselect the others, post 9049.
    void OnUnitMs();
    void OnUnitCm();
    void OnUnitInch();

    CBitButton* Button(int id);

    // Places and sizes the panel in its parent (the template's size does not bind it).
    void MoveWindow(const QRect& rect);

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void accept() override {}
    void reject() override {}

private:
    void SetUnitFaces(CBitButton& button, int unit, int state);
    void SetPictureFaces();
    void PostUnit(int unit);

    std::array<CBitButton, 6> m_buttons; // ms, cm, inch, then the pictures 2851, 2823, 2824
    CLanguageFaces m_bmpBack;            // language flag 1 (873), 0 (1005), drawn when shown
    int m_nMs = 0;
    int m_nCm = 0;
    int m_nInch = 0;
};

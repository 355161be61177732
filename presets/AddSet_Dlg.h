#pragma once

#include "Dialog.h"

#include <QImage>
#include <QPoint>
#include <array>

class CBitButton;
class CMachinePresetOwner;

// The quick preset panel (874): connect, recall the device's presets, switch the language,
// minimise, close and the access code, on a dragged, caption-less picture. Expanded it shows the
// preset buttons and the collapse button, collapsed the language, access-code and expand buttons.
class CAddSet_Dlg : public CDialog {
public:
    enum ControlId : int {
        IDD = 874,
        IDC_CONNECT = 2819,
        IDC_MINIMIZE = 2820,
        IDC_CLOSE = 2821,
        IDC_PRESET1 = 2822, // presets 1..10 are 2822..2831
        IDC_PRESET6 = 2827,
        IDC_PRESET10 = 2831,
        IDC_ACCESS = 2832,
        IDC_EXPAND = 2833,
        IDC_COLLAPSE = 2834,
        IDC_LANGUAGE = 2835,
    };
    static constexpr UINT kMsgPresetCurrent = 1134;
    static constexpr UINT kMsgLinkLost = 1178;

    explicit CAddSet_Dlg(QWidget* parent = nullptr);
    ~CAddSet_Dlg() override;

    void SetOwner(CMachinePresetOwner* owner) { m_pView = owner; }
    CBitButton& Button(int id) const;
    int IsExpanded() const { return m_bExpanded; }
    int GetCurrentPreset() const { return m_nCurrent; }
    int GetAccess() const { return m_bAccess; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void SkinButtons();
    void ApplyPanelMode();
    void RecallPreset(int n);
    void OnCommand(int id);
    void SwitchLanguage();
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void reject() override {} // Escape does not close it

private:
    void SkinLanguageButtons(int language);
    void MarkCurrent(int n);

    CMachinePresetOwner* m_pView = nullptr;
    std::array<CBitButton*, 17> m_buttons{}; // in the order of kButtonIds
    std::array<QImage, 3> m_bitmaps;         // 875 expanded Chinese, 876 English, 877 collapsed
    int m_bAccess = 0;
    int m_nCurrent = 0;
    int m_bExpanded = 1;
    bool m_bDragging = false;
    QPoint m_ptDragOffset;
};

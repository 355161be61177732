#pragma once

#include "Dialog.h"

#include <QPointer>
#include <QString>
#include <functional>

class CFontStatic;
class CGradientProgressCtrl;

// The small "Data transmission" window (dialog 104) that stays in front while whole presets are
// sent or read and while the device loads its factory defaults: a blinking label and a progress
// bar. While it shows, the window that started the transfer is disabled; the window takes itself
// away at the first tick of its 200 ms timer after the transfer flag (g_bTransfer) has been
// cleared. The user cannot close it.
//
// The main view creates it once, hidden, and deletes it when it closes. The window has no Qt
// parent (a disabled parent would disable it too): it is owned by the view and remembers the view
// as the owner it disables.
class CDisplayDlg : public CDialog {
public:
    enum ControlId : int {
        IDD = 104,
        IDC_LABEL = 1433,
        IDC_PROGRESS = 2777,
    };
    static constexpr UINT kTimerId = 8;
    static constexpr int kTimerMs = 200;
    static constexpr int kFactoryUpper = 110;
    // Owner selectors of ShowTransmission.
    enum Owner : int { kOwnerView = 0, kOwnerPresetDialog = 1 };

    // The window with its controls, not shown; `view` is the owner of selector 0.
    explicit CDisplayDlg(QWidget* view);
    ~CDisplayDlg() override;

    // The machine-preset dialog while it is open (selector 1); nullptr when none is open.
    void SetPresetDialogLookup(std::function<QWidget*()> lookup) {
        m_presetDialog = std::move(lookup);
    }

    // Shows the window for a transfer started by the owner of the selector, which is disabled.
    void ShowTransmission(int owner);
    // The next ShowTransmission shows the device's factory-default load: range 0..110 at 0.
    void BeginFactoryReset();
    // Stops the timer, enables the owner again and hides the window.
    void HideTransmission();
    // The same as the view's deletion at shut-down, as a member (nothing calls it).
    void DestroyDisplay();

    int GetOwnerSelector() const { return m_nOwner; }
    int IsFactoryMode() const { return m_bFactory; }
    int GetBlink() const { return m_bBlink; }
    int GetFactoryCounter() const { return m_nFactoryCount; }
    CGradientProgressCtrl* GetProgressBar() const { return m_pProgress; }
    CFontStatic* GetLabel() const { return m_pLabel; }

    void OnTimer(UINT id) override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override {} // Escape and the close command do nothing

private:
    // The window the selector names; nullptr when it does not exist.
    QWidget* OwnerWindow(int selector) const;
    void EnableOwner(bool enable);
    void PlaceOverOwner();
    void FactoryTickRunning();
    void FactoryTickEnded();
    void EndTransmission(const QString& text);

    CFontStatic* m_pLabel;              // 1433; owned by the dialog
    CGradientProgressCtrl* m_pProgress; // 2777; owned by the dialog
    QPointer<QWidget> m_pView;
    std::function<QWidget*()> m_presetDialog;
    QString m_strTexts[2]; // the label of a transfer: [0] English, [1] Chinese
    int m_nOwner = kOwnerView;
    int m_bFactory = 0;
    int m_bBlink = 0;
    int m_nFactoryCount = 0;
};

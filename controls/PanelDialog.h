#pragma once

#include "Dialog.h"

// A child dialog of the dark panel family: a panel inside its owner's window rather than a
// window of its own, painted on the panel ground, which Enter and Escape never close.
class CPanelDialog : public CDialog {
public:
    explicit CPanelDialog(DialogTemplate tpl, QWidget* parent = nullptr);

    // Places and sizes the panel in its parent (the template's size does not bind it).
    void MoveWindow(const QRect& rect);

    // The panel's key rules, run before the focused control sees a key; true: taken here. The
    // panel sees keys only after InstallKeyFilter.
    virtual bool PreTranslateKey(QWidget* focus, int key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void accept() override {}
    void reject() override {}
    // Puts the panel's key rules in front of every control it holds now.
    void InstallKeyFilter();
    bool eventFilter(QObject* watched, QEvent* event) override;
};

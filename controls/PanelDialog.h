#pragma once

#include "Dialog.h"

// A child dialog of the dark panel family: a panel inside its owner's window rather than a
// window of its own, painted on the panel ground, which Enter and Escape never close.
class CPanelDialog : public CDialog {
public:
    explicit CPanelDialog(DialogTemplate tpl, QWidget* parent = nullptr);

    // Places and sizes the panel in its parent (the template's size does not bind it).
    void MoveWindow(const QRect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void accept() override {}
    void reject() override {}
};

#pragma once

#include "Wnd.h"

#include <QLineEdit>

// The device-address field: a dotted IPv4 address (four numbers 0..255). Each change of the text
// goes to the parent as WM_COMMAND (id, kChange).
class CIpAddressCtrl : public CWnd<QLineEdit> {
public:
    static constexpr unsigned kChange = 0x0300; // EN_CHANGE

    explicit CIpAddressCtrl(QWidget* parent = nullptr);

    void SetAddress(const QString& address) { setText(address); }
    QString GetAddress() const { return text(); }
    // True when the text is a complete address.
    bool IsComplete() const { return hasAcceptableInput(); }
};

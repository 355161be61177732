/*
 * Limits a line edit to dotted IPv4 text with a regex validator and reports every text change to
 * the parent.
 */
#include "IpAddressCtrl.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {
// Longest alternatives come first and the last one permits no leading zero, so 255 and 7 match but
// 256 and 07 do not.
const QString kByte = QStringLiteral("(?:25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
}

CIpAddressCtrl::CIpAddressCtrl(QWidget* parent) : CWnd<QLineEdit>(parent) {
    const QRegularExpression address(QStringLiteral("^%1(?:\\.%1){3}$").arg(kByte));
    setValidator(new QRegularExpressionValidator(address, this));
    setMaxLength(15);
    connect(this, &QLineEdit::textChanged, this, [this] { NotifyParent(kChange); });
}

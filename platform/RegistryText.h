#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <QVariant>

// The text of the registry file: the INI form the toolkit's settings class reads and writes
// (QSettings::IniFormat, UTF-8), so that the files of earlier versions read as before and the
// toolkit reads ours. A value's key is its path with '/' between the parts ("Software/App/USB/x");
// the first part names the [section], the keys without a '/' are those of [General]. Values are
// texts (a value written as a list reads as a list of texts, "@Invalid()" as no value).
namespace RegistryText {
using Values = QMap<QString, QVariant>;

Values Parse(QByteArrayView text);
QByteArray Print(const Values& values);
} // namespace RegistryText

/*
 * Helpers for the program's registry settings: subkey paths, the documents folder and a text read
 * that is checked against a buffer size.
 */
#include "Settings.h"

#include "DataDefine.h"
#include "Registry.h"

#include <QStandardPaths>

int g_nLineSetting = Settings::kDefaultLineSetting;

QString Settings::KeyPath(QLatin1String subkey) {
    return QString(kAppKey) + QLatin1Char('\\') + subkey;
}

QString Settings::DocumentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

std::optional<QString> Settings::ReadText(const CRegKey& key, const QString& name,
                                          int bufferBytes) {
    std::optional<QString> text = key.QueryString(name);
    // The encoded bytes plus a terminating zero must fit; for example, 10 text bytes need 11, so
    // they do not fit a 10-byte buffer.
    if (text && EncodeDeviceText(*text).size() + 1 > bufferBytes) return std::nullopt;
    return text;
}

#include "Registry.h"

#include <QSettings>
#include <QStandardPaths>
#include <memory>
#include <mutex>

namespace {
std::mutex g_storageLock;
QString g_storageFile; // guarded by g_storageLock; empty = the default file

// Marks a key that exists without values. Encoded value names never hold a '%' that is not
// followed by two hex digits, so no value can be named like this.
const QString kKeyMarker = QStringLiteral("%key");

// QSettings separates groups with '/' and '\': key and value names escape them (and the escape
// itself).
QString EncodeName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (c == '%' || c == '/' || c == '\\')
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QChar('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString DecodeName(const QString& encoded) {
    QString out;
    out.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        bool ok = false;
        const int code = encoded[i] == '%' ? encoded.mid(i + 1, 2).toInt(&ok, 16) : 0;
        if (ok) {
            out += QChar(code);
            i += 2;
        } else {
            out += encoded[i];
        }
    }
    return out;
}

// One registry operation at a time in this program: each reads, changes and writes the file as a
// whole, and so stays consistent however the threads interleave.
std::mutex g_accessLock;

// The values of the open batches (Registry::Batch), written when the last one closes. Guarded by
// g_accessLock.
struct OpenBatches {
    int depth = 0;
    std::unique_ptr<QSettings> settings;
};
OpenBatches g_batches;

std::unique_ptr<QSettings> OpenStorageFile() {
    return std::make_unique<QSettings>(Registry::StorageFile(), QSettings::IniFormat);
}

// One operation on one key: the storage file read afresh, or the open batch's values.
struct Storage {
    std::lock_guard<std::mutex> lock{g_accessLock};
    std::unique_ptr<QSettings> own{g_batches.settings ? nullptr : OpenStorageFile()};
    QSettings& settings{own ? *own : *g_batches.settings};
    explicit Storage(const QString& group) { settings.beginGroup(group); }
    ~Storage() { settings.endGroup(); }
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;
    bool Commit() {
        if (own) settings.sync(); // a batch writes when it closes
        return settings.status() == QSettings::NoError;
    }
    bool Exists() const {
        return !settings.childKeys().isEmpty() || !settings.childGroups().isEmpty();
    }
};
} // namespace

void Registry::SetStorageFile(const QString& path) {
    std::lock_guard lock(g_storageLock);
    g_storageFile = path;
}

Registry::Batch::Batch() {
    std::lock_guard lock(g_accessLock);
    if (g_batches.depth++ == 0) g_batches.settings = OpenStorageFile();
}

Registry::Batch::~Batch() {
    std::lock_guard lock(g_accessLock);
    if (--g_batches.depth > 0) return;
    g_batches.settings->sync();
    g_batches.settings.reset();
}

QString Registry::StorageFile() {
    std::lock_guard lock(g_storageLock);
    if (!g_storageFile.isEmpty()) return g_storageFile;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/dspcfg/registry.ini");
}

CRegKey::CRegKey(const QString& path) : m_path(path) {
    QStringList parts = path.split('\\', Qt::SkipEmptyParts);
    for (QString& part : parts)
        part = EncodeName(part);
    m_group = parts.join('/');
}

bool CRegKey::Exists() const {
    return !m_group.isEmpty() && Storage(m_group).Exists();
}

bool CRegKey::Create() {
    if (m_group.isEmpty()) return false;
    Storage s(m_group);
    if (s.Exists()) return true;
    s.settings.setValue(kKeyMarker, QString());
    return s.Commit();
}

bool CRegKey::Delete() {
    if (m_group.isEmpty()) return false; // never the whole registry
    Storage s(m_group);
    s.settings.remove(QString()); // the whole group
    return s.Commit() && !s.Exists();
}

std::optional<QString> CRegKey::QueryString(const QString& name) const {
    if (m_group.isEmpty() || name.isEmpty()) return std::nullopt;
    const QVariant value = Storage(m_group).settings.value(EncodeName(name));
    if (!value.isValid()) return std::nullopt;
    return value.toString();
}

bool CRegKey::SetString(const QString& name, const QString& value) {
    if (m_group.isEmpty() || name.isEmpty()) return false;
    Storage s(m_group);
    s.settings.setValue(EncodeName(name), value);
    return s.Commit();
}

bool CRegKey::DeleteValue(const QString& name) {
    if (m_group.isEmpty() || name.isEmpty()) return false;
    Storage s(m_group);
    const QString key = EncodeName(name);
    if (!s.settings.contains(key)) return false;
    s.settings.remove(key);
    if (!s.Exists()) s.settings.setValue(kKeyMarker, QString()); // the key itself stays
    return s.Commit();
}

QStringList CRegKey::ValueNames() const {
    QStringList names;
    if (m_group.isEmpty()) return names;
    for (const QString& key : Storage(m_group).settings.childKeys())
        if (key != kKeyMarker) names.append(DecodeName(key));
    return names;
}

QStringList CRegKey::SubKeyNames() const {
    QStringList names;
    if (m_group.isEmpty()) return names;
    for (const QString& group : Storage(m_group).settings.childGroups())
        names.append(DecodeName(group));
    return names;
}

QString CRegProfile::GetProfileString(const QString& section, const QString& entry,
                                      const QString& defaultValue) const {
    return Section(section).QueryString(entry).value_or(defaultValue);
}

bool CRegProfile::WriteProfileString(const QString& section, const QString& entry,
                                     const QString& value) {
    return Section(section).SetString(entry, value);
}

int CRegProfile::GetProfileInt(const QString& section, const QString& entry,
                               int defaultValue) const {
    bool ok = false;
    const int value = Section(section).QueryString(entry).value_or(QString()).toInt(&ok);
    return ok ? value : defaultValue;
}

bool CRegProfile::WriteProfileInt(const QString& section, const QString& entry, int value) {
    return Section(section).SetString(entry, QString::number(value));
}

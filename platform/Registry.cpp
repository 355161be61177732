#include "Registry.h"

#include "ReplacingFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>
#include <functional>
#include <mutex>
#include <vector>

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

// The values of the registry file by their QSettings keys ("<group>/<encoded name>").
using Values = QMap<QString, QVariant>;
// A change to the values, kept so that it can be made again to the newest values of the file.
using ValuesChange = std::function<void(Values&)>;

// The values of the open batches (Registry::Batch) and their changes, written when the last one
// closes. Guarded by g_accessLock.
struct OpenBatches {
    int depth = 0;
    bool readable = true;
    Values values;
    std::vector<ValuesChange> changes;
};
OpenBatches g_batches;

Values AllValues(const QSettings& settings) {
    Values values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

// A value the registry writes: a text under a key of names that are neither empty nor broken
// UTF-16. Only such a value comes back from the file as it was written; a file the program did not
// write may hold anything else (an empty name, a list, a lone surrogate, a stray slash).
bool IsOwnValue(const QString& key, const QVariant& value) {
    return value.typeId() == QMetaType::QString && !key.isEmpty() && !key.startsWith(u'/') &&
           !key.endsWith(u'/') && !key.contains(QStringLiteral("//")) && key.isValidUtf16() &&
           value.toString().isValidUtf16();
}

// The registry's values in the INI file at `path` as QSettings reads it: none for a missing file,
// nothing when it cannot be read. Lines QSettings makes no sense of (of a file cut short, or not a
// settings file at all) give the values they still hold; what is not a registry value is left out,
// so that the next store replaces it with the values alone.
std::optional<Values> ReadSettingsFile(const QString& path) {
    const QSettings settings(path, QSettings::IniFormat);
    if (settings.status() == QSettings::AccessError) return std::nullopt;
    Values values;
    for (const QString& key : settings.allKeys()) {
        const QVariant value = settings.value(key);
        if (IsOwnValue(key, value)) values.insert(key, value);
    }
    return values;
}

// QSettings writes `values`, and nothing else, as the INI file at `path`.
bool WriteSettingsFile(const QString& path, const Values& values) {
    // QSettings writes no file for no values: the empty file is made here.
    if (values.isEmpty()) return QFile(path).open(QIODevice::WriteOnly);
    QSettings settings(path, QSettings::IniFormat);
    // The file is this program's alone until it is put in place: it needs neither QSettings' lock
    // file nor, where that cannot be made, its temporary file.
    settings.setAtomicSyncRequired(false);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// The INI file at `path`, read afresh by QSettings, holds `values` and nothing else. QSettings
// trusts what it read or wrote of a path while the file's size and time stay the same, so `path`
// must be one it has not seen.
bool HoldsExactly(const QString& path, const Values& values) {
    const QSettings settings(path, QSettings::IniFormat);
    return settings.status() == QSettings::NoError && AllValues(settings) == values;
}

// QSettings takes a file for the one it read before when its size and modification time, to the
// millisecond, are the same: the new file at `path` is made a millisecond newer than the one it
// replaces at least, so that no copy of the program takes it for that one.
bool MakeNewerThan(const QString& path, const QString& replaced) {
    const QFileInfo old(replaced);
    if (!old.exists()) return true;
    const QDateTime newer = old.lastModified().addMSecs(1);
    if (QFileInfo(path).lastModified() >= newer) return true;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) &&
           file.setFileTime(newer, QFileDevice::FileModificationTime);
}

// Writes `values` as the storage file at `path`, whole or not at all. QSaveFile, which QSettings
// writes through, puts a file that a full disk cut short in place and reports success: QSettings
// writes a file of its own beside the storage file, which is read back under another name and
// must hold every value before it takes the storage file's place.
bool WriteStorageFile(const QString& path, const Values& values) {
    CReplacingFile file(path);
    if (!file.IsOpen()) return false;
    const QString written = file.TempPath() + QStringLiteral(".new");
    const bool stored = WriteSettingsFile(written, values) && file.TakeWritten(written) &&
                        HoldsExactly(file.TempPath(), values) &&
                        MakeNewerThan(file.TempPath(), file.TargetPath()) && file.Commit();
    QFile::remove(written);
    QFile::remove(written + QStringLiteral(".lock"));
    return stored;
}

// Makes the changes to the newest values of the storage file and writes it, whole or not at all.
// Other copies of the program write the same file: QSettings' lock file of the settings keeps
// their writes apart.
bool StoreChanges(const std::vector<ValuesChange>& changes) {
    const QString path = Registry::StorageFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.lock()) return false;
    std::optional<Values> values = ReadSettingsFile(path);
    if (!values) return false;
    for (const ValuesChange& change : changes)
        change(*values);
    return WriteStorageFile(path, *values);
}

// The keys below a group: "group/", or every key for the empty group.
QString GroupPrefix(const QString& group) {
    return group.isEmpty() ? QString() : group + u'/';
}

// One operation on one key: the storage file read afresh, or the open batch's values.
struct Storage {
    std::lock_guard<std::mutex> lock{g_accessLock};
    std::optional<Values> own;
    bool readable = true;
    Values* values = nullptr;
    QString prefix; // the key's values are "<prefix><name>"

    explicit Storage(const QString& group) : prefix(GroupPrefix(group)) {
        if (g_batches.depth > 0) {
            values = &g_batches.values;
            readable = g_batches.readable;
            return;
        }
        own = ReadSettingsFile(Registry::StorageFile());
        readable = own.has_value();
        if (!own) own.emplace();
        values = &*own;
    }
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // Makes the change and stores it: at once, or when the last open batch closes. False when the
    // storage could not be read or, outside a batch, written.
    bool Change(const ValuesChange& change) {
        change(*values);
        if (g_batches.depth > 0) {
            g_batches.changes.push_back(change);
            return readable;
        }
        return readable && StoreChanges({change});
    }

    std::optional<QVariant> Value(const QString& name) const {
        const auto it = values->constFind(prefix + name);
        return it == values->cend() ? std::nullopt : std::optional<QVariant>(it.value());
    }
    // The names of the values directly in the key, or of its subkeys.
    QStringList Children(bool groups) const {
        QStringList names;
        for (auto it = values->lowerBound(prefix);
             it != values->cend() && it.key().startsWith(prefix); ++it) {
            const QString rest = it.key().sliced(prefix.size());
            const qsizetype slash = rest.indexOf(u'/');
            if (groups != (slash >= 0)) continue;
            const QString name = groups ? rest.left(slash) : rest;
            if (names.isEmpty() || names.back() != name) names.append(name);
        }
        return names;
    }
    bool Exists() const {
        const auto it = values->lowerBound(prefix);
        return it != values->cend() && it.key().startsWith(prefix);
    }
};

// The changes, made to the values below `prefix`.
ValuesChange SetChange(const QString& key, const QString& value) {
    return [key, value](Values& values) { values.insert(key, value); };
}

ValuesChange RemoveGroupChange(const QString& prefix) {
    return [prefix](Values& values) {
        auto it = values.lowerBound(prefix);
        while (it != values.end() && it.key().startsWith(prefix))
            it = values.erase(it);
    };
}

// Removes a value; the key itself stays, with its marker when nothing else is left in it.
ValuesChange RemoveValueChange(const QString& prefix, const QString& name) {
    return [prefix, name](Values& values) {
        values.remove(prefix + name);
        const auto it = values.lowerBound(prefix);
        if (it == values.end() || !it.key().startsWith(prefix))
            values.insert(prefix + kKeyMarker, QString());
    };
}

// Marks a key that exists without values, unless it holds something already.
ValuesChange CreateChange(const QString& prefix) {
    return [prefix](Values& values) {
        const auto it = values.lowerBound(prefix);
        if (it == values.end() || !it.key().startsWith(prefix))
            values.insert(prefix + kKeyMarker, QString());
    };
}
} // namespace

void Registry::SetStorageFile(const QString& path) {
    std::lock_guard lock(g_storageLock);
    g_storageFile = path;
}

Registry::Batch::Batch() {
    std::lock_guard lock(g_accessLock);
    if (g_batches.depth++ > 0) return;
    std::optional<Values> values = ReadSettingsFile(StorageFile());
    g_batches.readable = values.has_value();
    g_batches.values = values.value_or(Values());
}

Registry::Batch::~Batch() {
    Close();
}

bool Registry::Batch::Close() {
    if (m_bClosed) return m_bStored;
    m_bClosed = true;
    std::lock_guard lock(g_accessLock);
    if (--g_batches.depth > 0) return m_bStored = g_batches.readable;
    const OpenBatches closed = std::exchange(g_batches, OpenBatches());
    // Under the lock: no operation reads the file before the batch's changes are in it.
    m_bStored = closed.changes.empty() || (closed.readable && StoreChanges(closed.changes));
    return m_bStored;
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
    return s.Exists() || s.Change(CreateChange(s.prefix));
}

bool CRegKey::Delete() {
    if (m_group.isEmpty()) return false; // never the whole registry
    Storage s(m_group);
    return s.Change(RemoveGroupChange(s.prefix)) && !s.Exists();
}

std::optional<QString> CRegKey::QueryString(const QString& name) const {
    if (m_group.isEmpty() || name.isEmpty()) return std::nullopt;
    const std::optional<QVariant> value = Storage(m_group).Value(EncodeName(name));
    if (!value || !value->isValid()) return std::nullopt;
    return value->toString();
}

bool CRegKey::SetString(const QString& name, const QString& value) {
    if (m_group.isEmpty() || name.isEmpty()) return false;
    Storage s(m_group);
    return s.Change(SetChange(s.prefix + EncodeName(name), value));
}

bool CRegKey::DeleteValue(const QString& name) {
    if (m_group.isEmpty() || name.isEmpty()) return false;
    Storage s(m_group);
    const QString key = EncodeName(name);
    return s.Value(key) && s.Change(RemoveValueChange(s.prefix, key));
}

QStringList CRegKey::ValueNames() const {
    QStringList names;
    if (m_group.isEmpty()) return names;
    for (const QString& key : Storage(m_group).Children(false))
        if (key != kKeyMarker) names.append(DecodeName(key));
    return names;
}

QStringList CRegKey::SubKeyNames() const {
    QStringList names;
    if (m_group.isEmpty()) return names;
    for (const QString& group : Storage(m_group).Children(true))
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

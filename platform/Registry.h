#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The current user's registry: keys under HKEY_CURRENT_USER with named values, kept in one INI file
// that QSettings reads and writes, whole or not at all (CReplacingFile). A key is named by its path
// with backslashes, as on Windows ("Software\ORVEKT9Z_QGIM-AV1.00_GB2312.exe\USB"). Value names may
// hold any character, slashes included (device paths are value names); key and value names are
// compared exactly. Entries of the file that are not registry values (a file the program did not
// write: junk, lines QSettings makes no sense of) are not read, and the next store leaves them out.
// Any thread may use the registry.
namespace Registry {
// The INI file that holds the registry: <user config folder>/dspcfg/registry.ini unless set (tests
// point it at a temporary folder).
void SetStorageFile(const QString& path);
QString StorageFile();

// While a batch is open, the registry's values (of every thread) are read and written in memory,
// and the storage file is written once, when the last open batch closes: a run of writes, such as
// the defaults of a fresh configuration at start, costs one file write instead of one per value.
// A write inside a batch reports success unless the storage could not be read; whether the
// batch's writes were stored is the result of its Close.
class Batch {
public:
    Batch();
    ~Batch(); // closes the batch when Close was not called
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Ends the batch; the last open batch writes the storage file. False when the storage could not
    // be read or the file could not be written (an inner batch answers for the reading only). A
    // second call gives the first one's result.
    bool Close();

private:
    bool m_bClosed = false;
    bool m_bStored = true;
};
} // namespace Registry

// One registry key. Nothing is opened: every call reads or writes the storage file at once (inside
// a Registry::Batch, the batch's values). An
// empty path names no key, and an empty value name no value: every operation on them fails.
class CRegKey {
public:
    explicit CRegKey(const QString& path);
    const QString& Path() const { return m_path; }

    bool Exists() const;
    // Creates the key (an empty key exists too); true when it exists afterwards.
    bool Create();
    // Removes the key with its values and subkeys; true when it is gone afterwards.
    bool Delete();

    // The text of a value; nothing when the key or the value does not exist.
    std::optional<QString> QueryString(const QString& name) const;
    // Writes a value, creating the key when needed; false when the storage cannot be written.
    bool SetString(const QString& name, const QString& value);
    // Removes a value; false when it did not exist or the storage cannot be written.
    bool DeleteValue(const QString& name);
    QStringList ValueNames() const;
    QStringList SubKeyNames() const;

private:
    QString m_path;  // as given
    QString m_group; // the key's values are "<group>/<encoded name>" in the file
};

// Profile settings in the framework's style: <base>\<section> keys holding <entry> values, for
// example the base "Software\ORVEKT9Z_QGIM-AV1.00_GB2312.exe" with the section "DspMcu".
class CRegProfile {
public:
    explicit CRegProfile(const QString& base) : m_base(base) {}

    QString GetProfileString(const QString& section, const QString& entry,
                             const QString& defaultValue = QString()) const;
    bool WriteProfileString(const QString& section, const QString& entry, const QString& value);
    // The value read as a decimal number; the default when it is missing or not a number.
    int GetProfileInt(const QString& section, const QString& entry, int defaultValue) const;
    bool WriteProfileInt(const QString& section, const QString& entry, int value);

private:
    CRegKey Section(const QString& section) const { return CRegKey(m_base + '\\' + section); }
    QString m_base;
};

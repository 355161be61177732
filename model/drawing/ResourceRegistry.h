#pragma once

#include <QImage>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

// The program's images by numeric resource id and type name ("png", "bitmap", ...). Only the low
// 16 bits of an id count, and type names are compared without regard to case. An id is served by
// a registered entry (a Qt resource path or a file, with an English variant for worded images)
// or, when nothing is registered for it, by the compiled-in resources
//   :/res/en/<id>.<type>, :/res/en/<id>.svg   (English only)
//   :/res/<id>.<type>,    :/res/<id>.svg
// in that order.
class ResourceRegistry {
public:
    static ResourceRegistry& Instance();

    // Serves (id, type) from path; englishPath, when given, replaces it while the language is
    // English.
    void Register(uint32_t id, QStringView type, const QString& path,
                  const QString& englishPath = {});

    // The path that holds (id, type) in the given language (1 Chinese, 0 English), if any.
    std::optional<QString> Lookup(uint32_t id, QStringView type, int language) const;

private:
    struct Entry {
        QString path;
        QString englishPath;
    };
    using Key = std::pair<uint16_t, QString>;
    static Key MakeKey(uint32_t id, QStringView type);

    mutable std::mutex m_lock;
    std::map<Key, Entry> m_entries;
};

// Loads image resource (id, type) of the current language into out and returns true. Returns
// false, leaving out untouched, when there is no such resource or its bytes are not an image. The
// image owns its pixels: it stays drawable whatever happens to the resource afterwards.
bool LoadImageFromResource(uint32_t id, QStringView type, QImage& out);

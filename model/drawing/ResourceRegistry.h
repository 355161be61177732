#pragma once

#include <QImage>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

// The program's images by numeric resource id and type name ("png", "bitmap", ...). Only the low
// 16 bits of an id count, and type names are compared without regard to case. An id is served, in
// this order, by
//  1. a registered entry (a Qt resource path or a file, with an English variant for worded images);
//  2. the image source, when one is set: the artwork library (res/) installs its manifest here;
//  3. the compiled-in resources
//       :/res/en/<id>.<type>, :/res/en/<id>.svg   (English only)
//       :/res/<id>.<type>,    :/res/<id>.svg
//     in that order.
class ResourceRegistry {
public:
    static ResourceRegistry& Instance();

    // Serves (id, type) from path; englishPath, when given, replaces it while the language is
    // English.
    void Register(uint32_t id, QStringView type, const QString& path,
                  const QString& englishPath = {});

    // The path that holds (id, type) in the given language (1 Chinese, 0 English), if any: a
    // registered entry or a compiled-in resource (the image source is not asked).
    std::optional<QString> Lookup(uint32_t id, QStringView type, int language) const;

    // Makes images that no entry names: (low 16 bits of the id, lower-case type, language) -> the
    // image, or nothing. Replaces the previous source; an empty function removes it.
    using ImageSource = std::function<std::optional<QImage>(uint16_t, const QString&, int)>;
    void SetImageSource(ImageSource source);

    // Loads (id, type) in the given language through the three ways above.
    std::optional<QImage> Load(uint32_t id, QStringView type, int language) const;

private:
    struct Entry {
        QString path;
        QString englishPath;
    };
    using Key = std::pair<uint16_t, QString>;
    static Key MakeKey(uint32_t id, QStringView type);

    std::optional<QString> RegisteredPath(const Key& key, int language) const;
    // The compiled-in resource of key in a language; the resources never change while the program
    // runs, so each answer is looked up once.
    std::optional<QString> CompiledIn(const Key& key, int language) const;

    mutable std::mutex m_lock;
    std::map<Key, Entry> m_entries;
    ImageSource m_source;
    mutable std::map<std::pair<Key, bool>, std::optional<QString>> m_compiledIn; // (key, Chinese)
};

// Loads image resource (id, type) of the current language into out and returns true. Returns
// false, leaving out untouched, when there is no such resource or its bytes are not an image. The
// image owns its pixels: it stays drawable whatever happens to the resource afterwards.
bool LoadImageFromResource(uint32_t id, QStringView type, QImage& out);

/*
 * Serves images by (id, type) through registered entries first, then an optional caller-supplied
 * image source, then compiled-in Qt resources. Keys keep only the low 16 bits of the id and a
 * lower-cased type. One mutex guards the entry map, the source and the cache of compiled-in
 * lookups. Load copies the source out under the lock and calls it unlocked.
 */
#include "ResourceRegistry.h"

#include "LinkState.h"

#include <QFile>
#include <QFileInfo>

namespace {

std::optional<QString> FirstExisting(std::initializer_list<QString> paths) {
    for (const QString& path : paths)
        if (QFileInfo::exists(path)) return path;
    return std::nullopt;
}

std::optional<QString> CompiledInPath(uint16_t id, const QString& type, int language) {
    const QString name = QString::number(id);
    // Language 1 is Chinese; every other value tries the English variants first, then falls back
    // to the shared paths.
    if (language != 1) {
        if (auto english = FirstExisting({QStringLiteral(":/res/en/%1.%2").arg(name, type),
                                          QStringLiteral(":/res/en/%1.svg").arg(name)}))
            return english;
    }
    return FirstExisting(
        {QStringLiteral(":/res/%1.%2").arg(name, type), QStringLiteral(":/res/%1.svg").arg(name)});
}

std::optional<QImage> ImageFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    QImage image;
    // An unreadable file, an empty one or undecodable bytes all give nothing.
    if (bytes.isEmpty() || !image.loadFromData(bytes)) return std::nullopt;
    return image;
}

} // namespace

ResourceRegistry& ResourceRegistry::Instance() {
    static ResourceRegistry registry;
    return registry;
}

ResourceRegistry::Key ResourceRegistry::MakeKey(uint32_t id, QStringView type) {
    // Ids 0x10064 and 0x64 map to the same key, and "PNG" matches "png".
    return {static_cast<uint16_t>(id & 0xFFFF), type.toString().toLower()};
}

void ResourceRegistry::Register(uint32_t id, QStringView type, const QString& path,
                                const QString& englishPath) {
    std::lock_guard lock(m_lock);
    m_entries[MakeKey(id, type)] = Entry{path, englishPath};
}

std::optional<QString> ResourceRegistry::RegisteredPath(const Key& key, int language) const {
    std::lock_guard lock(m_lock);
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) return std::nullopt;
    const Entry& entry = it->second;
    // The English path is used only when one was registered; otherwise English shares the main
    // path.
    return language != 1 && !entry.englishPath.isEmpty() ? entry.englishPath : entry.path;
}

std::optional<QString> ResourceRegistry::CompiledIn(const Key& key, int language) const {
    std::lock_guard lock(m_lock);
    // The cache is keyed on Chinese versus not, so every non-Chinese language shares one cached
    // answer. A missing resource is cached as nullopt too.
    auto [it, added] = m_compiledIn.try_emplace({key, language == 1});
    if (added) it->second = CompiledInPath(key.first, key.second, language);
    return it->second;
}

std::optional<QString> ResourceRegistry::Lookup(uint32_t id, QStringView type, int language) const {
    const Key key = MakeKey(id, type);
    // A registered entry always wins over the compiled-in resources.
    if (auto path = RegisteredPath(key, language)) return path;
    return CompiledIn(key, language);
}

void ResourceRegistry::SetImageSource(ImageSource source) {
    std::lock_guard lock(m_lock);
    m_source = std::move(source);
}

std::optional<QImage> ResourceRegistry::Load(uint32_t id, QStringView type, int language) const {
    const Key key = MakeKey(id, type);
    // A registered entry ends the search even if its file then fails to load; neither the source
    // nor the compiled-in resources are tried.
    if (auto path = RegisteredPath(key, language)) return ImageFromFile(*path);
    // Copying the function under the lock and calling it afterwards lets the source itself call
    // into the registry without blocking on m_lock.
    ImageSource source;
    {
        std::lock_guard lock(m_lock);
        source = m_source;
    }
    if (source)
        if (auto image = source(key.first, key.second, language)) return image;
    if (auto path = CompiledIn(key, language)) return ImageFromFile(*path);
    return std::nullopt;
}

bool LoadImageFromResource(uint32_t id, QStringView type, QImage& out) {
    auto image = ResourceRegistry::Instance().Load(id, type, g_nLanguage.load());
    // A null QImage counts as failure, so out is only assigned for a usable image.
    if (!image || image->isNull()) return false;
    out = std::move(*image);
    return true;
}

#include "kit/store/ObjectCache.h"

#include "kit/core/Context.h"
#include "kit/core/Paths.h"
#include "kit/core/Plist.h"
#include "kit/store/StoreFile.h"
#include "kit/store/StoreLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

// Above this, names switch to a digest: file names are limited to 255 bytes.
constexpr qsizetype kMaxReadableName = 150;

const QString kKeyEntry = u"key"_s;
const QString kValueEntry = u"value"_s;

} // namespace

ObjectCache::ObjectCache() : m_directory(QDir(dataDirectory()).filePath(u"ObjectCache"_s)) {}

ObjectCache &ObjectCache::shared()
{
    return Context::current().service<ObjectCache>();
}

QString ObjectCache::fileNameForKey(const QString &key)
{
    // Percent-encoding leaves only letters, digits, '-' and '_': no '/', no hidden or "." names.
    // '~' never survives it, so the digest names cannot collide with a readable one.
    const QByteArray readable = QUrl::toPercentEncoding(key, QByteArray(), ".~");
    if (!readable.isEmpty() && readable.size() <= kMaxReadableName)
        return QString::fromLatin1(readable) + u".plist"_s;
    return u"~"_s + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex())
           + u".plist"_s;
}

QString ObjectCache::pathForKey(const QString &key) const
{
    return m_directory + u'/' + fileNameForKey(key);
}

// The file repeats its key, so a digest collision reads as a miss instead of a wrong value.
std::optional<QVariant> ObjectCache::loadLocked(const QString &key)
{
    const auto stored = detail::readStoreFile(pathForKey(key), "object cache");
    if (!stored)
        return std::nullopt;
    const QVariantMap entry = stored->toMap();
    if (entry.value(kKeyEntry).toString() != key || !entry.contains(kValueEntry))
        return std::nullopt;
    return entry.value(kValueEntry);
}

QVariant ObjectCache::objectForKey(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    if (auto it = m_memory.constFind(key); it != m_memory.cend())
        return *it;
    auto loaded = loadLocked(key);
    if (!loaded)
        return {};
    m_memory.insert(key, *loaded);
    return *loaded;
}

bool ObjectCache::containsKey(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    if (m_memory.contains(key))
        return true;
    auto loaded = loadLocked(key);
    if (loaded)
        m_memory.insert(key, *loaded);
    return loaded.has_value();
}

void ObjectCache::setObject(const QVariant &value, const QString &key)
{
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    QMutexLocker lock(&m_mutex);
    m_memory.insert(key, value);
    const QVariantMap entry{{kKeyEntry, key}, {kValueEntry, value}};
    if (!writeFileAtomically(pathForKey(key), writePlist(entry)))
        qCWarning(lcStore) << "object cache: kept in memory only, the disk write failed";
}

void ObjectCache::removeObjectForKey(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_memory.remove(key);
    QFile::remove(pathForKey(key));
}

void ObjectCache::clearMemory()
{
    QMutexLocker lock(&m_mutex);
    m_memory.clear();
}

} // namespace kit

/*
 * Keeps Qt's disk cache from walking its folder on the UI thread. open() runs trim() on a worker,
 * which writes the folder's size into a shared atomic counter, and insert() adds each stored file
 * to m_stored. Until that counter leaves -1, expire() answers with m_stored; after that it settles
 * m_size as measured plus stored, and insert() alone keeps it. prepare() decides beforehand which
 * answers are written at all.
 */
#include "kit/http/DiskCache.h"

#include "kit/core/Clock.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace kit::http {

qint64 DiskCache::trim(const QString &directory, qint64 limit)
{
    std::vector<std::pair<QDateTime, QFileInfo>> files;
    qint64 total = 0;
    QDirIterator it(directory, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        // Qt's cache files; anything else in the folder is not the cache's. A file is written
        // once, when its answer is stored.
        if (!info.fileName().endsWith(u".d"_s))
            continue;
        total += info.size();
        // Files still being written are Qt's to finish.
        if (!info.path().endsWith(u"/prepared"_s))
            files.emplace_back(info.lastModified(), info);
    }
    if (total < limit)
        return total;
    // Oldest first, by modification time, since each file is written only once.
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // With a limit of 100,000,000 and 120,000,000 found, files are removed until the total falls
    // under 90,000,000; a file that cannot be removed leaves the total as it was.
    const qint64 goal = limit * 9 / 10;
    for (const auto &[born, info] : files) {
        if (total < goal)
            break;
        if (QFile::remove(info.filePath()))
            total -= info.size();
    }
    return total;
}

void DiskCache::open(const QString &directory)
{
    setCacheDirectory(directory);
    m_size = -1;
    m_stored = 0;
    // Each open() makes a fresh counter, so a walk of an earlier folder writes into its own and no
    // longer reaches m_size.
    auto measured = std::make_shared<std::atomic<qint64>>(-1);
    m_measured = measured;
    const QString folder = cacheDirectory();
    const qint64 limit = maximumCacheSize();
    globalAsync([measured, folder, limit] { measured->store(trim(folder, limit)); });
}

bool DiskCache::sizeKnown() const
{
    return m_size >= 0 || (m_measured && m_measured->load() >= 0);
}

QIODevice *DiskCache::prepare(const QNetworkCacheMetaData &metaData)
{
    const auto headers = metaData.rawHeaders();
    const bool tagged = std::any_of(headers.cbegin(), headers.cend(), [](const QNetworkCacheMetaData::RawHeader &header) {
        return header.first.compare("ETag", Qt::CaseInsensitive) == 0;
    });
    if (!tagged && !metaData.expirationDate().isValid() && !metaData.lastModified().isValid())
        return nullptr;
    return QNetworkDiskCache::prepare(metaData);
}

qint64 DiskCache::expire()
{
    if (m_size < 0) {
        const qint64 measured = m_measured ? m_measured->load() : -1;
        // Still walking: nothing is trimmed yet, unless the cache is being emptied.
        if (measured < 0 && maximumCacheSize() > 0)
            return m_stored;
        // Measured is still -1 here only when the limit is 0 or less. m_size then starts at 0, and
        // the check below calls trim() with that limit, which removes every finished file.
        m_size = measured < 0 ? 0 : measured + m_stored;
    }
    if (m_size >= maximumCacheSize())
        m_size = trim(cacheDirectory(), maximumCacheSize());
    return m_size;
}

void DiskCache::insert(QIODevice *device)
{
    const qint64 bytes = device ? device->size() : 0;
    m_stored += bytes;
    if (m_size >= 0)
        m_size += bytes;
    QNetworkDiskCache::insert(device);
}

} // namespace kit::http

#pragma once

#include <QNetworkDiskCache>

#include <atomic>
#include <memory>

namespace kit::http {

// The client's HTTP cache. Qt's disk cache learns its size by walking every file it holds at the
// first store, on the UI thread, which takes longer the longer the app is used. Here that walk,
// and the trimming of a cache found past its limit (oldest files first, down to nine tenths of it),
// run on a worker as soon as a folder is opened; until the walk answers, only this run's stores
// are counted, and nothing is trimmed. The client asks either for the network or for a fresh
// answer, so an answer with neither a lifetime nor a validator (Expires or max-age, Last-Modified,
// ETag) could never be taken from the cache: it is not written.
class DiskCache : public QNetworkDiskCache {
public:
    using QNetworkDiskCache::QNetworkDiskCache;

    // Sets the cache folder and starts measuring it.
    void open(const QString &directory);
    // Whether the measure of the open folder has come back.
    bool sizeKnown() const;

    QIODevice *prepare(const QNetworkCacheMetaData &metaData) override;
    qint64 expire() override;
    void insert(QIODevice *device) override;

    // The cached files under directory, in bytes, after the oldest were removed until they take
    // less than nine tenths of limit (when they took limit or more).
    static qint64 trim(const QString &directory, qint64 limit);

private:
    std::shared_ptr<std::atomic<qint64>> m_measured; // -1 while the walk runs
    qint64 m_size = -1;
    qint64 m_stored = 0;
};

} // namespace kit::http

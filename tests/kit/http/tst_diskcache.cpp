/*
 * Tests a disk cache for network answers against a temporary folder: helpers lay out files of
 * chosen sizes and ages under the data8 subfolders and list what remains there. After open() the
 * cache learns its size from a walk on a worker, so each test waits for sizeKnown() before it
 * reads the size that expire() returns. The tests cover trimming an overgrown folder on open,
 * which answers prepare() accepts, and how stores and clear() change the count.
 */
#include "support/TestSupport.h"

#include "kit/http/DiskCache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using kit::http::DiskCache;

namespace {

// Creates the parent folders, writes `bytes` copies of 'x', then sets the modification time back
// by minutesAgo minutes. For example, 100 minutes is 6000 seconds before now, and the default 0
// leaves it at about now.
void writeFile(const QString &path, int bytes, int minutesAgo = 0)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
    file.flush(); // else closing writes, and the time is now again
    file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo), QFileDevice::FileModificationTime);
}

// Collects the file names one level inside each subfolder of data8, so a file lying directly in
// data8 is not listed. The names are sorted, so comparisons do not depend on directory order.
QStringList cacheFiles(const QString &folder)
{
    QStringList names;
    for (const QString &sub : QDir(folder + u"/data8"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString &name : QDir(folder + u"/data8/"_s + sub).entryList(QDir::Files))
            names << name;
    names.sort();
    return names;
}

} // namespace

class DiskCacheTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Opening measures the folder on a worker: a cache found past its limit loses its oldest files
    // until it takes less than nine tenths of the limit, and keeps what is not a cache file.
    void openTrimsAnOvergrownCacheOldestFirst()
    {
        QTemporaryDir dir;
        // Eight 1000-byte files are spread over subfolders 0, 1 and 2 by i % 3 and aged 100 down
        // to 93 minutes, so a.d is the oldest and h.d the newest. That is 8000 bytes against a
        // 5000 limit, whose nine tenths is 4500. Keeping five files would still leave 5000, so the
        // four oldest go and 4000 remains.
        const QStringList names{u"a.d"_s, u"b.d"_s, u"c.d"_s, u"d.d"_s, u"e.d"_s, u"f.d"_s, u"g.d"_s, u"h.d"_s};
        for (int i = 0; i < names.size(); ++i)
            writeFile(dir.filePath(u"data8/%1/"_s.arg(i % 3) + names[i]), 1000, 100 - i);
        // notes.txt is the same size and newest, yet it must survive and stay out of the count,
        // because it is not a cache file.
        writeFile(dir.filePath(u"data8/0/notes.txt"_s), 1000);

        DiskCache cache;
        cache.setMaximumCacheSize(5000);
        cache.open(dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(cache.sizeKnown(), 5000);
        // 4000 is e.d through h.d only; notes.txt adds nothing to the measured size.
        QCOMPARE(cache.expire(), 4000);
        QCOMPARE(cacheFiles(dir.path()), (QStringList{u"e.d"_s, u"f.d"_s, u"g.d"_s, u"h.d"_s, u"notes.txt"_s}));
    }

    // Only what could come back from the cache is written: an answer with a lifetime or a validator.
    void onlyReusableAnswersAreWritten_data()
    {
        // Each row sets a single raw header. The ETag row spells the name in lower case and still
        // expects a write, so the header name must be recognised whatever its case.
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("written");
        QTest::newRow("neither") << QByteArray("Content-Type") << QByteArray("application/json") << false;
        QTest::newRow("Expires") << QByteArray("Expires") << QByteArray("Thu, 01 Jan 2099 00:00:00 GMT") << true;
        QTest::newRow("Last-Modified") << QByteArray("Last-Modified") << QByteArray("Mon, 14 Dec 2026 10:00:00 GMT") << true;
        QTest::newRow("ETag") << QByteArray("etag") << QByteArray("\"v1\"") << true;
    }

    void onlyReusableAnswersAreWritten()
    {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, value);
        QFETCH(bool, written);
        QTemporaryDir dir;
        DiskCache cache;
        cache.open(dir.path());
        QNetworkCacheMetaData meta;
        meta.setUrl(QUrl(u"http://127.0.0.1/guide.txt?a=7"_s));
        meta.setSaveToDisk(true);
        meta.setRawHeaders({{header, value}});
        // For the date rows, the matching metadata field is set as well as the raw header.
        if (header == "Expires")
            meta.setExpirationDate(QDateTime(QDate(2099, 1, 1), QTime(0, 0), Qt::UTC));
        if (header == "Last-Modified")
            meta.setLastModified(QDateTime(QDate(2026, 12, 14), QTime(10, 0), Qt::UTC));
        // prepare() returns null for an answer it will not keep, and the "neither" row expects
        // exactly that.
        QIODevice *device = cache.prepare(meta);
        QCOMPARE(device != nullptr, written);
        if (device) {
            // The body bytes are arbitrary; only whether an entry exists is checked afterwards.
            device->write("1|30|ws|0|20|cc|0|0");
            cache.insert(device);
        }
        // metaData() is valid for the URL only once insert() has stored the entry.
        QCOMPARE(cache.metaData(meta.url()).isValid(), written);
    }

    // A store while the walk may still run counts, and emptying the cache removes every cached file.
    void storesCountAndClearEmpties()
    {
        QTemporaryDir dir;
        // A 700-byte file exists before open(), so the worker's walk has something to count while
        // the store below happens.
        writeFile(dir.filePath(u"data8/1/old.d"_s), 700);
        DiskCache cache;
        cache.open(dir.path());

        QNetworkCacheMetaData meta;
        meta.setUrl(QUrl(u"http://127.0.0.1/one.json"_s));
        meta.setSaveToDisk(true);
        // A lifetime of ten minutes makes the answer reusable, so prepare() must give a device.
        meta.setExpirationDate(QDateTime::currentDateTime().addSecs(600));
        QIODevice *device = cache.prepare(meta);
        QVERIFY(device);
        device->write(QByteArray(300, 'y'));
        cache.insert(device);
        // data() hands back a device the caller must delete; the unique_ptr checks that it is
        // non-null and deletes it.
        QVERIFY(std::unique_ptr<QIODevice>(cache.data(QUrl(u"http://127.0.0.1/one.json"_s))));

        QTRY_VERIFY_WITH_TIMEOUT(cache.sizeKnown(), 5000);
        // At least 700 from the walk plus the 300-byte body; the test uses >= rather than ==
        // because whatever the cache writes for the metadata also counts.
        QVERIFY(cache.expire() >= 1000);
        cache.clear();
        QCOMPARE(cacheFiles(dir.path()), QStringList());
        // After clear(), no cache file is left on disk and the counted size is back to 0.
        QCOMPARE(cache.expire(), 0);
    }
};

KAVEL_TEST(DiskCacheTest)
#include "tst_diskcache.moc"

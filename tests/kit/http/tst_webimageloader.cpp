/*
 * Tests an image loader that fetches pictures through an http client from a local test site, keeps
 * them in memory and in a disk cache folder, and hands a QPixmap to a completion callback.
 * Decoding and disk writes run on the global thread pool, so tests wait for the pool before they
 * look at the folder or let it go. Each test starts from a fresh FreshStart with WiFi
 * reachability. The tests expect a completion never to run inside load() itself, and expect a
 * cancelled handle or a destroyed context to silence it. The site's requestCount tells which loads
 * reached the network.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "kit/http/Reachability.h"
#include "kit/http/WebImageLoader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <functional>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Fills an image of the given size and pixel format with one colour and saves it in the named
// format, giving the bytes the test site serves.
QByteArray encoded(const char *format, QSize size, const QColor &color, QImage::Format pixels = QImage::Format_RGB32)
{
    QImage image(size, pixels);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The image uses ARGB32, so translucent colours keep their alpha in the PNG.
QByteArray pngBytes(int width, int height, const QColor &color = Qt::red)
{
    return encoded("PNG", QSize(width, height), color, QImage::Format_ARGB32);
}

// Pictures are decoded and written on workers: what they still do ends before the data folder goes.
struct WorkersDone {
    WorkersDone() = default;
    WorkersDone(const WorkersDone &) = delete;
    // Declared first in a test, it is destroyed last, so worker tasks end before the site, loader
    // and folder go, even when a failed check returns early.
    ~WorkersDone() { wait(); }
    static void wait() { QThreadPool::globalInstance()->waitForDone(); }
};

// Counts completions and keeps the last pixmap, so a test can tell "not yet" from "once" and
// "twice".
struct Loaded {
    int calls = 0;
    QPixmap pixmap;
};

// out is captured by reference, so it must outlive the load unless the handle is cancelled or the
// context destroyed first.
kit::WebImageLoader::Handle loadInto(kit::WebImageLoader &loader, const QString &url, Loaded &out, QObject *context = nullptr)
{
    return loader.load(url, context, [&out](const QPixmap &pixmap) {
        ++out.calls;
        out.pixmap = pixmap;
    });
}

} // namespace

class WebImageLoaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // emplace() builds a new FreshStart for each test function and data row; cleanup destroys
        // it.
        m_fresh.emplace();
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
    }
    void cleanup() { m_fresh.reset(); }

    void cachesInMemoryThenOnDisk()
    {
        WorkersDone workers;
        test::TestSite site;
        site.respond(u"/static/drawer/news.png"_s, pngBytes(24, 16), "image/png");
        kit::http::Client client;
        kit::WebImageLoader loader(&client);
        const QString url = site.url(u"/static/drawer/news.png"_s);

        Loaded first;
        // Right after load() nothing has been called; QTRY then waits up to 5 seconds for the
        // single call.
        loadInto(loader, url, first);
        QCOMPARE(first.calls, 0);
        QTRY_COMPARE_WITH_TIMEOUT(first.calls, 1, 5000);
        QCOMPARE(first.pixmap.size(), QSize(24, 16));
        WorkersDone::wait(); // the file is written behind the picture
        QVERIFY(loader.isOnDisk(url));
        QCOMPARE(QDir(loader.diskCacheDirectory()).entryList(QDir::Files).size(), 1); // no temporary file left
        QCOMPARE(loader.cachedImage(url).size(), QSize(24, 16));

        Loaded fromMemory;
        loadInto(loader, url, fromMemory);
        QCOMPARE(fromMemory.calls, 0); // never inline, even from memory
        QTRY_COMPARE_WITH_TIMEOUT(fromMemory.calls, 1, 5000);
        QCOMPARE(fromMemory.pixmap.size(), QSize(24, 16));

        // clearMemory() empties only the memory cache, so the next load must read the file. The
        // single request at the end proves that none of the three loads fetched again.
        loader.clearMemory();
        QVERIFY(loader.cachedImage(url).isNull());
        Loaded fromDisk;
        loadInto(loader, url, fromDisk);
        QTRY_COMPARE_WITH_TIMEOUT(fromDisk.calls, 1, 5000);
        QCOMPARE(fromDisk.pixmap.size(), QSize(24, 16));
        QCOMPARE(site.requestCount(u"/static/drawer/news.png"_s), 1);
    }

    // Pictures come decoded as a pixmap would hold them: opaque ones without an alpha channel.
    void picturesKeepTheirPixels_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<QRgb>("pixel");
        QTest::newRow("opaque") << QColor(200, 100, 50) << false << qRgb(200, 100, 50);
        QTest::newRow("translucent") << QColor(200, 100, 50, 128) << true << qRgba(200, 100, 50, 128);
        QTest::newRow("transparent") << QColor(0, 0, 0, 0) << true << qRgba(0, 0, 0, 0);
    }

    void picturesKeepTheirPixels()
    {
        QFETCH(QColor, color);
        QFETCH(bool, alpha);
        QFETCH(QRgb, pixel);
        WorkersDone workers;
        test::TestSite site;
        site.respond(u"/p.png"_s, pngBytes(6, 4, color), "image/png");
        kit::http::Client client;
        const QString url = site.url(u"/p.png"_s);
        // The first pass fetches from the site. The second uses a new loader with an empty memory
        // cache, so it reads the disk file, as the single request checked after the loop shows.
        for (const char *from : {"network", "disk"}) {
            kit::WebImageLoader loader(&client);
            Loaded out;
            loadInto(loader, url, out);
            QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
            QVERIFY2(out.pixmap.hasAlphaChannel() == alpha, from);
            QCOMPARE(out.pixmap.size(), QSize(6, 4));
            // Converting to ARGB32 gives non-premultiplied values that compare directly with
            // qRgba.
            const QImage image = out.pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(qAlpha(image.pixel(2, 2)), qAlpha(pixel));
            // Colour is compared only at alpha 255 and 128, allowing 1 for rounding through
            // premultiplied storage; a fully transparent pixel keeps no colour.
            if (qAlpha(pixel) == 255 || qAlpha(pixel) == 128) {
                QVERIFY2(qAbs(qRed(image.pixel(2, 2)) - qRed(pixel)) <= 1, from);
                QVERIFY2(qAbs(qBlue(image.pixel(2, 2)) - qBlue(pixel)) <= 1, from);
            }
            // The first loader's disk write must end before the second loader looks for the file.
            WorkersDone::wait();
        }
        QCOMPARE(site.requestCount(u"/p.png"_s), 1);
    }

    // What a view will draw of a picture is made on the worker that decoded it, from the decoded
    // picture, and kept on the UI thread with the picture itself before the completion runs; from
    // the site and from the disk alike. A picture found in memory comes as it is.
    void aPictureIsPreparedOnItsWorker()
    {
        WorkersDone workers;
        test::TestSite site;
        site.respond(u"/cover.png"_s, pngBytes(64, 40, Qt::blue), "image/png");
        kit::http::Client client;
        const QString url = site.url(u"/cover.png"_s);
        // onWorker is atomic because the worker writes it and the UI thread reads it.
        struct Prepared {
            std::atomic<bool> onWorker = false;
            QSize madeFrom;
            QStringList events;
            qint64 kept = 0;
            qint64 delivered = 0;
        };
        const auto load = [&](kit::WebImageLoader &loader, Prepared &out) {
            // Read on the UI thread before load(), so the preparing function can compare it
            // against its own thread.
            QThread *const ui = QThread::currentThread();
            loader.load(
                url, nullptr,
                [&out](const QPixmap &pixmap) {
                    out.events << u"completion"_s;
                    out.delivered = pixmap.cacheKey();
                },
                [&out, ui](const QImage &picture) -> std::function<void(const QPixmap &)> {
                    out.onWorker = QThread::currentThread() != ui;
                    out.madeFrom = picture.size();
                    return [&out](const QPixmap &pixmap) {
                        out.events << u"kept"_s;
                        out.kept = pixmap.cacheKey();
                    };
                });
            QTRY_VERIFY_WITH_TIMEOUT(out.events.contains(u"completion"_s), 5000);
            WorkersDone::wait();
        };

        kit::WebImageLoader fromSite(&client);
        kit::WebImageLoader fromDisk(&client);
        // fromDisk was created before the first load, but it runs second with an empty memory
        // cache, so it reads the file fromSite wrote.
        for (kit::WebImageLoader *loader : {&fromSite, &fromDisk}) {
            Prepared prepared;
            load(*loader, prepared);
            QCOMPARE(prepared.events, (QStringList{u"kept"_s, u"completion"_s}));
            QVERIFY(prepared.onWorker);
            QCOMPARE(prepared.madeFrom, QSize(64, 40));
            // Equal cache keys show that the kept pixmap and the delivered one are the same.
            QCOMPARE(prepared.kept, prepared.delivered);
        }
        Prepared inMemory;
        // A third load on fromDisk finds the picture in memory: the preparing function never runs,
        // madeFrom stays empty and only the completion happens.
        load(fromDisk, inMemory);
        QCOMPARE(inMemory.events, QStringList{u"completion"_s});
        QVERIFY(inMemory.madeFrom.isEmpty());
        QCOMPARE(site.requestCount(u"/cover.png"_s), 1);
    }

    // Each format reaches its view, read by its first bytes (JPEG, PNG, GIF) or found by the reader
    // itself (the others), from the site and then from the disk.
    void picturesOfEachFormatArrive_data()
    {
        const QColor green(40, 160, 90);
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::newRow("jpeg") << encoded("JPEG", QSize(16, 8), green) << QSize(16, 8);
        QTest::newRow("png") << pngBytes(12, 6) << QSize(12, 6);
        QTest::newRow("gif") << QByteArray::fromHex("47494638396101000100800000ff0000ffffff21f90401000000002c000000000100010000"
                                                    "0202440100"
                                                    "3b")
                             << QSize(1, 1);
        QTest::newRow("bmp") << encoded("BMP", QSize(5, 3), green) << QSize(5, 3);
    }

    void picturesOfEachFormatArrive()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        WorkersDone workers;
        test::TestSite site;
        // The content type gives no hint, so the format must come from the bytes themselves.
        site.respond(u"/picture"_s, bytes, "application/octet-stream");
        kit::http::Client client;
        const QString url = site.url(u"/picture"_s);
        for (const char *from : {"site", "disk"}) {
            kit::WebImageLoader loader(&client);
            Loaded out;
            loadInto(loader, url, out);
            QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
            QVERIFY2(out.pixmap.size() == size, from);
            WorkersDone::wait();
        }
        QCOMPARE(site.requestCount(u"/picture"_s), 1);
    }

    // A cache file that cannot be written, or one that is lost or spoilt, costs only a new fetch:
    // the picture still reaches its view.
    void aCacheFileThatFailsIsFetchedAgain_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("folder cannot be made") << u"blocked"_s;
        QTest::newRow("file lost") << u"lost"_s;
        QTest::newRow("file spoilt") << u"spoilt"_s;
    }

    void aCacheFileThatFailsIsFetchedAgain()
    {
        QFETCH(QString, fault);
        WorkersDone workers;
        test::TestSite site;
        site.respond(u"/cover.png"_s, pngBytes(30, 20), "image/png");
        kit::http::Client client;
        const QString url = site.url(u"/cover.png"_s);
        kit::WebImageLoader loader(&client);
        const QString folder = loader.diskCacheDirectory();
        // "blocked" puts an ordinary file where the cache folder would be, so the folder cannot be
        // made; the picture must still arrive, but it never lands on disk.
        if (fault == u"blocked"_s) {
            QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
            // The empty file is closed when blocker leaves this scope.
            QFile blocker(folder); // a file where the folder would be
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        Loaded first;
        loadInto(loader, url, first);
        QTRY_COMPARE_WITH_TIMEOUT(first.calls, 1, 5000);
        QCOMPARE(first.pixmap.size(), QSize(30, 20));
        QCOMPARE(loader.cachedImage(url).size(), QSize(30, 20));
        WorkersDone::wait();
        QCOMPARE(loader.isOnDisk(url), fault != u"blocked"_s);
        const QStringList files = QDir(folder).entryList(QDir::Files);
        // "lost" deletes the one cache file; "spoilt" overwrites it with bytes that are not a
        // picture.
        if (fault == u"lost"_s)
            QVERIFY(QFile::remove(QDir(folder).filePath(files.value(0))));
        if (fault == u"spoilt"_s) {
            QFile file(QDir(folder).filePath(files.value(0)));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("not a picture");
        }

        // With memory cleared, the second load must go past the missing, absent or spoilt file to
        // the site, giving two requests in each row. In the lost and spoilt rows it writes the
        // file afresh.
        loader.clearMemory();
        Loaded second;
        loadInto(loader, url, second);
        QTRY_COMPARE_WITH_TIMEOUT(second.calls, 1, 5000);
        QCOMPARE(second.pixmap.size(), QSize(30, 20));
        QCOMPARE(site.requestCount(u"/cover.png"_s), 2);
        WorkersDone::wait();
        QCOMPARE(loader.isOnDisk(url), fault != u"blocked"_s);
    }

    void failuresGiveANullPixmap_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("sent");
        // {base} becomes the site's base URL; sent says whether a request should reach the site.
        // The file-scheme and empty rows must fail without any request and still get one call with
        // a null pixmap.
        QTest::newRow("missing") << u"{base}/static/none.png"_s << true;
        QTest::newRow("not an image") << u"{base}/app/appInit_appid-1.html"_s << true;
        QTest::newRow("file scheme") << u"file:///etc/hostname"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void failuresGiveANullPixmap()
    {
        QFETCH(QString, path);
        QFETCH(bool, sent);
        test::TestSite site;
        kit::http::Client client;
        kit::WebImageLoader loader(&client);
        Loaded out;
        // replace() changes path in place, so the isOnDisk check below uses the full URL.
        loadInto(loader, path.replace(u"{base}"_s, site.baseUrl()), out);
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
        QVERIFY(out.pixmap.isNull());
        QCOMPARE(site.requestCount() > 0, sent);
        QVERIFY(!loader.isOnDisk(path));
    }

    void reusedCellCancelsItsOldLoad()
    {
        test::TestSite site;
        // hold() keeps the answer to /old.png pending until releaseHeld().
        site.hold(u"/old.png"_s);
        site.respond(u"/new.png"_s, pngBytes(8, 8), "image/png");
        kit::http::Client client;
        kit::WebImageLoader loader(&client);
        Loaded old;
        auto handle = loadInto(loader, site.url(u"/old.png"_s), old);
        // Waiting until the request reaches the site makes the cancel hit a load that is in
        // flight.
        QTRY_COMPARE_WITH_TIMEOUT(site.requestCount(u"/old.png"_s), 1, 5000);
        handle.cancel();
        QVERIFY(!handle.isActive());
        Loaded fresh;
        loadInto(loader, site.url(u"/new.png"_s), fresh);
        site.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(fresh.calls, 1, 5000);
        // The answer released after the cancel never reaches the old completion.
        QCOMPARE(old.calls, 0);
    }

    // A cell reused while its old picture is still being decoded shows the new one: the old load's
    // decoding, done on a worker and coming back later, never reaches it.
    void aReusedCellKeepsItsNewPicture()
    {
        WorkersDone workers;
        test::TestSite site;
        site.respond(u"/old.png"_s, pngBytes(40, 10), "image/png");
        site.respond(u"/new.png"_s, pngBytes(12, 12), "image/png");
        kit::http::Client client;
        const QString oldUrl = site.url(u"/old.png"_s);
        const QString newUrl = site.url(u"/new.png"_s);
        {
            // The old picture on disk, the new one in memory: the old one comes back last.
            kit::WebImageLoader warm(&client);
            Loaded out;
            loadInto(warm, oldUrl, out);
            QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
            WorkersDone::wait();
        }
        kit::WebImageLoader loader(&client);
        Loaded fresh;
        loadInto(loader, newUrl, fresh);
        QTRY_COMPARE_WITH_TIMEOUT(fresh.calls, 1, 5000);

        QObject cell;
        QList<QSize> shown;
        const auto show = [&shown](const QPixmap &pixmap) { shown << pixmap.size(); };
        // Both loads share cell as their context; the old one comes from disk through a decode on
        // a worker.
        auto old = loader.load(oldUrl, &cell, show);
        WorkersDone::wait(); // decoded, on its way back to the UI thread
        // The cancel comes after the decode has finished but before its result is handed over.
        old.cancel();
        loader.load(newUrl, &cell, show);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 5000);
        // Flushes anything still posted, so a late delivery of the old picture would show up in
        // shown.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(shown, QList<QSize>{QSize(12, 12)});
        QCOMPARE(loader.cachedImage(oldUrl).size(), QSize(40, 10)); // kept for when the list comes back
        QCOMPARE(site.requestCount(u"/old.png"_s), 1);
    }

    void deadContextHearsNothing()
    {
        test::TestSite site;
        site.respond(u"/a.png"_s, pngBytes(4, 4), "image/png");
        kit::http::Client client;
        kit::WebImageLoader loader(&client);
        Loaded out;
        auto *cell = new QObject;
        loadInto(loader, site.url(u"/a.png"_s), out, cell);
        // The context dies before any answer. The second load of the same URL, without a context,
        // completes, while the first completion never runs.
        delete cell;
        Loaded other;
        loadInto(loader, site.url(u"/a.png"_s), other);
        QTRY_COMPARE_WITH_TIMEOUT(other.calls, 1, 5000);
        QCOMPARE(out.calls, 0);
    }

private:
    // Held in an optional so that a FreshStart lives exactly from init to cleanup of each test.
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(WebImageLoaderTest)
#include "tst_webimageloader.moc"

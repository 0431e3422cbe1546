#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "kit/http/Reachability.h"
#include "kit/http/WebImageLoader.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Loaded {
    int calls = 0;
    QPixmap pixmap;
};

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
    void init() { kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi); }
    void cleanup() { kit::Reachability::instance().resetForTesting(); }

    void cachesInMemoryThenOnDisk()
    {
        test::TempHome home;
        test::TestSite site;
        site.respond(u"/static/drawer/news.png"_s, pngBytes(24, 16), "image/png");
        kit::http::Client client;
        kit::WebImageLoader loader(&client);
        const QString url = site.url(u"/static/drawer/news.png"_s);

        Loaded first;
        loadInto(loader, url, first);
        QCOMPARE(first.calls, 0);
        QTRY_COMPARE_WITH_TIMEOUT(first.calls, 1, 5000);
        QCOMPARE(first.pixmap.size(), QSize(24, 16));
        QVERIFY(loader.isOnDisk(url));
        QCOMPARE(loader.cachedImage(url).size(), QSize(24, 16));

        Loaded fromMemory;
        loadInto(loader, url, fromMemory);
        QCOMPARE(fromMemory.calls, 0); // never inline, even from memory
        QTRY_COMPARE_WITH_TIMEOUT(fromMemory.calls, 1, 5000);
        QCOMPARE(fromMemory.pixmap.size(), QSize(24, 16));

        loader.clearMemory();
        QVERIFY(loader.cachedImage(url).isNull());
        Loaded fromDisk;
        loadInto(loader, url, fromDisk);
        QTRY_COMPARE_WITH_TIMEOUT(fromDisk.calls, 1, 5000);
        QCOMPARE(fromDisk.pixmap.size(), QSize(24, 16));
        QCOMPARE(site.requestCount(u"/static/drawer/news.png"_s), 1);
    }

    void failuresGiveANullPixmap_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("sent");
        QTest::newRow("missing") << u"{base}/static/none.png"_s << true;
        QTest::newRow("not an image") << u"{base}/app/appInit_appid-1.html"_s << true;
        QTest::newRow("file scheme") << u"file:///etc/hostname"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void failuresGiveANullPixmap()
    {
        QFETCH(QString, path);
        QFETCH(bool, sent);
        test::TempHome home;
        test::TestSite site;
        kit::http::Client client;
        kit::WebImageLoader loader(&client);
        Loaded out;
        loadInto(loader, path.replace(u"{base}"_s, site.baseUrl()), out);
        QTRY_COMPARE_WITH_TIMEOUT(out.calls, 1, 5000);
        QVERIFY(out.pixmap.isNull());
        QCOMPARE(site.requestCount() > 0, sent);
        QVERIFY(!loader.isOnDisk(path));
    }

    void reusedCellCancelsItsOldLoad()
    {
        test::TempHome home;
        test::TestSite site;
        site.hold(u"/old.png"_s);
        site.respond(u"/new.png"_s, pngBytes(8, 8), "image/png");
        kit::http::Client client;
        kit::WebImageLoader loader(&client);
        Loaded old;
        auto handle = loadInto(loader, site.url(u"/old.png"_s), old);
        QTRY_COMPARE_WITH_TIMEOUT(site.requestCount(u"/old.png"_s), 1, 5000);
        handle.cancel();
        QVERIFY(!handle.isActive());
        Loaded fresh;
        loadInto(loader, site.url(u"/new.png"_s), fresh);
        site.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(fresh.calls, 1, 5000);
        QCOMPARE(old.calls, 0);
    }

    void deadContextHearsNothing()
    {
        test::TempHome home;
        test::TestSite site;
        site.respond(u"/a.png"_s, pngBytes(4, 4), "image/png");
        kit::http::Client client;
        kit::WebImageLoader loader(&client);
        Loaded out;
        auto *cell = new QObject;
        loadInto(loader, site.url(u"/a.png"_s), out, cell);
        delete cell;
        Loaded other;
        loadInto(loader, site.url(u"/a.png"_s), other);
        QTRY_COMPARE_WITH_TIMEOUT(other.calls, 1, 5000);
        QCOMPARE(out.calls, 0);
    }
};

KAVEL_TEST(WebImageLoaderTest)
#include "tst_webimageloader.moc"

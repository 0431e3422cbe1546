/*
 * Tests CookieStore, the shared cookie jar. A restart is a second kit::Context over the same
 * TempHome, so persistence, expiry and domain rules are checked both before and after reloading.
 * Expiry is judged by the app Clock under VirtualTime, and changes are announced through
 * changedNotification and the insert and delete signals. Helpers build cookies from Set-Cookie
 * header text via QNetworkCookie::parseCookies, add an expiry relative to the app clock, and
 * reduce results to sorted names. Observer counts notifications and records the thread each one
 * arrives on.
 */
#include "support/TestSupport.h"

#include "kit/core/Clock.h"
#include "kit/core/NotificationCenter.h"
#include "kit/store/CookieStore.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

using kit::CookieStore;

namespace {

// Two origins on different hosts and ports, for checks that one host's cookies leave the other's
// alone.
const QUrl kMobile(u"http://127.0.0.1:8421/"_s);
const QUrl kOther(u"http://localhost:9000/"_s);
// Where a cookie could go: two addresses with the same end, a name and its domain.
const QStringList kHosts{u"127.0.0.1"_s, u"10.0.0.1"_s, u"m.kavel.test"_s, u"kavel.test"_s};

QList<QNetworkCookie> parse(const QByteArray &header)
{
    return QNetworkCookie::parseCookies(header);
}

// Builds an HTTP-date expires attribute from the app clock in UTC, so VirtualTime moves cookies
// toward expiry; 3600 means one hour after the current virtual time.
QByteArray expiresIn(qint64 seconds)
{
    return "; expires=" + kit::Clock::instance().now().toUTC().addSecs(seconds).toString(
                              u"ddd, dd MMM yyyy hh:mm:ss 'GMT'"_s).toLatin1();
}

// Sorted so comparisons do not depend on the order the store returns cookies in.
QStringList names(const QList<QNetworkCookie> &cookies)
{
    QStringList result;
    for (const auto &cookie : cookies)
        result << QString::fromLatin1(cookie.name());
    result.sort();
    return result;
}

// Counts change notifications and the threads they arrive on.
struct Observer : QObject {
    Observer()
    {
        // The observer object is registered as owner, and the lambda captures this to update the
        // counters below.
        kit::NotificationCenter::defaultCenter().addObserver(this, CookieStore::changedNotification(),
                                                             [this](const kit::Notification &) {
                                                                 ++count;
                                                                 threads << QThread::currentThread();
                                                             });
    }
    int count = 0;
    QList<QThread *> threads;
};

} // namespace

class CookieStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first Context lives in its own block so it is gone before the restart. "at" and "n"
    // carry an expiry and survive; "b" has none and is dropped.
    void persistentCookiesSurviveARestartSessionOnesDoNot()
    {
        test::TempHome home;
        {
            kit::Context run;
            auto &store = CookieStore::shared();
            QVERIFY(store.setCookiesFromUrl(parse("at=tok" + expiresIn(3600) + "; path=/"), kMobile));
            QVERIFY(store.setCookiesFromUrl(parse("n=%E5%BC%A0%E4%B8%89" + expiresIn(3600)), kMobile));
            QVERIFY(store.setCookiesFromUrl(parse("b=42"), kMobile));
            QCOMPARE(names(store.cookiesForUrl(kMobile)), (QStringList{u"at"_s, u"b"_s, u"n"_s}));
        }
        kit::Context restarted;
        const auto cookies = CookieStore::shared().cookiesForUrl(kMobile);
        QCOMPARE(names(cookies), (QStringList{u"at"_s, u"n"_s}));
        for (const auto &cookie : cookies) {
            // The percent escapes must come back byte for byte, not decoded.
            if (cookie.name() == "n")
                QCOMPARE(cookie.value(), "%E5%BC%A0%E4%B8%89"_ba);
        }
    }

    void expiredCookiesAreGoneByTheAppClock()
    {
        test::TempHome home;
        kit::Context context;
        test::VirtualTime time;
        auto &store = CookieStore::shared();
        store.setCookiesFromUrl(parse("t=1" + expiresIn(60)), kMobile);
        QCOMPARE(store.cookiesForUrl(kMobile).size(), 1);
        // A 60-second cookie after 120 seconds of virtual time must be missing from both per-URL
        // and full listings.
        time.advance(120);
        QVERIFY(store.cookiesForUrl(kMobile).isEmpty());
        QVERIFY(store.allCookies().isEmpty());
    }

    void oneNotificationPerChange()
    {
        test::TempHome home;
        kit::Context context;
        Observer observer;
        auto &store = CookieStore::shared();
        QSignalSpy inserted(&store, &CookieStore::cookieInserted);
        QSignalSpy deleted(&store, &CookieStore::cookieDeleted);

        // One header with two cookies gives one notification but two inserted signals.
        store.setCookiesFromUrl(parse("at=1\nt=2"), kMobile);
        QCOMPARE(observer.count, 1);
        QCOMPARE(inserted.count(), 2);

        // Replacing a cookie with the same name emits one deleted signal and one notification, and
        // the count stays at two.
        store.setCookiesFromUrl(parse("at=3"), kMobile); // replaces the old "at"
        QCOMPARE(observer.count, 2);
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(store.cookiesForUrl(kMobile).size(), 2);

        // A cookie for a domain unrelated to the host is refused and posts nothing.
        store.setCookiesFromUrl(parse("x=1; domain=elsewhere.example"), kMobile); // refused
        QCOMPARE(observer.count, 2);
        QCOMPARE(observer.threads, (QList<QThread *>{qApp->thread(), qApp->thread()}));
    }

    void changeFromAnotherThreadIsDeliveredOnTheMainThread()
    {
        test::TempHome home;
        kit::Context context;
        Observer observer;
        auto &store = CookieStore::shared();
        // The change is made on a worker thread, but the notification must arrive on the main
        // thread. QTRY_COMPARE runs the event loop until it does.
        std::unique_ptr<QThread> worker(QThread::create([&store] {
            QNetworkCookie cookie("f", "9");
            cookie.setDomain(u"127.0.0.1"_s);
            store.setCookie(cookie);
        }));
        worker->start();
        QVERIFY(worker->wait(5000));
        QTRY_COMPARE(observer.count, 1);
        QCOMPARE(observer.threads.first(), qApp->thread());
    }

    void deleteAllCookiesForUrlLeavesOtherHosts()
    {
        test::TempHome home;
        {
            kit::Context run;
            Observer observer;
            auto &store = CookieStore::shared();
            store.setCookiesFromUrl(parse("at=1" + expiresIn(3600) + "\nb=2" + expiresIn(3600)), kMobile);
            store.setCookiesFromUrl(parse("keep=1" + expiresIn(3600)), kOther);
            // Reset so only the deletion is counted: removing both kMobile cookies must give a
            // single notification.
            observer.count = 0;
            store.deleteAllCookiesForUrl(kMobile);
            QCOMPARE(observer.count, 1);
            QVERIFY(store.cookiesForUrl(kMobile).isEmpty());
        }
        kit::Context restarted;
        // The deletion persists, and kOther's cookie survives the restart.
        QVERIFY(CookieStore::shared().cookiesForUrl(kMobile).isEmpty());
        QCOMPARE(names(CookieStore::shared().cookiesForUrl(kOther)), QStringList{u"keep"_s});
    }

    // A leading-dot domain on an address still reaches that address after a restart, and the
    // stored path defaults to "/". A cookie with no domain is refused by setCookie.
    void guideCookieWithADotDomainReachesTheHost()
    {
        test::TempHome home;
        {
            kit::Context run;
            QNetworkCookie guide("mobile_guide", "1");
            guide.setDomain(u".127.0.0.1"_s);
            // 10,000,000 seconds is about 116 days, so the cookie is still valid after the
            // restart.
            guide.setExpirationDate(kit::Clock::instance().now().addSecs(10000000));
            QVERIFY(CookieStore::shared().setCookie(guide));
            QVERIFY(!CookieStore::shared().setCookie(QNetworkCookie("nodomain", "1")));
        }
        kit::Context restarted;
        const auto cookies = CookieStore::shared().cookiesForUrl(QUrl(u"http://127.0.0.1:8421/a/b.html"_s));
        QCOMPARE(names(cookies), QStringList{u"mobile_guide"_s});
        QCOMPARE(cookies.first().path(), u"/"_s);
    }

    // A domain is a name's: an address shares its cookies with no other host, whatever domain a
    // reply from it names.
    void aDomainIsHonouredForHostNamesOnly_data()
    {
        // Each row gives the sending host, the header, and the hosts in kHosts order that must
        // then receive the cookie. Only a name's domain reaches a subdomain; anything from an
        // address stays on that address.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QStringList>("sentTo");
        QTest::newRow("the end of an address") << u"127.0.0.1"_s << QByteArray("s=1; Domain=.0.0.1")
                                               << QStringList{u"127.0.0.1"_s};
        QTest::newRow("the same without its dot") << u"127.0.0.1"_s << QByteArray("s=1; Domain=0.0.1")
                                                  << QStringList{u"127.0.0.1"_s};
        QTest::newRow("the last number") << u"127.0.0.1"_s << QByteArray("s=1; Domain=1") << QStringList{u"127.0.0.1"_s};
        QTest::newRow("the address itself") << u"127.0.0.1"_s << QByteArray("s=1; Domain=127.0.0.1")
                                            << QStringList{u"127.0.0.1"_s};
        QTest::newRow("no domain from an address") << u"127.0.0.1"_s << QByteArray("s=1") << QStringList{u"127.0.0.1"_s};
        QTest::newRow("a name's domain") << u"kavel.test"_s << QByteArray("s=1; Domain=kavel.test")
                                         << QStringList{u"m.kavel.test"_s, u"kavel.test"_s};
        QTest::newRow("no domain from a name") << u"kavel.test"_s << QByteArray("s=1") << QStringList{u"kavel.test"_s};
    }

    void aDomainIsHonouredForHostNamesOnly()
    {
        QFETCH(QString, from);
        QFETCH(QByteArray, header);
        QFETCH(QStringList, sentTo);
        test::TempHome home;
        {
            kit::Context run;
            auto &store = CookieStore::shared();
            // An expiry is appended so the cookie persists for the restart check.
            QVERIFY(store.setCookiesFromUrl(parse(header + expiresIn(3600)), QUrl(u"http://"_s + from + u"/"_s)));
            QStringList sent;
            for (const QString &host : kHosts)
                if (!store.cookiesForUrl(QUrl(u"http://"_s + host + u"/"_s)).isEmpty())
                    sent << host;
            QCOMPARE(sent, sentTo);
        }
        kit::Context restarted; // and so after a restart
        QCOMPARE(CookieStore::shared().cookiesForUrl(QUrl(u"http://10.0.0.1/"_s)).isEmpty(), true);
    }

    // A cookie stored by an earlier version for the end of an address goes to no address.
    void aStoredDomainOfAnAddressEndGoesNowhere()
    {
        // setCookie accepts an address-ending domain, but after a restart neither address with
        // that ending receives the cookie.
        test::TempHome home;
        {
            kit::Context run;
            QNetworkCookie stored("s", "1");
            stored.setDomain(u".0.0.1"_s);
            stored.setExpirationDate(kit::Clock::instance().now().addSecs(3600));
            QVERIFY(CookieStore::shared().setCookie(stored));
        }
        kit::Context restarted;
        QVERIFY(CookieStore::shared().cookiesForUrl(QUrl(u"http://127.0.0.1:8421/"_s)).isEmpty());
        QVERIFY(CookieStore::shared().cookiesForUrl(QUrl(u"http://10.0.0.1/"_s)).isEmpty());
    }

    // installOn makes the store the manager's jar, yet destroying the manager must leave the store
    // alive and still the shared one. QPointer would go null if it were deleted.
    void storeOutlivesTheManagerItIsInstalledOn()
    {
        test::TempHome home;
        kit::Context context;
        QPointer<CookieStore> store = &CookieStore::shared();
        {
            QNetworkAccessManager manager;
            store->installOn(&manager);
            QCOMPARE(manager.cookieJar(), store.data());
        }
        QVERIFY(store);
        QCOMPARE(&CookieStore::shared(), store.data());
    }

    // setCookieJar hands ownership to the manager, so the store dies with it. shared() must then
    // give a store that reloads the persistent "at" cookie from disk.
    void storeDeletedByAManagerIsReadAgain()
    {
        test::TempHome home;
        kit::Context context;
        CookieStore::shared().setCookiesFromUrl(parse("at=1" + expiresIn(3600)), kMobile);
        QPointer<CookieStore> store = &CookieStore::shared();
        {
            QNetworkAccessManager manager;
            manager.setCookieJar(store); // the manager now owns it
        }
        QVERIFY(!store);
        QCOMPARE(names(CookieStore::shared().cookiesForUrl(kMobile)), QStringList{u"at"_s});
    }
};

KAVEL_TEST(CookieStoreTest)
#include "tst_cookiestore.moc"

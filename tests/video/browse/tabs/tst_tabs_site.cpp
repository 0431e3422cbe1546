/*
 * Checks the JSON that the sample site serves for the live list and for the special and hero video
 * lists. It covers row counts, a start time about 90 minutes in the past, the fields each video
 * must carry, and an empty page 2. Each test function builds its own World and fetches through
 * fetchJson. init and cleanup wrap each function in a fresh FreshStart.
 */
#include "TabsFixture.h"

#include "kit/http/Client.h"

#include <ctime>
#include <optional>

using namespace tabstest;

namespace {

// Sends one GET and spins the event loop until either callback sets done. On the error path value
// stays an invalid QVariant. If there is no answer within 5000 ms, the test is marked failed.
QVariant fetchJson(const QString &url)
{
    kit::http::Client client;
    bool done = false;
    QVariant value;
    // The lambdas capture done and value by reference, so the wait below has to run before these
    // locals go out of scope.
    client.send(kit::http::Request::get(url), nullptr, [&](const kit::http::Response &response) {
        done = true;
        value = response.value;
    }, [&](const kit::http::Response &, const kit::http::Error &) { done = true; });
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        QTest::qFail("the site did not answer", __FILE__, __LINE__);
    return value;
}

} // namespace

// What the sample site serves behind the table and hero tabs.
class TabsSiteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    void liveStreamsStartedAWhileAgo()
    {
        World world;
        const QVariantList rows = kit::listValue(kit::valueAt(fetchJson(world.listURL(u"live"_s) + u"1.html"_s), u"zhibo"_s));
        QCOMPARE(rows.size(), 3);
        const qint64 startTime = kit::intValue(kit::valueAt(rows.first(), u"startTime"_s));
        // 5400 s is 90 minutes. With now = 1000000, the target is 994600, so a startTime from
        // 994541 to 994659 passes the 60 s tolerance.
        QVERIFY(qAbs(qint64(std::time(nullptr)) - 5400 - startTime) < 60);
        // The reply gives a raw start time only; there is no precomputed startedAgo field on the
        // row.
        QVERIFY(!kit::mapValue(rows.first()).contains(u"startedAgo"_s));
    }

    void listsBehindSpecialsAndTilesHoldVideosOnTheirFirstPage_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("special 1") << u"/api/kavelApp_action-specialList_sid-1_appver-i1.0_page-"_s
                                   << QStringList{u"50001"_s, u"50003"_s};
        QTest::newRow("hero 2") << u"/api/kavelApp_action-heroList_hid-2_appver-i1.0_page-"_s
                                << QStringList{u"50003"_s, u"50001"_s, u"50002"_s};
        // An unknown hero id still has to answer, with no videos on its first page, so the
        // collected ids compare equal to an empty list.
        QTest::newRow("no such list") << u"/api/kavelApp_action-heroList_hid-99_appver-i1.0_page-"_s << QStringList();
    }

    void listsBehindSpecialsAndTilesHoldVideosOnTheirFirstPage()
    {
        QFETCH(QString, prefix);
        QFETCH(QStringList, ids);
        World world;
        // Each prefix ends in "page-", so appending the page number and ".html" gives the path of
        // that page.
        const QVariantList videos = kit::listValue(kit::valueAt(fetchJson(world.site.url(prefix + u"1.html"_s)), u"video"_s));
        QStringList got;
        for (const QVariant &video : videos) {
            got << kit::stringValue(kit::valueAt(video, u"id"_s));
            // Besides an id, every video on page 1 must carry a non-empty game and title.
            QVERIFY(!kit::stringValue(kit::valueAt(video, u"game"_s)).isEmpty());
            QVERIFY(!kit::stringValue(kit::valueAt(video, u"title"_s)).isEmpty());
        }
        QCOMPARE(got, ids);
        // Page 2 must be a video array that is present but empty. A missing key or a non-list
        // would fail isList, which tells the end of a list apart from a broken reply.
        const QVariant second = fetchJson(world.site.url(prefix + u"2.html"_s));
        QVERIFY(kit::isList(kit::valueAt(second, u"video"_s)));
        QVERIFY(kit::listValue(kit::valueAt(second, u"video"_s)).isEmpty());
    }

private:
    // Optional so that init can build it and cleanup can destroy it around each test function.
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(TabsSiteTest)
#include "tst_tabs_site.moc"

/*
 * Asks the in-process sample site for search result pages and hot keywords directly, with no
 * screen involved, and checks status codes and the shape of the JSON replies. Each test builds its
 * own test::TestSite and fetches one URL through sitefetch::fetch. The search cases are
 * data-driven: each row names a path and the total and page counts expected from it. init gives
 * every test a new FreshStart and reports WiFi reachability, and cleanup drops the FreshStart
 * again.
 */
#include "site/SiteFetch.h"
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "kit/core/Value.h"
#include "kit/http/Reachability.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using sitefetch::fetch;

// The sample site's search and hot keywords, asked directly.
class SearchSiteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Each test function gets a new FreshStart, and cleanup resets it, so none outlives its
        // test.
        m_fresh.emplace();
        // Reachability is set to WiFi for every test instead of being taken from the machine that
        // runs it.
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
    }
    void cleanup() { m_fresh.reset(); }

    void searchPages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("videos");
        // arg replaces only the lowest-numbered place marker, %1, so escapes in the keyword that
        // also read as markers, such as %98 or %81, are left alone.
        const QString game = u"/api/search_key-%E6%98%9F%E7%81%AB%E8%BF%9C%E5%BE%81_appver-i1.0_page-%1.html"_s;
        // There are 13 results at 10 per page: page 1 holds 10 and page 2 the remaining 3. Page 3
        // holds none, while total still reports 13.
        QTest::newRow("game, page 1") << game.arg(1) << 13 << 10;
        QTest::newRow("game, page 2") << game.arg(2) << 13 << 3;
        QTest::newRow("past the end") << game.arg(3) << 13 << 0;
        // A second keyword, whose 6 results all fit on the first page.
        QTest::newRow("uploader") << u"/api/search_key-%E6%9C%BA%E7%94%B2%E5%A4%A7%E5%8F%94_appver-i1.0_page-1.html"_s
                                  << 6 << 6;
        // %26 is an escaped ampersand. This lower-case keyword finds the same single result as the
        // upper-case one below.
        QTest::newRow("letter case") << u"/api/search_key-r%26b_appver-i1.0_page-1.html"_s << 1 << 1;
        // Decoded once: an escaped percent stays a percent.
        QTest::newRow("escaped escape") << u"/api/search_key-R%2526B_appver-i1.0_page-1.html"_s << 0 << 0;
        // The app version part need not have the i1.0 form; i2.0.1b is accepted as well.
        QTest::newRow("a version of another form") << u"/api/search_key-R%26B_appver-i2.0.1b_page-1.html"_s << 1 << 1;
    }

    void searchPages()
    {
        QFETCH(QString, path);
        QFETCH(int, total);
        QFETCH(int, videos);
        test::TestSite site;
        // Json reply kind fills response.value, which is then read below by key.
        const sitefetch::Fetched fetched = fetch(site.url(path), kit::http::ReplyKind::Json);
        QCOMPARE(fetched.response.statusCode, 200);
        // total counts every match, while data holds only the entries on the requested page.
        QCOMPARE(kit::intValue(kit::valueAt(fetched.response.value, u"total"_s)), total);
        QCOMPARE(kit::listValue(kit::valueAt(fetched.response.value, u"data"_s)).size(), videos);
    }

    void pathsOfAnotherFormAreNotFound_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("no version or page") << u"/api/search_key-abc.html"_s;
        QTest::newRow("page not a number") << u"/api/search_key-abc_appver-i1.0_page-x.html"_s;
        QTest::newRow("not .html") << u"/api/search_key-abc_appver-i1.0_page-1.json"_s;
    }

    void pathsOfAnotherFormAreNotFound()
    {
        QFETCH(QString, path);
        test::TestSite site;
        // This fetch passes no reply kind, since only the status code is checked.
        QCOMPARE(fetch(site.url(path)).response.statusCode, 404);
    }

    void hotKeywords()
    {
        test::TestSite site;
        const QVariant reply =
            fetch(site.url(u"/mobile/apps/search.php?action=hotKeywords&gameId=1&appver=i1.0"_s), kit::http::ReplyKind::Json)
                .response.value;
        const QVariantList keywords = kit::listValue(reply);
        // The hot keyword reply is a bare list of 12 dictionaries, each carrying a key field.
        QCOMPARE(keywords.size(), 12);
        QCOMPARE(kit::stringValue(kit::valueAt(keywords.first(), u"key"_s)), u"深渊远征"_s);
        // An unknown action still gives a body, and that body's code is -1.
        const QVariant other =
            fetch(site.url(u"/mobile/apps/search.php?action=other"_s), kit::http::ReplyKind::Json).response.value;
        QCOMPARE(kit::intValue(kit::valueAt(other, u"code"_s)), -1);
    }

private:
    // Holds a FreshStart only between init and cleanup.
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(SearchSiteTest)
#include "tst_search_site.moc"

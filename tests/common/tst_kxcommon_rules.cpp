/*
 * Checks KXCommon's pure helpers: the banner title for an error code, fixedURL, and the rewrites
 * that put the app version into a list-address template. The template has a version slot and a
 * page slot; the rewrites write "i" plus the version into the first and then cut the address, fill
 * the page or keep the tail, depending on where the address is used. rewrites picks the helper by
 * the rule name in each row.
 */
#include "support/TestSupport.h"

#include "common/KXCommon.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// %s is the version slot and %d the page slot.
const QString kTemplate = u"http://s.example/api/list_action-index_appver-%s_page-%d.html"_s;
const QString kBase = u"http://s.example/api/list_action-index"_s;
} // namespace

class KXCommonRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bannerTitleByErrorCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("title");
        QTest::newRow("offline") << -1009 << u"网络连接异常"_s;
        QTest::newRow("cannot connect") << -1004 << u"网络连接异常"_s;
        QTest::newRow("timed out") << -1001 << u"请求超时"_s;
        // Codes other than offline, cannot connect and timed out use the description passed in as
        // the title.
        QTest::newRow("host not found") << -1003 << u"the description"_s;
        QTest::newRow("bad status") << -1011 << u"the description"_s;
        QTest::newRow("bad json") << 3840 << u"the description"_s;
    }

    void bannerTitleByErrorCode()
    {
        QFETCH(int, code);
        QFETCH(QString, title);
        QCOMPARE(KXCommon::errorBannerTitle(code, u"the description"_s), title);
    }

    void fixedURL_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("fixed");
        // &amp; becomes & and the %d slot is removed.
        QTest::newRow("entity and slot") << u"http://s.example/a?x=1&amp;y=%d"_s << u"http://s.example/a?x=1&y="_s;
        // Every %d is removed, not just the first.
        QTest::newRow("every slot") << u"a_page-%d_b-%d.html"_s << u"a_page-_b-.html"_s;
        QTest::newRow("plain") << u"http://s.example/a.html"_s << u"http://s.example/a.html"_s;
        // A lower-case escape starting with d is an encoded byte, not a slot.
        QTest::newRow("escape kept") << u"http://s.example/%d0%9f_page-%d"_s << u"http://s.example/%d0%9f_page-"_s;
        QTest::newRow("slot at end") << u"x%d"_s << u"x"_s;
    }

    void fixedURL()
    {
        QFETCH(QString, url);
        QFETCH(QString, fixed);
        QCOMPARE(KXCommon::fixedURL(url), fixed);
    }

    void rewrites_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("result");

        // Version "2.3" goes in as "i2.3", and the address is cut right after "_page-", so ".html"
        // is gone.
        const QString prefix = kBase + u"_appver-i2.3_page-"_s;
        QTest::newRow("tab build") << u"tab"_s << kTemplate << prefix;
        QTest::newRow("tab build, entity") << u"tab"_s << kTemplate + u"?a=1&amp;b=2"_s << prefix + u"?a=1&b=2"_s;
        // With no page slot, "_page-" is added after the version and ".html" still drops.
        QTest::newRow("tab build, no page slot") << u"tab"_s << kBase + u"_appver-%s.html"_s << prefix;
        // With no slots, only ".html" is removed and no version is added.
        QTest::newRow("tab build, no slots") << u"tab"_s << kBase + u".html"_s << kBase;

        // The home tab gives the same prefix as the tab build, never "_page-" twice.
        QTest::newRow("home select") << u"home"_s << kTemplate << prefix;
        QTest::newRow("home select, no page slot") << u"home"_s << kBase + u"_appver-%s.html"_s << prefix;

        QTest::newRow("table select") << u"table"_s << kTemplate << prefix;
        QTest::newRow("table select, entity") << u"table"_s << kTemplate + u"?a=1&amp;b=2"_s << prefix + u"?a=1&b=2"_s;
        QTest::newRow("table select, no slots") << u"table"_s << kBase + u".html"_s << kBase;

        // The drawer rule fills page 1 and keeps ".html" and any query, with &amp; turned into &.
        QTest::newRow("drawer row") << u"drawer"_s << kTemplate << prefix + u"1.html"_s;
        QTest::newRow("drawer row, query")
            << u"drawer"_s << kTemplate + u"?from=ios&amp;sort=hot"_s << prefix + u"1.html?from=ios&sort=hot"_s;
        // Without slots the drawer address comes back unchanged.
        QTest::newRow("drawer row, no slots") << u"drawer"_s << kBase + u".html"_s << kBase + u".html"_s;

        // The list rule cuts after "_page-" like the tab rule but, with no slots, leaves the
        // address whole.
        QTest::newRow("list row") << u"list"_s << kTemplate << prefix;
        // This rule leaves entities alone.
        QTest::newRow("list row, entity") << u"list"_s << kTemplate + u"&amp;"_s << prefix + u"&amp;"_s;
        QTest::newRow("list row, no slots") << u"list"_s << kBase + u".html"_s << kBase + u".html"_s;

        // The input is percent-encoded and is decoded first, so %25d becomes the page slot; the
        // version is added even when the template has no version slot.
        QTest::newRow("carousel")
            << u"carousel"_s << u"http%3A%2F%2Fs.example%2Fapi%2Flist_action-index_page-%25d.html"_s << prefix;
        QTest::newRow("carousel, version slot")
            << u"carousel"_s << u"http%3A%2F%2Fs.example%2Fapi%2Flist_action-index_appver-%25s_page-%25d.html"_s
            << prefix;
        // A malformed escape yields a null string.
        QTest::newRow("carousel, malformed escape") << u"carousel"_s << u"http%zz"_s << QString();
    }

    void rewrites()
    {
        QFETCH(QString, rule);
        QFETCH(QString, url);
        QFETCH(QString, result);
        const QString version = u"2.3"_s;
        QString got;
        // Any rule name not listed falls through to the carousel rewrite.
        if (rule == u"tab"_s)
            got = KXCommon::tabBuildURL(url, version);
        else if (rule == u"home"_s)
            got = KXCommon::homeSelectURL(url, version);
        else if (rule == u"table"_s)
            got = KXCommon::tableSelectURL(url, version);
        else if (rule == u"drawer"_s)
            got = KXCommon::drawerRowURL(url, version);
        else if (rule == u"list"_s)
            got = KXCommon::listRowURL(url, version);
        else
            got = KXCommon::carouselURL(url, version);
        QCOMPARE(got, result);
    }

    void versionComesFromTheBundle()
    {
        QVERIFY(!KXCommon::shortVersion().isEmpty());
        QCOMPARE(KXCommon::appVersionText(), u"i"_s + KXCommon::shortVersion());
        // Without a version argument, tabBuildURL uses appVersionText, the bundle's short version
        // with "i" in front.
        QCOMPARE(KXCommon::tabBuildURL(kTemplate), kBase + u"_appver-"_s + KXCommon::appVersionText() + u"_page-"_s);
    }
};

KAVEL_TEST(KXCommonRulesTest)
#include "tst_kxcommon_rules.moc"

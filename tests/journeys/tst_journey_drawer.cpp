#include "JourneyFixture.h"

using namespace journey;

// A user opens the drawer, picks a site section, reads its page in the web view and follows the
// page's links: the video link plays the video over the page; the link to the live tab does
// nothing, because the page is presented over the whole shell, outside the tab bar (a page
// outside the tab shell does nothing on "switchTab").
class DrawerJourneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aDrawerPageOpensItsVideoAndCannotSwitchTabs()
    {
        App app(u"6-drawer"_s);
        app.launch();
        QVERIFY(app.waitFor(kSecondHomeCard));

        // The drawer and its site sections.
        QVERIFY(app.tapImage(u"moreBtn"_s));
        QVERIFY(app.sees(u"赛事快讯"_s));
        // The last section sits below the menu's fold.
        kit::ScrollView *menu = app.scrollViewAround(app.showing(u"赛事快讯"_s));
        QVERIFY(menu);
        for (int i = 0; i < 3 && !app.sees(u"活动中心"_s); ++i)
            app.scrollUp(menu, 120);
        QVERIFY(app.tap(u"活动中心"_s));
        app.settle(1);

        // The section's page, in the web view.
        QVERIFY(app.sees(u"活动中心"_s));
        kit::WebView *web = nullptr;
        QVERIFY(app.waitUntil([&] { return (web = app.webView()) != nullptr; }));
        QVERIFY2(app.waitUntil([&] { return app.pageShows(web, u"本周活动：深渊远征解说大赛"_s); }, 30000),
                 "the section's page does not load");
        QVERIFY(app.waitUntil([&] { return !app.linkInPage(web, u"看活动视频"_s).isNull(); }));

        // Its video link plays the video over the page.
        QVERIFY(app.tapInPage(web, u"看活动视频"_s));
        app.settle(1);
        QVERIFY2(app.waitUntil([&] { return app.matching(QRegularExpression(u"^人气:"_s)).size() == 1; }),
                 "the video link opens no play screen");
        QVERIFY(app.sees(u"星火解说·小鱼"_s));
        QVERIFY2(app.waitUntil([&] { return app.playClock() >= 1; }), "the video does not play");
        QVERIFY(app.tapImage(u"back"_s));
        QVERIFY(!app.sees(u"星火解说·小鱼"_s));
        QCOMPARE(app.webView(), web);

        // Its link to the live tab reaches the app, which leaves the page and the tabs as they are.
        QVERIFY(app.tapInPage(web, u"去直播频道"_s));
        app.settle(1);
        QCOMPARE(app.webView(), web);
        QVERIFY(app.sees(u"活动中心"_s));
        QVERIFY(app.pageShows(web, u"本周活动：深渊远征解说大赛"_s));

        QVERIFY(app.tapImage(u"back"_s));
        QVERIFY(!app.webView());
        QVERIFY(app.sees(kSecondHomeCard));
        QVERIFY(app.isSelectedTab(u"首页"_s));
    }
};

KAVEL_TEST(DrawerJourneyTest)
#include "tst_journey_drawer.moc"

#include "JourneyFixture.h"

using namespace journey;

namespace {

const QStringList kFirstSpecials{u"深渊远征全攻略"_s, u"萌新入门课堂"_s, u"高光时刻合集"_s, u"解说周榜"_s};
const QString kLastSpecial = u"版本更新速递"_s;

} // namespace

// A bad day: the site is down when the app starts, fails a page while the user scrolls a list,
// and has forgotten the user's login by the next start. The app says so each time, keeps what it
// has, and asks for the login again.
class BadDayJourneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theAppWeathersABadDay()
    {
        App app(u"7-bad-day"_s);
        app.answerSwitchBeforeInit();

        // The site is down at launch: the splash stays, says so, and tries again every 2 s.
        app.siteDown();
        app.launch();
        QVERIFY(app.settleUntil([&] { return app.sees(u"网络连接异常"_s); }));
        QVERIFY(app.settleUntil([&] { return app.sees(u"获取数据异常"_s); }));
        QVERIFY(app.settleUntil([&] { return app.sees(u"正在重新加载，请稍后。。。"_s); }));
        QVERIFY(!app.sees(u"首页"_s));
        app.settle(3);
        QVERIFY(!app.sees(u"首页"_s));

        // Once it is back, the next try builds the shell.
        app.siteBack();
        app.settle(2);
        QVERIFY2(app.waitFor(kSecondHomeCard), "the shell does not come once the site is back");
        QVERIFY(app.isSelectedTab(u"首页"_s));

        // A list fails its second page mid-scroll: a note, and the first page stays.
        QVERIFY(app.tap(u"专题"_s));
        app.settle(1);
        QVERIFY(app.waitFor(kFirstSpecials.first()));
        app.settle(1);
        const QString secondPage = u"/api/kavelApp_action-special_gameId-1_appver-i1.0_page-2.html"_s;
        app.site.failWith(secondPage, 500);
        QWidget *list = app.scrollViewAround(app.showing(kFirstSpecials.first()));
        QVERIFY(list);
        for (int i = 0; i < 4 && !app.site.requestCount(secondPage); ++i) {
            app.scrollUp(list, 400);
            app.settle(0.1);
        }
        QVERIFY2(app.waitFor(u"加载失败"_s, 10000), qPrintable(app.notes().join(u", "_s)));
        QVERIFY(app.site.requestCount(secondPage) >= 1);
        app.settle(3);
        QVERIFY(!app.sees(kLastSpecial));
        app.scrollDown(list, 1200);
        app.settle(1);
        for (const QString &special : kFirstSpecials.mid(0, 2))
            QVERIFY2(app.sees(special), qPrintable(special));
        app.scrollUp(list, 1200);
        app.settle(1);
        QVERIFY(app.sees(kFirstSpecials.last()));

        // The site is fine again: the next drag brings the second page.
        app.site.clearOverrides();
        app.answerSwitchBeforeInit();
        const int asked = app.site.requestCount(secondPage);
        app.scrollUp(list, 400);
        QVERIFY2(app.waitUntil([&] { return app.site.requestCount(secondPage) == asked + 1; }),
                 "the list does not ask for the page again");
        QVERIFY2(app.waitUntil([&] {
            app.scrollUp(list, 200);
            return app.sees(kLastSpecial);
        }), "the second page never shows");

        // Signed in, through the floating get-coins button.
        QVERIFY(app.tap(u"首页"_s));
        app.settle(4);
        QVERIFY(app.tap(u"卡豆"_s));
        app.settle(1);
        app.type(app.showing(u"邮箱/用户名"_s), u"xiaoming@kavel.test"_s);
        app.type(app.showing(u"密码"_s), u"kavel2014"_s);
        QVERIFY(app.tap(u"登 录"_s));
        QVERIFY2(app.waitUntil([&] { return app.matching(QRegularExpression(u"^当前豆豆数:\\d+$"_s)).size() == 1; }),
                 "the hub does not open after the login");
        app.settle(1);

        // A month later the session has run out, and the site no longer takes the password the app
        // kept (it was changed meanwhile): the app starts signed out.
        app.quit();
        kit::Clock::instance().setNow(QDateTime::currentDateTime().addDays(31));
        app.site.respond(u"/login.php"_s,
                         QJsonDocument(QJsonObject{{u"code"_s, 12}, {u"msg"_s, u"密码不正确"_s}, {u"hasReg"_s, 1}})
                             .toJson(QJsonDocument::Compact),
                         "text/html");
        const int logins = app.site.requestCount(u"/login.php"_s);
        app.launch();
        QVERIFY(app.waitFor(kSecondHomeCard));
        QVERIFY(app.waitUntil([&] { return app.site.requestCount(u"/login.php"_s) == logins + 1; }));
        app.settle(4);

        // The gate asks again, with the account filled in.
        QVERIFY(app.tap(u"卡豆"_s));
        app.settle(1);
        QVERIFY2(app.sees(u"登录"_s), "the gate does not ask for the login again");
        QVERIFY(app.sees(u"xiaoming@kavel.test"_s));
        QVERIFY(app.sees(u"密码"_s));
    }
};

KAVEL_TEST(BadDayJourneyTest)
#include "tst_journey_badday.moc"

#include "JourneyFixture.h"

using namespace journey;

// A new user's first minutes: the floating get-coins button asks for a login, the user registers
// from the login screen, is logged in at once and lands in the offer-wall hub with the balance;
// then, on a video, comments and gives flowers.
class SignupJourneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void getCoinsLeadsThroughSignupIntoTheHub()
    {
        App app(u"2-signup"_s);
        app.answerSwitchBeforeInit();
        app.launch();
        QVERIFY(app.waitFor(kSecondHomeCard));

        // The floating get-coins button, 2.5 s after the shell, titled with the points' name.
        app.settle(4);
        QWidget *getCoins = app.showing(u"卡豆"_s);
        QVERIFY2(getCoins, "no floating get-coins button");
        app.tap(getCoins);
        app.settle(1);
        QVERIFY(app.sees(u"登录"_s));
        QVERIFY(app.sees(u"邮箱/用户名"_s));

        // Register.
        QVERIFY(app.tap(u"注册新账号"_s));
        app.settle(1);
        QVERIFY(app.sees(u"Kavel注册"_s));
        app.type(app.showing(u"常用邮箱"_s), u"xiaoyan@kavel.test"_s);
        app.type(app.showing(u"密码（6-32位）"_s), u"huoyan2014"_s);
        app.type(app.showing(u"昵称（最多8个字）"_s), u"小炎"_s);
        // Leaving the address had the site check it.
        QVERIFY(app.waitUntil([&] { return app.site.requestCount(u"/api/mobile.php"_s) >= 1; }));
        app.settle(1);
        QVERIFY(app.tap(u"注 册"_s));
        QVERIFY2(app.waitFor(u"注册成功"_s), qPrintable(app.notes().join(u", "_s)));

        // The login screen logs the new account in by itself, and goes on into the hub. The
        // install's one-time grant (50) races the hub's own balance request.
        QVERIFY2(app.waitUntil([&] { return app.site.requestCount(u"/login.php"_s) == 1; }),
                 "the new account is not logged in");
        QCOMPARE(app.site.requests(u"/login.php"_s).value(0).formValue(u"user"_s), u"xiaoyan@kavel.test"_s);
        QVERIFY2(app.waitUntil([&] { return app.matching(QRegularExpression(u"^当前豆豆数:(120|170)$"_s)).size() == 1; }),
                 "the hub shows no balance");
        app.settle(1);
        QVERIFY(app.sees(u"卡豆"_s));
        // The first login of this install also asked for the points grant, once; nothing failed.
        const auto grants = [&app] {
            int count = 0;
            for (const test::SiteRequest &request : app.site.requests(u"/mobile/apps/jifen.php"_s))
                count += request.queryValue(u"action"_s) == u"buChang"_s;
            return count;
        };
        QVERIFY(app.waitUntil([&] { return grants() == 1; }));
        QCOMPARE(kit::Banner::shownRecords().size(), 1);

        // On a video, the new user comments: the comment heads the list, under the new name.
        QVERIFY(app.tapImage(u"back"_s));
        // The first card, clear of the floating view.
        QWidget *grid = app.scrollViewAround(app.waitFor(kSecondHomeCard));
        QVERIFY(grid);
        app.scrollUp(grid, 120);
        QVERIFY(app.tap(app.waitFor(kFirstHomeCard)));
        app.settle(1);
        QVERIFY2(app.waitFor(u"小鱼的声音好好听"_s), "the play screen lists no comments");
        kit::TextField *box = nullptr;
        for (QWidget *widget : app.allShowing(u"评论"_s))
            if (auto *field = qobject_cast<kit::TextField *>(widget))
                box = field;
        QVERIFY(box);
        app.type(box, u"新人报到，讲得真好"_s);
        QVERIFY(app.tap(app.besideOf(box, u"评论"_s)));
        QVERIFY2(app.waitFor(u"评论成功"_s), qPrintable(app.notes().join(u", "_s)));
        app.settle(1);
        const QList<QWidget *> comments = app.cardsInReadingOrder();
        QVERIFY(!comments.isEmpty());
        QVERIFY(app.cardShows(comments.first(), u"新人报到，讲得真好"_s));
        QVERIFY(app.cardShows(comments.first(), u"小炎"_s));

        // Flowers: the welcome gift's 20, ten of them given; the video has ten more, the user ten
        // fewer.
        QVERIFY(app.sees(u"鲜花:5623"_s));
        QVERIFY(app.tap(u"送花"_s));
        app.settle(1);
        QVERIFY(app.sees(u"你拥有 20 朵鲜花"_s));
        QVERIFY(app.tap(u"10"_s));
        QVERIFY(app.tap(u"赠送"_s));
        QVERIFY2(app.waitFor(u"  赠送鲜花成功"_s), qPrintable(app.notes().join(u", "_s)));
        QVERIFY(app.waitFor(u"鲜花:5633"_s));
        app.settle(1);
        QVERIFY(app.tap(u"送花"_s));
        app.settle(1);
        QVERIFY2(app.sees(u"你拥有 10 朵鲜花"_s), "the user's flowers do not drop");
        QVERIFY(app.tap(u"取消"_s));
        app.settle(1);

        // The drawer greets the new user by name.
        QVERIFY(app.tapImage(u"back"_s));
        QVERIFY(app.tapImage(u"moreBtn"_s));
        QVERIFY(app.waitFor(u"小炎"_s));

        // Logging out asks first: the alert dims everything, the get-coins button beside the open
        // drawer too, and takes its taps.
        const QImage wanted = kit::Bundle::mainBundle().image(u"get_coin_button"_s).toImage();
        kit::Button *getCoinsButton = nullptr;
        for (kit::Button *button : app.window().findChildren<kit::Button *>())
            if (kit::isVisibleOnScreen(button) && button->currentImage().toImage() == wanted)
                getCoinsButton = button;
        QVERIFY2(getCoinsButton, "no get-coins button beside the drawer");
        const QPoint coinFace = getCoinsButton->mapTo(&app.window(), QPoint(20, getCoinsButton->height() / 2));
        QVERIFY(app.window().rect().contains(coinFace));
        const QColor undimmed = app.shownImage().pixelColor(coinFace);
        QVERIFY(app.tap(u"退出"_s));
        app.settle(1);
        QVERIFY(app.sees(u"退出当前账号？"_s));
        const QColor dimmed = app.shownImage().pixelColor(coinFace);
        // Black at 40 % over it.
        for (const auto &[before, after] : {std::pair{undimmed.red(), dimmed.red()}, {undimmed.green(), dimmed.green()},
                                            {undimmed.blue(), dimmed.blue()}})
            QVERIFY2(std::abs(after - before * 0.6) <= 3,
                     qPrintable(u"%1 under the alert, %2 before"_s.arg(dimmed.name(), undimmed.name())));
        uitest::click(&app.window(), coinFace);
        app.settle(1);
        QVERIFY(app.sees(u"退出当前账号？"_s));
        QVERIFY(!app.sees(u"邮箱/用户名"_s));
    }
};

KAVEL_TEST(SignupJourneyTest)
#include "tst_journey_signup.moc"

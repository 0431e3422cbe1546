#include "JourneyFixture.h"

using namespace journey;

// A signed-in user spends points: from the hub's mall page an item is exchanged behind a confirm
// dialog, the result pop-up shows its card, and the gift page shows that card again under that
// gift only.
class PointsJourneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anExchangedGiftShowsItsCardOnTheGiftPage()
    {
        App app(u"4-points"_s);
        app.answerSwitchBeforeInit();
        app.launch();
        QVERIFY(app.waitFor(kSecondHomeCard));

        // Into the hub through the floating get-coins button and the login it asks for.
        app.settle(4);
        QVERIFY(app.tap(u"卡豆"_s));
        app.settle(1);
        app.type(app.showing(u"邮箱/用户名"_s), u"xiaoming@kavel.test"_s);
        app.type(app.showing(u"密码"_s), u"kavel2014"_s);
        QVERIFY(app.tap(u"登 录"_s));
        QVERIFY2(app.waitUntil([&] { return app.matching(QRegularExpression(u"^当前豆豆数:\\d+$"_s)).size() == 1; }),
                 "the hub does not open after the login");
        // The install's one-time grant (50 points) is in before anything is spent.
        QVERIFY(app.waitUntil([&] {
            for (const test::SiteRequest &request : app.site.requests(u"/mobile/apps/jifen.php"_s))
                if (request.queryValue(u"action"_s) == u"buChang"_s)
                    return true;
            return false;
        }));
        app.settle(1);

        // The mall page: an item, its confirm dialog, the exchange.
        QVERIFY(app.tap(u"兑换"_s));
        app.settle(1);
        // An item is its picture, with its name and price drawn in.
        QWidget *item = nullptr;
        QVERIFY2(app.waitUntil([&] { return (item = app.cardWithPicture(u"static/mall/104.jpg"_s)) != nullptr; }),
                 "the mall page does not show the item");
        QVERIFY(app.tap(app.inCard(item, u"立即兑换"_s)));
        app.settle(1);
        const QList<QWidget *> confirm = app.matching(QRegularExpression(u"使用20积分,兑换新手礼包$"_s));
        QVERIFY2(confirm.size() == 1, "no confirm dialog");
        // What the display shows once the dialog has bounced in: the page dimmed all round it, right
        // up to its edge, where the bounce's overshoot (1.1 times the panel) drew it for a moment.
        {
            const QWidget *panel = confirm.first()->parentWidget();
            const QRect edge(panel->mapTo(&app.window(), QPoint(0, 0)), panel->size());
            const QImage shown = app.shownImage();
            for (const QPoint &point : {QPoint(5, 100), QPoint(edge.left() - 4, edge.center().y()),
                                        QPoint(edge.center().x(), edge.top() - 4),
                                        QPoint(edge.right() + 4, edge.bottom() + 4)}) {
                const QColor colour = shown.pixelColor(point);
                // Black at 40 % over anything leaves at most 60 % of full light.
                QVERIFY2(std::max({colour.red(), colour.green(), colour.blue()}) <= 154,
                         qPrintable(u"not dimmed at %1, %2: %3"_s.arg(point.x()).arg(point.y()).arg(colour.name())));
            }
        }
        QVERIFY(app.tap(u"兑换"_s));

        // The result pop-up shows the gift's card.
        QVERIFY2(app.waitUntil([&] { return app.matching(QRegularExpression(u"^KV"_s)).size() == 1; }),
                 "no card in the result pop-up");
        app.settle(1);
        const QString key = textOf(app.matching(QRegularExpression(u"^KV"_s)).first());
        QVERIFY(app.sees(u"卡号:"_s));
        QVERIFY(app.sees(u"密码:"_s));
        QVERIFY(app.sees(u"新手礼包"_s));
        QVERIFY(app.tap(u"关闭"_s));
        app.settle(1);
        QVERIFY(!app.sees(key));

        // The balance has lost the item's 20 points (of 120 and the grant's 50).
        QVERIFY(app.tap(u"做任务"_s));
        QVERIFY(app.waitFor(u"当前豆豆数:150"_s));

        // The gift page: the task gifts and the new one; its card shows under it, and only there.
        QVERIFY(app.tap(u"礼包"_s));
        QVERIFY(app.waitFor(u"任务小礼包"_s));
        QVERIFY(app.sees(u"任务大礼包"_s));
        QWidget *gift = app.waitFor(u"新手礼包"_s);
        QVERIFY(gift);
        QVERIFY(!app.sees(key));
        QVERIFY(app.tap(gift));
        app.settle(1);
        QWidget *shownKey = app.waitFor(key, 5000);
        QVERIFY2(shownKey, "the gift page does not show the gift's card");
        QVERIFY(App::cardOf(shownKey));
        QCOMPARE(App::cardOf(shownKey), App::cardOf(app.showing(u"新手礼包"_s)));
        QCOMPARE(app.matching(QRegularExpression(u"^KV"_s)).size(), 1);
    }
};

KAVEL_TEST(PointsJourneyTest)
#include "tst_journey_points.moc"

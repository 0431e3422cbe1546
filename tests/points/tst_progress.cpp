/*
 * Tests the gift-progress screen: the table that maps a task count to a gift image and title, its
 * first load, the ad walls its rows open, and claiming waiting gifts from its gift tab.
 * ProgressStage extends the shared Stage by pushing the screen over the stage's navigation and
 * waiting until it stops loading, with helpers to switch tabs, expand a gift row and list claimed
 * item ids from the site's request log. The claim tests script the site's exchange script with
 * overrides, holds and failures, then check the requests sent, the alerts shown and the card
 * stored per gift. Every helper that expands or switches waits for idle and then advances the
 * clock, so rows and popups have settled before checks.
 */
#include "PointsFixture.h"

#include "points/JFQ_newViewController.h"

using namespace pointstest;

namespace {

// The gift-progress screen pushed over the stage's plain screen, its first load in.
struct ProgressStage : Stage {
    // QPointer turns null if the screen is destroyed, and waitIdle() then counts it as idle
    // instead of touching a dead object.
    QPointer<JFQ_newViewController> screen;

    bool openProgress()
    {
        screen = kit::Storyboard::main().instantiateAs<JFQ_newViewController>(scenes::JFQ_newViewController);
        if (!screen)
            return false;
        // The push is animated, so the clock is advanced before waiting on the load.
        nav->pushViewController(screen, true);
        time.advance(1);
        const bool idle = waitIdle();
        // The extra half second lets the views laid out after loading settle before tests read
        // them.
        time.advance(0.5);
        return idle;
    }

    bool waitIdle()
    {
        // qWaitFor keeps processing events until the condition holds or 5000 ms pass, and returns
        // false on timeout.
        return QTest::qWaitFor([this] { return !screen || !screen->isLoading(); }, 5000);
    }

    void giftsTab()
    {
        // The second screen button, at index 1, switches to the gift tab.
        screen->JFQ_newButtons().at(1)->fireTouchUpInside();
        // QVERIFY returns from this helper on failure, which is why the helper returns void.
        QVERIFY(waitIdle());
        time.advance(1);
    }

    void expand(int row)
    {
        // Goes through the gift page's own row-selection handler, the same path a tap takes, in
        // section 0.
        screen->giftPage()->didSelectRowAtIndexPath(screen->secondTableView(), {0, row});
        QVERIFY(waitIdle());
        time.advance(1);
    }

    QStringList claims() const
    {
        QStringList ids;
        // Requests come in the order the site got them, so a repeated claim shows up twice.
        for (const test::SiteRequest &request : site.requests(kScript))
            if (request.queryValue(u"action"_s) == u"jifenExchange"_s)
                ids << request.queryValue(u"itemid"_s);
        return ids;
    }
};

QByteArray waiting(int count)
{
    QByteArray gifts;
    // Ids are "90" followed by 10 + i, so i = 0 gives "9010" and i = 19 gives "9029"; names are 礼包
    // followed by the index.
    for (int i = 0; i < count; ++i)
        gifts += QByteArray(i ? "," : "") + R"({"id": "90)" + QByteArray::number(10 + i) + R"(", "name": "礼包)"
                 + QByteArray::number(i) + R"(", "expire": 0})";
    return R"({"code": 0, "waitExchange": [)" + gifts + R"(], "myItems": []})";
}

} // namespace

class ProgressTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void progress_data()
    {
        QTest::addColumn<int>("task");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("title");
        // Going by the rows, the image is gift_ plus the count up to 10, with 11 still giving
        // gift_10 and -1 giving gift_-1, which shows negatives are not clamped.
        QTest::newRow("none") << 0 << u"gift_0"_s << u"完成任务，领取专属礼包"_s;
        QTest::newRow("4") << 4 << u"gift_4"_s << u"完成任务，领取专属礼包"_s;
        // The title changes only at 5 (small gift) and above 10 (big gift); 4 and 10 keep the
        // default title passed in.
        QTest::newRow("5") << 5 << u"gift_5"_s << u"恭喜!小礼包将次日到达"_s;
        QTest::newRow("10") << 10 << u"gift_10"_s << u"完成任务，领取专属礼包"_s;
        QTest::newRow("11") << 11 << u"gift_10"_s << u"恭喜!大礼包将次日到达"_s;
        QTest::newRow("below 0") << -1 << u"gift_-1"_s << u"完成任务，领取专属礼包"_s;
    }

    void progress()
    {
        QFETCH(int, task);
        QFETCH(QString, image);
        QFETCH(QString, title);
        const JFQ_newViewController::Progress progress = JFQ_newViewController::progressFor(task, u"完成任务，领取专属礼包"_s);
        QCOMPARE(progress.imageName, image);
        QCOMPARE(progress.title, title);
    }

    void opensOnItsTasksWithTheGiftThatGrows()
    {
        ProgressStage stage;
        QVERIFY(stage.openProgress());
        JFQ_newViewController *screen = stage.screen;
        // The first load asks for the config and the counts once each.
        QCOMPARE(stage.site.requestCount(kConfigPath), 1);
        QCOMPARE(stage.site.requestCount(kCountsPath), 1);
        QCOMPARE(screen->titleMark(), u"完成任务，领取专属礼包"_s);
        QVERIFY(screen->ruleTextView()->text().startsWith(u"完成任意5个任务即可获得小礼包"_s));
        // The site's default account has finished 13 tasks.
        QCOMPARE(screen->task(), 13);
        QCOMPARE(screen->titleLabel()->text(), u"恭喜!大礼包将次日到达"_s);
        QVERIFY(!screen->giftImageView()->image().isNull());
        QCOMPARE(screen->taskProgressLabel()->textColor(), QColor(u"#C9A24B"_s));
        // The default site gives 8 task rows; the first one has an empty task label and the button
        // title "进入".
        QCOMPARE(screen->firstTableView()->numberOfRowsInSection(0), 8);
        auto *row = qobject_cast<FirstTableViewCell *>(screen->firstTableView()->cellForRowAtIndexPath({0, 0}));
        QVERIFY(row);
        QVERIFY(row->taskLabel()->text().isEmpty());
        QCOMPARE(row->statueButton()->title(), u"进入"_s);
        QVERIFY(!stage.snapshot(u"gift-progress.png"_s).isEmpty());
    }

    void wallsItOpens()
    {
        ProgressStage stage;
        QVERIFY(stage.openProgress());
        const QVariantList entries = stage.screen->titleArr();
        // Looks up each row whose adname matches and calls the wall handler with a throwaway
        // button whose tag carries that row; if no row matches, only the clock moves.
        const auto tap = [&](const QString &adname) {
            for (int row = 0; row < entries.size(); ++row)
                if (entries.at(row).toMap().value(u"adname"_s).toString() == adname) {
                    kit::Button button;
                    button.setTag(row);
                    stage.screen->earnPoints47(&button);
                }
            stage.time.advance(1);
        };
        tap(u"domob"_s);
        tap(u"miidi"_s);
        // domob and miidi present nothing, and miidi logs no service call.
        QVERIFY(!stage.screen->presentedViewController());
        QVERIFY(kit::ServiceLog::shared().names(u"miidi"_s).isEmpty());
        tap(u"dianjoy"_s);
        // dianjoy sets justOne without logging, while waps logs only its showOffers call.
        QVERIFY(stage.screen->justOne());
        QVERIFY(kit::ServiceLog::shared().names(u"dianjoy"_s).isEmpty());
        tap(u"waps"_s);
        QCOMPARE(kit::ServiceLog::shared().names(u"waps"_s), QStringList{u"waps.showOffers"_s});
    }

    void expandingAWaitingGiftClaimsItsOwnCardOnce()
    {
        ProgressStage stage;
        signIn();
        QVERIFY(stage.openProgress());
        stage.giftsTab();
        HubGiftPage *page = stage.screen->giftPage();
        QCOMPARE(Stage::giftRows(page), (QStringList{u"任务小礼包"_s, u"任务大礼包"_s}));
        auto *cell = qobject_cast<SecondTableViewCell *>(stage.screen->secondTableView()->cellForRowAtIndexPath({0, 0}));
        // The default site's first waiting gift is marked as a request and carries id 9005.
        QVERIFY(cell->isRequest());
        QCOMPARE(cell->ExchangeArrID(), u"9005"_s);

        // While the claim is on its way, expanding again sends nothing more.
        stage.site.clearRequests();
        // Holding the script keeps the first claim pending while the row taps below are made.
        stage.site.hold(kScript);
        stage.screen->giftPage()->didSelectRowAtIndexPath(stage.screen->secondTableView(), {0, 0});
        stage.time.advance(0.5);
        stage.screen->giftPage()->didSelectRowAtIndexPath(stage.screen->secondTableView(), {0, 1});
        // Row 0 is tapped again while its claim is still held, so it adds no request: only row 0's
        // and row 1's claims make up the two.
        stage.screen->giftPage()->didSelectRowAtIndexPath(stage.screen->secondTableView(), {0, 0});
        QTRY_COMPARE(stage.site.requestCount(kScript), 2);
        stage.site.releaseHeld();
        QVERIFY(stage.waitIdle());
        stage.time.advance(1);
        // Both claims are answered after release, in tap order, and each gift gets its own card.
        QCOMPARE(stage.claims(), (QStringList{u"9005"_s, u"9010"_s}));
        const QString small = page->claimedCard(u"9005"_s).value(u"key_num"_s).toString();
        const QString big = page->claimedCard(u"9010"_s).value(u"key_num"_s).toString();
        QVERIFY(small.startsWith(u"KV"_s));
        QVERIFY(big.startsWith(u"KV"_s));
        QVERIFY(small != big);
        // The last tap was on row 0, so it stays the selected row.
        QCOMPARE(page->selectIndex(), 0);
        QCOMPARE(Stage::giftRows(page).first(),
                 u"任务小礼包 "_s + small + u'/' + page->claimedCard(u"9005"_s).value(u"key_pass"_s).toString());
        QVERIFY(!stage.snapshot(u"gift-progress-claimed.png"_s).isEmpty());

        // Each gift shows its own card, and a claimed gift is never claimed again.
        stage.expand(1);
        QCOMPARE(Stage::giftRows(page).at(1),
                 u"任务大礼包 "_s + big + u'/' + page->claimedCard(u"9010"_s).value(u"key_pass"_s).toString());
        stage.expand(0);
        // section(' ', 1) drops the gift name, leaving key/password; the card stays the same and
        // no third claim is sent.
        QCOMPARE(Stage::giftRows(page).at(0).section(u' ', 1), small + u'/'
                                                                       + page->claimedCard(u"9005"_s).value(u"key_pass"_s).toString());
        QCOMPARE(stage.claims().size(), 2);
    }

    // A claim that is refused, answered without a code or fails on the network stores no card;
    // the same gift can be claimed again, and the next good answer shows its card.
    void aRefusedOrFailedClaimShowsNoOtherCard_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("alert");
        QTest::newRow("refused") << QByteArray(R"({"code": 1, "msg": "礼包已领取或还未达到领取条件"})")
                                 << u"礼包已领取或还未达到领取条件"_s;
        QTest::newRow("no code") << QByteArray(R"({"msg": "服务器繁忙"})") << u"服务器繁忙"_s;
        // An empty reply makes the script fail with HTTP 500, and no alert is expected then.
        QTest::newRow("HTTP 500") << QByteArray() << QString();
    }

    void aRefusedOrFailedClaimShowsNoOtherCard()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, alert);
        ProgressStage stage;
        // The claim signs as the hub does: the site takes only that form here.
        kit::Settings::instance().setValue(u"pointsExchangeSignature"_s, u"hub"_s);
        signIn();
        QVERIFY(stage.openProgress());
        // With two waiting gifts, row 0 is 9010 and row 1 is 9011.
        stage.site.respond(kScript, waiting(2), "text/html");
        stage.giftsTab();
        HubGiftPage *page = stage.screen->giftPage();

        stage.site.clearRequests();
        if (reply.isEmpty())
            stage.site.failWith(kScript, 500);
        else
            stage.site.respond(kScript, reply, "text/html");
        stage.expand(0);
        // Expanding row 0 claims only 9010, once.
        QCOMPARE(stage.claims(), QStringList{u"9010"_s});
        if (alert.isEmpty()) {
            QVERIFY(!kit::AlertView::current());
        } else {
            QVERIFY(kit::AlertView::current());
            QCOMPARE(kit::AlertView::current()->title(), u"提示"_s);
            QCOMPARE(kit::AlertView::current()->message(), alert);
            kit::AlertView::current()->dismissWithClickedButtonIndex(0, false);
        }
        // The failed claim leaves no card, keeps row 0 selected and hides the HUD.
        QVERIFY(page->claimedCard(u"9010"_s).isEmpty());
        QCOMPARE(page->selectIndex(), 0);
        QVERIFY(!stage.screen->HUD()->isShown());
        page->thirdTableView()->reloadData();
        // After a reload, the expanded row shows an empty key and password around the slash, and
        // the folded row shows only its name.
        QCOMPARE(Stage::giftRows(page), (QStringList{u"礼包0 /"_s, u"礼包1"_s}));

        // Folded and opened again, the gift is claimed again; the site grants it this time.
        stage.site.clearOverrides();
        stage.expand(0);
        // The first expand folds row 0 and the second opens it again, which sends the second claim
        // for 9010.
        stage.expand(0);
        QCOMPARE(stage.claims(), (QStringList{u"9010"_s, u"9010"_s}));
        const QVariantMap card = page->claimedCard(u"9010"_s);
        QVERIFY(card.value(u"key_num"_s).toString().startsWith(u"KV"_s));
        QCOMPARE(Stage::giftRows(page).first(),
                 u"礼包0 "_s + card.value(u"key_num"_s).toString() + u'/' + card.value(u"key_pass"_s).toString());
    }

    void aRowOutOfSightClaimsToo()
    {
        ProgressStage stage;
        signIn();
        QVERIFY(stage.openProgress());
        stage.site.respond(kScript, waiting(20), "text/html");
        stage.giftsTab();
        // Row 19 of 20 has no cell, because it is outside the visible rows.
        QVERIFY(!stage.screen->secondTableView()->cellForRowAtIndexPath({0, 19}));
        stage.site.clearRequests();
        stage.site.clearOverrides();
        // showDetailView() is called directly on the index, with no cell, and still claims gift
        // 9029 (10 + 19).
        stage.screen->giftPage()->showDetailView({0, 19});
        QVERIFY(stage.waitIdle());
        QCOMPARE(stage.claims(), QStringList{u"9029"_s});
    }
};

KAVEL_TEST(ProgressTest)
#include "tst_progress.moc"

/*
 * Tests the hub's gift page: the validity text worked out from an expiry timestamp, and how the
 * gift list's rows are ordered, expanded and cut. giftsReply, gift and card build the JSON
 * replies. Each gift expires three days after kNow, and a card adds a key, a password, a tip, a
 * link and whether the link can be clicked. Each page test signs in, answers the points script
 * with the list, opens the hub, switches to the gifts tab and then taps rows through the stage.
 */
#include "PointsFixture.h"

#include "kit/core/Clock.h"

using namespace pointstest;

namespace {

// A fixed clock value; the validity texts and every gift's expiry are worked out relative to it.
const QDateTime kNow(QDate(2014, 7, 14), QTime(12, 0));

// A gift list reply: waiting gifts without a card, then the user's own.
QByteArray giftsReply(const QByteArray &waiting, const QByteArray &mine)
{
    return R"({"code": 0, "waitExchange": [)" + waiting + R"(], "myItems": [)" + mine + "]}";
}

QByteArray gift(const QByteArray &id, const QByteArray &name, const QByteArray &card = {})
{
    // Three days in seconds after kNow, so a row reads as valid for three days once the clock is
    // set to kNow.
    const QByteArray expire = QByteArray::number(kNow.toSecsSinceEpoch() + 3 * 86400);
    // The card is appended as it is, because it starts with a comma and so continues the same
    // object.
    return R"({"id": ")" + id + R"(", "name": ")" + name + R"(", "expire": )" + expire + card + "}";
}

QByteArray card(const QByteArray &key, const QByteArray &pass, int canClick = 1,
                const QByteArray &url = "www.kavel.test/gift")
{
    // Starts with a comma so it follows expire inside gift's object; canClick is written as a bare
    // number.
    return R"(, "key_num": ")" + key + R"(", "key_pass": ")" + pass + R"(", "tip": "游戏内领取", "url": ")" + url
           + R"(", "canClick": )" + QByteArray::number(canClick);
}

SecondTableViewCell *cellAt(HubGiftPage *page, int row)
{
    // Scrolls the row into view first so that the table has a cell to return for it.
    page->thirdTableView()->scrollToRowAtIndexPath({0, row}, kit::TableView::ScrollPosition::None, false);
    return qobject_cast<SecondTableViewCell *>(page->thirdTableView()->cellForRowAtIndexPath({0, row}));
}

} // namespace

class GiftsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validityTexts_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("text");
        // Each offset is in seconds after kNow, and the text uses the largest unit that fits,
        // rounded down. Ten days gives one week, 40 days one month, 400 days one year and 90
        // seconds one minute. Under a minute has its own text, and a past expiry counts back
        // instead.
        QTest::newRow("10 days ahead") << qint64(10 * 86400) << u"1周内有效"_s;
        QTest::newRow("3 days ahead") << qint64(3 * 86400) << u"3天内有效"_s;
        QTest::newRow("2 hours ahead") << qint64(2 * 3600 + 10) << u"2小时内有效"_s;
        QTest::newRow("90 s ahead") << qint64(90) << u"1分钟内有效"_s;
        QTest::newRow("30 s ahead") << qint64(30) << u"刚刚"_s;
        QTest::newRow("40 days ahead") << qint64(40 * 86400) << u"1个月内有效"_s;
        QTest::newRow("400 days ahead") << qint64(400 * 86400) << u"1年内有效"_s;
        QTest::newRow("2 days ago") << qint64(-2 * 86400) << u"2天前"_s;
    }

    void validityTexts()
    {
        QFETCH(qint64, offset);
        QFETCH(QString, text);
        const qint64 expire = kNow.toSecsSinceEpoch() + offset;
        QCOMPARE(HubGiftPage::stringFrom1970TimeInterval(expire, kNow), text);
        // The timestamp may come as a number or as a string; both give the same text.
        QCOMPARE(HubGiftPage::stringFrom1970TimeInterval(QString::number(expire), kNow), text);
    }

    void aGiftWithoutExpiryDatesFrom1970()
    {
        // A missing expiry counts as zero seconds, so the text counts back from kNow to 1970.
        QCOMPARE(HubGiftPage::stringFrom1970TimeInterval(QVariant(), kNow), u"44年前"_s);
    }

    void rowsWaitingFirstThenOwned()
    {
        Stage stage;
        signIn();
        stage.site.respond(kScript,
                           giftsReply(gift("9005", "任务小礼包") + "," + gift("9010", "任务大礼包"),
                                      gift("104", "新手礼包", card("KV1", "P1"))),
                           "text/html");
        QVERIFY(stage.open());
        // The clock is set after open but before the gifts tab loads, so the validity text is
        // worked out against kNow.
        kit::Clock::instance().setNow(kNow);
        stage.tab(JFQ_FourViewController::giftsTabTag);
        HubGiftPage *page = stage.hub->giftPage();
        // Rows list waitExchange before myItems, each in reply order.
        QCOMPARE(Stage::giftRows(page), (QStringList{u"任务小礼包"_s, u"任务大礼包"_s, u"新手礼包"_s}));
        QCOMPARE(cellAt(page, 0)->validTimeLabel()->text(), u"3天内有效"_s);
        QVERIFY(page->noGiftTitle()->isHidden());
        // Only the first request to the script, the list request, is checked here.
        const test::SiteRequest request = stage.site.requests(kScript).first();
        QCOMPARE(request.queryValue(u"action"_s), u"getMyItems"_s);
        QCOMPARE(request.queryValue(u"bid"_s), u"10086"_s);

        // A failed list keeps the rows; an empty one shows the empty view.
        stage.site.failWith(kScript, 500);
        stage.hub->giftPage()->requestGift();
        QVERIFY(stage.settle());
        // waitExchangeArr holds every row, waiting and owned alike, which makes three after the
        // first reply.
        QCOMPARE(page->waitExchangeArr().size(), 3);
        QVERIFY(!stage.hub->HUD()->isShown());
        stage.site.respond(kScript, giftsReply({}, {}), "text/html");
        stage.hub->giftPage()->requestGift();
        QVERIFY(stage.settle());
        QVERIFY(page->waitExchangeArr().isEmpty());
        QVERIFY(!page->noGiftTitle()->isHidden());
        // The empty view is the last child of the page's view, so it is drawn over the table.
        QCOMPARE(page->view()->children().last(), page->noGiftTitle());
    }

    void rowsExpandToTheirOwnCard()
    {
        Stage stage;
        signIn();
        // Row 0 is waiting and rows 1 to 3 are owned: one has a clickable card, one has an empty
        // card without a link, and one has a card whose link cannot be clicked.
        stage.site.respond(kScript,
                           giftsReply(gift("9005", "任务小礼包"),
                                      gift("104", "新手礼包", card("KV1", "P1")) + ","
                                          + gift("101", "卡维尔币×10", card("", "", 0, "")) + ","
                                          + gift("105", "勇士礼包", card("KV2", "P2", 0))),
                           "text/html");
        QVERIFY(stage.open());
        stage.tab(JFQ_FourViewController::giftsTabTag);
        HubGiftPage *page = stage.hub->giftPage();
        kit::TableView *table = page->thirdTableView();

        stage.tapGift(page, 1);
        QCOMPARE(page->selectIndex(), 1);
        // An expanded row is 175 high and the others stay at 50.
        QCOMPARE(table->rectForRowAtIndexPath({0, 1}).height(), 175.0);
        QCOMPARE(table->rectForRowAtIndexPath({0, 0}).height(), 50.0);
        SecondTableViewCell *cell = cellAt(page, 1);
        QCOMPARE(cell->detailView()->alpha(), 1.0);
        QCOMPARE(cell->bgView()->backgroundColor(), QColor(u"#EADCF2"_s));
        QCOMPARE(cell->giftNameLabel()->textColor(), QColor(u"#3A2148"_s));
        QCOMPARE(cell->titleLabel()->text(), u"游戏内领取"_s);
        QVERIFY(cell->titleActionButton()->isEnabled());
        QCOMPARE(Stage::giftRows(page),
                 (QStringList{u"任务小礼包"_s, u"新手礼包 KV1/P1"_s, u"卡维尔币×10"_s, u"勇士礼包"_s}));
        cell->titleActionButton()->fireTouchUpInside();
        QCOMPARE(kit::ServiceLog::shared().last(u"browser"_s, u"openURL"_s).args.value(u"url"_s).toString(),
                 u"http://www.kavel.test/gift"_s);

        // Another row takes the expansion; a gift without a card says it was exchanged.
        stage.tapGift(page, 2);
        QCOMPARE(Stage::giftRows(page),
                 (QStringList{u"任务小礼包"_s, u"新手礼包"_s, u"卡维尔币×10 兑换卡维尔币×10成功"_s, u"勇士礼包"_s}));
        QCOMPARE(cellAt(page, 1)->detailView()->alpha(), 0.0);
        QCOMPARE(cellAt(page, 2)->successLabel()->frame(), QRectF(50, 50, 200, 21));

        stage.tapGift(page, 3);
        QCOMPARE(Stage::giftRows(page).at(3), u"勇士礼包 KV2/P2"_s);
        // canClick 0 disables the link button, and a row with a card shows no success label.
        QVERIFY(!cellAt(page, 3)->titleActionButton()->isEnabled());
        QVERIFY(cellAt(page, 3)->successLabel() == nullptr || cellAt(page, 3)->successLabel()->isHidden());

        // A tap on the expanded row folds it.
        stage.tapGift(page, 3);
        QCOMPARE(page->selectIndex(), HubGiftPage::collapsedRow);
        QCOMPARE(table->rectForRowAtIndexPath({0, 3}).height(), 50.0);
    }

    // A card of megabytes without a space: the row lays out, and shows, what every text view does.
    void hugeCardValuesAreCut()
    {
        Stage stage;
        signIn();
        stage.site.respond(kScript,
                           giftsReply({}, gift("104", "新手礼包", card(QByteArray(1048576, 'K'), QByteArray(1048576, 'P')))),
                           "text/html");
        QVERIFY(stage.open());
        stage.tab(JFQ_FourViewController::giftsTabTag);
        HubGiftPage *page = stage.hub->giftPage();
        stage.tapGift(page, 0);
        SecondTableViewCell *cell = cellAt(page, 0);
        // Each megabyte value is cut to its first 5000 characters followed by an ellipsis.
        QCOMPARE(cell->accountTextView()->text(), QString(5000, u'K') + u"…"_s);
        QCOMPARE(cell->passTextView()->text(), QString(5000, u'P') + u"…"_s);
        QCOMPARE(cell->titleLabel()->text(), u"游戏内领取"_s);
    }

    void aSignedOutTapAsksForALoginAndThenExpands()
    {
        Stage stage;
        signIn();
        stage.site.respond(kScript, giftsReply({}, gift("104", "新手礼包", card("KV1", "P1"))), "text/html");
        QVERIFY(stage.open());
        stage.tab(JFQ_FourViewController::giftsTabTag);
        HubGiftPage *page = stage.hub->giftPage();
        // Signing out after the list has loaded makes the tap itself meet the sign-in check.
        signOut();
        stage.tapGift(page, 0);
        QCOMPARE(page->selectIndex(), HubGiftPage::noRowExpanded);
        auto *wrapper = qobject_cast<kit::NavigationController *>(stage.hub->presentedViewController());
        QVERIFY(wrapper);
        auto *login = dynamic_cast<FakeLogin *>(wrapper->topViewController());
        QVERIFY(login);
        login->succeed();
        stage.time.advance(1);
        // Once the login succeeds, the tapped row expands without another tap.
        QCOMPARE(page->selectIndex(), 0);
        QCOMPARE(Stage::giftRows(page), QStringList{u"新手礼包 KV1/P1"_s});
    }

    void linksOpenOnlyAsWebAddresses()
    {
        Stage stage;
        signIn();
        // The link uses a script scheme, so the tap opens nothing and the browser log stays empty.
        stage.site.respond(kScript, giftsReply({}, gift("104", "礼包", card("KV1", "P1", 1, "javascript:alert(1)"))),
                           "text/html");
        QVERIFY(stage.open());
        stage.tab(JFQ_FourViewController::giftsTabTag);
        HubGiftPage *page = stage.hub->giftPage();
        stage.tapGift(page, 0);
        cellAt(page, 0)->titleActionButton()->fireTouchUpInside();
        QVERIFY(kit::ServiceLog::shared().names(u"browser"_s).isEmpty());
    }
};

KAVEL_TEST(GiftsTest)
#include "tst_gifts.moc"

/*
 * Drives the points hub's mall tab end to end over the fixture site: a signed-in exchange that
 * ends on a card later found on the gift page, the message each kind of exchange reply produces,
 * the not-enough-beans shortcut, and the switch between the item grid and the closed-time cover
 * driven by the time buckets in the first page reply. Each test builds its own Stage, signs in
 * where the exchange needs it, opens the hub and selects the mall tab before touching the page.
 * The helpers find an item's grid row by id, tell which view is in front, and build bucket times
 * and bucket JSON for the replies.
 */
#include "PointsFixture.h"

#include "kit/core/Settings.h"
#include "kit/text/Markup.h"

using namespace pointstest;

namespace {

// The grid row of the item with the id.
int rowOf(HubMallPage *page, const QString &id)
{
    // Rows follow the order of the page's item list, and the id is compared as text; when no item
    // has the id the result is -1.
    const QVariantList items = page->itemsArray();
    for (int row = 0; row < items.size(); ++row)
        if (items.at(row).toMap().value(u"id"_s).toString() == id)
            return row;
    return -1;
}

// Which of the mall page's views is in front: the grid or the closed-time cover.
QString front(HubMallPage *page)
{
    // Both views are children of the page's view, and the one later in the child list counts as in
    // front, so the last match wins; when neither is found, the result is "closed".
    QWidget *top = nullptr;
    for (QObject *child : page->view()->children())
        if (child == page->secondCollectionView() || child == page->noExchangeTitle())
            top = static_cast<QWidget *>(child);
    return top == page->secondCollectionView() ? u"grid"_s : u"closed"_s;
}

// Gives epoch seconds for hour:minute on one fixed local day, so bucket bounds and the clock are
// on the same scale; for example, at(10, 1) is exactly 60 more than at(10, 0).
qint64 at(int hour, int minute)
{
    return QDateTime(QDate(2014, 7, 14), QTime(hour, minute)).toSecsSinceEpoch();
}

// Writes the bucket as JSON text with the name inserted as given; for example, bucket("x", 100,
// 200) gives {"name": "x", "start": 100, "end": 200}.
QByteArray bucket(const QByteArray &name, qint64 start, qint64 end)
{
    return R"({"name": ")" + name + R"(", "start": )" + QByteArray::number(start) + R"(, "end": )"
           + QByteArray::number(end) + "}";
}

} // namespace

class HubMallTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exchangesAnItemAndFindsItsCardOnTheGiftPage()
    {
        // The setting below is written before signIn() and open(), so the hub reads it on its
        // first exchange.
        Stage stage;
        // The hub signs its exchange over appId and appType: the site takes only that one here.
        kit::Settings::instance().setValue(u"pointsExchangeSignature"_s, u"hub"_s);
        signIn();
        QVERIFY(stage.open());
        HubMallPage *page = stage.hub->mallPage();
        stage.tab(JFQ_FourViewController::mallTabTag);
        // The fixture's first pages give 30 items, and the grid is in front at the stage's own
        // time.
        QCOMPARE(page->itemsArray().size(), 30);
        QCOMPARE(front(page), u"grid"_s);
        // The grid fills the whole page view.
        QCOMPARE(page->secondCollectionView()->frame().size(), page->view()->frame().size());
        QVERIFY(!stage.snapshot(u"hub-mall.png"_s).isEmpty());

        // Clearing here means the page-2 count checked after the card counts only requests caused
        // by this exchange.
        stage.site.clearRequests();
        const int row = rowOf(page, u"104"_s);
        malltest::tapItem(page->secondCollectionView(), row);
        // Advancing the stage clock lets the dialog opened by the tap become the shown popup.
        stage.time.advance(1);
        auto *dialog = stage.shownPopup<KXMallDialogViewController>();
        QVERIFY(dialog);
        QCOMPARE(kit::markupPlainText(dialog->messageLabel()->text()), u"复活币×3、经验药水×5，新角色起步必备\n\n使用20积分,兑换新手礼包"_s);
        dialog->doExchangeButton()->fireTouchUpInside();
        QVERIFY(stage.settle());
        stage.time.advance(1);

        auto *message = stage.shownPopup<KXMallMessageController>();
        QVERIFY(message);
        QVERIFY(message->isShowingCard());
        QCOMPARE(message->exchangeTitle()->text(), u"新手礼包"_s);
        const QString key = message->exchangeKey()->text();
        QVERIFY(key.startsWith(u"KV"_s));
        QCOMPARE(message->exchangeWebTitle()->text(), u"登录游戏后在「礼包兑换」中输入卡号和密码领取"_s);
        QCOMPARE(message->exchangePushButton()->title(), stage.site.baseUrl().mid(7) + u"/mobile/apps/gift_help.html"_s);
        QVERIFY(message->exchangePushButton()->isEnabled());
        QVERIFY(!stage.snapshot(u"hub-card.png"_s).isEmpty());
        // The balance and the page after the last full one are asked again.
        QCOMPARE(stage.hub->titleLabel()->text(), u"当前豆豆数:100"_s);
        QCOMPARE(stage.site.requestCount(pagePath(2)), 1);

        message->exchangePushButton()->fireTouchUpInside();
        QCOMPARE(kit::ServiceLog::shared().last(u"browser"_s, u"openURL"_s).args.value(u"url"_s).toString(),
                 stage.site.url(u"/mobile/apps/gift_help.html"_s));
        message->cancelButton()->fireTouchUpInside();
        QVERIFY(!stage.shownPopup<KXMallMessageController>());

        stage.tab(JFQ_FourViewController::giftsTabTag);
        HubGiftPage *gifts = stage.hub->giftPage();
        // The exchanged gift joins the gift page as the third row, after the two task gifts.
        QCOMPARE(Stage::giftRows(gifts), (QStringList{u"任务小礼包"_s, u"任务大礼包"_s, u"新手礼包"_s}));
        stage.tapGift(gifts, 2);
        // An expanded row shows the name, a space, then key and password joined by a slash; the
        // key is the one shown on the card.
        QCOMPARE(Stage::giftRows(gifts).at(2), u"新手礼包 "_s + key + u'/' + message->exchangePass()->text());
        QVERIFY(!stage.snapshot(u"gifts.png"_s).isEmpty());
    }

    void exchangeReplies_data()
    {
        QTest::addColumn<QString>("item");
        // An empty reply leaves the site's default answer in place.
        QTest::addColumn<QByteArray>("reply"); // empty: the site's own
        QTest::addColumn<QString>("text");
        // refreshed: whether the counts path is asked exactly once after the exchange.
        QTest::addColumn<bool>("refreshed");
        QTest::newRow("sold out") << u"107"_s << QByteArray() << u"十分遗憾\n\n该商品已兑完，请选择其他商品"_s << false;
        // Code -2 still counts as success: the title is the success one, the site's message is
        // shown, and the counts are fetched again.
        QTest::newRow("a coin") << u"101"_s << QByteArray() << u"兑换成功!\n\n兑换成功"_s << true;
        QTest::newRow("-2") << u"101"_s << QByteArray(R"({"code": -2, "msg": "今天已经兑换过了"})")
                            << u"兑换成功!\n\n今天已经兑换过了"_s << true;
        // Code 23004 gets the not-enough title, and any other code gets the generic one; the
        // site's message is passed through with its markup.
        QTest::newRow("23004") << u"101"_s << QByteArray(R"({"code": 23004, "msg": "余额不足"})")
                               << u"豆豆不足\n\n余额不足"_s << false;
        QTest::newRow("another code") << u"101"_s << QByteArray(R"({"code": 9, "msg": "<b>系统繁忙</b>"})")
                                      << u"十分遗憾\n\n<b>系统繁忙</b>"_s << false;
    }

    void exchangeReplies()
    {
        QFETCH(QString, item);
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        QFETCH(bool, refreshed);
        Stage stage;
        signIn();
        QVERIFY(stage.open());
        HubMallPage *page = stage.hub->mallPage();
        stage.tab(JFQ_FourViewController::mallTabTag);
        if (!reply.isEmpty())
            stage.site.respond(kScript, reply, "text/html");
        // Cleared after the tab is shown, so the counts request checked at the end can only come
        // from the exchange.
        stage.site.clearRequests();
        malltest::tapItem(page->secondCollectionView(), rowOf(page, item));
        stage.time.advance(1);
        stage.shownPopup<KXMallDialogViewController>()->doExchangeButton()->fireTouchUpInside();
        QVERIFY(stage.settle());
        stage.time.advance(1);
        QCOMPARE(stage.messageText(), text);
        QCOMPARE(stage.site.requestCount(kCountsPath), refreshed ? 1 : 0);
    }

    void notEnoughBeansBeforeAnything()
    {
        Stage stage;
        signIn();
        QVERIFY(stage.open());
        HubMallPage *page = stage.hub->mallPage();
        stage.tab(JFQ_FourViewController::mallTabTag);
        // Item 108 with the default balance gives the not-enough message at the tap itself, and no
        // exchange dialog opens.
        malltest::tapItem(page->secondCollectionView(), rowOf(page, u"108"_s));
        stage.time.advance(1);
        QCOMPARE(stage.messageText(), u"豆豆不足!\n\n请先去赚取足够豆豆吧:)"_s);
        QVERIFY(!stage.shownPopup<KXMallDialogViewController>());
    }

    void timeBuckets_data()
    {
        QTest::addColumn<qint64>("now");
        QTest::addColumn<QString>("front");
        // Around the 10:00-12:00 bucket, both bounds show the closed cover; only a time strictly
        // inside, such as 10:01, brings the grid to the front.
        QTest::newRow("09:59") << at(9, 59) << u"closed"_s;
        QTest::newRow("10:00") << at(10, 0) << u"closed"_s;
        QTest::newRow("10:01") << at(10, 1) << u"grid"_s;
        QTest::newRow("12:00") << at(12, 0) << u"closed"_s;
    }

    void timeBuckets()
    {
        QFETCH(qint64, now);
        QFETCH(QString, front);
        Stage stage;
        QVERIFY(stage.open());
        // The clock is set before the tab is shown, so the page compares the bucket with this time
        // when it loads.
        kit::Clock::instance().setNow(QDateTime::fromSecsSinceEpoch(now));
        stage.site.respond(pagePath(1), pageReply({10}, 1, "[" + bucket("午间场", at(10, 0), at(12, 0)) + "]"),
                           "text/xml");
        stage.tab(JFQ_FourViewController::mallTabTag);
        HubMallPage *page = stage.hub->mallPage();
        // The scope prefix reaches the helper, because the fetched QString named front hides it
        // here.
        QCOMPARE(::front(page), front);
        QCOMPARE(page->timeBucketLabels().size(), 1);
        kit::Label *label = page->timeBucketLabels().first();
        QCOMPARE(label->text(), u"午间场:10:00-12:00"_s);
        // A single label sits at (35, 110) with size 250x21.
        QCOMPARE(label->frame(), QRectF(35, 110, 250, 21));
        QCOMPARE(label->textColor(), QColor(u"#ddab23"_s));
        if (front == u"closed"_s && now == at(9, 59))
            QVERIFY(!stage.snapshot(u"hub-mall-closed.png"_s).isEmpty());
    }

    void bucketLabelsOfAnEarlierReplyGo()
    {
        Stage stage;
        QVERIFY(stage.open());
        kit::Clock::instance().setNow(QDateTime::fromSecsSinceEpoch(at(8, 0)));
        stage.site.respond(pagePath(1),
                           pageReply({10}, 1, "[" + bucket("早场", at(9, 0), at(10, 0)) + ","
                                                  + bucket("晚场", at(20, 0), at(21, 30)) + "]"),
                           "text/xml");
        stage.tab(JFQ_FourViewController::mallTabTag);
        HubMallPage *page = stage.hub->mallPage();
        // At 08:00 neither bucket is open, and each bucket gets its own label.
        QCOMPARE(page->timeBucketLabels().size(), 2);
        // Labels stack 30 apart: the second sits at y 140 and the first at 110.
        QCOMPARE(page->timeBucketLabels().at(1)->frame(), QRectF(35, 140, 250, 21));

        stage.site.respond(pagePath(1), pageReply({10}, 1, "[" + bucket("全天", at(0, 0), at(23, 59)) + "]"),
                           "text/xml");
        // Showing the tab again reloads page 1 with the new reply.
        stage.tab(JFQ_FourViewController::mallTabTag);
        QCOMPARE(page->timeBucketLabels().size(), 1);
        // Two direct labels on the cover mean the two labels of the earlier reply were not left
        // next to the new one.
        QCOMPARE(page->noExchangeTitle()->findChildren<kit::Label *>(Qt::FindDirectChildrenOnly).size(), 2);
        // 00:00-23:59 contains 08:00, so the grid comes to the front.
        QCOMPARE(front(page), u"grid"_s);

        // No buckets at all: the grid stays in front and no label is left.
        stage.site.respond(pagePath(1), pageReply({10}), "text/xml");
        stage.tab(JFQ_FourViewController::mallTabTag);
        QVERIFY(page->timeBucketLabels().isEmpty());
        QCOMPARE(front(page), u"grid"_s);
    }
};

KAVEL_TEST(HubMallTest)
#include "tst_hub_mall.moc"

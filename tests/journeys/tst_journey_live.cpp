#include "JourneyFixture.h"

using namespace journey;

// A user opens the live tab, picks a live row and watches the stream, with its comments below.
class LiveJourneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aLiveRowPlaysItsStreamWithItsComments()
    {
        App app(u"5-live"_s);
        app.launch();
        QVERIFY(app.waitFor(kSecondHomeCard));

        // The live tab: a row is its picture.
        QVERIFY(app.tap(u"直播"_s));
        app.settle(1);
        QVERIFY(app.isSelectedTab(u"直播"_s));
        QWidget *row = nullptr;
        QVERIFY2(app.waitUntil([&] { return (row = app.cardWithPicture(u"static/tabs/live-60001.png"_s)) != nullptr; }),
                 "the live tab shows no live row");
        QVERIFY(app.tap(app.coverOf(row)));
        app.settle(1);

        // The live screen: the stream plays (the player says it is live, the site serves its
        // segments, a picture shows), and the comments are listed below.
        QVERIFY2(app.waitFor(u"直播评论"_s), "the row opens no live screen");
        QVERIFY2(app.waitFor(u"小鱼这把冰龙稳了"_s), "the live screen lists no comments");
        QVERIFY(app.sees(u"回复暴走萌新：前排围观"_s));
        QVERIFY2(app.waitUntil([&] { return app.site.requestCount(u"/live/segment-1.ts"_s) >= 1; }),
                 "the stream is not asked for");
        QVERIFY2(app.waitFor(u"LIVE"_s), "the player does not play the stream");
        QVERIFY(app.waitUntil([&] { return app.showsAPicture(); }, 5000));
        const QImage before = app.playerPicture();
        QVERIFY2(app.waitUntil([&] { return app.playerPicture() != before; }, 5000), "the picture stands still");
    }
};

KAVEL_TEST(LiveJourneyTest)
#include "tst_journey_live.moc"

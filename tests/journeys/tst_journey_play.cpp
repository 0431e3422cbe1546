#include "JourneyFixture.h"

using namespace journey;

// A user opens the app, picks a video from the home tab, watches it start with its subtitles,
// goes back and finds it at the top of the watch history.
class PlayJourneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aHomeCardPlaysAndLandsInTheHistory()
    {
        App app(u"1-play"_s);
        app.launch();

        // The home tab: cards with the site's titles, their covers loaded.
        QWidget *title = app.waitFor(kFirstHomeCard);
        QVERIFY2(title, "the home tab shows no card of the site's feed");
        QWidget *card = app.cardOf(title);
        QVERIFY(card);
        QVERIFY(app.waitUntil([&] { return app.showsSitePicture(app.coverOf(card), u"static/thumb/50001.jpg"_s); }));
        QVERIFY(app.sees(kSecondHomeCard));
        QVERIFY(app.waitUntil([&] {
            return app.showsSitePicture(app.coverOf(app.cardOf(app.showing(kSecondHomeCard))),
                                        u"static/thumb/50002.jpg"_s);
        }));

        // The card's cover opens the play screen: its header, then the clip playing.
        QVERIFY(app.tap(app.coverOf(card)));
        app.settle(1);
        QVERIFY2(app.waitFor(u"人气:12.8万"_s), "the card opens no play screen");
        QVERIFY(app.sees(u"星火解说·小鱼"_s));
        QVERIFY(app.sees(kFirstHomeCard));
        QVERIFY(app.sees(u"鲜花:5623"_s));
        QVERIFY(app.sees(u"粉丝:8820"_s));
        QVERIFY2(app.waitUntil([&] { return app.playClock() >= 1; }), "the clip does not play");
        QVERIFY(app.showsAPicture());

        // The first line of its subtitles while the clock is in the line's time (0.5 s to 2 s).
        QVERIFY2(app.waitFor(u"大家好，我是小鱼"_s, 8000), "no subtitle shows");
        QVERIFY2(app.playClock() <= 2, qPrintable(QString::number(app.playClock())));

        // Back on the home tab, the history lists the video first.
        QVERIFY(app.tapImage(u"back"_s));
        QVERIFY(app.waitFor(kSecondHomeCard));
        QVERIFY(!app.sees(u"人气:12.8万"_s));
        QVERIFY(app.tapImage(u"history"_s));
        QVERIFY(app.sees(u"观看历史"_s));
        const QList<QWidget *> cards = app.cardsInReadingOrder();
        QVERIFY(!cards.isEmpty());
        QVERIFY(app.cardShows(cards.first(), kFirstHomeCard));
        QCOMPARE(cards.size(), 1);
    }
};

KAVEL_TEST(PlayJourneyTest)
#include "tst_journey_play.moc"

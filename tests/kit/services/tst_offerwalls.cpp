/*
 * Tests the offer-wall screens that the service classes present. Most tests build a Stage, open a
 * wall through one service's static call, and advance virtual time so the deferred presentation
 * runs. They then inspect OfferWallScreen::current() and the ServiceLog entry for that call, and
 * close the wall through its own close button. The listener structs record delegate callbacks as
 * counts or strings, so that later assertions can check order and totals. The Cocounion and Domob
 * tests check that answers arrive only after time.advance(0), and that an answer is dropped once
 * its delegate or manager has been destroyed.
 */
#include "support/TestSupport.h"

#include "kit/core/NotificationCenter.h"
#include "kit/screens/ViewController.h"
#include "kit/screens/Window.h"
#include "kit/services/CocounionSDK.h"
#include "kit/services/DianjoySDK.h"
#include "kit/services/DianruSDK.h"
#include "kit/services/DomobSDK.h"
#include "kit/services/MiidiSDK.h"
#include "kit/services/OfferWallScreen.h"
#include "kit/services/ServiceLog.h"
#include "kit/services/WapsSDK.h"
#include "kit/services/YijifenSDK.h"
#include "kit/services/YoumiSDK.h"

#include <QPointer>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A shown window whose root screen the walls are presented over.
struct Stage {
    // Declared first, so the virtual clock exists before the window is built and is destroyed
    // after it.
    test::VirtualTime time;
    kit::Window window;
    // Raw pointer: the Stage never deletes it after handing it to setRootViewController.
    kit::ViewController *root = new kit::ViewController;

    Stage()
    {
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        // Runs whatever became due at the current instant while the window was being shown, so
        // each test starts from a settled window.
        time.advance(0);
    }

    // The wall's own close button, as the user taps it; the wall is gone afterwards.
    void closeWall()
    {
        // A failing QVERIFY here returns from closeWall only; the calling test goes on, but the
        // failure is still recorded.
        kit::OfferWallScreen *wall = kit::OfferWallScreen::current();
        QVERIFY(wall);
        wall->closeButton()->fireTouchUpInside();
        // Dismissal is deferred like presentation, so one step of virtual time lets it finish
        // before callers check current().
        time.advance(1);
    }
};

// Supplies a fixed key and user id that the test expects to see copied into the logged
// showOfferWall call, and counts close callbacks.
struct DianruListener : QObject, kit::DianruDelegate {
    int closed = 0;
    QString applicationKey() override { return u"KEY"_s; }
    QString dianruUserId() override { return u"U-1"_s; }
    void dianruWallDidClose() override { ++closed; }
};

// Keeps only the latest list or error. The calls counter covers both, so a test can tell that no
// answer has arrived yet.
struct OfferListener : QObject, kit::CocounionOfferDataDelegate {
    QList<kit::CocounionOffer> offers;
    QString error;
    int calls = 0;
    void offerListDidLoad(const QList<kit::CocounionOffer> &list) override
    {
        offers = list;
        ++calls;
    }
    void offerListDidFail(const QString &description) override
    {
        error = description;
        ++calls;
    }
};

// Turns each callback into one string, so a single QCOMPARE checks both order and sizes; lists of
// 3 and 1 become "lists 3 1".
struct AdListener : QObject, kit::DomobManagerDelegate {
    QStringList events;
    void adListDidLoad(const QList<kit::DomobAd> &list, const QList<kit::DomobAd> &bare) override
    {
        events << u"lists %1 %2"_s.arg(list.size()).arg(bare.size());
    }
    void extendedInfoDidLoad(const QList<kit::DomobExtendedInfo> &info) override
    {
        events << u"info %1"_s.arg(info.size());
    }
    void noMoreAds() override { events << u"none"_s; }
};

} // namespace

class OfferWallStandInsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function, so every test gets its own kit::Context, which cleanup then
    // drops.
    void init() { m_context.emplace(); }
    void cleanup() { m_context.reset(); }

    // Each row's string is also the service name the ServiceLog is queried with and the prefix
    // expected in the wall title.
    void wallsShowOverTheirPresenterAndClose_data()
    {
        QTest::addColumn<QString>("network");
        QTest::newRow("waps") << u"waps"_s;
        QTest::newRow("miidi") << u"miidi"_s;
        QTest::newRow("dianjoy") << u"dianjoy"_s;
        QTest::newRow("dianru") << u"dianru"_s;
    }

    void wallsShowOverTheirPresenterAndClose()
    {
        QFETCH(QString, network);
        Stage stage;
        // Any row that does not match the first three falls through to the Dianru call.
        if (network == u"waps"_s)
            kit::WapsSDK::showOffers(stage.root);
        else if (network == u"miidi"_s)
            kit::MiidiSDK::showAppOffers(stage.root, nullptr);
        else if (network == u"dianjoy"_s)
            kit::DianjoySDK::showOfferWall(stage.root);
        else
            kit::DianruSDK::showOfferWall(stage.root);
        // Opening a wall only schedules the presentation; nothing is current until time advances.
        stage.time.advance(1);

        kit::OfferWallScreen *wall = kit::OfferWallScreen::current();
        QVERIFY(wall);
        QCOMPARE(stage.root->presentedViewController(), wall);
        // The expected title is the network name, a space, and a fixed suffix that is the same for
        // all four rows.
        QCOMPARE(wall->wallTitle(), network + u" 任务墙"_s);
        // Exactly one logged call for the network, so opening a wall records the show call once
        // and nothing else.
        QCOMPARE(kit::ServiceLog::shared().calls(network).size(), 1);

        stage.closeWall();
        // Closing clears both the current-wall pointer and the presenter's link, so a later wall
        // can be presented over the same root.
        QVERIFY(!kit::OfferWallScreen::current());
        QVERIFY(!stage.root->presentedViewController());
    }

    // The second callback records whether a wall is still current when it runs. Expecting plain
    // "back" shows it runs only after dismissal, and expecting "shown" before any close shows the
    // first callback runs on presentation.
    void youmiRunsItsSecondCompletionAfterTheWallIsGone()
    {
        Stage stage;
        QStringList events;
        kit::YoumiSDK::showOffers(true, [&] { events << u"shown"_s; }, [&] {
            events << (kit::OfferWallScreen::current() ? u"back, wall still up"_s : u"back"_s);
        });
        stage.time.advance(1);
        QCOMPARE(events, QStringList{u"shown"_s});
        // The boolean first argument to showOffers is logged under "flag".
        QCOMPARE(kit::ServiceLog::shared().last(u"youmi"_s, u"showOffers"_s).args.value(u"flag"_s).toBool(), true);
        stage.closeWall();
        QCOMPARE(events, (QStringList{u"shown"_s, u"back"_s}));
    }

    // With the root already presenting another screen, the wall must be presented by that topmost
    // screen rather than by the root.
    void youmiWallGoesOverWhatTheRootPresents()
    {
        Stage stage;
        auto *presented = new kit::ViewController;
        // The inner screen is presented and given a time step first, so it is the top of the stack
        // when showOffers runs.
        stage.root->presentViewController(presented, false);
        stage.time.advance(1);
        kit::YoumiSDK::showOffers(true, {}, {});
        stage.time.advance(1);
        QCOMPARE(presented->presentedViewController(), kit::OfferWallScreen::current());
    }

    // The observer records whether the wall is current when the notice arrives. An empty list
    // after opening means nothing is posted on show, and a single true after closing means exactly
    // one notice, posted before the wall goes.
    void dianjoyPostsWillCloseBeforeTheWallGoes()
    {
        Stage stage;
        QObject owner;
        QList<bool> wallUpAtNotice;
        kit::NotificationCenter::defaultCenter().addObserver(
            &owner, kit::DianjoySDK::willCloseNotification(),
            [&](const kit::Notification &) { wallUpAtNotice << (kit::OfferWallScreen::current() != nullptr); });
        kit::DianjoySDK::showOfferWall(stage.root);
        stage.time.advance(1);
        QVERIFY(wallUpAtNotice.isEmpty());
        stage.closeWall();
        QCOMPARE(wallUpAtNotice, QList<bool>{true});
    }

    // The delegate is asked for its key and user id when the wall opens, and is told once when it
    // closes.
    void dianruAsksItsDelegateAndForgetsItWhenItGoes()
    {
        Stage stage;
        auto listener = std::make_unique<DianruListener>();
        kit::DianruSDK::setDelegate(listener.get());
        kit::DianruSDK::showOfferWall(stage.root);
        stage.time.advance(1);
        const auto call = kit::ServiceLog::shared().last(u"dianru"_s, u"showOfferWall"_s);
        QCOMPARE(call.args.value(u"applicationKey"_s).toString(), u"KEY"_s);
        QCOMPARE(call.args.value(u"userId"_s).toString(), u"U-1"_s);
        stage.closeWall();
        QCOMPARE(listener->closed, 1);

        // Destroying the listener must leave DianruSDK::delegate() null, so the SDK reports no
        // delegate rather than the destroyed object.
        listener.reset();
        QVERIFY(!kit::DianruSDK::delegate());
        // A wall opened without a delegate still closes cleanly.
        kit::DianruSDK::showOfferWall(stage.root);
        stage.time.advance(1);
        stage.closeWall();
    }

    // Constructing the controller alone logs a single "yijifen.wallScreen" entry. Once the app
    // presents it, it counts as the current wall and closes through the same close button.
    void yijifenWallIsAScreenTheAppPresents()
    {
        Stage stage;
        auto *wall = new kit::YijifenWallViewController;
        QCOMPARE(kit::ServiceLog::shared().names(u"yijifen"_s), QStringList{u"yijifen.wallScreen"_s});
        stage.root->presentViewController(wall, true);
        stage.time.advance(1);
        QCOMPARE(kit::OfferWallScreen::current(), wall);
        stage.closeWall();
        QVERIFY(!stage.root->presentedViewController());
    }

    // Requests answer only on the next time step: calls is 0 right after the request and 1 after
    // advance(0).
    void cocounionAnswersItsDelegateLater()
    {
        test::VirtualTime time;
        OfferListener listener;
        kit::CocounionSDK::setOfferDataDelegate(&listener);
        // The third field is what the listener later reads back as coins ("12").
        kit::CocounionSDK::setOffersForTesting({{u"o1"_s, u"标题"_s, u"12"_s, {}, u"内容"_s}});
        kit::CocounionSDK::requestOfferList();
        QCOMPARE(listener.calls, 0);
        time.advance(0);
        QCOMPARE(listener.calls, 1);
        QCOMPARE(listener.offers.size(), 1);
        QCOMPARE(listener.offers.first().coins, u"12"_s);

        // A second argument makes the next request fail with that text instead of returning
        // offers.
        kit::CocounionSDK::setOffersForTesting({}, u"网络错误"_s);
        kit::CocounionSDK::requestOfferList();
        time.advance(0);
        QCOMPARE(listener.error, u"网络错误"_s);
    }

    // The listener is destroyed while its answer is still pending. The test expects the delegate
    // getter to be null once that answer comes due.
    void cocounionListForADelegateThatWentIsDropped()
    {
        test::VirtualTime time;
        auto listener = std::make_unique<OfferListener>();
        kit::CocounionSDK::setOfferDataDelegate(listener.get());
        kit::CocounionSDK::requestOfferList();
        listener.reset();
        time.advance(0);
        QVERIFY(!kit::CocounionSDK::offerDataDelegate());
    }

    // Detail data is keyed by the offer's id "o1": first two tasks, the second with an empty
    // description, then an empty detail with an error text.
    void cocounionDetailComesWithItsTasksOrAnError()
    {
        test::VirtualTime time;
        const kit::CocounionOffer offer{u"o1"_s, u"标题"_s, u"12"_s, {}, u"内容"_s};
        kit::CocounionSDK::setDetailForTesting(u"o1"_s, {{{u"任务一"_s, u"说明"_s}, {u"任务二"_s, {}}}});
        QList<kit::CocounionTask> tasks;
        // The callback gets both the detail and an error string; this case reads only the tasks.
        kit::CocounionSDK::requestOfferDetail(offer, [&](const kit::CocounionOfferDetail &detail, const QString &) {
            tasks = detail.tasks;
        });
        time.advance(0);
        QCOMPARE(tasks.size(), 2);
        QCOMPARE(tasks.first().name, u"任务一"_s);

        kit::CocounionSDK::setDetailForTesting(u"o1"_s, {}, u"超时"_s);
        QString error;
        kit::CocounionSDK::requestOfferDetail(offer, [&](const kit::CocounionOfferDetail &, const QString &e) {
            error = e;
        });
        time.advance(0);
        QCOMPARE(error, u"超时"_s);
    }

    // With no test data set, one request is expected to give two callbacks in order: the lists, of
    // sizes 3 and 1, then one extended-info entry. The constructor logs a "manager" call with both
    // ids.
    void domobManagerDeliversBothListsThenItsInfo()
    {
        test::VirtualTime time;
        AdListener listener;
        kit::DomobManager manager(u"PUB"_s, u"U-1"_s);
        manager.setDelegate(&listener);
        manager.requestAdList();
        time.advance(0);
        QCOMPARE(listener.events, (QStringList{u"lists 3 1"_s, u"info 1"_s}));
        const auto made = kit::ServiceLog::shared().last(u"domob"_s, u"manager"_s);
        QCOMPARE(made.args.value(u"publisherId"_s).toString(), u"PUB"_s);
        QCOMPARE(made.args.value(u"userId"_s).toString(), u"U-1"_s);

        // Two empty lists make the next request report noMoreAds instead of the list callbacks.
        kit::DomobManager::setAdsForTesting({}, {});
        manager.requestAdList();
        time.advance(0);
        QCOMPARE(listener.events.last(), u"none"_s);
    }

    // The manager is destroyed before its answer comes due, and the listener must hear nothing at
    // all.
    void domobAnswerForAManagerThatWentIsDropped()
    {
        test::VirtualTime time;
        AdListener listener;
        auto manager = std::make_unique<kit::DomobManager>(u"PUB"_s, u"U"_s);
        manager->setDelegate(&listener);
        manager->requestAdList();
        manager.reset();
        time.advance(0);
        QVERIFY(listener.events.isEmpty());
    }

private:
    // Kept in an optional so init and cleanup can build and destroy a Context around each test
    // function.
    std::optional<kit::Context> m_context;
};

KAVEL_TEST(OfferWallStandInsTest)
#include "tst_offerwalls.moc"

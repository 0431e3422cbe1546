/*
 * Drives the welcome screen through startup against a local test site, with timers under
 * test::VirtualTime so retry delays can be stepped exactly. The WelcomeViewController requests the
 * init document; a failed attempt shows error banners and stops the spinner, and two seconds later
 * a retry shows a message banner and tries again. A usable document replaces the welcome screen,
 * as the window's root, with an MMCustomViewController whose center holds the tabs and whose left
 * drawer holds the menu. Banners are read back in the order they were shown, and each test gets a
 * new test::FreshStart. Splash image choice by device profile is checked separately.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "config/Share.h"
#include "app/WelcomeViewController.h"
#include "kit/core/Bundle.h"
#include "kit/core/DeviceProfile.h"
#include "kit/core/Settings.h"
#include "kit/store/UserDefaults.h"
#include "kit/overlays/Banner.h"
#include "kit/screens/Window.h"
#include "net/KXADSupport.h"
#include "shell/CustomTabViewController.h"
#include "shell/LeftViewController.h"
#include "shell/MMCustomViewController.h"

#include <QEvent>
#include <QTest>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Each attempt asks this path twice, once for the document and once for the ad switches, so
// requestCount grows by two per attempt.
const QString kInitPath = u"/static/appInit_appid-1.html"_s;

// Reduces each shown banner to its type and title so whole sequences can be compared in one
// QCOMPARE, in the order they were shown.
QList<std::pair<kit::Banner::Type, QString>> banners()
{
    QList<std::pair<kit::Banner::Type, QString>> out;
    for (const auto &record : kit::Banner::shownRecords())
        out.append({record.type, record.title});
    return out;
}

// Counts the times a widget is shown: a spinner that starts shows, and the attempt it starts for
// may already have failed and stopped it again by the time the test looks.
class ShowCounter : public QObject {
public:
    // Parenting the counter to the widget ties its lifetime to the widget it watches.
    explicit ShowCounter(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }
    int shows = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        // Falls through to the base filter, which lets the Show event reach the widget.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class WelcomeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Built before the scenes are registered and destroyed in cleanup, so each test function
        // gets its own test::FreshStart.
        m_fresh.emplace();
        registerAppScenes();
    }
    void cleanup() { m_fresh.reset(); }

    void retriesEveryTwoSecondsUntilTheDocumentArrives()
    {
        test::VirtualTime time;
        test::TestSite site;
        // Nothing listens here: the site is "down".
        kit::Settings::instance().pointHostsAt(u"http://127.0.0.1:1"_s);

        kit::Window window;
        AppDelegate delegate;
        delegate.setWindow(&window);
        // Held by QPointer because the welcome screen is replaced as root once the shell is built,
        // and later checks compare against its address.
        QPointer<WelcomeViewController> welcome = new WelcomeViewController;
        window.setRootViewController(welcome);
        window.makeKeyAndVisible();
        QVERIFY(window.isStatusBarHidden());
        QCOMPARE(Share::sharedShare().appID_new(), u"1"_s);
        // The splash, decoded beside the first request, fills the 4-inch phone's screen.
        QTRY_COMPARE(welcome->WelcomeImage()->image().deviceIndependentSize(), QSizeF(320, 568));

        using T = kit::Banner::Type;
        // A connection failure yields two error banners in this order.
        const QList<std::pair<T, QString>> firstFailure{{T::Error, u"网络连接异常"_s}, {T::Error, u"获取数据异常"_s}};
        QTRY_COMPARE(banners(), firstFailure);
        // The spinner is stopped once the attempt has failed.
        QVERIFY(!welcome->ActivityIndicator()->isAnimating());

        // Still down at the next attempt: the same three banners again, two seconds later.
        auto *spinnerShows = new ShowCounter(welcome->ActivityIndicator());
        // At 1.9 seconds no retry has fired; the next 0.1 reaches the two-second mark, and the
        // retry's message banner lands at index 2.
        time.advance(1.9);
        QCOMPARE(banners().size(), 2);
        time.advance(0.1);
        QCOMPARE(banners().value(2), std::make_pair(T::Message, u"正在重新加载，请稍后。。。"_s));
        QCOMPARE(spinnerShows->shows, 1);
        // Each failed retry adds three banners (the message and the two errors), so the second
        // attempt ends at 5.
        QTRY_COMPARE(banners().size(), 5);
        QCOMPARE(banners().mid(3), firstFailure);

        // The site comes up.
        site.pointSettingsHere();
        // The third attempt fires after two more seconds and adds only its message banner, as this
        // time it succeeds.
        time.advance(2.0);
        QCOMPARE(banners().size(), 6);
        // The shell is built on real network replies, hence the longer wait.
        QTRY_VERIFY_WITH_TIMEOUT(window.rootViewController() != welcome.data(), 10000);
        QCOMPARE(Share::sharedShare().jifenName(), u"卡豆"_s);
        QVERIFY(!window.isStatusBarHidden());

        auto *container = qobject_cast<MMCustomViewController *>(window.rootViewController());
        QVERIFY(container);
        QCOMPARE(container->maximumLeftDrawerWidth(), 256.0);
        QVERIFY(!container->shouldStretchDrawer());
        // The mask values are fixed by the shell's setup; the test only pins them.
        QCOMPARE(container->openDrawerGestureModeMask().toInt(), 30);
        QCOMPARE(container->closeDrawerGestureModeMask().toInt(), 254);
        auto *tabs = qobject_cast<CustomTabViewController *>(container->centerViewController());
        QVERIFY(tabs);
        // The default document gives five tabs and six drawer rows; the tab controller shares the
        // container's left drawer rather than owning its own.
        QCOMPARE(tabs->dataArray().size(), 5);
        QCOMPARE(tabs->leftViewController(), container->leftDrawerViewController());
        auto *left = qobject_cast<LeftViewController *>(container->leftDrawerViewController());
        QVERIFY(left);
        QCOMPARE(left->dataArray().size(), 6);

        // No further attempt, no second shell.
        QTRY_COMPARE(site.requestCount(kInitPath), 2); // the document and the ad switches
        time.advance(10);
        QCOMPARE(site.requestCount(kInitPath), 2);
        QCOMPARE(window.rootViewController(), container);
        QCOMPARE(banners().size(), 6);
    }

    void siteThatStallsSixRequestsAndRecoversGetsTheShell()
    {
        test::VirtualTime time;
        test::TestSite site;
        site.pointSettingsHere();
        // The first six requests on the path go unanswered, which covers both requests of three
        // attempts.
        site.hold(kInitPath, 6);

        kit::Window window;
        AppDelegate delegate;
        delegate.setWindow(&window);
        auto *welcome = new WelcomeViewController;
        window.setRootViewController(welcome);
        window.makeKeyAndVisible();

        // Three attempts, each the document and the ad switches, all left unanswered until they time out.
        using T = kit::Banner::Type;
        for (int attempt = 1; attempt <= 3; ++attempt) {
            // Attempt n has made 2n requests; twelve seconds time them out, leaving the timeout
            // banner and the data banner last, and two more seconds start the next attempt.
            QTRY_COMPARE_WITH_TIMEOUT(site.requestCount(kInitPath), 2 * attempt, 5000);
            time.advance(12);
            QTRY_COMPARE(banners().mid(banners().size() - 2),
                         (QList<std::pair<T, QString>>{{T::Error, u"请求超时"_s}, {T::Error, u"获取数据异常"_s}}));
            time.advance(2);
        }
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MMCustomViewController *>(window.rootViewController()), 5000);
        // The fourth attempt's two requests are answered, for eight in all.
        QCOMPARE(site.requestCount(kInitPath), 8);
    }

    void documentWithoutAUsableTabIsRetried_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("array") << QByteArray("[1, 2]");
        QTest::newRow("no menu") << QByteArray(R"({"config": {"jifenName": "卡豆"}})");
        QTest::newRow("tab not an array") << QByteArray(R"({"menu": {"tab": {"type": 1, "name": "首页"}}})");
        QTest::newRow("every entry empty") << QByteArray(R"({"menu": {"tab": [{}, null, "", [], {"type": 0, "name": ""}]}})");
        // Only the first five entries count: a usable sixth tab still leaves the document
        // unusable.
        QTest::newRow("usable only past the fifth")
            << QByteArray(R"({"menu": {"tab": [{}, {}, {}, {}, {}, {"type": 1, "name": "首页"}]}})");
    }

    void documentWithoutAUsableTabIsRetried()
    {
        QFETCH(QByteArray, body);
        test::VirtualTime time;
        test::TestSite site;
        site.pointSettingsHere();
        // The override replaces the default document until clearOverrides.
        site.respond(kInitPath, body, "text/html");

        kit::Window window;
        AppDelegate delegate;
        delegate.setWindow(&window);
        QPointer<WelcomeViewController> welcome = new WelcomeViewController;
        window.setRootViewController(welcome);
        window.makeKeyAndVisible();

        using T = kit::Banner::Type;
        // A bad document gives only the data error banner, with no connection banner before it.
        QTRY_COMPARE(banners(), (QList<std::pair<T, QString>>{{T::Error, u"获取数据异常"_s}}));
        QVERIFY(!welcome->ActivityIndicator()->isAnimating());
        QCOMPARE(window.rootViewController(), welcome.data());

        // The site mends its document: the next attempt, two seconds on, builds the shell.
        site.clearOverrides();
        time.advance(2.0);
        // Index 1 is the retry message shown right after the single error banner.
        QCOMPARE(banners().value(1), std::make_pair(T::Message, u"正在重新加载，请稍后。。。"_s));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MMCustomViewController *>(window.rootViewController()), 5000);
        QCOMPARE(Share::sharedShare().jifenName(), u"卡豆"_s);
    }

    void documentWithFewerTabsStillBuildsTheShell_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("tabCount");
        // The home tab has an empty list address and the second tab an unusual type; both still
        // count.
        QTest::newRow("two tabs") << QByteArray(R"({"menu": {"tab": [{"type": 1, "name": "首页", "url": ""},
                                                                     {"type": 9, "name": "x"}]}})")
                                  << 2;
    }

    void documentWithFewerTabsStillBuildsTheShell()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, tabCount);
        // No VirtualTime here: nothing needs to be retried, so real timers are enough.
        test::TestSite site;
        site.pointSettingsHere();
        site.respond(kInitPath, body, "text/html");

        kit::Window window;
        AppDelegate delegate;
        delegate.setWindow(&window);
        auto *welcome = new WelcomeViewController;
        window.setRootViewController(welcome);
        window.makeKeyAndVisible();

        QTRY_VERIFY(qobject_cast<MMCustomViewController *>(window.rootViewController()));
        auto *container = qobject_cast<MMCustomViewController *>(window.rootViewController());
        // The document has no config section, so the points name stays a null string.
        QVERIFY(Share::sharedShare().jifenName().isNull());
        auto *tabs = qobject_cast<CustomTabViewController *>(container->centerViewController());
        QVERIFY(tabs);
        // The welcome screen reports nothing; a home tab without a list address reports its own
        // failed page.
        for (const kit::Banner::Record &record : kit::Banner::shownRecords())
            QVERIFY(record.screenView && tabs->view()->isAncestorOf(record.screenView));
        QCOMPARE(tabs->dataArray().size(), tabCount);
        tabs->view(); // builds the tabs from what there is
        // Once the view is built there is one child controller per tab entry, even with fewer than
        // five.
        QCOMPARE(tabs->viewControllers().size(), tabCount);
    }

    void splashImageByDevice_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<QString>("image");
        QTest::newRow("phone 4 inch") << false << 2.0 << QSizeF(320, 568) << u"Default-568h@2x.png"_s;
        QTest::newRow("phone 3.5 inch") << false << 2.0 << QSizeF(320, 480) << u"Default@2x.png"_s;
        QTest::newRow("tablet retina") << true << 2.0 << QSizeF(768, 1024) << u"Default-7_ipad_landscape2x.png"_s;
        QTest::newRow("tablet") << true << 1.0 << QSizeF(768, 1024) << u"Default-7_ipad_landscape.png"_s;
    }

    void splashImageByDevice()
    {
        QFETCH(bool, tablet);
        QFETCH(double, scale);
        QFETCH(QSizeF, screen);
        QFETCH(QString, image);
        // Starts from the tablet or phone profile and overrides only scale and screen size, the
        // values that pick the name.
        kit::DeviceProfile device = tablet ? kit::DeviceProfile::tablet() : kit::DeviceProfile::phone();
        device.scale = scale;
        device.screenSize = screen;
        QCOMPARE(WelcomeViewController::splashImageName(device), image);
        // The chosen name must also exist as an image in the main bundle.
        QVERIFY(!kit::Bundle::mainBundle().image(image).isNull());
    }

private:
    // Optional so that init and cleanup can build and destroy it for each test.
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(WelcomeTest)
#include "tst_welcome.moc"

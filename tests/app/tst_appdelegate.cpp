/*
 * Checks what AppDelegate does at launch and in its callbacks: the order and arguments of the
 * outside service starts, signing in again from a kept session or the keychain, the in-house
 * updater, weekly reminders, the status-bar tap, the device id refresh and push callbacks. Each
 * test runs on a FreshStart built by init and dropped by cleanup, and restart() on it stands for a
 * new app run. Tests that read the bundle use a TestBundle, a writable copy of the plists set as
 * the main bundle, next to a TestSite that the settings point at. Service calls are read back from
 * ServiceLog.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "app/AppDelegate.h"
#include "app/Sorvo.h"
#include "kit/core/Bundle.h"
#include "kit/core/Clock.h"
#include "kit/core/DeviceProfile.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Plist.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/services/ServiceLog.h"
#include "kit/services/WapsSDK.h"
#include "kit/store/CookieStore.h"
#include "kit/store/Keychain.h"
#include "kit/store/LocalNotifications.h"
#include "kit/store/UserDefaults.h"
#include "kit/screens/ViewController.h"
#include "kit/screens/Window.h"
#include "net/KXADSupport.h"
#include "user/UserInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Fixed moment for the reminder test; all fire dates are checked as offsets from it.
const QDateTime kNow(QDate(2014, 6, 11), QTime(9, 30));

// A copy of the app bundle that a test may change; the main bundle of the current context points at
// it.
class TestBundle {
public:
    // Only .plist files are copied, into a temporary directory owned by this object and removed
    // with it.
    TestBundle()
    {
        const QDir source(QStringLiteral(KAVEL_DEFAULT_BUNDLE_DIR));
        for (const QString &name : source.entryList({u"*.plist"_s}, QDir::Files))
            QFile::copy(source.filePath(name), m_dir.filePath(name));
        kit::Bundle::setMainBundlePath(m_dir.path());
    }
    void setInitURL(const QString &url)
    {
        // The whole config is read, one key is replaced and the file is written back, so the other
        // settings are kept.
        QVariantMap config = kit::mapValue(kit::readPlistFile(m_dir.filePath(u"AppConfig.plist"_s)).value_or(QVariant()));
        config.insert(u"initURL"_s, url);
        write(u"AppConfig.plist"_s, kit::writePlist(config));
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        // On failure, QVERIFY returns only from this helper: the test is marked as failed but goes
        // on running.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        kit::Bundle::setMainBundlePath(m_dir.path()); // forgets cached plists
    }

private:
    QTemporaryDir m_dir;
};

// Looks up one credential in the JFQ_NewNeed plist table by entry index, then game key, then field
// name, so tests can compare launch arguments with the table instead of literals.
QVariant wallEntry(int index, const QString &gameKey, const QString &key)
{
    const QVariant table = kit::Bundle::mainBundle().plist(u"JFQ_NewNeed"_s);
    return kit::valueAt(kit::valueAt(kit::valueAt(table, index), gameKey), key);
}

// Keeps only reminders tagged with AppDelegate::reminderKey, so notifications scheduled by others
// stay out of the counts.
QList<kit::LocalNotification> ownReminders()
{
    QList<kit::LocalNotification> own;
    for (const auto &n : kit::LocalNotifications::shared().scheduled())
        if (n.userInfo.value(u"key"_s) == AppDelegate::reminderKey)
            own << n;
    return own;
}

} // namespace

class AppDelegateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test gets its own FreshStart; tests that compare the whole ServiceLog from its first
    // entry rely on it starting empty.
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    void launchStartsTheServicesInOrder()
    {
        test::TestSite site;
        site.pointSettingsHere();
        TestBundle bundle;
        // The init URL carries the edition number that appID reads back: appid-24 gives 24.
        bundle.setInitURL(u"/static/appInit_appid-24.html"_s);
        kit::Window window;
        AppDelegate delegate;
        delegate.setWindow(&window);

        QVERIFY(delegate.didFinishLaunchingWithOptions({{u"origin"_s, u"test"_s}}));

        QCOMPARE(delegate.appID(), 24);
        const QString udid = kit::WapsSDK::advertisingIdentifier();
        QCOMPARE(KXADSupport::shareADSupport().udid(), udid);
        // The full sequence is pinned: analytics first, then the ad-wall services in a fixed
        // order, with push registration last.
        QCOMPARE(kit::ServiceLog::shared().names(),
                 (QStringList{u"analytics.start"_s, u"analytics.setAppVersion"_s, u"youmi.start"_s,
                              u"youmi.setUserId"_s, u"youmi.enableComponent"_s, u"youmi.enableComponent"_s,
                              u"youmi.setWindow"_s, u"dianjoy.start"_s, u"miidi.start"_s, u"miidi.setUserId"_s,
                              u"yijifen.setUser"_s, u"yijifen.sendInitRequest"_s, u"cocounion.start"_s,
                              u"cocounion.setUserInfo"_s, u"waps.connect"_s, u"push.start"_s,
                              u"push.registerForRemoteNotifications"_s}));

        const auto &log = kit::ServiceLog::shared();
        const auto analytics = log.last(u"analytics"_s, u"start"_s).args;
        QCOMPARE(analytics.value(u"appKey"_s).toString(), kit::Settings::instance().string(u"analyticsAppKey"_s));
        QCOMPARE(analytics.value(u"reportPolicy"_s).toInt(), 1);
        QCOMPARE(analytics.value(u"channelId"_s).toString(),
                 kit::Bundle::mainBundle().infoValue(u"CFBundleDisplayName"_s).toString());
        // Each service's key comes from its own entry of the table under the KuPao game key.
        QCOMPARE(log.last(u"youmi"_s, u"start"_s).args.value(u"appId"_s), wallEntry(1, u"KuPao"_s, u"AppID"_s));
        const auto dianjoy = log.last(u"dianjoy"_s, u"start"_s).args;
        QCOMPARE(dianjoy.value(u"appKey"_s), wallEntry(3, u"KuPao"_s, u"KeySecret"_s));
        QCOMPARE(dianjoy.value(u"userId"_s).toString(), udid);
        const auto yijifen = log.last(u"yijifen"_s, u"setUser"_s).args;
        QCOMPARE(yijifen.value(u"devId"_s), wallEntry(0, u"KuPao"_s, u"UserID"_s));
        QCOMPARE(yijifen.value(u"appKey"_s), wallEntry(0, u"KuPao"_s, u"KeySecret"_s));
        QCOMPARE(yijifen.value(u"channel"_s).toString(), u"IOS2.0"_s);
        QCOMPARE(yijifen.value(u"coopInfo"_s).toString(), udid);
        const auto waps = log.last(u"waps"_s, u"connect"_s).args;
        QCOMPARE(waps.value(u"appId"_s), wallEntry(6, u"KuPao"_s, u"AppID"_s));
        QCOMPARE(waps.value(u"publisherId"_s).toString(), u"appstore"_s);
        QCOMPARE(log.last(u"push"_s, u"start"_s).args.value(u"appKey"_s), analytics.value(u"appKey"_s));
        QCOMPARE(log.last(u"push"_s, u"registerForRemoteNotifications"_s).args.value(u"types"_s).toInt(), 7);

        QVERIFY(kit::NotificationCenter::defaultCenter().isObserving(&delegate,
                                                                     kit::WapsSDK::connectSuccessNotification()));
        // Launch also schedules the three reminders.
        QCOMPARE(ownReminders().size(), 3);
        // The store version check asked the lookup service.
        QTRY_COMPARE(site.requestCount(u"/lookup"_s), 1);
        QCOMPARE(site.requests(u"/lookup"_s).first().queryValue(u"country"_s), u"CN"_s);
        QVERIFY(log.calls(u"updater"_s).isEmpty());
    }

    void launchSignsInAgainOnceAfterReturning_data()
    {
        QTest::addColumn<bool>("sessionKept");
        QTest::newRow("session cookies kept") << true;
        QTest::newRow("login from the keychain") << false;
    }

    void launchSignsInAgainOnceAfterReturning()
    {
        QFETCH(bool, sessionKept);
        test::TestSite site;
        site.pointSettingsHere();
        const QString account = u"xiaoming@kavel.test"_s;
        kit::UserDefaults::standard().setObject(account, u"account"_s);
        QVERIFY(kit::Keychain::setPassword(kit::Settings::instance().string(u"keychainService"_s), account,
                                           u"57529e7c3004238bc5f3803eec996301"_s));
        // A real login before the restart leaves a session for the next run to reuse.
        if (sessionKept) {
            bool done = false;
            UserInfo::sharedInfo().loginRequestWithAccount(account, u"kavel2014"_s, {}, {}, [&done] { done = true; });
            QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        }
        // A new run: the record starts signed out.
        m_fresh->restart();
        site.pointSettingsHere();
        // Requests from that login are cleared, so the counts below cover only the new launch.
        site.clearRequests();
        kit::Window window;
        AppDelegate delegate;
        delegate.setWindow(&window);

        QVERIFY(delegate.didFinishLaunchingWithOptions({}));
        // Launch does not sign in synchronously: didLogin is false right after it returns and only
        // turns true later.
        QVERIFY(!UserInfo::sharedInfo().didLogin());
        QTRY_VERIFY_WITH_TIMEOUT(UserInfo::sharedInfo().didLogin(), 5000);
        QCOMPARE(UserInfo::sharedInfo().bid(), u"10086"_s);
        // Everything the launch sent has been answered once the counts data are in.
        QTRY_COMPARE_WITH_TIMEOUT(site.requestCount(u"/mobile/apps/home_action-numdata_bid-10086_appver-i1.0.html"_s),
                                  sessionKept ? 0 : 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(site.requestCount(u"/lookup"_s), 1, 5000);
        QCOMPARE(site.requestCount(u"/login.php"_s), sessionKept ? 0 : 1);
    }

    void embeddedProfileUsesTheInHouseUpdaterInstead()
    {
        test::TestSite site;
        site.pointSettingsHere();
        TestBundle bundle;
        // With a provisioning profile file in the bundle, the updater's three setup calls come
        // before anything else.
        bundle.write(u"embedded.mobileprovision"_s, "profile");
        AppDelegate delegate;
        delegate.didFinishLaunchingWithOptions({});

        const QStringList names = kit::ServiceLog::shared().names();
        QCOMPARE(names.mid(0, 3), (QStringList{u"updater.setApplicationIdentifier"_s, u"updater.setUpdateServer"_s,
                                               u"updater.setShowsUserSettings"_s}));
        const auto &log = kit::ServiceLog::shared();
        QCOMPARE(log.last(u"updater"_s, u"setApplicationIdentifier"_s).args.value(u"identifier"_s),
                 kit::Bundle::mainBundle().infoValue(u"CFBundleIdentifier"_s));
        QCOMPARE(log.last(u"updater"_s, u"setShowsUserSettings"_s).args.value(u"shows"_s).toBool(), false);

        // Give a lookup every chance to arrive: the push start is the launch's last step.
        QTRY_VERIFY(log.names().contains(u"push.start"_s));
        // No store lookup is made on this path.
        QCOMPARE(site.requestCount(u"/lookup"_s), 0);
    }

    void editionOutsideTheTableStartsWithoutCredentials()
    {
        test::TestSite site;
        site.pointSettingsHere();
        TestBundle bundle;
        // Edition 2 has no entries in the table, so the keys and ids passed to the services are
        // null, while the user id still comes from the advertising identifier.
        bundle.setInitURL(u"/static/appInit_appid-2.html"_s);
        AppDelegate delegate;
        delegate.didFinishLaunchingWithOptions({});

        QCOMPARE(delegate.appID(), 2);
        const auto &log = kit::ServiceLog::shared();
        QVERIFY(log.last(u"dianjoy"_s, u"start"_s).args.value(u"appKey"_s).toString().isNull());
        QVERIFY(log.last(u"youmi"_s, u"start"_s).args.value(u"appId"_s).toString().isNull());
        QVERIFY(log.last(u"waps"_s, u"connect"_s).args.value(u"appId"_s).toString().isNull());
        QCOMPARE(log.last(u"dianjoy"_s, u"start"_s).args.value(u"userId"_s).toString(),
                 kit::WapsSDK::advertisingIdentifier());
    }

    void remindersAreReplacedAtEveryLaunch()
    {
        test::VirtualTime time;
        // Virtual time starts three days before kNow for the first launch.
        kit::Clock::instance().setNow(kNow.addDays(-3));
        // A notification under a different key, which must survive both launches.
        kit::LocalNotification foreign;
        foreign.fireDate = kNow.addDays(1);
        foreign.alertBody = u"别的提醒"_s;
        foreign.userInfo = {{u"key"_s, u"something else"_s}};
        kit::LocalNotifications::shared().schedule(foreign);
        kit::LocalNotifications::shared().setApplicationIconBadgeNumber(5);

        {
            // The first delegate lives only inside this block; its reminders are the ones the
            // second launch has to replace.
            AppDelegate first;
            first.setAppID(24);
            first.registerLocalNotification();
        }
        m_fresh->restart();
        kit::Clock::instance().setNow(kNow);
        AppDelegate second;
        second.setAppID(24);
        second.registerLocalNotification();

        const auto own = ownReminders();
        QCOMPARE(own.size(), 3);
        // Fire dates land 7, 9 and 11 days after the second launch's clock and repeat weekly, so
        // none of the reminders from three days earlier are left.
        const QList<qint64> offsets{7, 9, 11};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(own[i].fireDate, kNow.addDays(offsets[i]));
            QCOMPARE(own[i].repeatInterval, kit::LocalNotification::RepeatInterval::Week);
            QCOMPARE(own[i].alertBody, u"亲，酷跑最远的记录又被刷新啦！快去围观吧~"_s);
            QCOMPARE(own[i].alertAction, u"打开"_s);
            QVERIFY(own[i].hasAction);
            QCOMPARE(own[i].applicationIconBadgeNumber, 1);
            QCOMPARE(own[i].soundName, kit::LocalNotification::defaultSoundName());
        }
        const auto all = kit::LocalNotifications::shared().scheduled();
        // Four in all: the three new reminders plus the foreign one.
        QCOMPARE(all.size(), 4);
        QVERIFY(std::any_of(all.begin(), all.end(), [](const auto &n) { return n.alertBody == u"别的提醒"_s; }));
        // The badge set to 5 above is cleared to 0.
        QCOMPARE(kit::LocalNotifications::shared().applicationIconBadgeNumber(), 0);
    }

    void editionWithoutTextStillSchedulesThree()
    {
        AppDelegate delegate;
        delegate.setAppID(2);
        delegate.registerLocalNotification();
        const auto own = ownReminders();
        // An edition with no reminder text still gets all three reminders, each with a null body
        // and a badge of 1.
        QCOMPARE(own.size(), 3);
        for (const auto &n : own) {
            QVERIFY(n.alertBody.isNull());
            QCOMPARE(n.applicationIconBadgeNumber, 1);
        }
    }

    void reminderTexts_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << u"亲们，DNF红人又更新国服记录啦！快去打赏吧~"_s;
        QTest::newRow("4") << 4 << u"亲，你的CF偶像巨作视频又更新啦！快去送鲜花吧~"_s;
        QTest::newRow("16") << 16 << u"你的偶像红人刚发布了《我的世界》巨作，赶紧去给他送鲜花哟！"_s;
        QTest::newRow("24") << 24 << u"亲，酷跑最远的记录又被刷新啦！快去围观吧~"_s;
        QTest::newRow("2") << 2 << QString();
    }

    void reminderTexts()
    {
        QFETCH(int, edition);
        QFETCH(QString, text);
        QCOMPARE(AppDelegate::reminderText(edition), text);
        // QCOMPARE treats a null and an empty QString as equal, so the null case is checked on its
        // own.
        QCOMPARE(AppDelegate::reminderText(edition).isNull(), text.isNull());
    }

    void lolEditionHasItsOwnText()
    {
        // Edition 5 has no row in the table above; only its LOL mention and its ending are fixed.
        const QString text = AppDelegate::reminderText(5);
        QVERIFY(text.contains(u"LOL"_s));
        QVERIFY(text.endsWith(u"快去围观吧~"_s));
    }

    void statusBarTap_data()
    {
        QTest::addColumn<bool>("touched");
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("posted");
        // A touch posts the notification only when 0 < y < 20: 0 and 20 both fall outside, 10 and
        // 19.9 inside, and no touch posts nothing.
        QTest::newRow("no touch") << false << 0.0 << false;
        QTest::newRow("y 0") << true << 0.0 << false;
        QTest::newRow("y 10") << true << 10.0 << true;
        QTest::newRow("y 19.9") << true << 19.9 << true;
        QTest::newRow("y 20") << true << 20.0 << false;
        QTest::newRow("y 300") << true << 300.0 << false;
    }

    void statusBarTap()
    {
        QFETCH(bool, touched);
        QFETCH(double, y);
        QFETCH(bool, posted);
        QObject observer;
        int count = 0;
        kit::NotificationCenter::defaultCenter().addObserver(&observer, AppDelegate::statusBarTapNotification,
                                                             [&](const kit::Notification &) { ++count; });
        AppDelegate delegate;
        delegate.touchesBegan(touched ? std::optional<QPointF>(QPointF(100, y)) : std::nullopt);
        QCOMPARE(count, posted ? 1 : 0);
    }

    void connectSuccessRefreshesTheDeviceId_data()
    {
        QTest::addColumn<double>("systemVersion");
        QTest::addColumn<bool>("advertisingId");
        QTest::newRow("5.1") << 5.1 << false;
        QTest::newRow("6.0") << 6.0 << true;
        QTest::newRow("7.0") << 7.0 << true;
    }

    void connectSuccessRefreshesTheDeviceId()
    {
        QFETCH(double, systemVersion);
        QFETCH(bool, advertisingId);
        auto profile = kit::DeviceProfile::phone();
        profile.systemVersion = systemVersion;
        kit::DeviceProfile::setCurrent(profile);
        AppDelegate delegate;
        // setupAd runs first so that posting connect success reaches the delegate; the udid is
        // then set to a marker, so any change made by the handler can be seen.
        delegate.setupAd();
        KXADSupport::shareADSupport().setUdid(u"before"_s);
        kit::WapsSDK::postConnectSuccess();
        // Below system version 6 the handler stores the fixed 020000000000 string; from 6.0 up it
        // stores the advertising identifier.
        QCOMPARE(KXADSupport::shareADSupport().udid(),
                 advertisingId ? kit::WapsSDK::advertisingIdentifier() : u"020000000000"_s);
    }

    void pushCallbacksGoToThePushService()
    {
        AppDelegate delegate;
        delegate.didRegisterForRemoteNotificationsWithDeviceToken("\x01\x02");
        delegate.didReceiveRemoteNotification({{u"aps"_s, QVariantMap{{u"alert"_s, u"hi"_s}}}});
        delegate.didFailToRegisterForRemoteNotificationsWithError(u"no"_s);
        // The failure callback logs nothing; only the token registration and the received
        // notification appear.
        QCOMPARE(kit::ServiceLog::shared().names(),
                 (QStringList{u"push.registerDeviceToken"_s, u"push.handleRemoteNotification"_s}));
        // The token bytes reach the push service unchanged.
        QCOMPARE(kit::ServiceLog::shared().last(u"push"_s, u"registerDeviceToken"_s).args.value(u"token"_s).toByteArray(),
                 QByteArray("\x01\x02"));
    }

private:
    // Held in an optional so that init can build it and cleanup can destroy it around each test.
    std::optional<test::FreshStart> m_fresh;
};

// AppDelegateTest is a Q_OBJECT class defined in this .cpp, so the moc include that follows is
// needed.
KAVEL_TEST(AppDelegateTest)
#include "tst_appdelegate.moc"

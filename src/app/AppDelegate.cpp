/*
 * Runs the app's launch. It picks an updater, sets the device identifier, starts analytics, a
 * deferred background re-login, the offer-wall SDKs and push, then schedules the weekly reminders.
 * m_appID is stored early because both the edition's wall keys and the reminder text are chosen by
 * it. The running delegate is kept per context for shared(), and window taps whose y lies strictly
 * between 0 and 20 become a status-bar notification.
 */
#include "app/AppDelegate.h"

#include "user/UserInfo.h"
#include "config/AppConfig.h"
#include "config/Edition.h"
#include "app/Sorvo.h"
#include "kit/core/Bundle.h"
#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/core/DeviceProfile.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/services/Analytics.h"
#include "kit/services/CocounionSDK.h"
#include "kit/services/DianjoySDK.h"
#include "kit/services/InHouseUpdater.h"
#include "kit/services/MiidiSDK.h"
#include "kit/services/PushService.h"
#include "kit/services/WapsSDK.h"
#include "kit/services/YijifenSDK.h"
#include "kit/store/LocalNotifications.h"
#include "kit/screens/ViewController.h"
#include "kit/screens/Window.h"
#include "net/KXADSupport.h"
#include "points/YM_Config.h"
#include "video/api/VideoPlayLogic.h"

using namespace Qt::StringLiterals;

const QString AppDelegate::reminderKey = u"Alert_User_To_Use_App"_s;
const QString AppDelegate::statusBarTapNotification = u"touchStatusBarClick"_s;

namespace {

// The delegate of the app running in the current context.
struct RunningDelegate {
    QPointer<AppDelegate> delegate;
};

QPointer<AppDelegate> &sharedDelegate()
{
    // One slot per context; the QPointer makes shared() return null once the delegate is
    // destroyed.
    return kit::Context::current().service<RunningDelegate>().delegate;
}

// The offer-wall credentials of "JFQ_NewNeed.plist": element index, then the edition's game key.
// An edition outside the table, or a missing entry, gives null values.
struct WallKeys {
    QString appID;
    QString keySecret;
    QString userID;
};

WallKeys wallKeys(const QVariant &table, int index, const QString &gameKey)
{
    // An empty game key means the edition is unknown, so every credential is null.
    if (gameKey.isEmpty())
        return {};
    const QVariant entry = kit::valueAt(kit::valueAt(table, index), gameKey);
    const auto text = [&](const QString &key) {
        const QVariant value = kit::valueAt(entry, key);
        return kit::isNull(value) ? QString() : kit::stringValue(value);
    };
    return {text(u"AppID"_s), text(u"KeySecret"_s), text(u"UserID"_s)};
}

enum WallIndex { Yijifen = 0, Youmi = 1, Domob = 2, Dianjoy = 3, Miidi = 4, Dianru = 5, Waps = 6, Cocounion = 7 };

} // namespace

AppDelegate::AppDelegate(QObject *parent) : QObject(parent)
{
    sharedDelegate() = this;
}

AppDelegate::~AppDelegate() = default;

AppDelegate *AppDelegate::shared()
{
    return sharedDelegate();
}

void AppDelegate::setWindow(kit::Window *window)
{
    // Drops the old window's connections to this delegate, so only the current window's taps reach
    // touchesBegan.
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (window)
        connect(window, &kit::Window::statusBarTapped, this, [this](QPointF at) { touchesBegan(at); });
}

bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    auto &bundle = kit::Bundle::mainBundle();
    // A bundled provisioning profile selects the in-house updater; without one, Sorvo checks the
    // store version.
    if (!bundle.pathForResource(u"embedded"_s, u"mobileprovision"_s).isEmpty())
        useInHouseUpdaterWithBundleIdentifier(kit::stringValue(bundle.infoValue(u"CFBundleIdentifier"_s)));
    else
        useSorvo();

    // The identifier is set before the offer walls start, because each of them reads it through
    // KXADSupport.
    KXADSupport::shareADSupport().setUdid(kit::WapsSDK::advertisingIdentifier());

    // Must precede startOfferWalls and registerLocalNotification, which both read m_appID.
    m_appID = appIdFromInitURL().value;

    const QString appKey = kit::Settings::instance().string(u"analyticsAppKey"_s);
    kit::Analytics::start(appKey, 1, kit::stringValue(bundle.infoValue(u"CFBundleDisplayName"_s)));
    kit::Analytics::setAppVersion(kit::stringValue(bundle.infoValue(u"CFBundleShortVersionString"_s)));

    // Through a worker and back, so the re-login runs after the launch has returned.
    kit::globalAsync([] { kit::mainAsync([] { UserInfo::sharedInfo().loginInbackground(); }); });

    // Called only for its effect; the returned instance is not kept.
    VideoPlayLogic::shareInstance();

    startOfferWalls();

    registerLocalNotification();

    // Push uses the same app key that analytics was started with.
    kit::PushService::start(appKey, launchOptions);
    kit::PushService::registerForRemoteNotifications(kit::PushService::Badge | kit::PushService::Sound
                                                     | kit::PushService::Alert);
    return true;
}

void AppDelegate::startOfferWalls()
{
    const QVariant table = kit::Bundle::mainBundle().plist(u"JFQ_NewNeed"_s);
    const QString game = Edition::gameKey(m_appID);
    // A lambda, so each SDK reads the identifier current at its own call.
    const auto udid = [] { return KXADSupport::shareADSupport().udid(); };

    const WallKeys youmi = wallKeys(table, Youmi, game);
    YM_Config::getAppID(youmi.appID, youmi.keySecret, m_window.data());

    kit::DianjoySDK::start(wallKeys(table, Dianjoy, game).keySecret, udid());

    const WallKeys miidi = wallKeys(table, Miidi, game);
    kit::MiidiSDK::start(miidi.appID, miidi.keySecret);
    kit::MiidiSDK::setUserId(udid());

    const WallKeys yijifen = wallKeys(table, Yijifen, game);
    kit::YijifenSDK::setUser({yijifen.appID, yijifen.userID, yijifen.keySecret, u"IOS2.0"_s, udid()});
    kit::YijifenSDK::sendInitRequest();

    kit::CocounionSDK::start(wallKeys(table, Cocounion, game).appID);
    kit::CocounionSDK::setUserInfo(udid());

    // The connect observer is installed before WapsSDK::connect below, so a later connect success
    // can replace the identifier.
    setupAd();

    kit::WapsSDK::connect(wallKeys(table, Waps, game).appID, u"appstore"_s, udid());
}

void AppDelegate::useSorvo()
{
    Sorvo &sorvo = Sorvo::sharedInstance();
    sorvo.setAppID(AppConfig::string(u"appStoreId"_s));
    sorvo.setCountryCode(u"CN"_s);
    sorvo.setAlertType(2);
    sorvo.checkVersion();
}

void AppDelegate::useInHouseUpdaterWithBundleIdentifier(const QString &bundleIdentifier)
{
    kit::InHouseUpdater::setApplicationIdentifier(bundleIdentifier);
    kit::InHouseUpdater::setUpdateServer(QUrl(kit::Settings::instance().string(u"updateServer"_s)));
    kit::InHouseUpdater::setShowsUserSettings(false);
}

void AppDelegate::setupAd()
{
    m_connectObserver = kit::NotificationCenter::defaultCenter().addObserver(
        this, kit::WapsSDK::connectSuccessNotification(), [](const kit::Notification &) {
            KXADSupport::shareADSupport().setUdid(udidAfterConnect(kit::DeviceProfile::current().systemVersion));
        });
}

QString AppDelegate::udidAfterConnect(double systemVersion)
{
    // Systems 6.0 and later use the advertising identifier. Older ones use the MAC address with
    // its colons removed, so "aa:bb:cc" becomes "aabbcc".
    if (systemVersion >= 6.0)
        return kit::WapsSDK::advertisingIdentifier();
    return kit::WapsSDK::macAddress().remove(u':');
}

QString AppDelegate::reminderText(int appID)
{
    switch (appID) {
    case 1:
        return u"亲们，DNF红人又更新国服记录啦！快去打赏吧~"_s;
    case 4:
        return u"亲，你的CF偶像巨作视频又更新啦！快去送鲜花吧~"_s;
    case 5:
        return u"亲，LOL解说风行阿木和小鹿不迷路又出新节目啦！快去围观吧~"_s;
    case 16:
        return u"你的偶像红人刚发布了《我的世界》巨作，赶紧去给他送鲜花哟！"_s;
    case 24:
        return u"亲，酷跑最远的记录又被刷新啦！快去围观吧~"_s;
    default:
        return {};
    }
}

QList<kit::LocalNotification> AppDelegate::weeklyReminders(const QDateTime &now, const QString &text)
{
    kit::LocalNotification first;
    // 604800, 777600 and 950400 seconds are 7, 9 and 11 days. Each copy repeats weekly, so
    // reminders arrive on three staggered weekly cycles.
    first.fireDate = now.addSecs(604800);
    first.repeatInterval = kit::LocalNotification::RepeatInterval::Week;
    first.soundName = kit::LocalNotification::defaultSoundName();
    first.alertBody = text;
    first.alertAction = u"打开"_s;
    first.hasAction = true;
    first.applicationIconBadgeNumber = 1;
    first.userInfo = {{u"key"_s, reminderKey}};

    kit::LocalNotification second = first;
    second.fireDate = now.addSecs(777600);
    kit::LocalNotification third = second;
    third.fireDate = now.addSecs(950400);
    return {first, second, third};
}

void AppDelegate::registerLocalNotification()
{
    auto &notifications = kit::LocalNotifications::shared();
    // Earlier reminders carrying reminderKey are cancelled first, so each launch replaces the
    // three rather than adding more.
    for (const auto &scheduled : notifications.scheduled())
        if (kit::stringValue(scheduled.userInfo.value(u"key"_s)) == reminderKey)
            notifications.cancel(scheduled);
    // Clears the badge that an earlier reminder's badge number of 1 may have left.
    notifications.setApplicationIconBadgeNumber(0);
    for (const auto &reminder : weeklyReminders(kit::Clock::instance().now(), reminderText(m_appID)))
        notifications.schedule(reminder);
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken)
{
    kit::PushService::registerDeviceToken(deviceToken);
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap &userInfo)
{
    kit::PushService::handleRemoteNotification(userInfo);
}

bool AppDelegate::isStatusBarTouch(std::optional<QPointF> location)
{
    // A missing location reads as y 0, which fails the strict y > 0 test, so it never counts as a
    // status-bar touch.
    const double y = location.value_or(QPointF(0, 0)).y();
    return y > 0 && y < 20;
}

void AppDelegate::touchesBegan(std::optional<QPointF> location)
{
    if (isStatusBarTouch(location))
        kit::NotificationCenter::defaultCenter().post(statusBarTapNotification);
}

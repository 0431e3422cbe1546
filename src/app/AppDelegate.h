#pragma once

#include "kit/core/NotificationCenter.h"
#include "kit/store/LocalNotifications.h"
#include "kit/screens/Window.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QString>
#include <QVariantMap>

#include <optional>

// The application delegate: the launch sequence, the weekly reminders, push callbacks, the device
// id refresh when the "waps" wall connects, and the status-bar tap.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    static const QString reminderKey;              // "Alert_User_To_Use_App"
    static const QString statusBarTapNotification; // "touchStatusBarClick"

    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;
    // The delegate of the running app, if any.
    static AppDelegate *shared();

    kit::Window *window() const { return m_window; }
    void setWindow(kit::Window *window);
    int appID() const { return m_appID; }
    void setAppID(int appID) { m_appID = appID; }

    // The launch sequence, in its fixed order. Returns true.
    bool didFinishLaunchingWithOptions(const QVariantMap &launchOptions);
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken);
    void didReceiveRemoteNotification(const QVariantMap &userInfo);
    void didFailToRegisterForRemoteNotificationsWithError(const QString &error) { Q_UNUSED(error) }
    void applicationWillResignActive() {}
    void applicationDidEnterBackground() {}
    void applicationWillEnterForeground() {}
    void applicationDidBecomeActive() {}
    void applicationWillTerminate() {}

    void useSorvo();
    void useInHouseUpdaterWithBundleIdentifier(const QString &bundleIdentifier);
    void setupAd();
    // Replaces the app's three weekly reminders; other scheduled notifications stay.
    void registerLocalNotification();
    // A touch nobody else took, at a point of the window (none: no touch in the event).
    void touchesBegan(std::optional<QPointF> location);

    // The reminder text of an edition; null for an edition without one.
    static QString reminderText(int appID);
    // The three reminders: +7, +9 and +11 days from now, weekly.
    static QList<kit::LocalNotification> weeklyReminders(const QDateTime &now, const QString &text);
    // Strictly inside the 20-point status-bar strip.
    static bool isStatusBarTouch(std::optional<QPointF> location);
    // The device id after the "waps" wall connected: its advertising identifier from system 6.0 on,
    // its MAC-address text without colons below.
    static QString udidAfterConnect(double systemVersion);

private:
    void startOfferWalls();

    QPointer<kit::Window> m_window;
    int m_appID = 0;
    kit::ObserverToken m_connectObserver;
};

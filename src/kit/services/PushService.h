#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

namespace kit {

// Stand-in for the remote-push SDK and the system's push registration. Nothing reaches a push
// server; calls are recorded in ServiceLog under "push".
class PushService {
public:
    enum NotificationType { Badge = 1, Sound = 2, Alert = 4 };

    static void start(const QString &appKey, const QVariantMap &launchOptions);
    static void registerForRemoteNotifications(int types);
    static void registerDeviceToken(const QByteArray &token);
    static void handleRemoteNotification(const QVariantMap &payload);
};

} // namespace kit

#pragma once

#include <QString>
#include <QUrl>

namespace kit {

// Stand-in for the in-house update client. It only keeps and records its configuration
// (ServiceLog, "updater"); it never contacts the update server, downloads or installs anything.
class InHouseUpdater {
public:
    static void setApplicationIdentifier(const QString &identifier);
    static void setUpdateServer(const QUrl &server);
    static void setShowsUserSettings(bool shows);

    static QString applicationIdentifier();
    static QUrl updateServer();
    static bool showsUserSettings();
};

} // namespace kit

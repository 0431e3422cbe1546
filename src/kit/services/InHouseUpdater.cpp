/*
 * Keeps the updater's identifier, server and user-settings flag in a Config for each Context,
 * logging each setter under "updater". The getters read back whatever the current context holds,
 * with nothing sent anywhere.
 */
#include "kit/services/InHouseUpdater.h"

#include "kit/core/Context.h"
#include "kit/services/ServiceLog.h"

using namespace Qt::StringLiterals;

namespace kit {

namespace {
const QString kService = u"updater"_s;

// The updater as the current context set it up.
struct Config {
    QString identifier;
    QUrl server;
    // This defaults to true until setShowsUserSettings runs in that context; identifier and server
    // start empty.
    bool showsUserSettings = true;
};

Config &config()
{
    // The Config is looked up through Context::current() on every call, so values set in one
    // context are not seen from another.
    return Context::current().service<Config>();
}
} // namespace

void InHouseUpdater::setApplicationIdentifier(const QString &identifier)
{
    config().identifier = identifier;
    ServiceLog::shared().record(kService, u"setApplicationIdentifier"_s, {{u"identifier"_s, identifier}});
}

void InHouseUpdater::setUpdateServer(const QUrl &server)
{
    config().server = server;
    ServiceLog::shared().record(kService, u"setUpdateServer"_s, {{u"server"_s, server}});
}

void InHouseUpdater::setShowsUserSettings(bool shows)
{
    config().showsUserSettings = shows;
    ServiceLog::shared().record(kService, u"setShowsUserSettings"_s, {{u"shows"_s, shows}});
}

QString InHouseUpdater::applicationIdentifier()
{
    return config().identifier;
}

QUrl InHouseUpdater::updateServer()
{
    return config().server;
}

bool InHouseUpdater::showsUserSettings()
{
    return config().showsUserSettings;
}

} // namespace kit

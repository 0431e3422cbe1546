/*
 * Settings resolves values in layers. Per-run overrides from setValue() win; otherwise a map is
 * read lazily on first need, with the bundle's defaults and then the data directory's file
 * replacing them key by key. One mutex guards both maps, and ensureLoaded() runs under it from
 * value() and contains(). The typed readers pass values through the lenient converters of Value.
 */
#include "kit/core/Settings.h"

#include "kit/core/Bundle.h"
#include "kit/core/Context.h"
#include "kit/core/CoreLog.h"
#include "kit/core/Paths.h"
#include "kit/core/Plist.h"
#include "kit/core/Value.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace kit {

Settings &Settings::instance()
{
    return Context::current().service<Settings>();
}

QString Settings::hostKey(HostRole role)
{
    switch (role) {
    case HostRole::MainWeb:
        return u"mainWebHost"_s;
    case HostRole::Mobile:
        return u"mobileHost"_s;
    case HostRole::Static:
        return u"staticHost"_s;
    case HostRole::Statistics:
        return u"statisticsHost"_s;
    case HostRole::StoreLookup:
        return u"storeLookupHost"_s;
    case HostRole::StoreWeb:
        return u"storeWebHost"_s;
    }
    return {};
}

// Callers must hold m_mutex. m_loaded is set before reading, so an unreadable user file is tried
// once per run. Merging is by top-level key only: a map in the user file replaces the whole
// default map under that key.
void Settings::ensureLoaded() const
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_values = Bundle::mainBundle().plist(u"Settings"_s).toMap();
    const QString userFile = QDir(dataDirectory()).filePath(u"Settings.plist"_s);
    if (QFileInfo::exists(userFile)) {
        QString error;
        if (auto user = readPlistFile(userFile, &error)) {
            const QVariantMap overrides = user->toMap();
            for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
                m_values.insert(it.key(), it.value());
        } else {
            qCWarning(lcCore) << "settings: ignoring unreadable" << userFile << error;
        }
    }
}

QVariant Settings::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    // Overrides are checked before loading, so reading an overridden key never touches the files.
    if (auto it = m_overrides.constFind(key); it != m_overrides.cend())
        return *it;
    ensureLoaded();
    return m_values.value(key);
}

bool Settings::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    return m_overrides.contains(key) || m_values.contains(key);
}

QString Settings::string(const QString &key) const
{
    return stringValue(value(key));
}

qint64 Settings::integer(const QString &key) const
{
    return intValue(value(key));
}

QString Settings::host(HostRole role) const
{
    QString base = string(hostKey(role));
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

void Settings::setValue(const QString &key, const QVariant &value)
{
    QMutexLocker lock(&m_mutex);
    m_overrides.insert(key, value);
}

void Settings::pointHostsAt(const QString &baseUrl)
{
    QString base = baseUrl;
    while (base.endsWith(u'/'))
        base.chop(1);
    // URLs that live on the site itself (the live stream, the update server) follow it.
    const QUrl oldSite(host(HostRole::MainWeb));
    for (const QString &key : {u"liveStreamURL"_s, u"updateServer"_s}) {
        QUrl url(string(key));
        if (oldSite.isValid() && !oldSite.host().isEmpty() && url.scheme() == oldSite.scheme()
            && url.host() == oldSite.host() && url.port() == oldSite.port()) {
            const QUrl newSite(base);
            url.setScheme(newSite.scheme());
            url.setHost(newSite.host());
            url.setPort(newSite.port());
            setValue(key, url.toString());
        }
    }
    for (auto role : {HostRole::MainWeb, HostRole::Mobile, HostRole::Static, HostRole::Statistics,
                      HostRole::StoreLookup, HostRole::StoreWeb})
        setValue(hostKey(role), base);
    const QString domain = QUrl(base).host();
    // A base with no host name leaves the existing siteDomain as it was.
    if (!domain.isEmpty())
        setValue(u"siteDomain"_s, domain);
}

} // namespace kit

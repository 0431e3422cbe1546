#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace kit {

class Context;

// Hosts, keys and secrets. The bundle's "Settings.plist" gives the defaults; a "Settings.plist" in
// the data directory overrides them key by key; setValue() overrides both for this run.
// Values are secrets as often as not: never log them. A service of the current context.
class Settings {
public:
    enum class HostRole { MainWeb, Mobile, Static, Statistics, StoreLookup, StoreWeb };

    static Settings &instance();
    static QString hostKey(HostRole role);

    // A base URL such as "http://127.0.0.1:8421", without a trailing slash; empty when unset.
    QString host(HostRole role) const;
    QVariant value(const QString &key) const;
    QString string(const QString &key) const;
    qint64 integer(const QString &key) const;
    bool contains(const QString &key) const;

    void setValue(const QString &key, const QVariant &value);
    // Every host role at one base URL, the cookie domain at its host name, and the URLs that lived
    // on the old main web host (live stream, update server) moved along.
    void pointHostsAt(const QString &baseUrl);
private:
    friend class Context;
    Settings() = default;
    void ensureLoaded() const;

    mutable QMutex m_mutex;
    mutable bool m_loaded = false;
    mutable QVariantMap m_values;
    QVariantMap m_overrides;
};

} // namespace kit

/*
 * Reads build-time values from the bundle's "AppConfig" plist and resolves configured addresses
 * against the settings' hosts.
 */
#include "config/AppConfig.h"

#include "kit/core/Bundle.h"
#include "kit/core/Value.h"

using namespace Qt::StringLiterals;

QVariant AppConfig::value(const QString &key)
{
    return kit::valueAt(kit::Bundle::mainBundle().plist(u"AppConfig"_s), key);
}

QString AppConfig::string(const QString &key)
{
    return kit::stringValue(value(key));
}

QString AppConfig::siteURL(const QString &address, kit::Settings::HostRole role)
{
    // "/api/x" gets the host in front; "//host/x" is scheme-relative, so it is returned unchanged.
    if (address.startsWith(u'/') && !address.startsWith(u"//"_s))
        return kit::Settings::instance().host(role) + address;
    return address;
}

#pragma once

#include "kit/core/Settings.h"

#include <QString>
#include <QVariant>

// "AppConfig.plist", the edition's build-time configuration.
class AppConfig {
public:
    static QVariant value(const QString &key);
    static QString string(const QString &key);
    // A configured address: one that starts with "/" is a path on that host of the settings, so
    // hosts are configured in one place; anything else is returned as it is.
    static QString siteURL(const QString &address,
                           kit::Settings::HostRole role = kit::Settings::HostRole::MainWeb);
};

/*
 * Accepts links only by scheme and host, logs each request under "browser", and opens accepted
 * links with QDesktopServices unless the platform is offscreen.
 */
#include "kit/services/SystemBrowser.h"

#include "kit/services/ServiceLog.h"

#include <QDesktopServices>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace kit {

bool SystemBrowser::canOpenURL(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

bool SystemBrowser::openURL(const QUrl &url)
{
    const bool accepted = canOpenURL(url);
    ServiceLog::shared().record(u"browser"_s, u"openURL"_s, {{u"url"_s, url}, {u"accepted"_s, accepted}});
    if (!accepted)
        return false;
    if (isOpeningEnabled())
        QDesktopServices::openUrl(url);
    // Returns true for an accepted link even when opening is disabled, so offscreen runs see the
    // same result.
    return true;
}

bool SystemBrowser::isOpeningEnabled()
{
    return QGuiApplication::platformName() != u"offscreen"_s;
}

} // namespace kit

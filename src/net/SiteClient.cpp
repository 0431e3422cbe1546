/*
 * Builds the site's JSON requests on top of the kit's HTTP request type and passes every request
 * to the kit's shared client together with its owner. The version helpers read the main bundle's
 * short version string.
 */
#include "net/SiteClient.h"

#include "kit/core/Bundle.h"
#include "kit/core/Value.h"

using namespace Qt::StringLiterals;

namespace SiteClient {

kit::http::Request jsonGet(const QString &url, double timeout, const QString &alsoAccepted)
{
    auto request = kit::http::Request::get(url, kit::http::ReplyKind::Json);
    request.timeout = timeout;
    request.cachePolicy = kit::http::CachePolicy::ReloadIgnoringLocalData;
    // The list is assigned, not appended to, so whatever Request::get put there is replaced by
    // this one entry.
    request.acceptableContentTypes = {alsoAccepted};
    return request;
}

kit::http::Request jsonPost(const QString &url, const kit::http::Pairs &form)
{
    auto request = kit::http::Request::post(url, form, kit::http::ReplyKind::Json);
    request.acceptableContentTypes = {u"text/html"_s};
    return request;
}

kit::http::RequestHandle send(QObject *owner, const kit::http::Request &request, kit::http::Success success,
                              kit::http::Failure failure)
{
    // The callbacks are moved into the client, which keeps them until the request ends.
    return kit::http::Client::shared().send(request, owner, std::move(success), std::move(failure));
}

QString shortVersion()
{
    return kit::stringValue(kit::Bundle::mainBundle().infoValue(u"CFBundleShortVersionString"_s));
}

QString appVersionText()
{
    return u"i"_s + shortVersion();
}

} // namespace SiteClient

#pragma once

#include "kit/http/Client.h"

#include <QObject>
#include <QString>

// The one way the app talks to the site. The wrappers the screens call (KXCommon's shared GET,
// VideoPlayerViewRequestModel's operations, the points requests) and the services build a request
// and send it here, owner first as the kit does: when the owner goes, the request is cancelled and
// neither callback runs, so a callback may use its owner freely. Callbacks run on the main queue in
// a later turn, never inside send(). A request to anyone but the site (the store's version lookup)
// uses kit::http::Client itself.
namespace SiteClient {

// The site's common JSON GET: never answered from a local cache, failed after timeout seconds, and
// a JSON reply also accepted when typed alsoAccepted ("text/html", or "text/xml" where a sender's
// own request asks for it).
kit::http::Request jsonGet(const QString &url, double timeout = 12.0,
                           const QString &alsoAccepted = QStringLiteral("text/html"));
// A form POST whose JSON reply is also accepted when typed "text/html"; the client's own timeout.
kit::http::Request jsonPost(const QString &url, const kit::http::Pairs &form);

// owner is null only for a request that nothing owns, which then runs to its end. failure may be empty.
kit::http::RequestHandle send(QObject *owner, const kit::http::Request &request, kit::http::Success success,
                              kit::http::Failure failure = {});

// The bundle's short version ("2.3"), and "i" followed by it, as the site's "appver" wants it.
QString shortVersion();
QString appVersionText();

} // namespace SiteClient

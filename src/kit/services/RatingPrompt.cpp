/*
 * Keeps the ratings page URL for each Context and logs each call under "rating". openRatingsPage
 * hands the stored page to SystemBrowser.
 */
#include "kit/services/RatingPrompt.h"

#include "kit/core/Context.h"
#include "kit/services/ServiceLog.h"
#include "kit/services/SystemBrowser.h"

using namespace Qt::StringLiterals;

namespace kit {

namespace {
const QString kService = u"rating"_s;

// The current context's ratings page.
struct RatingsPage {
    QUrl page;
};

QUrl &ratingsPage()
{
    return Context::current().service<RatingsPage>().page;
}
} // namespace

void RatingPrompt::setAppId(const QString &appId)
{
    // The app id is only logged, not kept.
    ServiceLog::shared().record(kService, u"setAppId"_s, {{u"appId"_s, appId}});
}

void RatingPrompt::setRatingsPage(const QUrl &page)
{
    ratingsPage() = page;
    ServiceLog::shared().record(kService, u"setRatingsPage"_s, {{u"page"_s, page}});
}

void RatingPrompt::appLaunched()
{
    ServiceLog::shared().record(kService, u"appLaunched"_s);
}

void RatingPrompt::openRatingsPage()
{
    ServiceLog::shared().record(kService, u"openRatingsPage"_s, {{u"page"_s, ratingsPage()}});
    // A page never set in this context is empty and opens nothing, and SystemBrowser still refuses
    // links that are not http(s). The call is logged either way.
    if (!ratingsPage().isEmpty())
        SystemBrowser::openURL(ratingsPage());
}

} // namespace kit

/*
 * Logs the miidi calls under "miidi", including the app secret as given. On showAppOffers it
 * presents a wall that has no close handlers, so nothing is told when it closes.
 */
#include "kit/services/MiidiSDK.h"

#include "kit/services/OfferWallScreen.h"
#include "kit/services/ServiceLog.h"

using namespace Qt::StringLiterals;

namespace kit {

static const QString kService = u"miidi"_s;

void MiidiSDK::start(const QString &appId, const QString &appSecret)
{
    ServiceLog::shared().record(kService, u"start"_s, {{u"appId"_s, appId}, {u"appSecret"_s, appSecret}});
}

void MiidiSDK::setUserId(const QString &userId)
{
    ServiceLog::shared().record(kService, u"setUserId"_s, {{u"userId"_s, userId}});
}

void MiidiSDK::showAppOffers(ViewController *presenter, QObject *delegate)
{
    ServiceLog::shared().record(kService, u"showAppOffers"_s,
                                {{u"presenter"_s, QVariant::fromValue(static_cast<QObject *>(presenter))},
                                 {u"delegate"_s, QVariant::fromValue(delegate)}});
    // The delegate is only logged. If presenter is null and there is no topmost screen, nothing is
    // presented.
    OfferWallScreen::present(u"miidi 任务墙"_s, presenter);
}

} // namespace kit

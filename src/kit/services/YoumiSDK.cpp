/*
 * Each call records its arguments in ServiceLog under "youmi" and does nothing else, except
 * showOffers, which also presents a plain wall screen and hands it the caller's callbacks.
 */
#include "kit/services/YoumiSDK.h"

#include "kit/services/OfferWallScreen.h"
#include "kit/services/ServiceLog.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace kit {

static const QString kService = u"youmi"_s;

void YoumiSDK::start(const QString &appId, const QString &appSecret)
{
    ServiceLog::shared().record(kService, u"start"_s, {{u"appId"_s, appId}, {u"appSecret"_s, appSecret}});
}

void YoumiSDK::setUserId(const QString &userId)
{
    ServiceLog::shared().record(kService, u"setUserId"_s, {{u"userId"_s, userId}});
}

void YoumiSDK::enableComponent(const QString &component)
{
    ServiceLog::shared().record(kService, u"enableComponent"_s, {{u"component"_s, component}});
}

void YoumiSDK::setWindow(QWidget *window)
{
    // The widget is logged as a QObject pointer held in a QVariant, not as text.
    ServiceLog::shared().record(kService, u"setWindow"_s,
        {{u"window"_s, QVariant::fromValue(static_cast<QObject *>(window))}});
}

void YoumiSDK::showOffers(bool flag, std::function<void()> didShow, std::function<void()> didDismiss)
{
    ServiceLog::shared().record(kService, u"showOffers"_s, {{u"flag"_s, flag}});
    OfferWallScreen *wall = OfferWallScreen::present(u"youmi 任务墙"_s, nullptr, std::move(didShow));
    // When present gives back no wall, didDismiss is never attached, so it never runs from here.
    if (wall)
        wall->setDidClose(std::move(didDismiss));
}

} // namespace kit

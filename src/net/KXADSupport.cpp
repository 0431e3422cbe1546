#include "net/KXADSupport.h"

#include "config/InitDocument.h"
#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/core/Random.h"
#include "kit/core/Value.h"
#include "kit/store/UserDefaults.h"
#include "net/SiteClient.h"

using namespace Qt::StringLiterals;

const QString KXADSupport::supportPopupADKey = u"kavel.SupportPopupAD"_s;
const QString KXADSupport::lastShowUpdatingDateKey = u"kavel.LastShowUpdatingDate"_s;
const QString KXADSupport::nextShowAfterDaysKey = u"kavel.NextShowAfterDays"_s;

namespace {

// Version lists are compared as text; anything but a text never matches.
bool listsVersion(const QVariant &list, const QString &version)
{
    for (const QVariant &entry : kit::listValue(list))
        if (entry.typeId() == QMetaType::QString && entry.toString() == version)
            return true;
    return false;
}

} // namespace

KXADSupport &KXADSupport::shareADSupport()
{
    return kit::Context::current().service<KXADSupport>();
}

KXADSupport::KXADSupport()
{
    auto &defaults = kit::UserDefaults::standard();
    m_supportPopupAD = defaults.hasKey(supportPopupADKey) ? defaults.boolForKey(supportPopupADKey) : true;
    m_supportWallAD = false;
    m_haveUpdatingWallAD = false;
    calcShowUpdatingNextTime();
}

void KXADSupport::calcShowUpdatingNextTime()
{
    auto &defaults = kit::UserDefaults::standard();
    const QDateTime now = kit::Clock::instance().now();
    const QVariant nextDays = defaults.hasKey(nextShowAfterDaysKey) ? defaults.objectForKey(nextShowAfterDaysKey)
                                                                    : QVariant();
    // A stored value that is not a date counts as none: re-arming writes a proper one.
    const QDateTime last = defaults.dateForKey(lastShowUpdatingDateKey);
    if (!shouldRearm(last, nextDays, now))
        return;
    m_haveUpdatingWallAD = true;
    m_haveUpdatingCount = drawAtLeast(9, 2);
    defaults.setObject(now, lastShowUpdatingDateKey);
    defaults.setInteger(drawAtLeast(6, 2), nextShowAfterDaysKey);
    defaults.synchronize();
}

int KXADSupport::wholeDays(const QDateTime &fromTime, const QDateTime &toTime)
{
    // Days are counted on the local calendar; the stored date comes back from disk in UTC, and
    // comparing its UTC date with a local one would be a day off for part of the day.
    const QDateTime from = fromTime.toLocalTime();
    const QDateTime to = toTime.toLocalTime();
    qint64 days = from.daysTo(to);
    if (days > 0 && from.addDays(days) > to)
        --days;
    else if (days < 0 && from.addDays(days) < to)
        ++days;
    return int(days);
}

bool KXADSupport::shouldRearm(const QDateTime &lastShown, const QVariant &nextShowAfterDays, const QDateTime &now)
{
    if (!lastShown.isValid())
        return true;
    if (!nextShowAfterDays.isValid())
        return false;
    return wholeDays(lastShown, now) >= kit::intValue(nextShowAfterDays);
}

int KXADSupport::drawAtLeast(quint32 modulo, quint32 minimum)
{
    quint32 value = 0;
    do {
        value = kit::Random::instance().uniform(modulo);
    } while (value < minimum);
    return int(value);
}

bool KXADSupport::wallSwitch(const QVariant &jifenSwitch, const QString &appVersion)
{
    if (kit::intValue(kit::valueAt(jifenSwitch, u"ios"_s)) != 1)
        return false;
    return !listsVersion(kit::valueAt(jifenSwitch, u"iversions"_s), appVersion);
}

KXADSupport::PopupSwitch KXADSupport::popupSwitch(const QVariant &awapsAD, const QString &appVersion)
{
    // Kept as the site defines it: with the switch on for every version, the stored value is NO,
    // so the next launch starts with the banner off until its own reply arrives.
    if (kit::intValue(kit::valueAt(awapsAD, u"xifenIos"_s)) == 1)
        return {true, false};
    const bool listed = listsVersion(kit::valueAt(awapsAD, u"iversions"_s), appVersion);
    return {listed, listed};
}

void KXADSupport::applySwitches(const QVariant &initDocument)
{
    const InitDocument document(initDocument);
    const QString version = SiteClient::shortVersion();
    m_supportWallAD = wallSwitch(document.jifenSwitch(), version);
    const PopupSwitch popup = popupSwitch(document.awapsAD(), version);
    auto &defaults = kit::UserDefaults::standard();
    defaults.setBool(popup.stored, supportPopupADKey);
    m_supportPopupAD = popup.live;
    defaults.synchronize();
}

void KXADSupport::requestForSupportADorNot()
{
    auto request = kit::http::Request::get(InitDocument::requestURL());
    request.timeout = 5.0;
    request.cachePolicy = kit::http::CachePolicy::ProtocolDefault;
    request.acceptableContentTypes = {u"text/xml"_s};
    m_switchRequest = SiteClient::send(
        this, request, [this](const kit::http::Response &response) { applySwitches(response.value); });
}

/*
 * Turns a Unix time in seconds into Chinese relative-time text; the one-argument form takes now
 * from kit::Clock, and the two-argument form takes now as given.
 */
#include "video/api/RelativeTime.h"

#include "kit/core/CalendarSpan.h"
#include "kit/core/Clock.h"
#include "kit/core/Value.h"

using namespace Qt::StringLiterals;

QString stringFrom1970TimeInterval(const QVariant &seconds)
{
    return stringFrom1970TimeInterval(seconds, kit::Clock::instance().now());
}

QString stringFrom1970TimeInterval(const QVariant &seconds, const QDateTime &now)
{
    const auto span = kit::CalendarSpan::fromUnixTime(kit::doubleValue(seconds), now);
    const auto leading = span ? span->leadingUnit() : std::nullopt;
    if (!leading)
        return u"刚刚"_s;
    const QString forms[] = {u"%1年前"_s, u"%1个月前"_s, u"%1周前"_s, u"%1天前"_s, u"%1小时前"_s, u"%1分钟前"_s};
    // A future time makes the count negative: three hours ahead gives "-3小时前".
    return forms[leading->first].arg((span->future ? -1 : 1) * leading->second);
}

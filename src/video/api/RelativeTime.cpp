#include "video/api/RelativeTime.h"

#include "kit/core/CalendarSpan.h"
#include "kit/core/Clock.h"
#include "kit/core/Value.h"

#include <cmath>

using namespace Qt::StringLiterals;

QString stringFrom1970TimeInterval(const QVariant &seconds)
{
    return stringFrom1970TimeInterval(seconds, kit::Clock::instance().now());
}

QString stringFrom1970TimeInterval(const QVariant &seconds, const QDateTime &now)
{
    const double value = kit::doubleValue(seconds);
    // Far outside any calendar: a date the text cannot name.
    if (!std::isfinite(value) || std::abs(value) > 1.0e12)
        return u"刚刚"_s;
    const kit::CalendarSpan span =
        kit::CalendarSpan::between(QDateTime::fromMSecsSinceEpoch(qint64(value * 1000.0)), now);
    const int sign = span.future ? -1 : 1;
    const int units[] = {span.years, span.months, span.weeks, span.days, span.hours, span.minutes};
    const QString forms[] = {u"%1年前"_s, u"%1个月前"_s, u"%1周前"_s, u"%1天前"_s, u"%1小时前"_s, u"%1分钟前"_s};
    for (int i = 0; i < 6; ++i)
        if (units[i] != 0)
            return forms[i].arg(sign * units[i]);
    return u"刚刚"_s;
}

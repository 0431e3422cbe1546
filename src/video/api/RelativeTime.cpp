#include "video/api/RelativeTime.h"

#include "kit/core/Clock.h"
#include "kit/core/Value.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The whole number of steps from `from` that stay at or before `to`, for an `add` that moves a
// date by n steps.
template <class Add>
int wholeSteps(const QDateTime &from, const QDateTime &to, int guess, Add add)
{
    int n = std::max(0, guess);
    while (n > 0 && add(from, n) > to)
        --n;
    while (add(from, n + 1) <= to)
        ++n;
    return n;
}

} // namespace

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
    QDateTime date = QDateTime::fromMSecsSinceEpoch(qint64(value * 1000.0)).toLocalTime();
    QDateTime end = now.toLocalTime();
    int sign = 1;
    if (date > end) {
        std::swap(date, end);
        sign = -1;
    }

    const int years = wholeSteps(date, end, end.date().year() - date.date().year(),
                                 [](const QDateTime &d, int n) { return d.addYears(n); });
    QDateTime cursor = date.addYears(years);
    const int months = wholeSteps(cursor, end,
                                  (end.date().year() - cursor.date().year()) * 12 + end.date().month()
                                      - cursor.date().month(),
                                  [](const QDateTime &d, int n) { return d.addMonths(n); });
    cursor = cursor.addMonths(months);
    const int days = wholeSteps(cursor, end, int(cursor.daysTo(end)),
                                [](const QDateTime &d, int n) { return d.addDays(n); });
    cursor = cursor.addDays(days);
    const qint64 rest = cursor.secsTo(end);
    const int units[] = {years, months, days / 7, days % 7, int(rest / 3600), int(rest % 3600 / 60)};
    const QString forms[] = {u"%1年前"_s, u"%1个月前"_s, u"%1周前"_s, u"%1天前"_s, u"%1小时前"_s, u"%1分钟前"_s};
    for (int i = 0; i < 6; ++i)
        if (units[i] != 0)
            return forms[i].arg(sign * units[i]);
    return u"刚刚"_s;
}

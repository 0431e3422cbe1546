#include "kit/core/CalendarSpan.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit {

namespace {

// Local offsets lie within 14 hours of UTC, so two local times more than this far apart on the
// wall clock are that far apart in time too, the same way round, whatever the clocks did
// between them.
constexpr qint64 kSureApart = 3 * 86400;

// The same date and wall-clock time, with no time zone to consult: arithmetic on it asks the
// system nothing (each local conversion does: on Linux a look at the zone file).
QDateTime wallClock(const QDateTime &local)
{
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

// The whole number of steps from `from` that stay at or before `to`, for an `add` that moves a
// date by n steps. A step is looked up in local time only when it lands near `to`.
template <class Add>
int wholeSteps(const QDateTime &from, const QDateTime &to, int guess, Add add)
{
    const QDateTime fromWall = wallClock(from);
    const QDateTime toWall = wallClock(to);
    const auto fits = [&](int n) {
        const qint64 apart = add(fromWall, n).secsTo(toWall);
        if (apart > kSureApart || apart < -kSureApart)
            return apart > 0;
        return add(from, n) <= to;
    };
    int n = std::max(0, guess);
    while (n > 0 && !fits(n))
        --n;
    while (fits(n + 1))
        ++n;
    return n;
}

} // namespace

CalendarSpan CalendarSpan::between(const QDateTime &moment, const QDateTime &now)
{
    CalendarSpan span;
    QDateTime start = moment.toLocalTime();
    QDateTime end = now.toLocalTime();
    if (start > end) {
        std::swap(start, end);
        span.future = true;
    }
    span.years = wholeSteps(start, end, end.date().year() - start.date().year(),
                            [](const QDateTime &d, int n) { return d.addYears(n); });
    QDateTime cursor = span.years ? start.addYears(span.years) : start;
    span.months = wholeSteps(cursor, end,
                             (end.date().year() - cursor.date().year()) * 12 + end.date().month()
                                 - cursor.date().month(),
                             [](const QDateTime &d, int n) { return d.addMonths(n); });
    if (span.months)
        cursor = cursor.addMonths(span.months);
    const int days = wholeSteps(cursor, end, int(cursor.daysTo(end)),
                                [](const QDateTime &d, int n) { return d.addDays(n); });
    span.weeks = days / 7;
    span.days = days % 7;
    const qint64 rest = cursor.addDays(days).secsTo(end);
    span.hours = int(rest / 3600);
    span.minutes = int(rest % 3600 / 60);
    span.seconds = int(rest % 60);
    return span;
}

std::optional<CalendarSpan> CalendarSpan::fromUnixTime(double seconds, const QDateTime &now)
{
    if (!std::isfinite(seconds) || std::abs(seconds) > 1.0e12)
        return std::nullopt;
    return between(QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0)), now);
}

std::optional<std::pair<int, int>> CalendarSpan::leadingUnit() const
{
    const int units[] = {years, months, weeks, days, hours, minutes};
    for (int i = 0; i < 6; ++i)
        if (units[i] != 0)
            return std::pair{i, units[i]};
    return std::nullopt;
}

} // namespace kit

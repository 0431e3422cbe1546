#include "kit/core/CalendarSpan.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

namespace kit {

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

// Local offsets lie within 14 hours of UTC, so two local times more than this far apart on the
// wall clock are that far apart in time too, the same way round, whatever the clocks did
// between them.
constexpr qint64 kSureApartMs = 3 * 86400 * 1000LL;
constexpr qint64 kDayMs = 86400 * 1000LL;

// The local offset at a moment (seconds east of UTC), from the zone the C library has loaded
// (reading the moments given as local times, before, had it look at the zone file again).
std::optional<long> offsetAt(qint64 msecs)
{
    const std::time_t seconds = std::time_t(msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000);
    std::tm parts{};
    if (!localtime_r(&seconds, &parts))
        return std::nullopt;
    return long(parts.tm_gmtoff);
}

// The moment a local wall-clock time names, found from an offset when the clocks keep that offset
// from a day before that moment to a day after (then the wall time names that one moment, as a
// full conversion finds); nothing when they change near it.
std::optional<qint64> steadyMoment(const QDateTime &wall, long offset)
{
    const qint64 guess = wall.toMSecsSinceEpoch() - offset * 1000LL;
    for (const qint64 probe : {guess, guess - kDayMs, guess + kDayMs})
        if (offsetAt(probe) != offset)
            return std::nullopt;
    return guess;
}

// Whether a local wall-clock time names one moment with no clock change within a day of it (so a
// full conversion keeps it as it is).
bool steadyWall(const QDateTime &wall)
{
    const auto offset = offsetAt(wall.toMSecsSinceEpoch());
    return offset && steadyMoment(wall, *offset).has_value();
}

// The span worked out on the wall clock alone, the moments near its end (and the dates it steps
// to) looked up in the zone the C library holds; nothing when the clocks change near one of them,
// for the full conversion to answer.
std::optional<CalendarSpan> steadySpan(qint64 startMs, qint64 endMs)
{
    CalendarSpan span;
    if (startMs > endMs) {
        std::swap(startMs, endMs);
        span.future = true;
    }
    const auto startOffset = offsetAt(startMs);
    const auto endOffset = offsetAt(endMs);
    if (!startOffset || !endOffset)
        return std::nullopt;
    const QDateTime startWall = QDateTime::fromMSecsSinceEpoch(startMs + *startOffset * 1000LL, Qt::UTC);
    const QDateTime endWall = QDateTime::fromMSecsSinceEpoch(endMs + *endOffset * 1000LL, Qt::UTC);
    bool steady = true;
    const auto momentOf = [&](const QDateTime &wall) {
        const auto moment = steadyMoment(wall, *endOffset);
        steady = steady && moment.has_value();
        return moment.value_or(0);
    };
    const auto steps = [&](const QDateTime &from, int guess, auto add) {
        const auto fits = [&](int n) {
            const QDateTime wall = add(from, n);
            const qint64 apart = endWall.toMSecsSinceEpoch() - wall.toMSecsSinceEpoch();
            if (apart > kSureApartMs || apart < -kSureApartMs)
                return apart > 0;
            return momentOf(wall) <= endMs;
        };
        int n = std::max(0, guess);
        while (steady && n > 0 && !fits(n))
            --n;
        while (steady && fits(n + 1))
            ++n;
        return n;
    };
    span.years = steps(startWall, endWall.date().year() - startWall.date().year(),
                       [](const QDateTime &d, int n) { return d.addYears(n); });
    QDateTime cursor = startWall.addYears(span.years);
    if (span.years && !steadyWall(cursor))
        return std::nullopt;
    span.months = steps(cursor,
                        (endWall.date().year() - cursor.date().year()) * 12 + endWall.date().month()
                            - cursor.date().month(),
                        [](const QDateTime &d, int n) { return d.addMonths(n); });
    if (span.months) {
        cursor = cursor.addMonths(span.months);
        if (!steadyWall(cursor))
            return std::nullopt;
    }
    const int days = steps(cursor, int(cursor.daysTo(endWall)), [](const QDateTime &d, int n) { return d.addDays(n); });
    const qint64 reached = momentOf(cursor.addDays(days));
    if (!steady)
        return std::nullopt;
    span.weeks = days / 7;
    span.days = days % 7;
    const qint64 rest = (endMs - reached) / 1000;
    span.hours = int(rest / 3600);
    span.minutes = int(rest % 3600 / 60);
    span.seconds = int(rest % 60);
    return span;
}

} // namespace

CalendarSpan CalendarSpan::between(const QDateTime &moment, const QDateTime &now)
{
    if (moment.isValid() && now.isValid())
        if (const auto span = steadySpan(moment.toMSecsSinceEpoch(), now.toMSecsSinceEpoch()))
            return *span;
    CalendarSpan span;
    QDateTime start = moment.toLocalTime();
    QDateTime end = now.toLocalTime();
    if (start > end) {
        std::swap(start, end);
        span.future = true;
    }
    span.years = wholeSteps(start, end, end.date().year() - start.date().year(),
                            [](const QDateTime &d, int n) { return d.addYears(n); });
    QDateTime cursor = start.addYears(span.years);
    span.months = wholeSteps(cursor, end,
                             (end.date().year() - cursor.date().year()) * 12 + end.date().month()
                                 - cursor.date().month(),
                             [](const QDateTime &d, int n) { return d.addMonths(n); });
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
    const qint64 moment = qint64(seconds * 1000.0);
    if (now.isValid())
        if (const auto span = steadySpan(moment, now.toMSecsSinceEpoch()))
            return span;
    return between(QDateTime::fromMSecsSinceEpoch(moment), now);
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

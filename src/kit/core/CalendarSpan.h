#pragma once

#include <QDateTime>

#include <optional>
#include <utility>

namespace kit {

// The calendar difference between two moments in the device's time zone, split into whole units
// from the largest down, as the platform's calendar splits it: years, then months, then whole
// weeks, then the remaining days, hours, minutes and seconds. Month and year steps clamp to the
// month's last day (31 January plus one month is 28 or 29 February). All counts are zero or
// above; `future` tells that the moment lies after `now`.
struct CalendarSpan {
    int years = 0;
    int months = 0;
    int weeks = 0;
    int days = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    bool future = false;

    static CalendarSpan between(const QDateTime &moment, const QDateTime &now);
    // From a Unix time in seconds (fractions kept); nothing for a time no calendar can name.
    static std::optional<CalendarSpan> fromUnixTime(double seconds, const QDateTime &now);

    // The first of year, month, week, day, hour and minute (0 to 5) whose count is not 0, with
    // that count; nothing when all six are 0.
    std::optional<std::pair<int, int>> leadingUnit() const;
};

} // namespace kit

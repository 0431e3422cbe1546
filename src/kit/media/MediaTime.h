#pragma once

#include <QtGlobal>

#include <cmath>

namespace kit::media {

// A time as the player reports it: a count of 1/timescale seconds, or one of the values that are
// no number of seconds. A duration is invalid until the item knows it and indefinite for a live
// stream; seconds() gives NaN for both and ±infinity for the infinities, so a caller that needs a
// number checks isNumeric() and std::isfinite(seconds()).
class MediaTime {
public:
    enum class Kind { Invalid, Indefinite, PositiveInfinity, NegativeInfinity, Numeric };

    // The timescale the kit builds its intervals and seeks with.
    static constexpr qint32 kNanoseconds = 1000000000;

    constexpr MediaTime() = default;
    static constexpr MediaTime invalid() { return MediaTime(); }
    static constexpr MediaTime indefinite() { return MediaTime(Kind::Indefinite, 0, 1); }
    static constexpr MediaTime positiveInfinity() { return MediaTime(Kind::PositiveInfinity, 0, 1); }
    static constexpr MediaTime negativeInfinity() { return MediaTime(Kind::NegativeInfinity, 0, 1); }
    static constexpr MediaTime zero() { return MediaTime(Kind::Numeric, 0, 1); }
    static constexpr MediaTime make(qint64 value, qint32 timescale) { return MediaTime(Kind::Numeric, value, timescale); }
    // Seconds rounded to the timescale. NaN gives invalid; an infinity gives that infinity.
    static MediaTime withSeconds(double seconds, qint32 timescale = kNanoseconds);

    Kind kind() const { return m_kind; }
    bool isValid() const { return m_kind != Kind::Invalid; }
    bool isIndefinite() const { return m_kind == Kind::Indefinite; }
    bool isNumeric() const { return m_kind == Kind::Numeric; }
    qint64 value() const { return m_value; }
    qint32 timescale() const { return m_timescale; }
    double seconds() const;

    bool operator==(const MediaTime &other) const;

private:
    constexpr MediaTime(Kind kind, qint64 value, qint32 timescale) : m_kind(kind), m_value(value), m_timescale(timescale) {}

    Kind m_kind = Kind::Invalid;
    qint64 m_value = 0;
    qint32 m_timescale = 1;
};

// A stretch of the item that is loaded, in seconds.
struct TimeRange {
    double start = 0;
    double duration = 0;
    bool operator==(const TimeRange &) const = default;
};

} // namespace kit::media

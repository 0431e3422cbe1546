/*
 * Converts seconds to and from a count of 1/timescale units, and compares numeric times by value
 * across timescales.
 */
#include "kit/media/MediaTime.h"

#include <limits>

namespace kit::media {

MediaTime MediaTime::withSeconds(double seconds, qint32 timescale)
{
    if (std::isnan(seconds) || timescale <= 0)
        return invalid();
    if (std::isinf(seconds))
        return seconds > 0 ? positiveInfinity() : negativeInfinity();
    // Beyond what the count holds the time is as good as infinite.
    const double count = std::round(seconds * timescale);
    // The limits are checked on the double before the cast, since converting an out-of-range
    // double to qint64 is undefined.
    if (count >= double(std::numeric_limits<qint64>::max()))
        return positiveInfinity();
    if (count <= double(std::numeric_limits<qint64>::min()))
        return negativeInfinity();
    return make(qint64(count), timescale);
}

double MediaTime::seconds() const
{
    switch (m_kind) {
    case Kind::Numeric:
        return double(m_value) / double(m_timescale);
    case Kind::PositiveInfinity:
        return std::numeric_limits<double>::infinity();
    case Kind::NegativeInfinity:
        return -std::numeric_limits<double>::infinity();
    case Kind::Invalid:
    case Kind::Indefinite:
        break;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

bool MediaTime::operator==(const MediaTime &other) const
{
    if (m_kind != other.m_kind)
        return false;
    // The other kinds carry no count, so two times of the same such kind are equal; invalid equals
    // invalid.
    if (m_kind != Kind::Numeric)
        return true;
    // 1/2 equals 500000000/1000000000.
    return __int128(m_value) * other.m_timescale == __int128(other.m_value) * m_timescale;
}

} // namespace kit::media

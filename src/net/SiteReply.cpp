/*
 * Parses a site reply once, when it is constructed. The constructor pulls "code" out of the reply
 * and passes it to codeOf, which decides by the value's meta type whether it is a whole number.
 * The accessors only read the stored reply and the parsed code.
 */
#include "net/SiteReply.h"

#include "kit/core/Value.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

SiteReply::SiteReply(const QVariant &reply) : m_reply(reply), m_code(codeOf(kit::valueAt(reply, u"code"_s))) {}

std::optional<qint64> SiteReply::codeOf(const QVariant &code)
{
    switch (code.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return code.toLongLong();
    case QMetaType::ULong:
    // An unsigned value above the qint64 maximum, such as 18446744073709551615, is rejected rather
    // than wrapped to a negative code.
    case QMetaType::ULongLong:
        if (code.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return code.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double value = code.toDouble();
        // The bounds keep the conversion defined; no code of the site comes near them.
        if (!std::isfinite(value) || std::trunc(value) != value || std::fabs(value) > 9.0e18)
            return std::nullopt;
        return qint64(value);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool isNumber = false;
        // The text is trimmed before it is parsed, so " 8401" gives 8401, while "0.0" and "12x"
        // fail the parse and give no code.
        const qint64 value = kit::stringValue(code).trimmed().toLongLong(&isNumber);
        if (!isNumber)
            return std::nullopt;
        return value;
    }
    default:
        // Booleans, null, lists, maps and any other type carry no code.
        return std::nullopt;
    }
}

QString SiteReply::message() const
{
    return kit::stringValue(kit::valueAt(m_reply, u"msg"_s));
}

QString SiteReply::codeText() const
{
    return m_code ? QString::number(*m_code) : u"none"_s;
}

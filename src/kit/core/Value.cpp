/*
 * These are lenient conversions from QVariant. Numbers and bools go through QVariant's own
 * conversions, texts through hand-written parsers that read only a leading prefix, and any other
 * type gives zero, false or empty. describe() and stringValue() share numberText() for the number
 * form. The access helpers return an invalid QVariant on a wrong type or a missing entry, which is
 * what lets valueAtPath() stop at the first miss.
 */
#include "kit/core/Value.h"

#include "kit/core/JsonTree.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit {

namespace {

bool isNumberType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    // Bool counts as a number, so true reads as 1 in intValue() and as "1" in describe().
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant &value)
{
    // A QByteArray counts as text and is decoded as UTF-8 by textOf().
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

// Leading optional whitespace, sign and digits, as the platform's integer reading of a text does.
qint64 leadingInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Overflow clamps instead of wrapping: "99999999999999999999" gives the qint64 maximum, and
    // its negative gives the minimum. Text with no digits, such as "+" or " x", gives 0.
    qint64 result = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        if (result > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        result = result * 10 + digit;
    }
    return negative ? -result : result;
}

double leadingDouble(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    qsizetype end = i;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
        ++end;
    bool digits = false;
    while (end < text.size() && text[end].isDigit()) {
        ++end;
        digits = true;
    }
    if (end < text.size() && text[end] == u'.') {
        ++end;
        while (end < text.size() && text[end].isDigit()) {
            ++end;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    if (end < text.size() && (text[end] == u'e' || text[end] == u'E')) {
        qsizetype exp = end + 1;
        if (exp < text.size() && (text[exp] == u'-' || text[exp] == u'+'))
            ++exp;
        if (exp < text.size() && text[exp].isDigit()) {
            end = exp;
            while (end < text.size() && text[end].isDigit())
                ++end;
        }
    }
    return text.mid(i, end - i).toString().toDouble();
}

QString textOf(const QVariant &value)
{
    // Most values read are texts: taken as they are, without QVariant's conversion.
    if (value.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(value.constData());
    return value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
}

// Integral doubles below 1e15 are written as integers: 3.0 gives "3" while 2.5 stays "2.5".
// Anything else uses 15 significant digits. Unsigned types go through toULongLong() so that large
// values are not printed as negatives.
QString numberText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17 - 2); // the platform's description keeps 15 significant digits
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return QString::number(value.toULongLong());
    default:
        return QString::number(value.toLongLong());
    }
}

} // namespace

qint64 intValue(const QVariant &value)
{
    if (isNumberType(value)) {
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double d = value.toDouble();
            if (!std::isfinite(d))
                return 0;
            // NaN and infinities give 0. Clamping to ±9.2e18 keeps the cast inside the qint64
            // range, and trunc rounds toward zero: -2.7 gives -2.
            return qint64(std::trunc(std::clamp(d, -9.2e18, 9.2e18)));
        }
        return value.toLongLong();
    }
    if (isText(value))
        return leadingInteger(textOf(value));
    return 0;
}

double doubleValue(const QVariant &value)
{
    if (isNumberType(value))
        return value.toDouble();
    if (isText(value))
        return leadingDouble(textOf(value));
    return 0;
}

bool boolValue(const QVariant &value)
{
    if (isNumberType(value))
        return value.toDouble() != 0;
    if (isText(value)) {
        // Texts are trimmed first, so "  yes" is true. "no" and "0x1" are false, since neither
        // starts with a listed letter and each reads as the integer 0; "-3" is true.
        const QString text = textOf(value).trimmed();
        if (text.isEmpty())
            return false;
        const QChar c = text.at(0);
        if (c == u'Y' || c == u'y' || c == u'T' || c == u't')
            return true;
        return leadingInteger(text) != 0;
    }
    return false;
}

QString describe(const QVariant &value)
{
    // An invalid value and a JSON null are told apart: "(null)" versus "<null>". Maps and lists
    // are written as indented JSON.
    if (!value.isValid())
        return QStringLiteral("(null)");
    if (value.typeId() == QMetaType::Nullptr)
        return QStringLiteral("<null>");
    if (isText(value))
        return textOf(value);
    if (isNumberType(value))
        return numberText(value);
    if (isMap(value) || isList(value))
        return QString::fromUtf8(toJson(value, false));
    return value.toString();
}

QString stringValue(const QVariant &value)
{
    if (isText(value))
        return textOf(value);
    if (isNumberType(value))
        return numberText(value);
    return {};
}

bool isDigitId(const QString &text)
{
    constexpr qsizetype kMaxDigits = 20;
    // Only ASCII digits pass, and leading zeros are allowed: "007" is accepted, while "" and 21
    // digits are not.
    return !text.isEmpty() && text.size() <= kMaxDigits
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.typeId() == QMetaType::Nullptr;
}

bool isMap(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

bool isList(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}

QVariantMap mapValue(const QVariant &value)
{
    return isMap(value) ? value.toMap() : QVariantMap();
}

QVariantList listValue(const QVariant &value)
{
    return isList(value) ? value.toList() : QVariantList();
}

QVariant valueAt(const QVariant &map, const QString &key)
{
    if (!isMap(map))
        return {};
    // Reading through constData() avoids copying the map; the exact type-id check above makes the
    // cast valid.
    const QVariantMap &m = *static_cast<const QVariantMap *>(map.constData());
    return m.value(key);
}

QVariant valueAt(const QVariant &list, qsizetype index)
{
    if (!isList(list))
        return {};
    // toList() also converts a QStringList, giving each string as a QVariant.
    const QVariantList items = list.toList();
    return index >= 0 && index < items.size() ? items.at(index) : QVariant();
}

QVariant valueAtPath(const QVariant &root, const QStringList &keys)
{
    // An empty key list returns the root itself. A step into a non-map or a missing key gives an
    // invalid value, and the loop stops there.
    QVariant current = root;
    for (const QString &key : keys) {
        current = valueAt(current, key);
        if (!current.isValid())
            break;
    }
    return current;
}

std::optional<QVariant> parseJson(const QByteArray &bytes, QString *error)
{
    // The fast reader is tried first; only the Qt reader is passed the error pointer.
    if (auto fast = json::readTree(bytes))
        return fast;
    return json::readTreeWithQt(bytes, error);
}

QByteArray toJson(const QVariant &value, bool compact)
{
    const QJsonValue json = QJsonValue::fromVariant(value);
    const auto format = compact ? QJsonDocument::Compact : QJsonDocument::Indented;
    if (json.isObject())
        return QJsonDocument(json.toObject()).toJson(format);
    if (json.isArray())
        return QJsonDocument(json.toArray()).toJson(format);
    // A bare scalar: wrap and unwrap so it is written exactly as inside a document.
    QByteArray wrapped = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace kit

#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// Lenient readers over server replies, plists, defaults and cache values. A value of any shape
// yields a sensible empty result instead of failing, so a reply of any shape never crashes a screen.
namespace kit {

// A number, a bool, or a text read by its leading digits (optional sign): "12x" -> 12, "abc" -> 0.
qint64 intValue(const QVariant &value);
// A number, or a text read by its leading number: "1.5kg" -> 1.5, "abc" -> 0.
double doubleValue(const QVariant &value);
// YES for a non-zero number, or a text starting with Y, y, T, t or a non-zero digit.
bool boolValue(const QVariant &value);
// The "%@" text form: texts as they are, numbers in their shortest form, null as "<null>",
// nothing as "(null)".
QString describe(const QVariant &value);
// Texts as they are, numbers in their "%@" form, anything else empty.
QString stringValue(const QVariant &value);

// An id that may go into a URL: 1 to 20 ASCII digits.
bool isDigitId(const QString &text);

bool isNull(const QVariant &value); // invalid or JSON null
bool isMap(const QVariant &value);
bool isList(const QVariant &value);
QVariantMap mapValue(const QVariant &value);
QVariantList listValue(const QVariant &value);

// Map and list access that yields an invalid QVariant on a wrong type or a missing entry.
QVariant valueAt(const QVariant &map, const QString &key);
QVariant valueAt(const QVariant &list, qsizetype index);
QVariant valueAtPath(const QVariant &root, const QStringList &keys);

// JSON objects keep integer values as integers; null becomes a null QVariant (std::nullptr_t).
std::optional<QVariant> parseJson(const QByteArray &bytes, QString *error = nullptr);
// 64-bit integers are written without an exponent.
QByteArray toJson(const QVariant &value, bool compact = true);

} // namespace kit

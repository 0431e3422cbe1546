#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The site's URL encodings. All work on UTF-8 and write upper-case escapes.
namespace kit::http {

using Pairs = QList<std::pair<QString, QString>>;

// The full encoding: everything but letters, digits and "-._~" is escaped, so every character of
// "!*'();:@&=+$,/?%#[]" and the space are too. For values inside a query or a form body.
QString encodeFull(const QString &text);

// The plain escaping: spaces, non-ASCII and the characters that may never stand in a URL
// ("%", quote, "<>\^`{|}", controls) are escaped; reserved characters stay as they are.
QString escapePlain(const QString &text);

// Removes every percent escape. Nothing when an escape is malformed ("%zz", a trailing "%") or the
// bytes are not UTF-8; "+" stays a plus.
std::optional<QString> decodePercent(const QString &text);

// "k1=v1&k2=v2" in the given order, keys and values in the full encoding.
QString encodeForm(const Pairs &pairs);

} // namespace kit::http

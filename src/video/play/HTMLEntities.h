#pragma once

#include <QString>

#include <limits>

// Decodes HTML character references: the named entities of HTML 4 (and "&apos;"), "&#N;" and
// "&#xH;". A reference must end with ";"; one that names no character (unknown name, zero, a
// surrogate, past U+10FFFF) stays as written. Decoding stops once the text holds maxLength UTF-16
// units (one less where the last would split a pair); the rest of the input is not read.
QString decodeHTMLEntities(const QString &text, qsizetype maxLength = std::numeric_limits<qsizetype>::max());

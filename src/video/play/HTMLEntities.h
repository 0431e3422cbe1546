#pragma once

#include <QString>

// Decodes HTML character references: the named entities of HTML 4 (and "&apos;"), "&#N;" and
// "&#xH;". A reference must end with ";"; one that names no character (unknown name, zero, a
// surrogate, past U+10FFFF) stays as written.
QString decodeHTMLEntities(const QString &text);

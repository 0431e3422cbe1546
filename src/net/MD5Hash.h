#pragma once

#include <QString>

// The lowercase 32-digit hex MD5 of the text's UTF-8 bytes; every request signature and the
// stored password use it.
QString MD5Hash(const QString &text);

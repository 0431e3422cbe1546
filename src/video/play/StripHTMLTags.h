#pragma once

#include <QString>

// The text with every tag removed: each run of "<", one or more characters other than ">", and
// ">" goes, first match first, until none is left. Nothing else changes: a "<" with no ">" after
// it, and "<>", stay.
QString stripHTMLTags(const QString &text);

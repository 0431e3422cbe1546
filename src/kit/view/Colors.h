#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

#include <optional>

namespace kit {

// "#RRGGBB", "RRGGBB" or "0xRRGGBB", any case, surrounding spaces ignored. Nothing else parses.
std::optional<QColor> parseHexColor(const QString &hex);
// The colour of a hex text; a text that does not parse gives the fallback grey (white level 0.5),
// the colour the phone's hex helpers answer, so a bad plist value never leaves a colour undefined.
QColor colorFromHex(const QString &hex, double alpha = 1.0);
QColor hexFallbackColor();

// A 1 × 1 image of one colour, for button backgrounds that stretch it.
QPixmap imageFromColor(const QColor &color);

} // namespace kit

/*
 * Turns hex colour text into QColor values. The parser strips an optional "#" or "0x" and then
 * needs exactly six hex digits. colorFromHex uses mid grey when the text does not parse and clamps
 * alpha into [0, 1]. imageFromColor fills a one-pixel pixmap with the colour.
 */
#include "kit/view/Colors.h"

#include <algorithm>
#include <cctype>

using namespace Qt::StringLiterals;

namespace kit {

std::optional<QColor> parseHexColor(const QString &hex)
{
    QString digits = hex.trimmed();
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    else if (digits.startsWith(u"0x"_s, Qt::CaseInsensitive))
        digits.remove(0, 2);
    // The length is checked after the prefix is removed, so "#ff8800" and "0xff8800" both get here
    // as six digits, and the short "fff" form fails.
    if (digits.size() != 6)
        return std::nullopt;
    bool ok = false;
    const uint rgb = digits.toUInt(&ok, 16);
    // toUInt accepts a sign or spaces inside; only plain hex digits count.
    if (!ok || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); }))
        return std::nullopt;
    // Six digits fill only the low 24 bits. OR-ing 0xff000000 makes the colour opaque: "ff8800"
    // gives 0xffff8800.
    return QColor::fromRgb(QRgb(0xff000000u | rgb));
}

QColor hexFallbackColor()
{
    return QColor::fromRgbF(0.5f, 0.5f, 0.5f);
}

QColor colorFromHex(const QString &hex, double alpha)
{
    QColor color = parseHexColor(hex).value_or(hexFallbackColor());
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

QPixmap imageFromColor(const QColor &color)
{
    QPixmap pixmap(1, 1);
    pixmap.fill(color);
    return pixmap;
}

} // namespace kit

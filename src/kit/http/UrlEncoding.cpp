/*
 * Percent-encodes and decodes text by way of its UTF-8 bytes, and builds form bodies from ordered
 * pairs.
 */
#include "kit/http/UrlEncoding.h"

#include <QByteArray>
#include <QStringDecoder>

namespace kit::http {

QString encodeFull(const QString &text)
{
    // For example "a b&é" becomes "a%20b%26%C3%A9".
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

QString escapePlain(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding("!*'();:@&=+$,/?#[]"));
}

std::optional<QString> decodePercent(const QString &text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out.append(in[i]);
            continue;
        }
        // An escape needs two characters after "%": in "a%4" the "%" sits at index 1 of 3 bytes,
        // so this fails.
        if (i + 2 >= in.size())
            return std::nullopt;
        const int high = hex(in[i + 1]);
        const int low = hex(in[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out.append(char(high * 16 + low));
        i += 2;
    }
    // Stateless, so a multibyte sequence cut short at the end counts as an error instead of being
    // held back.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(out);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

QString encodeForm(const Pairs &pairs)
{
    QString out;
    for (const auto &[key, value] : pairs) {
        if (!out.isEmpty())
            out += QLatin1Char('&');
        // Empty pairs give an empty string; a pair with an empty value still gives "key=".
        out += encodeFull(key) + QLatin1Char('=') + encodeFull(value);
    }
    return out;
}

} // namespace kit::http

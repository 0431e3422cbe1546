#include "video/play/StripHTMLTags.h"

// One pass from the left removes what repeated first-match removal of "<[^>]+>" removes: before
// the first match every "<" is directly followed by ">", so no removal can join a "<" before it to
// a ">" after it.
QString stripHTMLTags(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'<') {
            const qsizetype close = text.indexOf(u'>', i + 1);
            if (close < 0) {
                out += QStringView(text).mid(i);
                break;
            }
            if (close > i + 1) {
                i = close + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

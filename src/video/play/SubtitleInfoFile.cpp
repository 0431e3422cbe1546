/*
 * Reads the subtitle XML into entries. parse walks the stream for "sub" elements, building an
 * entry from its attributes when it opens and appending it to the list when it closes. Each "text"
 * attribute goes through decodeText: unEscape turns %XX and %uXXXX escapes into UTF-16 units,
 * validText makes those units well-formed, tags are stripped, character references are decoded and
 * the length is bounded. "time" and "stay" become the numeric start and end that matching uses.
 */
#include "video/play/SubtitleInfoFile.h"

#include "kit/core/Value.h"
#include "kit/view/TextMetrics.h"
#include "video/play/HTMLEntities.h"
#include "video/play/StripHTMLTags.h"

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace SubtitleInfoFile {

namespace {

// Only 0-9 and upper-case A-F count, as escape() writes them. A lower-case digit gives -1, so the
// escape it sits in is copied literally.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The value of count hex digits at text[from], or -1 when they are not all there.
int hexValue(const QString &text, qsizetype from, int count)
{
    // Checked first so that an escape cut off at the end of the text is never read past it: a lone
    // "%4" at the end gives -1 and stays as written.
    if (from + count > text.size())
        return -1;
    int value = 0;
    for (int k = 0; k < count; ++k) {
        const int digit = hexDigit(text.at(from + k));
        if (digit < 0)
            return -1;
        // For "4E2D" the value runs 4, 78, 1250, 20013.
        value = value * 16 + digit;
    }
    return value;
}

// "%uD800" on its own can name half of a surrogate pair, so the units are repaired here. A high
// surrogate followed by a low one is kept as a pair, any other surrogate becomes U+FFFD, and zero
// units are dropped.
QString validText(const QList<char16_t> &units)
{
    QString out;
    out.reserve(units.size());
    for (qsizetype i = 0; i < units.size(); ++i) {
        const char16_t u = units.at(i);
        if (u == 0)
            continue;
        if (QChar::isHighSurrogate(u) && i + 1 < units.size() && QChar::isLowSurrogate(units.at(i + 1))) {
            out += QChar(u);
            // The ++i consumes the low half, so the next pass does not read it again as a lone
            // surrogate.
            out += QChar(units.at(++i));
        } else if (QChar::isSurrogate(u)) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += QChar(u);
        }
    }
    return out;
}

// time and stay keep their written form, and start and end are derived from them. With time "12"
// and stay "3.5", start is 12 and end is 15.5. A missing stay gives an entry that ends where it
// starts.
SubtitleEntry entryFrom(const QXmlStreamAttributes &attributes)
{
    SubtitleEntry entry;
    if (attributes.hasAttribute(u"text"_s))
        entry.text = decodeText(attributes.value(u"text"_s).toString());
    if (attributes.hasAttribute(u"time"_s))
        entry.time = attributes.value(u"time"_s).toString();
    if (attributes.hasAttribute(u"stay"_s))
        entry.stay = attributes.value(u"stay"_s).toString();
    entry.start = entry.time ? kit::doubleValue(*entry.time) : 0;
    entry.end = entry.start + (entry.stay ? kit::doubleValue(*entry.stay) : 0);
    return entry;
}

} // namespace

std::optional<QString> unEscape(const QString &text)
{
    // A character outside ASCII means the text is not escape() output, so the whole attribute
    // gives nothing rather than a partial decode.
    for (QChar c : text)
        if (c.unicode() > 0x7F)
            return std::nullopt;
    QList<char16_t> units;
    units.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == u'%') {
            // "%u" takes precedence. When four hex digits do not follow it, the "%" is copied as
            // itself and the "u" is copied on the next pass; "%u" is never read as a two-digit
            // escape.
            if (i + 1 < text.size() && text.at(i + 1) == u'u') {
                if (const int value = hexValue(text, i + 2, 4); value >= 0) {
                    units << char16_t(value);
                    i += 6;
                    continue;
                }
            } else if (const int value = hexValue(text, i + 1, 2); value >= 0) {
                units << char16_t(value);
                i += 3;
                continue;
            }
        }
        units << text.at(i).unicode();
        ++i;
    }
    return validText(units);
}

std::optional<QString> decodeText(const QString &attribute)
{
    const std::optional<QString> unescaped = unEscape(attribute);
    if (!unescaped)
        return std::nullopt;
    // Tags are stripped before references are decoded, so an encoded "&lt;b&gt;" shows as text
    // instead of being removed as a tag.
    return kit::boundedText(decodeHTMLEntities(stripHTMLTags(*unescaped), kMaxTextLength + 2), kMaxTextLength);
}

std::optional<SubtitleList> parse(const QByteArray &xml)
{
    // Checked before any parsing, so an oversized file gives nothing rather than a partial list.
    if (xml.size() > kMaxFileBytes)
        return std::nullopt;
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(true);
    reader.setEntityExpansionLimit(kEntityExpansionLimit);
    // Stays empty until the first "sub" starts. A file with a "sub" that never ends therefore
    // gives an empty list, not nothing.
    std::optional<SubtitleList> list;
    // A "sub" inside a "sub" ends first, and so comes first.
    QList<SubtitleEntry> open;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && reader.name() == u"sub"_s) {
            if (!list)
                list = SubtitleList();
            // Entries still open count toward the cap, so the list plus the open entries never
            // exceed kMaxEntries. Reaching the cap stops reading, and entries open at that point
            // are dropped.
            if (list->size() + open.size() >= kMaxEntries)
                break;
            open << entryFrom(reader.attributes());
        } else if (token == QXmlStreamReader::EndElement && reader.name() == u"sub"_s && !open.isEmpty()) {
            // takeLast pairs each end with the innermost open entry. For an outer a holding an
            // inner b, b is appended before a. The list always exists here, because it is made
            // before any entry is pushed.
            list->append(open.takeLast());
        }
    }
    return list;
}

} // namespace SubtitleInfoFile

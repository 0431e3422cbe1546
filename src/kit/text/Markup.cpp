/*
 * Turns the small markup into either a QTextDocument or plain text. Both results come from one
 * walk over the string, which splits it into decoded text runs and parsed tags and stops once the
 * runs fill the bound of laid-out text. buildMarkupDocument keeps a stack of character formats for
 * open b and font tags and starts a block per paragraph, while markupPlainText keeps only the
 * breaks. escapeMarkup and formatMarkup make strings that this walk reads back as the literal
 * text.
 */
#include "kit/text/Markup.h"

#include "kit/view/Colors.h"
#include "kit/view/Fonts.h"
#include "kit/view/TextMetrics.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

// One parsed tag; length is how many characters of the markup it spans, so the walk can step over
// it.
struct Tag {
    bool closing = false;
    QString name; // lower case
    QHash<QString, QString> attributes;
    qsizetype length = 0;
};

// A tag starting at text[pos] == '<', or nullopt when the bracket is plain text.
std::optional<Tag> parseTag(const QString &text, qsizetype pos)
{
    // Anchored at pos, this allows an optional "/" after "<", a name starting with a letter,
    // attributes with quoted or bare values, and an optional "/" before ">". Anything else, such
    // as "< 3" or a "<b" with no ">", fails and leaves the bracket as text.
    static const QRegularExpression tagPattern(
        uR"re(<\s*(/?)\s*([A-Za-z][A-Za-z0-9]*)((?:\s+[A-Za-z][A-Za-z0-9_-]*(?:\s*=\s*(?:'[^'<>]*'|"[^"<>]*"|[^\s'"<>/]+))?)*)\s*/?\s*>)re"_s);
    static const QRegularExpression attributePattern(
        uR"re(([A-Za-z][A-Za-z0-9_-]*)(?:\s*=\s*(?:'([^']*)'|"([^"]*)"|([^\s'"<>/]+)))?)re"_s);
    const QRegularExpressionMatch match =
        tagPattern.match(text, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch())
        return std::nullopt;
    Tag tag;
    // Only a "/" right after "<" marks a closing tag; a trailing "/" as in "<br/>" is accepted but
    // has no effect.
    tag.closing = !match.captured(1).isEmpty();
    tag.name = match.captured(2).toLower();
    tag.length = match.capturedLength(0);
    auto it = attributePattern.globalMatch(match.captured(3));
    while (it.hasNext()) {
        const QRegularExpressionMatch attribute = it.next();
        // Group 2 is single-quoted, 3 double-quoted and 4 bare; an attribute with no "=" keeps a
        // null value. Names are lowered, and a repeated attribute replaces the earlier one.
        QString value = attribute.captured(2);
        if (value.isNull())
            value = attribute.captured(3);
        if (value.isNull())
            value = attribute.captured(4);
        tag.attributes.insert(attribute.captured(1).toLower(), value);
    }
    return tag;
}

// The longest entity name, "&" and ";" left out.
constexpr qsizetype kMaxEntityLength = 9;

// Decodes the entity at text[pos] == '&' into out; returns its length, or 0 when it is text. The
// ";" is looked for only as far as an entity reaches, so a text of many "&" is read once.
qsizetype decodeEntity(const QString &text, qsizetype pos, QString &out)
{
    // The window is "&", up to nine name characters and ";", 11 characters in all. A missing ";"
    // gives indexOf -1, so end becomes pos - 1 and fails the check below. Example: "&amp;x" finds
    // ";" at 4, so end is pos + 4, the name is "amp" and 5 characters are used.
    const qsizetype end = QStringView(text).mid(pos, kMaxEntityLength + 2).indexOf(u';') + pos;
    if (end < pos)
        return 0;
    const QString name = text.mid(pos + 1, end - pos - 1);
    static const QHash<QString, QString> named{
        {u"lt"_s, u"<"_s}, {u"gt"_s, u">"_s}, {u"amp"_s, u"&"_s}, {u"quot"_s, u"\""_s}, {u"apos"_s, u"'"_s},
        {u"nbsp"_s, QString(QChar(0xa0))}};
    if (auto it = named.constFind(name); it != named.constEnd()) {
        out += *it;
        return end - pos + 1;
    }
    // "&#65;" and "&#x41;" both give code 65. Zero, codes past U+10FFFF, and characters that are
    // neither printable nor a newline are refused, leaving the "&" as text.
    if (name.startsWith(u'#')) {
        bool ok = false;
        const char32_t code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X') ? name.mid(2).toUInt(&ok, 16)
                                                                                       : name.mid(1).toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10ffff && (QChar::isPrint(code) || code == u'\n')) {
            out += QString::fromUcs4(&code, 1);
            return end - pos + 1;
        }
    }
    return 0;
}

// An unrecognised or missing value keeps the fallback.
Qt::Alignment alignmentFrom(const QString &value, Qt::Alignment fallback)
{
    const QString v = value.trimmed().toLower();
    if (v == u"center"_s || v == u"centre"_s)
        return Qt::AlignHCenter;
    if (v == u"right"_s)
        return Qt::AlignRight;
    if (v == u"left"_s)
        return Qt::AlignLeft;
    if (v == u"justify"_s)
        return Qt::AlignJustify;
    return fallback;
}

// Cuts a text run to the room left under the bound of laid-out text, an ellipsis where it was
// cut, and takes its length from the room.
QString fitRun(const QString &run, qsizetype &room)
{
    QString text = boundedText(run, room);
    // room drops by the whole run, not the cut length, so it goes negative once a run overflows;
    // walk then stops.
    room -= run.size();
    return text;
}

// Walks the markup: text runs (decoded) go to onText, tags to onTag. The walk ends once the runs
// have filled the bound of laid-out text: nothing after that shows.
template <class TextFn, class TagFn>
void walk(const QString &markup, TextFn onText, TagFn onTag)
{
    // room counts characters still allowed across all runs. Entities count as the characters they
    // decode to, since they are appended to run itself.
    qsizetype room = kMaxLaidOutTextLength;
    QString run;
    auto flush = [&] {
        if (!run.isEmpty())
            onText(fitRun(run, room));
        run.clear();
    };
    // A run longer than the room left is the last one.
    for (qsizetype i = 0; i < markup.size() && run.size() <= room;) {
        // Text gathers in run until a real tag ends it; a "<" or "&" that fails to parse is added
        // as an ordinary character. Example with room 10: the loop stops when run reaches 11
        // characters, and the last flush cuts it with an ellipsis.
        const QChar c = markup[i];
        if (c == u'<') {
            if (auto tag = parseTag(markup, i)) {
                flush();
                // room is 0 or below only once earlier runs used the whole bound, so later tags,
                // which could only affect text that never shows, are not passed on.
                if (room <= 0)
                    break;
                onTag(*tag);
                i += tag->length;
                continue;
            }
        } else if (c == u'&') {
            if (const qsizetype used = decodeEntity(markup, i, run)) {
                i += used;
                continue;
            }
        }
        run += c;
        ++i;
    }
    flush();
}

} // namespace

// Each of the five characters maps to an entity that decodeEntity turns back into it, so escaped
// text comes through the walk unchanged.
QString escapeMarkup(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '<': out += u"&lt;"_s; break;
        case '>': out += u"&gt;"_s; break;
        case '&': out += u"&amp;"_s; break;
        case '"': out += u"&quot;"_s; break;
        case '\'': out += u"&apos;"_s; break;
        default: out += c;
        }
    }
    return out;
}

// Values are used in order; a missing value becomes an empty string and surplus values are unused.
// A "%" at the end or before any other character is copied as is. Example: "<b>%d</b> of %@" with
// {"3", "a<b"} gives "<b>3</b> of a&lt;b".
QString formatMarkup(const QString &markup, const QStringList &values)
{
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < markup.size(); ++i) {
        if (markup[i] != u'%' || i + 1 >= markup.size()) {
            out += markup[i];
            continue;
        }
        const QStringView rest = QStringView(markup).mid(i + 1);
        qsizetype used = 0;
        // "%%" writes one "%" and uses no value.
        if (rest.startsWith(u'%')) {
            out += u'%';
            used = 1;
        } else if (rest.startsWith(u'@') || rest.startsWith(u'd')) {
            used = 1;
        } else if (rest.startsWith(u"ld"_s)) {
            used = 2;
        }
        if (used == 0) {
            out += markup[i];
            continue;
        }
        if (!rest.startsWith(u'%'))
            out += escapeMarkup(values.value(next++));
        // Skips the specifier; the loop's ++i then skips the "%".
        i += used;
    }
    return out;
}

void buildMarkupDocument(QTextDocument &document, const QString &markup, const QFont &baseFont,
                         const QColor &baseColor, Qt::Alignment baseAlignment, double lineSpacing)
{
    document.clear();
    document.setDocumentMargin(0);
    document.setDefaultFont(baseFont);

    QTextCharFormat base;
    base.setFont(baseFont);
    base.setForeground(baseColor);
    struct Open {
        QString name;
        QTextCharFormat format;
    };
    // The bottom entry holds the base format under an empty name. The closing search stops above
    // it, so it is never removed and stack.back() always exists.
    std::vector<Open> stack{{QString(), base}};

    QTextBlockFormat blockFormat;
    blockFormat.setAlignment(baseAlignment);
    // LineDistanceHeight adds lineSpacing to each line's height; zero keeps the font's own
    // spacing.
    if (lineSpacing > 0)
        blockFormat.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);

    QTextCursor cursor(&document);
    cursor.setBlockFormat(blockFormat);
    bool blockUsed = false;     // the current block holds text
    bool newBlockDue = false;   // a paragraph closed: the next text starts a new block

    // An empty current block is reused by changing its format, so a leading "<p>" or a "</p><p>"
    // pair leaves no empty paragraph.
    auto startBlock = [&](Qt::Alignment alignment) {
        QTextBlockFormat format = blockFormat;
        format.setAlignment(alignment);
        if (blockUsed)
            cursor.insertBlock(format, stack.back().format);
        else
            cursor.setBlockFormat(format);
        blockUsed = false;
        newBlockDue = false;
    };

    walk(
        markup,
        [&](const QString &run) {
            // A closed paragraph opens its new block only when text arrives, so a trailing "</p>"
            // adds no empty block.
            if (newBlockDue)
                startBlock(baseAlignment);
            QString text = run;
            // Newlines become line separators so they break the line inside the current block and
            // keep its alignment; a plain "\n" passed to the cursor would start a new block.
            // "\r\n" is merged first so it gives one break.
            text.replace(u"\r\n"_s, u"\n"_s);
            text.replace(u'\n', QChar::LineSeparator);
            cursor.insertText(text, stack.back().format);
            blockUsed = true;
        },
        [&](const Tag &tag) {
            if (tag.name == u"br"_s) {
                if (newBlockDue)
                    startBlock(baseAlignment);
                cursor.insertText(QString(QChar::LineSeparator), stack.back().format);
                blockUsed = true;
                return;
            }
            if (tag.name == u"p"_s) {
                // Closing a paragraph only marks the next text for a new block; opening one starts
                // a block at once with its own alignment.
                if (tag.closing)
                    newBlockDue = true;
                else
                    startBlock(alignmentFrom(tag.attributes.value(u"align"_s), baseAlignment));
                return;
            }
            // Unknown tags, opening or closing, are dropped, and the text inside them keeps the
            // enclosing format.
            if (tag.name != u"b"_s && tag.name != u"font"_s)
                return;
            if (tag.closing) {
                // Close the innermost open tag of that name, and whatever was left open inside it.
                for (auto it = stack.size(); it > 1; --it) {
                    if (stack[it - 1].name == tag.name) {
                        stack.resize(it - 1);
                        break;
                    }
                }
                return;
            }
            // Each opened tag starts from the format in force, so nested tags add to one another.
            QTextCharFormat format = stack.back().format;
            if (tag.name == u"b"_s) {
                format.setFontWeight(QFont::Bold);
            } else {
                bool ok = false;
                // A size that is missing, not numeric or not positive leaves the size unchanged.
                const double size = tag.attributes.value(u"size"_s).trimmed().toDouble(&ok);
                if (ok && size > 0) {
                    format.setProperty(QTextFormat::FontPixelSize, fontWithSize(format.font(), size).pixelSize());
                    // The point size inherited from the base font is cleared so the pixel size is
                    // the one the run uses.
                    format.clearProperty(QTextFormat::FontPointSize);
                }
                const QString color = tag.attributes.value(u"color"_s);
                if (!color.isEmpty()) {
                    // A hex colour is tried first, then a colour name; a value neither accepts
                    // leaves the colour as it was.
                    if (auto parsed = parseHexColor(color))
                        format.setForeground(*parsed);
                    else if (QColor named = QColor::fromString(color.trimmed()); named.isValid())
                        format.setForeground(named);
                }
                const QString face = tag.attributes.value(u"face"_s);
                // The face does not change the family; it only makes the run bold when kit::font
                // gives a bold font for that name.
                if (!face.isEmpty() && kit::font(face, 12).bold())
                    format.setFontWeight(QFont::Bold);
            }
            stack.push_back({tag.name, format});
        });
}

// A "<p>" or "</p>" asks for a break before the next text, given only when text came before and it
// does not already end in a newline; "<br>" adds "\n" at once. Example: "<p>a</p><p>b</p>" gives
// "a\nb".
QString markupPlainText(const QString &markup)
{
    QString out;
    bool breakDue = false;
    walk(
        markup,
        [&](const QString &run) {
            if (breakDue && !out.isEmpty() && !out.endsWith(u'\n'))
                out += u'\n';
            breakDue = false;
            out += run;
        },
        [&](const Tag &tag) {
            if (tag.name == u"br"_s) {
                out += u'\n';
            } else if (tag.name == u"p"_s) {
                breakDue = true;
            }
        });
    return out;
}

} // namespace kit

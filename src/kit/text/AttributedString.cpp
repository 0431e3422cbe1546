/*
 * Keeps a text's attributes and links as ranges checked against the text, answers which colour or
 * font applies at a position, and turns the whole into formatting. formatRanges flattens
 * overlapping attributes and link styling into pieces that do not overlap. buildDocument writes
 * the laid-out text into a QTextDocument with the paragraph style, then merges those pieces over
 * the same positions. Both rely on laidOutText replacing characters one for one, so a range's
 * positions mean the same in the text, the document and the pieces.
 */
#include "kit/text/AttributedString.h"

#include "kit/text/TextLog.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace kit {

bool AttributedString::isValidRange(int location, int length) const
{
    // The sum is taken as qsizetype, so a large location plus length cannot overflow int before it
    // is compared with the size.
    return location >= 0 && length >= 0 && qsizetype(location) + length <= m_text.size();
}

bool AttributedString::add(Kind kind, int location, int length, const QVariant &value)
{
    // A zero-length range passes here and is stored, but formatRanges later drops it because its
    // length is not positive.
    if (!isValidRange(location, length)) {
        qCWarning(lcText) << "attribute range outside the text refused:" << location << length << "of" << m_text.size();
        return false;
    }
    m_attributes.append({kind, location, length, value});
    return true;
}

bool AttributedString::addColor(int location, int length, const QColor &color)
{
    return add(Kind::Color, location, length, color);
}

bool AttributedString::addFont(int location, int length, const QFont &font)
{
    return add(Kind::Font, location, length, font);
}

bool AttributedString::addUnderline(int location, int length, bool underline)
{
    return add(Kind::Underline, location, length, underline);
}

bool AttributedString::addLink(int location, int length, const QUrl &url, const QVariant &value)
{
    // Unlike the other attributes, a link must cover at least one unit, since an empty range could
    // never be hit.
    if (!isValidRange(location, length) || length == 0) {
        qCWarning(lcText) << "link range outside the text refused:" << location << length << "of" << m_text.size();
        return false;
    }
    m_links.append({location, length, url, value});
    return true;
}

std::optional<QColor> AttributedString::colorAt(int position) const
{
    // Searches from the newest attribute back: with a colour over (0,5) and a later one over
    // (2,2), position 3 gets the later colour and position 0 the first.
    for (auto it = m_attributes.crbegin(); it != m_attributes.crend(); ++it)
        if (it->kind == Kind::Color && position >= it->location && position < it->location + it->length)
            return it->value.value<QColor>();
    return std::nullopt;
}

std::optional<QFont> AttributedString::fontAt(int position) const
{
    for (auto it = m_attributes.crbegin(); it != m_attributes.crend(); ++it)
        if (it->kind == Kind::Font && position >= it->location && position < it->location + it->length)
            return it->value.value<QFont>();
    return std::nullopt;
}

void AttributedString::buildDocument(QTextDocument &document, const QFont &baseFont, const QColor &baseColor,
                                     const QColor &linkColor, bool underlineLinks) const
{
    document.clear();
    document.setDocumentMargin(0);
    document.setDefaultFont(baseFont);
    QTextOption option = document.defaultTextOption();
    // Every mode other than CharWrap breaks at word boundaries, and still breaks inside a word too
    // long for the line.
    option.setWrapMode(m_paragraph.lineBreakMode == LineBreakMode::CharWrap ? QTextOption::WrapAnywhere
                                                                            : QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);

    QTextCharFormat base;
    base.setFont(baseFont);
    base.setForeground(baseColor);
    QTextBlockFormat block;
    block.setAlignment(m_paragraph.alignment);
    if (m_paragraph.lineSpacing > 0)
        block.setLineHeight(m_paragraph.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    block.setBottomMargin(m_paragraph.paragraphSpacing);

    QTextCursor cursor(&document);
    cursor.setBlockFormat(block);
    cursor.setBlockCharFormat(base);
    // "\n" becomes a block separator: one position in the document, as one unit in the text.
    cursor.insertText(laidOutText(), base);
    // Merging over the whole document gives the paragraph style to every block that a "\n"
    // created, not only to the block the cursor started in.
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(block);

    const QList<QTextLayout::FormatRange> ranges = formatRanges(baseColor, linkColor, underlineLinks);
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        QTextCursor range(&document);
        range.setPosition(ranges[i].start);
        range.setPosition(ranges[i].start + ranges[i].length, QTextCursor::KeepAnchor);
        range.mergeCharFormat(ranges[i].format);
    }
}

QString AttributedString::laidOutText() const
{
    QString text = boundedText(m_text);
    // A one-for-one replacement, so every range position still points at the same character.
    text.replace(u'\r', u' ');
    return text;
}

QList<QTextLayout::FormatRange> AttributedString::formatRanges(const QColor &baseColor, const QColor &linkColor,
                                                               bool underlineLinks) const
{
    // The ranges as given, in the order they apply.
    QList<QTextLayout::FormatRange> given;
    // Ranges end where a bounded text was cut.
    const int laidOut = int(std::min(m_text.size(), kMaxLaidOutTextLength));
    auto add = [&](int location, int length, const QTextCharFormat &format) {
        // Clips a range to the bounded text. A format with no properties, such as a link when
        // there is no valid link colour and no underline, adds no range at all.
        length = std::min(length, laidOut - location);
        if (length > 0 && format.propertyCount() > 0)
            given.append({location, length, format});
    };
    for (const Attribute &attribute : m_attributes) {
        QTextCharFormat format;
        switch (attribute.kind) {
        case Kind::Color: format.setForeground(attribute.value.value<QColor>()); break;
        case Kind::Font: format.setFont(attribute.value.value<QFont>()); break;
        case Kind::Underline: format.setFontUnderline(attribute.value.toBool()); break;
        }
        add(attribute.location, attribute.length, format);
    }
    for (const Link &link : m_links) {
        QTextCharFormat format;
        if (linkColor.isValid())
            format.setForeground(linkColor);
        if (underlineLinks)
            format.setFontUnderline(true);
        add(link.location, link.length, format);
    }

    // Cut where any range starts or ends, each piece with the formats over it merged, and pieces
    // alike joined again: a text is split (and shaped apart) only where its look changes, as a
    // document's characters are.
    QList<int> cuts{0, int(boundedText(m_text).size())};
    for (const QTextLayout::FormatRange &range : std::as_const(given))
        cuts << range.start << range.start + range.length;
    // Sorting and removing duplicates leaves every boundary once. Text of 10 units with a colour
    // over (2,4) and a link over (4,3) gives cuts 0,2,4,6,7,10.
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    QList<QTextLayout::FormatRange> pieces;
    for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
        QTextCharFormat format;
        format.setForeground(baseColor);
        // Every range boundary is a cut, so a range that touches a piece covers all of it. In the
        // example, piece 4–6 merges the colour and then the link format, so a valid link colour
        // overrides the attribute's colour.
        for (const QTextLayout::FormatRange &range : std::as_const(given))
            if (range.start <= cuts[i] && range.start + range.length >= cuts[i + 1])
                format.merge(range.format);
        // Pieces that end up with the same format are joined: with no attributes at all, the
        // result is one piece in the base colour.
        if (!pieces.isEmpty() && pieces.last().format == format)
            pieces.last().length += cuts[i + 1] - cuts[i];
        else
            pieces.append({cuts[i], cuts[i + 1] - cuts[i], format});
    }
    return pieces;
}

} // namespace kit

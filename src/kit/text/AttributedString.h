#pragma once

#include "kit/view/TextMetrics.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QUrl>
#include <QVariant>

#include <optional>

class QTextDocument;

namespace kit {

struct ParagraphStyle {
    Qt::Alignment alignment = Qt::AlignLeft;
    // Extra space between the lines of a paragraph, and after each paragraph ("\n" ends one).
    double lineSpacing = 0;
    double paragraphSpacing = 0;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
};

// A text with attributes over ranges. Ranges are (location, length) in UTF-16 units of the text,
// as QString counts them. A range that does not lie inside the text is refused (the call returns
// false and logs) rather than clipped, so a miscounted range never colours the wrong characters.
// Where ranges overlap, the attribute added last wins.
class AttributedString {
public:
    struct Link {
        int location = 0;
        int length = 0;
        QUrl url;
        QVariant value;
    };

    AttributedString() = default;
    explicit AttributedString(const QString &text) : m_text(text) {}

    QString text() const { return m_text; }
    int length() const { return int(m_text.size()); }
    bool isValidRange(int location, int length) const;

    bool addColor(int location, int length, const QColor &color);
    bool addFont(int location, int length, const QFont &font);
    bool addUnderline(int location, int length, bool underline = true);
    // A tappable range; value is handed back with it (an id, a row).
    bool addLink(int location, int length, const QUrl &url, const QVariant &value = {});
    void setColor(const QColor &color) { addColor(0, length(), color); }
    void setFont(const QFont &font) { addFont(0, length(), font); }

    ParagraphStyle paragraphStyle() const { return m_paragraph; }
    void setParagraphStyle(const ParagraphStyle &style) { m_paragraph = style; }

    const QList<Link> &links() const { return m_links; }
    // The colour and font in effect at a position, when one was set there.
    std::optional<QColor> colorAt(int position) const;
    std::optional<QFont> fontAt(int position) const;

    // Lays the text into the document on the base font and colour; linkColor (when valid) and
    // underlineLinks style the link ranges over their own attributes.
    void buildDocument(QTextDocument &document, const QFont &baseFont, const QColor &baseColor,
                       const QColor &linkColor = {}, bool underlineLinks = false) const;

    // The text as it is laid out (bounded; "\r" drawn as a space), and the look of its characters
    // as ranges that cover it end to end without overlapping, each the base colour with every
    // attribute over it (links last), neighbours always unlike: what buildDocument gives the
    // document's characters.
    QString laidOutText() const;
    QList<QTextLayout::FormatRange> formatRanges(const QColor &baseColor, const QColor &linkColor = {},
                                                 bool underlineLinks = false) const;

private:
    enum class Kind { Color, Font, Underline };
    struct Attribute {
        Kind kind;
        int location;
        int length;
        QVariant value;
    };
    bool add(Kind kind, int location, int length, const QVariant &value);

    QString m_text;
    QList<Attribute> m_attributes;
    QList<Link> m_links;
    ParagraphStyle m_paragraph;
};

} // namespace kit

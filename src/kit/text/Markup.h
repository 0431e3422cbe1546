#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace kit {

// The small markup of the markup label:
//   <b>…</b>                                   bold
//   <font size=N color='#RRGGBB' face=Name>…</font>   any of the attributes, nested freely
//   <p align=center|left|right>…</p>           a paragraph with its alignment
//   <br>, "\n"                                 a line break
// Attribute values may be quoted with ' or " or bare. The entities &lt; &gt; &amp; &quot; &apos;
// and &#N; / &#xH; stand for their characters. An unknown tag is dropped; a "<" that does not
// begin a well-formed tag is text.

// Makes outside text safe to put into markup: it shows as written and can never open a tag.
QString escapeMarkup(const QString &text);
// Fills the placeholders of a markup template in order ("%@", "%d", "%ld"; "%%" is "%") with
// the values, each escaped. The way to put server or user text into markup.
QString formatMarkup(const QString &markup, const QStringList &values);

// Lays the markup into the document (cleared first) on the base font, colour and alignment;
// lineSpacing is added between lines. What shows is bounded as any laid-out text (TextMetrics.h):
// the text is cut there, an ellipsis in place of the rest.
void buildMarkupDocument(QTextDocument &document, const QString &markup, const QFont &baseFont,
                         const QColor &baseColor, Qt::Alignment baseAlignment = Qt::AlignLeft,
                         double lineSpacing = 0);
// The text the markup shows, tags removed and entities decoded, bounded as above; line breaks
// as "\n".
QString markupPlainText(const QString &markup);

} // namespace kit

#pragma once

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

#include <limits>
#include <memory>

class QPainter;

namespace kit {

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncatingHead, TruncatingTail, TruncatingMiddle };

// No view lays out or measures more of a text than this many UTF-16 units: far more than a phone
// screen shows, and a text from outside (a million characters, a run without spaces) would
// otherwise hold the UI thread for minutes.
constexpr qsizetype kMaxLaidOutTextLength = 5000;
// The text cut to kMaxLaidOutTextLength (never inside a surrogate pair), an ellipsis in place of
// the rest; shorter texts come back as they are.
QString boundedText(const QString &text);
// The same cut at another length, for texts kept shorter than what a view lays out.
QString boundedText(const QString &text, qsizetype maxLength);

// The text cut to one line of the width with an ellipsis where the mode says (clipping and
// wrapping modes leave it whole). Texts are bounded first, as by the measuring functions below.
QString elidedText(const QString &text, const QFont &font, double width, LineBreakMode mode);

// How the app measures text. The default measures with the real font metrics; tests that need an
// exact width (a threshold such as 215 points) set a FixedAdvanceMeasurer in their context.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The width of the text set on one line ("\n" draws nothing).
    virtual double width(const QString &text, const QFont &font) const = 0;
    // The size of the text wrapped at word boundaries (anywhere in a word longer than a line) in
    // maxWidth, "\n" breaking lines: the widest line and the sum of the line heights.
    virtual QSizeF size(const QString &text, const QFont &font, double maxWidth) const = 0;
    virtual double lineHeight(const QFont &font) const = 0;
};

// Every UTF-16 unit advances by the same amount, whatever the font; lines have one height.
class FixedAdvanceMeasurer : public TextMeasurer {
public:
    FixedAdvanceMeasurer(double advance, double lineHeight) : m_advance(advance), m_lineHeight(lineHeight) {}
    double width(const QString &text, const QFont &font) const override;
    QSizeF size(const QString &text, const QFont &font, double maxWidth) const override;
    double lineHeight(const QFont &) const override { return m_lineHeight; }

private:
    double m_advance;
    double m_lineHeight;
};

// The current context's measurer, and its replacement for the rest of the context.
const TextMeasurer &textMeasurer();
// True unless a measurer of another kind is set: widths are then those the text is drawn with.
bool measuresWithFontMetrics();
void setTextMeasurer(std::shared_ptr<const TextMeasurer> measurer);

constexpr double kUnlimited = std::numeric_limits<double>::infinity();

double textWidth(const QString &text, const QFont &font);
QSizeF textSize(const QString &text, const QFont &font, double maxWidth = kUnlimited);
double textHeight(const QString &text, const QFont &font, double width);
double lineHeight(const QFont &font);

// One line of text shaped once: its width and its drawing use the same glyphs, so a view that
// measures a text and then draws it shapes it once. Line breaks in the text draw as spaces. The
// text is bounded first, as every laid-out text is.
class ShapedLine {
public:
    ShapedLine(const QString &text, const QFont &font);
    ShapedLine(const ShapedLine &) = delete;
    ShapedLine &operator=(const ShapedLine &) = delete;

    const QString &text() const { return m_text; }
    // The advance of the whole line, trailing spaces included (as QFontMetricsF measures it).
    double width() const { return m_width; }
    // The line's own ascent and descent, fallback fonts included.
    double ascent() const { return m_ascent; }
    double descent() const { return m_descent; }
    // Draws the line in the painter's pen, its baseline starting at baseline.
    void draw(QPainter &painter, const QPointF &baseline) const;

private:
    QString m_text;
    QTextLayout m_layout;
    double m_width = 0;
    double m_ascent = 0;
    double m_descent = 0;
};

// The text shaped as one line in the font. On the UI thread the lines asked for lately (some sixty)
// are kept, so measuring a text while a view is filled and drawing it afterwards shape it once.
std::shared_ptr<const ShapedLine> shapedLine(const QString &text, const QFont &font);

} // namespace kit

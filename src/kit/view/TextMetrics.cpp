#include "kit/view/TextMetrics.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

class FontMetricsMeasurer : public TextMeasurer {
public:
    double width(const QString &text, const QFont &font) const override
    {
        QString line = text;
        line.remove(u'\n');
        return QFontMetricsF(font).horizontalAdvance(line);
    }

    QSizeF size(const QString &text, const QFont &font, double maxWidth) const override
    {
        if (text.isEmpty())
            return {0, 0};
        QString laidOut = text;
        laidOut.replace(u'\n', QChar::LineSeparator);
        QTextLayout layout(laidOut, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        const double lineWidth = std::isfinite(maxWidth) ? std::max(0.0, maxWidth) : 1e7;
        double height = 0, widest = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            line.setPosition({0, height});
            height += line.height();
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        return {std::min(widest, lineWidth), height};
    }

    // The height a laid-out line takes, so that n lines of size() are n line heights.
    double lineHeight(const QFont &font) const override { return size(u"M"_s, font, kUnlimited).height(); }
};

std::shared_ptr<const TextMeasurer> &current()
{
    static std::shared_ptr<const TextMeasurer> measurer = std::make_shared<FontMetricsMeasurer>();
    return measurer;
}

} // namespace

double FixedAdvanceMeasurer::width(const QString &text, const QFont &) const
{
    return double(text.size() - text.count(u'\n')) * m_advance;
}

QSizeF FixedAdvanceMeasurer::size(const QString &text, const QFont &, double maxWidth) const
{
    if (text.isEmpty())
        return {0, 0};
    const qsizetype perLine = std::isfinite(maxWidth) && m_advance > 0
                                  ? std::max<qsizetype>(1, qsizetype(std::floor(maxWidth / m_advance + 1e-9)))
                                  : std::numeric_limits<qsizetype>::max();
    int lines = 0;
    qsizetype widest = 0;
    for (const QString &paragraph : text.split(u'\n')) {
        const qsizetype n = paragraph.size();
        lines += n <= perLine ? 1 : int(n / perLine + (n % perLine ? 1 : 0));
        widest = std::max(widest, std::min(n, perLine));
    }
    return {double(widest) * m_advance, lines * m_lineHeight};
}

QString boundedText(const QString &text)
{
    if (text.size() <= kMaxLaidOutTextLength)
        return text;
    qsizetype cut = kMaxLaidOutTextLength;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

QString elidedText(const QString &text, const QFont &font, double width, LineBreakMode mode)
{
    Qt::TextElideMode elide = Qt::ElideNone;
    switch (mode) {
    case LineBreakMode::TruncatingHead: elide = Qt::ElideLeft; break;
    case LineBreakMode::TruncatingTail: elide = Qt::ElideRight; break;
    case LineBreakMode::TruncatingMiddle: elide = Qt::ElideMiddle; break;
    default: return boundedText(text);
    }
    return QFontMetricsF(font).elidedText(boundedText(text), elide, width);
}

const TextMeasurer &textMeasurer()
{
    return *current();
}

void setTextMeasurer(std::shared_ptr<const TextMeasurer> measurer)
{
    current() = measurer ? std::move(measurer) : std::make_shared<FontMetricsMeasurer>();
}

ScopedTextMeasurer::ScopedTextMeasurer(std::shared_ptr<const TextMeasurer> measurer) : m_previous(current())
{
    setTextMeasurer(std::move(measurer));
}

ScopedTextMeasurer::~ScopedTextMeasurer()
{
    setTextMeasurer(std::move(m_previous));
}

double textWidth(const QString &text, const QFont &font)
{
    return textMeasurer().width(boundedText(text), font);
}

QSizeF textSize(const QString &text, const QFont &font, double maxWidth)
{
    return textMeasurer().size(boundedText(text), font, maxWidth);
}

double textHeight(const QString &text, const QFont &font, double width)
{
    return textSize(text, font, width).height();
}

double lineHeight(const QFont &font)
{
    return textMeasurer().lineHeight(font);
}

} // namespace kit

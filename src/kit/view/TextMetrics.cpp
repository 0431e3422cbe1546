#include "kit/view/TextMetrics.h"

#include "kit/core/Context.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <QThread>

#include <cmath>
#include <functional>
#include <list>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

bool onUiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The latest shaped lines, newest first, and line heights by font.
class ShapedLineCache {
public:
    static constexpr qsizetype capacity = 256;

    std::shared_ptr<const ShapedLine> get(const QString &text, const QFont &font)
    {
        const Key key{text, font};
        if (const auto found = m_index.constFind(key); found != m_index.cend()) {
            m_order.splice(m_order.begin(), m_order, found.value());
            return found.value()->second;
        }
        auto line = std::make_shared<const ShapedLine>(text, font);
        m_order.emplace_front(key, line);
        m_index.insert(key, m_order.begin());
        if (m_order.size() > capacity) {
            m_index.remove(m_order.back().first);
            m_order.pop_back();
        }
        return line;
    }

    // The height of a laid-out line in the font: asked at every layout and paint of a button, in
    // a handful of fonts.
    double lineHeight(const QFont &font, const std::function<double()> &measure)
    {
        if (m_lineHeights.size() > 64)
            m_lineHeights.clear();
        auto it = m_lineHeights.constFind(font);
        if (it == m_lineHeights.cend())
            it = m_lineHeights.insert(font, measure());
        return it.value();
    }

    void clear()
    {
        m_index.clear();
        m_order.clear();
        m_lineHeights.clear();
    }

private:
    struct Key {
        QString text;
        QFont font;
        bool operator==(const Key &other) const { return text == other.text && font == other.font; }
    };
    friend size_t qHash(const Key &key, size_t seed) noexcept { return qHashMulti(seed, key.text, key.font); }

    using Entry = std::pair<Key, std::shared_ptr<const ShapedLine>>;
    std::list<Entry> m_order;
    QHash<Key, std::list<Entry>::iterator> m_index;
    QHash<QFont, double> m_lineHeights;
};

ShapedLineCache &shapedLineCache();

class FontMetricsMeasurer : public TextMeasurer {
public:
    double width(const QString &text, const QFont &font) const override
    {
        QString line = text;
        line.remove(u'\n');
        return shapedLine(line, font)->width();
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
    double lineHeight(const QFont &font) const override
    {
        const auto measure = [&] { return size(u"M"_s, font, kUnlimited).height(); };
        if (!onUiThread())
            return measure();
        return shapedLineCache().lineHeight(font, measure);
    }
};

// How the current context measures, and its cache of shaped lines (which holds fonts: it goes with
// the context, before the application).
struct TextLayoutState {
    std::shared_ptr<const TextMeasurer> measurer = std::make_shared<FontMetricsMeasurer>();
    ShapedLineCache shapedLines;
};

TextLayoutState &state()
{
    return Context::current().service<TextLayoutState>();
}

ShapedLineCache &shapedLineCache()
{
    return state().shapedLines;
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
    return boundedText(text, kMaxLaidOutTextLength);
}

QString boundedText(const QString &text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    qsizetype cut = std::max<qsizetype>(0, maxLength);
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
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
    return *state().measurer;
}

bool measuresWithFontMetrics()
{
    return dynamic_cast<const FontMetricsMeasurer *>(state().measurer.get()) != nullptr;
}

void setTextMeasurer(std::shared_ptr<const TextMeasurer> measurer)
{
    Q_ASSERT(measurer);
    state().measurer = std::move(measurer);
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

ShapedLine::ShapedLine(const QString &text, const QFont &font) : m_text(boundedText(text)), m_layout(m_text, font)
{
    QString laidOut = m_text;
    for (QChar &c : laidOut) {
        if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    m_layout.setText(laidOut);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // As QPainter::drawText at a point: left to right from the origin, whatever the script.
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    m_layout.setTextOption(option);
    m_layout.setCacheEnabled(true);
    m_layout.beginLayout();
    QTextLine line = m_layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(1e7);
        line.setPosition(QPointF(0, 0));
        m_width = line.horizontalAdvance();
        m_ascent = line.ascent();
        m_descent = line.descent();
    }
    m_layout.endLayout();
}

void ShapedLine::draw(QPainter &painter, const QPointF &baseline) const
{
    if (m_layout.lineCount() == 0)
        return;
    m_layout.lineAt(0).draw(&painter, QPointF(baseline.x(), baseline.y() - m_ascent));
}

std::shared_ptr<const ShapedLine> shapedLine(const QString &text, const QFont &font)
{
    // Bounded before the cache sees it: a huge key would be hashed and compared on every draw.
    const QString bounded = boundedText(text);
    if (!onUiThread())
        return std::make_shared<const ShapedLine>(bounded, font);
    return shapedLineCache().get(bounded, font);
}

} // namespace kit

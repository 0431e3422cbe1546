#include "kit/view/TextMetrics.h"

#include "kit/core/Context.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

bool onUiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The lines asked for lately, and line heights by font. Few are kept: labels hold their own
// lines, and what the cache must hold is what a fill measures until it is drawn and the titles
// of the buttons on screen; a small set stays in the processor's caches while a list scrolls
// new lines through it. Each line is stamped when it is asked for, and the stale ones go in a
// batch once a quarter more than the capacity is kept: no order is kept up at each hit.
class ShapedLineCache {
public:
    static constexpr qsizetype capacity = 64;
    static constexpr qsizetype slack = capacity / 4;

    std::shared_ptr<const ShapedLine> get(const QString &text, const QFont &font)
    {
        const Key key{text, font};
        if (const auto found = m_lines.find(key); found != m_lines.end()) {
            found->used = ++m_clock;
            return found->line;
        }
        auto line = std::make_shared<const ShapedLine>(text, font);
        m_lines.insert(key, Slot{line, ++m_clock});
        if (m_lines.size() >= capacity + slack)
            trim();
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
        m_lines.clear();
        m_lineHeights.clear();
    }

private:
    struct Key {
        QString text;
        QFont font;
        bool operator==(const Key &other) const { return text == other.text && font == other.font; }
    };
    friend size_t qHash(const Key &key, size_t seed) noexcept { return qHashMulti(seed, key.text, key.font); }

    struct Slot {
        std::shared_ptr<const ShapedLine> line;
        quint64 used = 0;
    };

    // Keeps the capacity most recently asked for.
    void trim()
    {
        std::vector<quint64> stamps;
        stamps.reserve(size_t(m_lines.size()));
        for (const Slot &slot : std::as_const(m_lines))
            stamps.push_back(slot.used);
        const auto cut = stamps.end() - capacity;
        std::nth_element(stamps.begin(), cut, stamps.end());
        const quint64 oldestKept = *cut;
        m_lines.removeIf([oldestKept](const auto &entry) { return entry.value().used < oldestKept; });
    }

    QHash<Key, Slot> m_lines;
    quint64 m_clock = 0;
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

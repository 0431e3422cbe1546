#pragma once

#include "kit/view/TextMetrics.h"
#include "kit/view/View.h"

#include <memory>

namespace kit {

// A read-only text view. The font is the widget's own font (setFont), the system font of 17 at
// first. The text block is centred vertically; as many lines as numberOfLines (0: any number)
// and the height allow are drawn, the last one truncated by the line-break mode. A label takes no
// touches, so a tap on it reaches the view below.
class Label : public View {
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QRectF &frame, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    virtual void setText(const QString &text);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    // Horizontal: Qt::AlignLeft, AlignHCenter or AlignRight.
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setTextAlignment(Qt::Alignment alignment);
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    // The font shrinks, down to minimumScaleFactor of its size, until the text fits the width (one
    // line) or the bounds (several lines). A factor of 0 lets it shrink to a floor of 6 points.
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(double factor);
    // An invalid colour (the default) draws no shadow.
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color);
    QPointF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const QPointF &offset);

    // The font the text is drawn in now: the label's font, shrunk when it has to be.
    QFont effectiveFont() const;
    // The size the text needs within size (width limits wrapping; numberOfLines limits lines).
    QSizeF sizeThatFits(const QSizeF &size) const;
    // Keeps the origin; one line takes its natural width, several lines wrap in the current width.
    void sizeToFit();
    // The lines as drawn in the current bounds, after wrapping and truncation.
    QStringList visibleLines() const;
    // Whether the text set on one line fits the width of size (textWidth() <= width). A label of
    // several lines answers from its own layout of the text in size, and keeps it for drawing: a
    // text measured this way and then shown, in one line or several, is shaped once.
    bool fitsOnOneLine(const QSizeF &size) const;

    QSize sizeHint() const override;

protected:
    void drawContent(QPainter &painter) override;
    bool drawsContent() const override { return true; }
    void changeEvent(QEvent *event) override;
    // Draws the text of the label in rect; subclasses that draw the text elsewhere reuse it.
    void drawText(QPainter &painter, const QRectF &rect, const QFont &font) const;
    QStringList layoutLines(const QFont &font, double width, double height) const;
    void drawLine(QPainter &painter, const QString &line, const QPointF &baseline) const;

private:
    struct LaidOutText;
    // The lines for the font in a rect of the size, shaped once and kept until the text, the
    // font, the width or the line-break mode change; a height or a number of lines that still
    // holds every line keeps them too.
    std::shared_ptr<const LaidOutText> laidOut(const QFont &font, double width, double height) const;
    std::shared_ptr<const LaidOutText> keptLayout(const QFont &font, double width, double height) const;
    void invalidateLayout() { m_laidOut.reset(); }
    bool fits(const QFont &font) const;

    mutable std::shared_ptr<const LaidOutText> m_laidOut;

    QString m_text;
    QColor m_textColor = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_numberOfLines = 1;
    LineBreakMode m_lineBreakMode = LineBreakMode::TruncatingTail;
    bool m_adjustsFontSize = false;
    double m_minimumScaleFactor = 0;
    QColor m_shadowColor;
    QPointF m_shadowOffset{0, -1};
};

} // namespace kit

#pragma once

#include "kit/text/Markup.h"
#include "kit/view/View.h"

#include <QTextDocument>

namespace kit {

// A label that draws the small markup of Markup.h, wrapped in its width from the top down. The
// label's font, text colour and alignment are where the markup starts. Put outside text in with
// formatMarkup or escapeMarkup. Takes no touches.
class MarkupLabel : public View {
    Q_OBJECT
public:
    explicit MarkupLabel(QWidget *parent = nullptr);
    explicit MarkupLabel(const QRectF &frame, QWidget *parent = nullptr);

    // The markup.
    QString text() const { return m_markup; }
    void setText(const QString &markup);
    // What the markup shows, without tags.
    QString plainText() const { return markupPlainText(m_markup); }

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setTextAlignment(Qt::Alignment alignment);
    // Added between lines.
    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double spacing);

    // The height the markup needs in the width.
    double heightForWidth(double width) const;
    // Keeps origin and width, takes the height the markup needs.
    void sizeToFitHeight();

    // The laid-out document, for reading its runs.
    const QTextDocument &document() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();

    QString m_markup;
    QColor m_textColor = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    double m_lineSpacing = 0;
    mutable QTextDocument m_document;
    mutable bool m_dirty = true;
};

} // namespace kit

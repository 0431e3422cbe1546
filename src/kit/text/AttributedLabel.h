#pragma once

#include "kit/text/AttributedString.h"
#include "kit/view/View.h"

#include <QTextLayout>

#include <functional>
#include <memory>
#include <vector>

namespace kit {

// A label of an attributed text with tappable link ranges. A click (press and release on the same
// link, within the glyph rectangles of its range) asks shouldFollowLink, tells didSelectLink and
// emits linkTapped; a click outside every link is left to the view below. A followed link goes
// to the link opener, which the app points at its system browser; none is set by default.
class AttributedLabel : public View {
    Q_OBJECT
public:
    using ShouldFollowLink = std::function<bool(AttributedLabel *label, const QUrl &url)>;
    using DidSelectLink = std::function<void(AttributedLabel *label, const AttributedString::Link &link)>;

    explicit AttributedLabel(QWidget *parent = nullptr);
    explicit AttributedLabel(const QRectF &frame, QWidget *parent = nullptr);

    // Plain text in the label's font and colour, no links.
    void setText(const QString &text);
    QString text() const { return m_text.text(); }
    void setAttributedText(const AttributedString &text);
    const AttributedString &attributedText() const { return m_text; }

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    // Alignment of a plain text; an attributed text brings its own paragraph style.
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setTextAlignment(Qt::Alignment alignment);
    // 0: as many lines as the height shows.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);

    // An invalid colour leaves link text in its own colour.
    QColor linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor &color);
    void setLinksUnderlined(bool underlined);

    void setShouldFollowLink(ShouldFollowLink fn) { m_shouldFollow = std::move(fn); }
    void setDidSelectLink(DidSelectLink fn) { m_didSelect = std::move(fn); }
    static void setLinkOpener(std::function<void(const QUrl &)> opener);

    // The link under a point of the label, and the rectangles a link's glyphs cover.
    int linkIndexAt(const QPointF &point) const;
    QList<QRectF> linkRects(int index) const;

    double heightForWidth(double width) const;
    QSizeF sizeThatFits(const QSizeF &size) const;
    // Keeps origin and width; the height becomes what the text needs (its bottom grows or shrinks).
    void sizeToFitHeight();

    QSize sizeHint() const override;

Q_SIGNALS:
    void linkTapped(const QUrl &url, const QVariant &value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // One paragraph of the text ("\n" ends one), laid out on its own as a rich-text block is.
    struct Paragraph {
        int start = 0; // where it begins in the laid-out text
        std::unique_ptr<QTextLayout> layout;
    };
    // The paragraphs laid out in the width (each shaped when first laid out, and again only for
    // another width or text), and the height and widest line they take.
    void layOut(double width) const;
    void buildParagraphs() const;
    QPointF textOrigin() const;
    void invalidate();
    void activate(int index);

    AttributedString m_text;
    bool m_plain = true;
    QColor m_textColor = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_numberOfLines = 0;
    QColor m_linkColor;
    bool m_underlineLinks = false;
    ShouldFollowLink m_shouldFollow;
    DidSelectLink m_didSelect;
    mutable std::vector<Paragraph> m_paragraphs;
    mutable bool m_dirty = true;
    mutable double m_laidOutWidth = -1;
    mutable double m_laidOutHeight = 0;
    mutable double m_idealWidth = 0;
    int m_pressedLink = -1;
};

} // namespace kit

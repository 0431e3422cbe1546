/*
 * Implements a collection cell whose content view fills the cell, with optional background and
 * selected-background views behind it. When the cell's background colour would be painted
 * unobscured, contentDrawsBackground moves that fill into the content view's paint and the cell
 * skips its own. Selection and highlight both show the selected-background view. Whenever that
 * view's visibility flips, both the cell and the content view repaint, because the colour may
 * change painter.
 */
#include "kit/lists/CollectionViewCell.h"

#include "kit/view/OwnedView.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace kit {

namespace {
// Paints its cell's colour first when nothing lies between them: a screenful of cards is painted
// at every scroll step, and the cell's own paint would be one painter more per card.
class ContentView : public View {
public:
    using View::View;

protected:
    // Reports content whenever it carries the cell's colour, even with nothing else to draw.
    bool drawsContent() const override { return cellColour().isValid() || View::drawsContent(); }
    void drawContent(QPainter &painter) override
    {
        if (const QColor colour = cellColour(); colour.isValid())
            painter.fillRect(rect(), colour);
        View::drawContent(painter);
    }

private:
    // The cell's colour while this view paints it; invalid otherwise.
    QColor cellColour() const
    {
        const auto *cell = qobject_cast<const CollectionViewCell *>(parentWidget());
        // The colour is valid only while the parent is a CollectionViewCell that currently hands
        // its fill to this view.
        return cell && cell->contentDrawsBackground() ? cell->backgroundColor() : QColor();
    }
};
} // namespace

CollectionViewCell::CollectionViewCell(QWidget *parent) : CollectionReusableView(parent)
{
    setObjectName(u"kit.CollectionViewCell"_s);
    m_contentView = new ContentView(this);
    m_contentView->setObjectName(u"kit.CollectionViewCell.content"_s);
    m_contentView->show();
    layoutBackgrounds();
}

bool CollectionViewCell::contentDrawsBackground() const
{
    // Each condition keeps the content view's fill identical to the cell's own: a visible colour,
    // no border or rounded corners, and no background views showing. The content view must also be
    // visible, a child of this cell, cover exactly the cell's rect and carry no graphics effect.
    return backgroundColor().alpha() > 0 && borderWidth() <= 0 && cornerRadius() <= 0
           && (!m_backgroundView || m_backgroundView->isHidden())
           && (!m_selectedBackgroundView || m_selectedBackgroundView->isHidden()) && !m_contentView->isHidden()
           && m_contentView->parentWidget() == this && m_contentView->geometry() == rect()
           && !m_contentView->graphicsEffect();
}

bool CollectionViewCell::drawsContent() const
{
    return !contentDrawsBackground() && CollectionReusableView::drawsContent();
}

void CollectionViewCell::setBackgroundView(QWidget *view)
{
    if (replaceOwnedView(m_backgroundView, view, this, true))
        layoutBackgrounds();
    // Repaints even when the view did not change, since a shown background view changes whether
    // the content view paints the colour.
    setNeedsDisplay();
}

void CollectionViewCell::setSelectedBackgroundView(QWidget *view)
{
    if (!replaceOwnedView(m_selectedBackgroundView, view, this, false))
        return;
    layoutBackgrounds();
    // A newly set view is shown or hidden at once to match the current selection and highlight.
    updateSelectionBackground();
}

void CollectionViewCell::setSelected(bool selected)
{
    m_selected = selected;
    updateSelectionBackground();
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    updateSelectionBackground();
}

void CollectionViewCell::showSelected(bool selected, bool)
{
    setSelected(selected);
}

void CollectionViewCell::showHighlighted(bool highlighted)
{
    setHighlighted(highlighted);
}

void CollectionViewCell::prepareForReuse()
{
    CollectionReusableView::prepareForReuse();
    // Cleared so that a reused cell does not show the previous item's selection or highlight.
    m_selected = false;
    m_highlighted = false;
    updateSelectionBackground();
}

void CollectionViewCell::resizeEvent(QResizeEvent *event)
{
    CollectionReusableView::resizeEvent(event);
    layoutBackgrounds();
}

void CollectionViewCell::layoutBackgrounds()
{
    const QRectF bounds(0, 0, width(), height());
    m_contentView->setFrame(bounds);
    if (m_backgroundView)
        kit::setFrame(m_backgroundView, bounds);
    if (m_selectedBackgroundView)
        kit::setFrame(m_selectedBackgroundView, bounds);
}

void CollectionViewCell::updateSelectionBackground()
{
    if (!m_selectedBackgroundView)
        return;
    const bool shown = m_selected || m_highlighted;
    // True only when the visibility is about to flip: hidden and about to be shown, or shown and
    // about to be hidden.
    if (m_selectedBackgroundView->isHidden() == shown) {
        // The cell's colour moves between the cell and its content view.
        setNeedsDisplay();
        m_contentView->setNeedsDisplay();
    }
    m_selectedBackgroundView->setVisible(shown);
    // Stacking order: the background view lowest, then the selected background, both below the
    // content view.
    m_selectedBackgroundView->lower();
    if (m_backgroundView)
        m_backgroundView->lower();
}

} // namespace kit

/*
 * A cell with a content view and optional background and selected-background views, all stretched
 * over the cell's bounds. Set views are parented to the cell, and replacing one deletes the old
 * one. Selection and highlight toggle the selected background. Stacking keeps the background
 * lowest, then the selected background, then the other children.
 */
#include "kit/ui/CollectionViewCell.h"

using namespace Qt::StringLiterals;

namespace kit {

CollectionViewCell::CollectionViewCell(QWidget *parent) : CollectionReusableView(parent)
{
    setObjectName(u"kit.CollectionViewCell"_s);
    m_contentView = new View(this);
    m_contentView->setObjectName(u"kit.CollectionViewCell.content"_s);
    m_contentView->show();
    layoutBackgrounds();
}

void CollectionViewCell::setBackgroundView(QWidget *view)
{
    // Setting the same view again is a no-op, so the current view is not deleted.
    if (view == m_backgroundView)
        return;
    delete m_backgroundView;
    m_backgroundView = view;
    if (view) {
        view->setParent(this);
        // The plain background is always shown; the selected one's visibility is left to
        // updateSelectionBackground.
        view->show();
    }
    layoutBackgrounds();
}

void CollectionViewCell::setSelectedBackgroundView(QWidget *view)
{
    if (view == m_selectedBackgroundView)
        return;
    delete m_selectedBackgroundView;
    m_selectedBackgroundView = view;
    if (view)
        view->setParent(this);
    layoutBackgrounds();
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

void CollectionViewCell::prepareForReuse()
{
    CollectionReusableView::prepareForReuse();
    // A reused cell starts unselected and unhighlighted, so it does not show an earlier item's
    // state.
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
    m_selectedBackgroundView->setVisible(m_selected || m_highlighted);
    // The selected background is lowered first and the background after it, which leaves the
    // background at the bottom with the selected background just above. Without a selected
    // background nothing is restacked.
    m_selectedBackgroundView->lower();
    if (m_backgroundView)
        m_backgroundView->lower();
}

} // namespace kit

#include "kit/lists/CollectionViewCell.h"

#include "kit/view/OwnedView.h"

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
    if (replaceOwnedView(m_backgroundView, view, this, true))
        layoutBackgrounds();
}

void CollectionViewCell::setSelectedBackgroundView(QWidget *view)
{
    if (!replaceOwnedView(m_selectedBackgroundView, view, this, false))
        return;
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
    m_selectedBackgroundView->lower();
    if (m_backgroundView)
        m_backgroundView->lower();
}

} // namespace kit

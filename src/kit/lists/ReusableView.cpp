/*
 * Gives each reusable view a lazily made context object, a child of the view. prepareForReuse
 * deletes it, which ends the connections made with it.
 */
#include "kit/lists/ReusableView.h"

namespace kit {

ReusableView::ReusableView(QWidget *parent) : View(parent) {}

ReusableView::~ReusableView() = default;

QObject *ReusableView::reuseContext()
{
    if (!m_reuseContext)
        m_reuseContext = new QObject(this);
    return m_reuseContext;
}

void ReusableView::prepareForReuse()
{
    delete m_reuseContext;
    m_reuseContext = nullptr;
}

void ReusableView::showSelected(bool, bool) {}

void ReusableView::showHighlighted(bool) {}

} // namespace kit

#include "kit/lists/CollectionReusableView.h"

using namespace Qt::StringLiterals;

namespace kit {

CollectionReusableView::CollectionReusableView(QWidget *parent) : View(parent)
{
    setObjectName(u"kit.CollectionReusableView"_s);
}

CollectionReusableView::~CollectionReusableView() = default;

QObject *CollectionReusableView::reuseContext()
{
    if (!m_reuseContext)
        m_reuseContext = new QObject(this);
    return m_reuseContext;
}

void CollectionReusableView::prepareForReuse()
{
    delete m_reuseContext;
    m_reuseContext = nullptr;
}

} // namespace kit

/*
 * Gives the reusable base view its object name; the class adds no behaviour of its own.
 */
#include "kit/lists/CollectionReusableView.h"

using namespace Qt::StringLiterals;

namespace kit {

CollectionReusableView::CollectionReusableView(QWidget *parent) : ReusableView(parent)
{
    setObjectName(u"kit.CollectionReusableView"_s);
}

CollectionReusableView::~CollectionReusableView() = default;

} // namespace kit

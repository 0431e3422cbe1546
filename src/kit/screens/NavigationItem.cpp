/*
 * Builds bar items and keeps a navigation item's custom views alive. A parentless view handed to
 * the item goes into a hidden holder view the item owns; the bar takes views out of it while
 * showing them, and takeBack or takeBackViews returns them. On destruction views still in the
 * holder go with the holder, and the others are deleted here.
 */
#include "kit/screens/NavigationItem.h"

#include "kit/view/View.h"

namespace kit {

BarButtonItem BarButtonItem::customView(QWidget *view)
{
    BarButtonItem item;
    item.m_view = view;
    return item;
}

BarButtonItem BarButtonItem::fixedSpace(double width)
{
    BarButtonItem item;
    item.m_fixedSpace = true;
    item.m_width = width;
    return item;
}

NavigationItem::NavigationItem(QObject *parent) : QObject(parent) {}

NavigationItem::~NavigationItem()
{
    // Views on a bar are the item's too.
    const auto all = views();
    // Views in the holder are deleted by the holder's unique_ptr; deleting only the others avoids
    // deleting any view twice.
    for (QWidget *view : all)
        if (view && view->parentWidget() != m_holder.get())
            delete view;
}

void NavigationItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT changed();
}

void NavigationItem::setLeftBarButtonItems(const QList<BarButtonItem> &items)
{
    m_left = items;
    // Only views with no parent are taken into the holder; a view that already has a parent stays
    // where it is.
    for (const BarButtonItem &item : items)
        keep(item.view());
    // changed is emitted even when the list equals the old one.
    Q_EMIT changed();
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem> &items)
{
    m_right = items;
    for (const BarButtonItem &item : items)
        keep(item.view());
    Q_EMIT changed();
}

QList<QWidget *> NavigationItem::views() const
{
    QList<QWidget *> all;
    // Left items first, then right, each in list order.
    for (const auto *side : {&m_left, &m_right})
        for (const BarButtonItem &item : *side)
            if (item.view())
                all.append(item.view());
    return all;
}

View *NavigationItem::holder()
{
    // Created on first use and hidden, so views kept in it are never drawn.
    if (!m_holder) {
        m_holder = std::make_unique<View>();
        m_holder->hide();
    }
    return m_holder.get();
}

void NavigationItem::keep(QWidget *view)
{
    if (view && !view->parentWidget())
        holder()->addSubview(view);
}

void NavigationItem::takeBackViews()
{
    const auto all = views();
    for (QWidget *view : all)
        takeBack(view);
}

void NavigationItem::takeBack(QWidget *view)
{
    // A view already in the holder is left alone.
    if (view && view->parentWidget() != m_holder.get())
        holder()->addSubview(view);
}

} // namespace kit

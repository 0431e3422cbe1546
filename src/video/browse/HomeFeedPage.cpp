/*
 * Turns a loosely typed site reply into the lists of a page, keeping only dictionary entries and
 * at most maximumItems of them per list. Both fromReply and cardList run through dictionaries.
 */
#include "video/browse/HomeFeedPage.h"

#include "kit/core/Value.h"

using namespace Qt::StringLiterals;

QVariantList HomeFeedPage::dictionaries(const QVariant &list)
{
    QVariantList kept;
    for (const QVariant &item : kit::listValue(list)) {
        // The cap counts kept items only, so skipped non-dictionaries do not use it up. A list of
        // 600 dictionaries yields the first 500.
        if (kept.size() >= maximumItems)
            break;
        if (kit::isMap(item))
            kept.append(item);
    }
    return kept;
}

HomeFeedPage HomeFeedPage::fromReply(const QVariant &reply)
{
    HomeFeedPage page;
    if (!kit::isMap(reply))
        return page;
    page.video = dictionaries(kit::valueAt(reply, u"video"_s));
    page.focus = dictionaries(kit::valueAt(reply, u"focus"_s));
    page.stick = dictionaries(kit::valueAt(reply, u"stick"_s));
    return page;
}

QVariantList HomeFeedPage::cardList(const QVariant &reply)
{
    return dictionaries(reply);
}

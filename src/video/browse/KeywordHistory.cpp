/*
 * Keeps the search keywords in the shared object cache as a list of strings, with helpers to
 * update the list and to lay out its buttons.
 */
#include "video/browse/KeywordHistory.h"

#include "kit/core/Value.h"
#include "kit/store/ObjectCache.h"

#include <QVariantList>

#include <algorithm>

namespace KeywordHistory {

namespace {

QString key()
{
    return QString::fromLatin1(cacheKey);
}

} // namespace

QStringList record(QStringList keywords, const QString &keyword)
{
    // With a limit of 6, [a,b,c,d,e,f] plus g gives [b,c,d,e,f,g], and [a,b,a] plus a gives [b,a].
    if (keywords.contains(keyword))
        keywords.removeAll(keyword);
    else if (keywords.size() >= limit)
        keywords.removeFirst();
    keywords.append(keyword);
    return keywords;
}

QStringList stored()
{
    QStringList keywords;
    for (const QVariant &item : kit::listValue(kit::ObjectCache::shared().objectForKey(key())))
        if (item.typeId() == QMetaType::QString)
            keywords.append(item.toString());
    // Only the last six, the newest, are kept: with 8 stored, entries 2 to 7 remain.
    if (keywords.size() > limit)
        keywords = keywords.mid(keywords.size() - limit);
    return keywords;
}

void store(const QStringList &keywords)
{
    kit::ObjectCache::shared().setObject(QVariantList(keywords.begin(), keywords.end()), key());
}

void clear()
{
    kit::ObjectCache::shared().removeObjectForKey(key());
}

double blockHeight(int count)
{
    // The count is clamped to 1..6. A count of 0, 1 or 2 gives 80; 3 or 4 gives 110; 5, 6 or any
    // higher count gives 140.
    const int last = std::clamp(count, 1, limit) - 1;
    return (last / 2) * 30 + 80;
}

QRectF buttonFrame(int index)
{
    // Index 3 is column 1 (x = 172) and row 1 (y = 71). Rows are 29 apart while buttons are 30
    // high.
    return QRectF((index % 2) * 148 + 24, (index / 2) * 29 + 42, 120, 30);
}

} // namespace KeywordHistory

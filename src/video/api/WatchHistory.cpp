#include "video/api/WatchHistory.h"

#include "kit/core/Value.h"
#include "kit/store/ObjectCache.h"

using namespace Qt::StringLiterals;

namespace WatchHistory {

namespace {

QString key()
{
    return QString::fromLatin1(cacheKey);
}

} // namespace

void append(const QVariantMap &detail)
{
    QVariantList list = entries();
    const QString id = kit::describe(detail.value(u"id"_s));
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (kit::describe(kit::valueAt(list.at(i), u"id"_s)) == id) {
            list.removeAt(i);
            break;
        }
    }
    list.append(detail);
    kit::ObjectCache::shared().setObject(list, key());
}

QVariantList entries()
{
    return kit::listValue(kit::ObjectCache::shared().objectForKey(key()));
}

void clear()
{
    kit::ObjectCache::shared().removeObjectForKey(key());
}

} // namespace WatchHistory

/*
 * Keeps the watch history as a list of small maps in the shared object cache. append reads the
 * whole list through entries, removes the first entry with the same id, shrinks each remaining map
 * entry through storedEntry, appends the new entry and writes the list back under the one cache
 * key. clear removes that key. storedEntry copies only the keys that storedKeys lists, and keeps a
 * value only when storedValue accepts its type.
 */
#include "video/api/WatchHistory.h"

#include "kit/core/Value.h"
#include "kit/store/ObjectCache.h"
#include "kit/view/TextMetrics.h"

using namespace Qt::StringLiterals;

namespace WatchHistory {

namespace {

// The key is built from cacheKey on each call, because the cache's calls take a QString.
QString key()
{
    return QString::fromLatin1(cacheKey);
}

// A value the grid can read as a text or a number; lists and dictionaries are not.
std::optional<QVariant> storedValue(const QVariant &value)
{
    // Texts are cut to kMaxTextLength by kit::boundedText, and the listed scalar types pass
    // unchanged. Any other type, such as a list or a map, is dropped together with its key.
    switch (value.typeId()) {
    case QMetaType::QString:
        return kit::boundedText(value.toString(), kMaxTextLength);
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Nullptr:
        return value;
    default:
        return std::nullopt;
    }
}

} // namespace

const QStringList &storedKeys()
{
    static const QStringList keys{u"id"_s,    u"flv"_s,     u"big"_s,      u"game"_s,     u"gameid"_s, u"click"_s,
                                  u"title"_s, u"userPic"_s, u"nickname"_s, u"fansCount"_s, u"bid"_s};
    return keys;
}

QVariantMap storedEntry(const QVariantMap &detail)
{
    QVariantMap entry;
    for (const QString &name : storedKeys()) {
        const auto found = detail.constFind(name);
        if (found == detail.cend())
            continue;
        if (const std::optional<QVariant> value = storedValue(found.value()))
            entry.insert(name, *value);
    }
    return entry;
}

void append(const QVariantMap &detail)
{
    QVariantList list = entries();
    const QVariantMap stored = storedEntry(detail);
    // Ids are compared as the text kit::describe gives for them. The loop stops at the first
    // match, so a re-watched video moves to the end and the list stays oldest first.
    const QString id = kit::describe(stored.value(u"id"_s));
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (kit::describe(kit::valueAt(list.at(i), u"id"_s)) == id) {
            list.removeAt(i);
            break;
        }
    }
    // Entries that are not maps are kept as they are, and map entries are cut down to the stored
    // keys.
    for (QVariant &entry : list)
        if (kit::isMap(entry))
            entry = storedEntry(kit::mapValue(entry));
    list.append(stored);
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

/*
 * Reads the server's init document, a nested map, through kit's value helpers, so a missing key or
 * wrong type yields an empty value instead of failing. Tab and drawer entries are built from
 * single map elements, and the fetch address comes from the build configuration.
 */
#include "config/InitDocument.h"

#include "config/AppConfig.h"
#include "kit/core/Value.h"
#include "kit/http/UrlEncoding.h"

#include <algorithm>

using namespace Qt::StringLiterals;

TabEntry TabEntry::from(const QVariant &entry)
{
    // The braces follow TabEntry's field order: type, url, name.
    return {int(kit::intValue(kit::valueAt(entry, u"type"_s))), kit::stringValue(kit::valueAt(entry, u"url"_s)),
            kit::stringValue(kit::valueAt(entry, u"name"_s))};
}

DrawerEntry DrawerEntry::from(const QVariant &entry)
{
    // The braces follow DrawerEntry's field order: name, pic, url; swapping them would put the
    // picture into the name.
    return {kit::stringValue(kit::valueAt(entry, u"name"_s)), kit::stringValue(kit::valueAt(entry, u"pic"_s)),
            kit::stringValue(kit::valueAt(entry, u"url"_s))};
}

QString InitDocument::requestURL()
{
    const auto decoded = kit::http::decodePercent(AppConfig::string(u"initURL"_s));
    // A path-only initURL resolves against the static host, not the main web host.
    return decoded ? AppConfig::siteURL(*decoded, kit::Settings::HostRole::Static) : QString();
}

QVariant InitDocument::menu() const
{
    return kit::valueAt(m_root, u"menu"_s);
}

QVariantList InitDocument::drawerEntries() const
{
    return kit::listValue(kit::valueAtPath(m_root, {u"menu"_s, u"chouti"_s}));
}

QVariantList InitDocument::tabEntries() const
{
    return kit::listValue(kit::valueAtPath(m_root, {u"menu"_s, u"tab"_s}));
}

bool InitDocument::hasUsableTab() const
{
    const QVariantList entries = tabEntries();
    // Only the first five entries become tabs, so a usable entry at index 5 or later does not
    // count.
    for (qsizetype i = 0; i < std::min<qsizetype>(entries.size(), 5); ++i) {
        // Elements that are not maps are skipped rather than read as empty entries.
        if (!kit::isMap(entries.at(i)))
            continue;
        const TabEntry tab = TabEntry::from(entries.at(i));
        // An all-default entry (type 0, no url, no name) counts as unusable.
        if (tab.type != 0 || !tab.url.isEmpty() || !tab.name.isEmpty())
            return true;
    }
    return false;
}

QString InitDocument::jifenName() const
{
    const QVariant name = kit::valueAtPath(m_root, {u"config"_s, u"jifenName"_s});
    // A null value gives a null QString, which Share keeps as "not yet arrived".
    return kit::isNull(name) ? QString() : kit::stringValue(name);
}

QVariant InitDocument::jifenSwitch() const
{
    return kit::valueAtPath(m_root, {u"config"_s, u"jifenSwitch"_s});
}

QVariant InitDocument::awapsAD() const
{
    return kit::valueAtPath(m_root, {u"unionad"_s, u"AwapsAD"_s});
}

/*
 * Maps the site's numeric link types to the Action a tap triggers, and gives the label and colour
 * of pinned rows. Each function casts the int to FocusEntryType and switches on it. A number
 * without an enumerator falls through to None, an empty label or black.
 */
#include "video/browse/FocusEntryType.h"

#include "kit/core/Value.h"
#include "kit/http/UrlEncoding.h"

using namespace Qt::StringLiterals;

namespace FocusLinks {

Action carouselAction(int type)
{
    switch (FocusEntryType(type)) {
    case FocusEntryType::SystemBrowser: return Action::SystemBrowser;
    case FocusEntryType::GameList:
    case FocusEntryType::UploaderList: return Action::UserList;
    case FocusEntryType::Video: return Action::Video;
    case FocusEntryType::WebPage:
    case FocusEntryType::News: return Action::WebPage;
    case FocusEntryType::PointsMall: return Action::PointsMall;
    }
    return Action::None;
}

Action stickAction(int type)
{
    switch (FocusEntryType(type)) {
    case FocusEntryType::News: return Action::WebPage;
    case FocusEntryType::Video: return Action::Video;
    default: return Action::None;
    }
}

QString stickLabelText(int type)
{
    switch (FocusEntryType(type)) {
    case FocusEntryType::News: return u"[资讯]"_s;
    case FocusEntryType::Video: return u"[视频]"_s;
    default: return QString();
    }
}

QColor stickLabelColor(int type)
{
    switch (FocusEntryType(type)) {
    case FocusEntryType::News: return QColor(160, 118, 1);
    case FocusEntryType::Video: return QColor(0, 130, 213);
    default: return QColor(Qt::black);
    }
}

QString stickNewsTitle()
{
    return u"资讯攻略"_s;
}

QString decodedInfo(int type, const QString &info)
{
    // For a video, info is an id and is used as it is. Other types carry percent-encoded text: for
    // example, a%20b becomes "a b", and text that fails to decode is kept raw.
    if (FocusEntryType(type) == FocusEntryType::Video)
        return info;
    return kit::http::decodePercent(info).value_or(info);
}

int typeOf(const QVariant &entry)
{
    const qint64 type = kit::intValue(kit::valueAt(entry, u"type"_s));
    // Out of range is no type at all, not the type its low bits would name.
    return type >= 0 && type <= 1000 ? int(type) : 0;
}

} // namespace FocusLinks

#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

// The link types of the carousel's entries ("focus") and of the pinned rows ("stick"), and what a
// tap on each does. Types the site sends that are not listed here do nothing.
enum class FocusEntryType : int {
    SystemBrowser = 1,
    GameList = 2,
    Video = 3,
    UploaderList = 4,
    WebPage = 5,
    PointsMall = 8,
    News = 11,
};

namespace FocusLinks {

// What a tap opens.
enum class Action {
    None,
    SystemBrowser, // "info" in the desktop's browser
    UserList,      // the list screen on "info", with focusType = the type
    Video,         // the play screen on the video id "info"
    WebPage,       // the in-app web page on "info"
    PointsMall,
};

// A tap on a carousel page of this type.
Action carouselAction(int type);
// A tap on a pinned row of this type (only news and videos act).
Action stickAction(int type);

// The pinned row's label: "[资讯]" for news, "[视频]" for videos, else empty; and its colour.
QString stickLabelText(int type);
QColor stickLabelColor(int type);
// The fixed title of the web page a pinned news row opens.
QString stickNewsTitle();

// "info" as the tap uses it: percent-decoded as UTF-8, except for videos; the raw text when it
// does not decode.
QString decodedInfo(int type, const QString &info);

// An entry's "type" as an integer (a number or numeric text; anything else 0).
int typeOf(const QVariant &entry);

} // namespace FocusLinks

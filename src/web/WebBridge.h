#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// The bridge between the site's pages and the app: links made of "kavel-vw://", a command, "/" and
// an argument, read before they load. Pure rules, callable without a page.
namespace WebBridge {

inline constexpr char scheme[] = "kavel-vw";
inline const QString prefix = QStringLiteral("kavel-vw://");

enum class Command { Other, Video, SwitchTab, Loaded, QQLogin, Login, OpenOut, Download, Home, OpenIn, Game };

struct Link {
    QString name;     // element 0 of what follows the prefix, split on "/"
    QString argument; // element 1; empty when there is none
    bool hasArgument = false;
    Command command = Command::Other;
};

// The link in a URL text, or nothing when it is not a bridge link or names no command. The web
// engine gives links with the command in lower case (it stands where a URL's host would), so
// commands are matched without regard to case.
std::optional<Link> parse(const QString &url);
Command commandNamed(const QString &name);

// "switchTab": a decimal index below tabCount; nothing for anything else.
std::optional<int> tabIndex(const Link &link, int tabCount);
// "qqlogin", "game", "home": the argument percent-decoded, as a JSON object; nothing when it is not one.
std::optional<QVariantMap> jsonArgument(const Link &link);
// "openout", "download": the argument percent-decoded, when it is an http or https URL with a host.
std::optional<QUrl> externalURL(const Link &link);

// Whether a page is the site's: its scheme, host and port are those of one of the hosts (base
// URLs such as "http://127.0.0.1:8421").
bool isSiteURL(const QUrl &page, const QStringList &hosts);
// The main web, mobile, static and statistics hosts of the settings.
QStringList siteHosts();
bool isSiteURL(const QUrl &page);

// Whether a navigation that carries a command comes from the site: a document of the site's hosts
// started it (initiator, its origin) and every address it may have come through is the site's. A
// navigation the app started, or one of a document without an origin, has no initiator and does not.
bool isSiteNavigation(const QUrl &initiator, const QList<QUrl> &redirectedFrom, const QStringList &hosts);
bool isSiteNavigation(const QUrl &initiator, const QList<QUrl> &redirectedFrom);

// Whether a URL the engine reports is the given address, read as the engine reads addresses
// (case of scheme and host, escapes, an empty path as "/").
bool isSameURL(const QUrl &url, const QString &address);

// Appends "name=value" after "?", or after "&" when the URL already has a query.
QString withQueryItem(const QString &url, const QString &item);

// What a web page does with a load, by its refresh flags, the network and the link.
struct RefreshFlags {
    bool isReadyToRefreshWebView = false; // the pull control began refreshing during this drag
    bool isLoadHTML = false;              // the blank page of a refresh is loading
};
enum class LoadAction { Allow, Refuse, RunCommand, OpenSecondPage };
struct LoadDecision {
    LoadAction action = LoadAction::Allow;
    Link link; // for RunCommand
};
// The in-app page's rules, in their order: the refresh flags (changed here), the offline rule
// (only the page's own address, or the blank page of a refresh), the bridge commands of the page,
// then ordinary links (the own address in place; another one in a second page when asked for).
LoadDecision decideLoad(RefreshFlags &flags, const QString &url, bool isOwnURL, bool offline,
                        bool isNeedSecondWebView);

} // namespace WebBridge

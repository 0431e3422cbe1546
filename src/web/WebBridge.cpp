#include "web/WebBridge.h"

#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/http/UrlEncoding.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace WebBridge {

namespace {

QUrl normalized(const QUrl &url)
{
    QUrl copy = url.adjusted(QUrl::NormalizePathSegments);
    if (copy.path().isEmpty() && !copy.host().isEmpty())
        copy.setPath(u"/"_s);
    return copy;
}

std::optional<QString> decodedArgument(const Link &link)
{
    if (!link.hasArgument)
        return std::nullopt;
    return kit::http::decodePercent(link.argument);
}

} // namespace

// A linear scan of ten names; an unknown or empty name gives Command::Other.
Command commandNamed(const QString &name)
{
    static const std::pair<const char *, Command> commands[] = {
        {"video", Command::Video},       {"switchTab", Command::SwitchTab}, {"loaded", Command::Loaded},
        {"qqlogin", Command::QQLogin},   {"login", Command::Login},         {"openout", Command::OpenOut},
        {"download", Command::Download}, {"home", Command::Home},           {"openin", Command::OpenIn},
        {"game", Command::Game},
    };
    for (const auto &[text, command] : commands)
        if (name.compare(QLatin1StringView(text), Qt::CaseInsensitive) == 0)
            return command;
    return Command::Other;
}

std::optional<Link> parse(const QString &url)
{
    // The prefix must match exactly, case included, although the command names after it do not
    // need to.
    if (!url.startsWith(prefix))
        return std::nullopt;
    const QStringList parts = url.mid(prefix.size()).split(u'/');
    if (parts.value(0).isEmpty())
        return std::nullopt;
    Link link;
    link.name = parts.at(0);
    link.hasArgument = parts.size() > 1;
    link.argument = parts.value(1);
    link.command = commandNamed(link.name);
    return link;
}

std::optional<int> tabIndex(const Link &link, int tabCount)
{
    // Four digits are more tabs than any shell has, and never overflow.
    if (!kit::isDigitId(link.argument) || link.argument.size() > 4)
        return std::nullopt;
    // Example: argument "2" with tabCount 5 gives 2; "5" gives nothing, and "12345" is refused by
    // its length before toInt runs.
    const int index = link.argument.toInt();
    if (index >= tabCount)
        return std::nullopt;
    return index;
}

std::optional<QVariantMap> jsonArgument(const Link &link)
{
    const std::optional<QString> text = decodedArgument(link);
    if (!text)
        return std::nullopt;
    // Only a JSON object passes; an array, string or number decodes but gives nothing.
    const std::optional<QVariant> value = kit::parseJson(text->toUtf8());
    if (!value || !kit::isMap(*value))
        return std::nullopt;
    return value->toMap();
}

std::optional<QUrl> externalURL(const Link &link)
{
    const std::optional<QString> text = decodedArgument(link);
    if (!text)
        return std::nullopt;
    // Requiring http or https and a host refuses schemes such as "file:" or "mailto:", and
    // StrictMode refuses malformed text.
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http"_s && url.scheme() != u"https"_s) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool isSiteURL(const QUrl &page, const QStringList &hosts)
{
    if (!page.isValid() || page.host().isEmpty())
        return false;
    for (const QString &host : hosts) {
        const QUrl site(host);
        // An empty or unparsable host setting is skipped, so it can never match a page.
        if (!site.isValid() || site.host().isEmpty())
            continue;
        const int defaultPort = site.scheme() == u"https"_s ? 443 : 80;
        if (site.scheme() == page.scheme() && site.host() == page.host()
            && site.port(defaultPort) == page.port(defaultPort))
            return true;
    }
    return false;
}

QStringList siteHosts()
{
    // Read on every call, so changed host settings take effect at the next check.
    const kit::Settings &settings = kit::Settings::instance();
    using Role = kit::Settings::HostRole;
    return {settings.host(Role::MainWeb), settings.host(Role::Mobile), settings.host(Role::Static),
            settings.host(Role::Statistics)};
}

bool isSiteURL(const QUrl &page)
{
    return isSiteURL(page, siteHosts());
}

bool isSiteNavigation(const QUrl &initiator, const QList<QUrl> &redirectedFrom, const QStringList &hosts)
{
    if (!isSiteURL(initiator, hosts))
        return false;
    // all_of is true for an empty list, so a navigation without redirects needs only a site
    // initiator. An empty initiator fails at the first check.
    return std::all_of(redirectedFrom.begin(), redirectedFrom.end(),
                       [&hosts](const QUrl &hop) { return isSiteURL(hop, hosts); });
}

bool isSiteNavigation(const QUrl &initiator, const QList<QUrl> &redirectedFrom)
{
    return isSiteNavigation(initiator, redirectedFrom, siteHosts());
}

bool isSameURL(const QUrl &url, const QString &address)
{
    if (address.isEmpty() || !url.isValid())
        return false;
    return normalized(url) == normalized(QUrl(address));
}

QString withQueryItem(const QString &url, const QString &item)
{
    return url + (url.contains(u'?') ? u'&' : u'?') + item;
}

LoadDecision decideLoad(RefreshFlags &flags, const QString &url, bool isOwnURL, bool offline, bool isNeedSecondWebView)
{
    // The ready flag is consumed by the first load decided after it is set. If the blank refresh
    // page is loading, that load is allowed before any other rule runs.
    if (flags.isReadyToRefreshWebView) {
        flags.isReadyToRefreshWebView = false;
        if (flags.isLoadHTML)
            return {LoadAction::Allow, {}};
    }
    // Offline rules come before link parsing, so a bridge link is refused offline as well unless
    // it is the page's own address.
    if (offline && !isOwnURL)
        return {flags.isLoadHTML ? LoadAction::Allow : LoadAction::Refuse, {}};
    if (const std::optional<Link> link = parse(url)) {
        switch (link->command) {
        case Command::Video:
        case Command::SwitchTab:
        case Command::Loaded:
        case Command::QQLogin:
        case Command::Login:
        case Command::OpenOut:
        case Command::Download:
        case Command::Home:
        case Command::OpenIn:
            return {LoadAction::RunCommand, *link};
        case Command::Game:
        case Command::Other:
            break;
        }
    }
    // The own address always loads in place, even when a second page was asked for.
    if (isOwnURL)
        return {LoadAction::Allow, {}};
    return {isNeedSecondWebView ? LoadAction::OpenSecondPage : LoadAction::Allow, {}};
}

} // namespace WebBridge

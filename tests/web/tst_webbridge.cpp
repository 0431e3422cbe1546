#include "support/TestSupport.h"

#include "web/KXWebViewController.h"
#include "web/WebBridge.h"

#include <QTest>

using namespace Qt::StringLiterals;
using WebBridge::Command;
using WebBridge::LoadAction;

// The enum types must be registered as metatypes so that QTest::addColumn and QFETCH can store and
// fetch them.
Q_DECLARE_METATYPE(WebBridge::Command)
Q_DECLARE_METATYPE(WebBridge::LoadAction)

namespace {

// A URL that does not parse becomes a default Link, so the helpers under test always receive a
// Link; the rows expect no result in that case.
WebBridge::Link link(const QString &url)
{
    return WebBridge::parse(url).value_or(WebBridge::Link{});
}

} // namespace

class WebBridgeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parsesLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("isLink");
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("hasArgument");
        QTest::newRow("video") << u"kavel-vw://video/123"_s << true << Command::Video << u"123"_s << true;
        // The command name is matched without regard to case, so the lower-case form and switchTab
        // both give SwitchTab.
        QTest::newRow("switchTab as the engine gives it") << u"kavel-vw://switchtab/2"_s << true << Command::SwitchTab
                                                           << u"2"_s << true;
        QTest::newRow("switchTab as written") << u"kavel-vw://switchTab/2"_s << true << Command::SwitchTab << u"2"_s
                                              << true;
        QTest::newRow("loaded, no argument") << u"kavel-vw://loaded"_s << true << Command::Loaded << QString() << false;
        // Only the first path element after the command counts as the argument, so the rest of the
        // address after "http:" is dropped.
        QTest::newRow("only element 1 is the argument") << u"kavel-vw://openout/http:/x/y"_s << true
                                                        << Command::OpenOut << u"http:"_s << true;
        // The argument is kept percent-encoded here, and game still parses as its own command.
        QTest::newRow("game is a command of the older page") << u"kavel-vw://game/%7B%7D"_s << true << Command::Game
                                                             << u"%7B%7D"_s << true;
        // An unrecognised command is still a link, with Command::Other and its argument kept.
        QTest::newRow("unknown command") << u"kavel-vw://share/1"_s << true << Command::Other << u"1"_s << true;
        // The prefix alone is not a link, and the prefix must match case exactly and stand at the
        // very start of the string.
        QTest::newRow("nothing after the prefix") << u"kavel-vw://"_s << false << Command::Other << QString() << false;
        QTest::newRow("prefix in another case") << u"KAVEL-VW://video/1"_s << false << Command::Other << QString()
                                                << false;
        QTest::newRow("ordinary link") << u"http://127.0.0.1/kavel-vw://video/1"_s << false << Command::Other
                                       << QString() << false;
    }

    void parsesLinks()
    {
        QFETCH(QString, url);
        QFETCH(bool, isLink);
        QFETCH(Command, command);
        QFETCH(QString, argument);
        QFETCH(bool, hasArgument);
        const std::optional<WebBridge::Link> parsed = WebBridge::parse(url);
        QCOMPARE(parsed.has_value(), isLink);
        // When the URL is not a link, the other columns are not checked.
        if (!parsed)
            return;
        QCOMPARE(parsed->command, command);
        QCOMPARE(parsed->argument, argument);
        QCOMPARE(parsed->hasArgument, hasArgument);
    }

    void tabIndexes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("index"); // -1: nothing happens
        // With 5 tabs, valid indexes run from 0 to 4; 5 and above give no index.
        QTest::newRow("third tab") << u"kavel-vw://switchtab/2"_s << 2;
        QTest::newRow("first tab") << u"kavel-vw://switchtab/0"_s << 0;
        QTest::newRow("last tab") << u"kavel-vw://switchtab/4"_s << 4;
        QTest::newRow("one past the tabs") << u"kavel-vw://switchtab/5"_s << -1;
        QTest::newRow("far out") << u"kavel-vw://switchtab/99"_s << -1;
        // A number too large for an int gives no index rather than a wrapped value.
        QTest::newRow("huge") << u"kavel-vw://switchtab/99999999999999999999"_s << -1;
        // Only plain digits are accepted: a letter, a minus sign, trailing text, an empty argument
        // or no argument at all give no index.
        QTest::newRow("not a number") << u"kavel-vw://switchtab/x"_s << -1;
        QTest::newRow("negative") << u"kavel-vw://switchtab/-1"_s << -1;
        QTest::newRow("trailing text") << u"kavel-vw://switchtab/1x"_s << -1;
        QTest::newRow("empty") << u"kavel-vw://switchtab/"_s << -1;
        QTest::newRow("missing") << u"kavel-vw://switchtab"_s << -1;
    }

    void tabIndexes()
    {
        QFETCH(QString, url);
        QFETCH(int, index);
        // value_or(-1) turns "no index" into -1 so that it can be compared with the column.
        QCOMPARE(WebBridge::tabIndex(link(url), 5).value_or(-1), index);
    }

    void jsonArguments_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("isObject");
        QTest::addColumn<int>("code");
        // The argument is percent-decoded and parsed as JSON, giving {"code":1} here.
        QTest::newRow("code 1") << u"kavel-vw://qqlogin/%7B%22code%22%3A1%7D"_s << true << 1;
        // A code given as the string "1" still reads as 1 through QVariant's toInt.
        QTest::newRow("code as text") << u"kavel-vw://qqlogin/%7B%22code%22%3A%221%22%7D"_s << true << 1;
        QTest::newRow("code 0") << u"kavel-vw://qqlogin/%7B%22code%22%3A0%7D"_s << true << 0;
        // Only a JSON object counts; an array, text that is not JSON, a bad percent escape or a
        // missing argument give no map.
        QTest::newRow("array") << u"kavel-vw://qqlogin/%5B1%5D"_s << false << 0;
        QTest::newRow("not JSON") << u"kavel-vw://qqlogin/code%3D1"_s << false << 0;
        QTest::newRow("bad escape") << u"kavel-vw://qqlogin/%7B%zz"_s << false << 0;
        QTest::newRow("missing") << u"kavel-vw://qqlogin"_s << false << 0;
    }

    void jsonArguments()
    {
        QFETCH(QString, url);
        QFETCH(bool, isObject);
        QFETCH(int, code);
        const std::optional<QVariantMap> object = WebBridge::jsonArgument(link(url));
        QCOMPARE(object.has_value(), isObject);
        if (object)
            QCOMPARE(object->value(u"code"_s).toInt(), code);
    }

    void externalURLs_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened"); // empty: nothing opens
        // The argument is percent-decoded into the URL to open, for both openout and download.
        QTest::newRow("http") << u"kavel-vw://openout/http%3A%2F%2Fexample.com%2Fa%3Fb%3D1"_s
                              << u"http://example.com/a?b=1"_s;
        QTest::newRow("https download") << u"kavel-vw://download/https%3A%2F%2Fexample.com%2Fapp.apk"_s
                                        << u"https://example.com/app.apk"_s;
        // The file, javascript and other schemes give nothing, and so does http with no host.
        QTest::newRow("file") << u"kavel-vw://openout/file%3A%2F%2F%2Fetc%2Fpasswd"_s << QString();
        QTest::newRow("script") << u"kavel-vw://openout/javascript%3Aalert(1)"_s << QString();
        QTest::newRow("another app") << u"kavel-vw://download/weixin%3A%2F%2Fpay"_s << QString();
        QTest::newRow("no host") << u"kavel-vw://openout/http%3A%2F%2F"_s << QString();
        QTest::newRow("missing") << u"kavel-vw://openout"_s << QString();
    }

    void externalURLs()
    {
        QFETCH(QString, url);
        QFETCH(QString, opened);
        // No URL becomes an empty QUrl, whose string is empty, which matches the empty column.
        QCOMPARE(WebBridge::externalURL(link(url)).value_or(QUrl()).toString(), opened);
    }

    void siteHosts_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("isSite");
        // A page counts as the site when its scheme, host and port match an entry, so port 8422 is
        // refused.
        QTest::newRow("main host") << u"http://127.0.0.1:8421/mobile/bridge.html"_s << true;
        QTest::newRow("mobile host") << u"http://m.kavel.test/card.html?x=1"_s << true;
        QTest::newRow("another port") << u"http://127.0.0.1:8422/mobile/bridge.html"_s << false;
        QTest::newRow("another host") << u"http://evil.example/mobile/bridge.html"_s << false;
        // A host that only begins with an entry's host is refused, so the match is not a string
        // prefix.
        QTest::newRow("host as a prefix") << u"http://m.kavel.test.evil.example/"_s << false;
        // The scheme must match as well: https on a host listed with http is refused.
        QTest::newRow("https of an http host") << u"https://m.kavel.test/"_s << false;
        QTest::newRow("html string") << u"data:text/html,x"_s << false;
        // An empty page is refused even though the host list contains an empty string.
        QTest::newRow("nothing loaded") << QString() << false;
    }

    void siteHosts()
    {
        QFETCH(QString, page);
        QFETCH(bool, isSite);
        // The empty entry makes sure that an empty page does not match an empty host.
        const QStringList hosts{u"http://127.0.0.1:8421"_s, u"http://m.kavel.test"_s, QString()};
        QCOMPARE(WebBridge::isSiteURL(QUrl(page), hosts), isSite);
    }

    void siteNavigations_data()
    {
        QTest::addColumn<QString>("initiator");
        QTest::addColumn<QStringList>("redirectedFrom");
        QTest::addColumn<bool>("isSite");
        const QString site = u"http://127.0.0.1:8421"_s;
        const QString other = u"http://127.0.0.1:8422"_s;
        // The document that started the navigation must be on a listed host, and so must every
        // redirect hop.
        QTest::newRow("the site's document") << site << QStringList() << true;
        QTest::newRow("the mobile host's document") << u"http://m.kavel.test/"_s << QStringList() << true;
        QTest::newRow("another host's document") << other << QStringList() << false;
        QTest::newRow("through the site") << site << QStringList{site + u"/go?to=x"_s, u"http://m.kavel.test/a"_s}
                                          << true;
        QTest::newRow("through another host") << site << QStringList{other + u"/go?to=x"_s} << false;
        // One hop on another host refuses the navigation, even when a later hop comes back to the
        // site.
        QTest::newRow("back through the site") << site << QStringList{other + u"/go"_s, site + u"/go"_s} << false;
        // An empty hop, an empty initiator and the "null" origin of a document with no origin are
        // each refused.
        QTest::newRow("through addresses no longer kept") << site << QStringList{QString()} << false;
        QTest::newRow("started by the app") << QString() << QStringList{site + u"/go"_s} << false;
        QTest::newRow("a document without an origin") << u"null"_s << QStringList() << false;
    }

    void siteNavigations()
    {
        QFETCH(QString, initiator);
        QFETCH(QStringList, redirectedFrom);
        QFETCH(bool, isSite);
        const QStringList hosts{u"http://127.0.0.1:8421"_s, u"http://m.kavel.test"_s};
        QList<QUrl> hops;
        for (const QString &hop : redirectedFrom)
            hops << QUrl(hop);
        QCOMPARE(WebBridge::isSiteNavigation(QUrl(initiator), hops, hosts), isSite);
    }

    void sameURL_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("same");
        QTest::newRow("as given") << u"http://127.0.0.1:8421/a.html?x=1"_s << u"http://127.0.0.1:8421/a.html?x=1"_s << true;
        // A root path with or without its slash and a host in any case compare equal, but a
        // different query does not, and neither does an empty address.
        QTest::newRow("root") << u"http://127.0.0.1:8421/"_s << u"http://127.0.0.1:8421"_s << true;
        QTest::newRow("host case") << u"http://kavel.test/a"_s << u"http://KAVEL.test/a"_s << true;
        QTest::newRow("other query") << u"http://127.0.0.1:8421/a.html?x=2"_s << u"http://127.0.0.1:8421/a.html?x=1"_s
                                     << false;
        QTest::newRow("no address") << u"http://127.0.0.1:8421/"_s << QString() << false;
    }

    void sameURL()
    {
        QFETCH(QString, engine);
        QFETCH(QString, address);
        QFETCH(bool, same);
        QCOMPARE(WebBridge::isSameURL(QUrl(engine), address), same);
    }

    void queryItems_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("joined");
        // The item is joined with "?" when the URL has no query and with "&" when it has one.
        QTest::newRow("no query") << u"http://h/a.html"_s << u"http://h/a.html?kavelMobile=ios"_s;
        QTest::newRow("a query") << u"http://h/a.php?x=1"_s << u"http://h/a.php?x=1&kavelMobile=ios"_s;
    }

    void queryItems()
    {
        QFETCH(QString, url);
        QFETCH(QString, joined);
        QCOMPARE(WebBridge::withQueryItem(url, u"kavelMobile=ios"_s), joined);
    }

    // Online or offline, with or without a refresh under way, for each kind of URL.
    void loadDecisions_data()
    {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("loadHTML");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("second");
        QTest::addColumn<LoadAction>("action");
        QTest::addColumn<bool>("readyAfter");

        const QString own = u"http://h/own.html"_s;
        const QString other = u"http://h/other.html"_s;
        const QString video = u"kavel-vw://video/1"_s;
        const QString game = u"kavel-vw://game/1"_s;
        const QString blank = u"data:text/html;charset=UTF-8,"_s;
        // Online, the own URL is allowed, another link loads in place unless second is set, in
        // which case a second page opens, and a bridge command runs.
        QTest::newRow("own URL") << false << false << false << own << true << true << LoadAction::Allow << false;
        QTest::newRow("link in place") << false << false << false << other << false << false << LoadAction::Allow << false;
        QTest::newRow("link in a second page") << false << false << false << other << false << true
                                               << LoadAction::OpenSecondPage << false;
        QTest::newRow("bridge command") << false << false << false << video << false << true << LoadAction::RunCommand
                                        << false;
        // game is not handled as a command here; it opens a second page like a link.
        QTest::newRow("older command is a link") << false << false << false << game << false << true
                                                 << LoadAction::OpenSecondPage << false;
        // During a refresh the blank data page is allowed; each row expects
        // isReadyToRefreshWebView to be false afterwards.
        QTest::newRow("blank page of a refresh") << true << true << false << blank << false << true << LoadAction::Allow
                                                 << false;
        QTest::newRow("ready without the blank page") << true << false << false << other << false << false
                                                      << LoadAction::Allow << false;
        // Offline, links and bridge commands are refused, while the own URL and the blank page of
        // a refresh still load.
        QTest::newRow("offline link") << false << false << true << other << false << false << LoadAction::Refuse << false;
        QTest::newRow("offline bridge") << false << false << true << video << false << false << LoadAction::Refuse << false;
        QTest::newRow("offline own URL") << false << false << true << own << true << false << LoadAction::Allow << false;
        QTest::newRow("offline blank page") << true << true << true << blank << false << false << LoadAction::Allow << false;
        // Offline, with isLoadHTML still set after the blank page, another link with second set is
        // allowed in place instead of opening a second page.
        QTest::newRow("offline, after the blank page") << false << true << true << other << false << true
                                                        << LoadAction::Allow << false;
    }

    void loadDecisions()
    {
        QFETCH(bool, ready);
        QFETCH(bool, loadHTML);
        QFETCH(bool, offline);
        QFETCH(QString, url);
        QFETCH(bool, own);
        QFETCH(bool, second);
        QFETCH(LoadAction, action);
        QFETCH(bool, readyAfter);
        // The flags are read back after the call, so the two comparisons that follow check how
        // decideLoad updates them; isLoadHTML is expected to stay unchanged.
        WebBridge::RefreshFlags flags{ready, loadHTML};
        QCOMPARE(WebBridge::decideLoad(flags, url, own, offline, second).action, action);
        QCOMPARE(flags.isReadyToRefreshWebView, readyAfter);
        QCOMPARE(flags.isLoadHTML, loadHTML);
    }

    void olderPageAddresses_data()
    {
        QTest::addColumn<QString>("urlStr");
        QTest::addColumn<bool>("hideToolBar");
        QTest::addColumn<QString>("start");
        const QString host = u"http://127.0.0.1:8421"_s;
        // Unless the toolbar is hidden, kavelMobile=ios is appended with "?" or "&".
        QTest::newRow("page") << u"http://127.0.0.1:8421/a.html"_s << false << u"http://127.0.0.1:8421/a.html?kavelMobile=ios"_s;
        QTest::newRow("page with a query") << u"http://127.0.0.1:8421/a.php?x=1"_s << false
                                           << u"http://127.0.0.1:8421/a.php?x=1&kavelMobile=ios"_s;
        QTest::newRow("toolbar hidden") << u"http://127.0.0.1:8421/a.html"_s << true << u"http://127.0.0.1:8421/a.html"_s;
        // A bare host name with or without the port becomes the main host's address with a
        // trailing slash, and the query item is added only when the toolbar is shown.
        QTest::newRow("the main host's name") << u"127.0.0.1:8421"_s << true << u"http://127.0.0.1:8421/"_s;
        QTest::newRow("the main host's bare name") << u"127.0.0.1"_s << false << u"http://127.0.0.1:8421/?kavelMobile=ios"_s;
    }

    void olderPageAddresses()
    {
        QFETCH(QString, urlStr);
        QFETCH(bool, hideToolBar);
        QFETCH(QString, start);
        QCOMPARE(KXWebViewController::startURL(urlStr, hideToolBar, u"http://127.0.0.1:8421"_s), start);
    }

    void olderPageIdsMustBeDigits()
    {
        const QString host = u"http://m"_s;
        // The id is placed into a fixed path with from=ios added.
        QCOMPARE(KXWebViewController::gamePageURL(host, u"12"_s), u"http://m/mobile/game_action-game_gameid-12.html?from=ios"_s);
        QCOMPARE(KXWebViewController::userCardURL(host, u"30001"_s), u"http://m/mobile/home_action-card_bid-30001.html?from=ios"_s);
        // An id that is not all digits, such as one with path segments, or an empty id gives an
        // empty string.
        QCOMPARE(KXWebViewController::gamePageURL(host, u"1/../../x"_s), QString());
        QCOMPARE(KXWebViewController::userCardURL(host, QString()), QString());
    }
};

KAVEL_TEST(WebBridgeTest)
#include "tst_webbridge.moc"

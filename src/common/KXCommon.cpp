#include "common/KXCommon.h"

#include "kit/core/Context.h"
#include "kit/http/Error.h"
#include "kit/http/UrlEncoding.h"
#include "kit/overlays/Banner.h"
#include "kit/screens/ViewController.h"
#include "net/SiteClient.h"

using namespace Qt::StringLiterals;

namespace {

QString pagePrefix(const QString &version)
{
    return u"_appver-i"_s + version + u"_page-"_s;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

KXCommon &KXCommon::sharedCommon()
{
    return kit::Context::current().service<KXCommon>();
}

kit::http::RequestHandle KXCommon::requestGETInViewController(kit::ViewController *viewController,
                                                              const QString &urlString, Success success,
                                                              Failure failure)
{
    return SiteClient::send(
        viewController, SiteClient::jsonGet(urlString),
        [success = std::move(success)](const kit::http::Response &response) {
            if (success)
                success(response, response.value);
        },
        [viewController, failure = std::move(failure)](const kit::http::Response &response,
                                                        const kit::http::Error &error) {
            // The screen owns the request: this runs only while it lives, or when none was given.
            QWidget *view = viewController ? viewController->view() : nullptr;
            kit::Banner::show(view, kit::Banner::Type::Error, errorBannerTitle(error.code, error.description));
            if (failure)
                failure(response, error);
        });
}

QString KXCommon::errorBannerTitle(int code, const QString &description)
{
    switch (code) {
    case kit::http::NotConnectedToInternet:
    case kit::http::CannotConnectToHost:
        return u"网络连接异常"_s;
    case kit::http::TimedOut:
        return u"请求超时"_s;
    default:
        return description;
    }
}

QString KXCommon::shortVersion()
{
    return SiteClient::shortVersion();
}

QString KXCommon::appVersionText()
{
    return SiteClient::appVersionText();
}

QString KXCommon::fixedURL(const QString &url)
{
    QString out = url;
    out.replace(u"&amp;"_s, u"&"_s);
    // A "%d" followed by a hex digit is a percent escape ("%d0"), not a page slot: it stays.
    for (qsizetype i = out.indexOf(u"%d"_s); i >= 0; i = out.indexOf(u"%d"_s, i)) {
        if (i + 2 < out.size() && isHexDigit(out.at(i + 2)))
            i += 2;
        else
            out.remove(i, 2);
    }
    return out;
}

QString KXCommon::tabBuildURL(const QString &url, const QString &version)
{
    QString out = url;
    out.replace(u"_appver-%s"_s, pagePrefix(version));
    out.remove(u"_page-%d"_s);
    out.remove(u".html"_s);
    return fixedURL(out);
}

QString KXCommon::homeSelectURL(const QString &url, const QString &version)
{
    // Same as the tab build: keeping the template's own "_page-%d" would leave "_page-" twice.
    return tabBuildURL(url, version);
}

QString KXCommon::tableSelectURL(const QString &url, const QString &version)
{
    QString out = url;
    out.replace(u"_appver-%s_page-"_s, pagePrefix(version));
    out.remove(u".html"_s);
    return fixedURL(out);
}

QString KXCommon::drawerRowURL(const QString &url, const QString &version)
{
    QString out = fixedURL(url);
    out.replace(u"_appver-%s_page-"_s, pagePrefix(version) + u'1');
    return out;
}

QString KXCommon::listRowURL(const QString &url, const QString &version)
{
    QString out = url;
    out.replace(u"_appver-%s_page-%d.html"_s, pagePrefix(version));
    return out;
}

QString KXCommon::carouselURL(const QString &info, const QString &version)
{
    QString out = kit::http::decodePercent(info).value_or(QString());
    // The version goes where the page slot was; a version slot of its own would stay as a literal
    // "%s" and spoil the URL.
    out.remove(u"_appver-%s"_s);
    out.replace(u"_page-%d.html"_s, pagePrefix(version));
    return out;
}

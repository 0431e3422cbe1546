#pragma once

#include "kit/http/Client.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace kit {
class Context;
class ViewController;
}

// The shared JSON GET service, the one request of the site that shows its failures itself, and the
// rules that turn the site's list-URL templates into page prefixes ending in "_page-", to which a
// list loader appends the page number and ".html".
class KXCommon {
public:
    using Success = std::function<void(const kit::http::Response &operation, const QVariant &json)>;
    using Failure = std::function<void(const kit::http::Response &operation, const kit::http::Error &error)>;

    static KXCommon &sharedCommon();

    // The site's common JSON GET (SiteClient::jsonGet: 12 s, never from a local cache, "text/html"
    // accepted too), owned by the screen. A failure shows the error banner in the screen's view (the
    // key window without a screen), then runs failure. Once the screen is gone, neither closure runs.
    kit::http::RequestHandle requestGETInViewController(kit::ViewController *viewController, const QString &urlString,
                                                        Success success, Failure failure = {});

    // The banner title for a failed request: no connection or host unreachable, timed out, else
    // the error's own text.
    static QString errorBannerTitle(int code, const QString &description);

    // "i" followed by the bundle's short version, as the site's "appver" wants it.
    static QString appVersionText();

    // "&amp;" becomes "&", and the "%d" page slots go.
    static QString fixedURL(const QString &url);

    // The rewrites take the app's short version ("2.3"); the one-argument forms use the bundle's.
    // Tab bar build: "…_appver-%s_page-%d.html" -> "…_appver-i2.3_page-".
    static QString tabBuildURL(const QString &url, const QString &version);
    static QString tabBuildURL(const QString &url) { return tabBuildURL(url, shortVersion()); }
    // Home tab, on every tab selection (the url of tab entry 0).
    static QString homeSelectURL(const QString &url, const QString &version);
    static QString homeSelectURL(const QString &url) { return homeSelectURL(url, shortVersion()); }
    // Table tab, on every tab selection.
    static QString tableSelectURL(const QString &url, const QString &version);
    static QString tableSelectURL(const QString &url) { return tableSelectURL(url, shortVersion()); }
    // Drawer row: a web page address for page 1, ".html" kept.
    static QString drawerRowURL(const QString &url, const QString &version);
    static QString drawerRowURL(const QString &url) { return drawerRowURL(url, shortVersion()); }
    // Row of the specials list, hero tile.
    static QString listRowURL(const QString &url, const QString &version);
    static QString listRowURL(const QString &url) { return listRowURL(url, shortVersion()); }
    // Carousel entry of link types 2 and 4: info is percent-encoded; empty when it cannot be decoded.
    static QString carouselURL(const QString &info, const QString &version);
    static QString carouselURL(const QString &info) { return carouselURL(info, shortVersion()); }

    static QString shortVersion();

private:
    friend class kit::Context;
    KXCommon() = default;
};

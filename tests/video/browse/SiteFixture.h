#pragma once

#include "shell/ShellFixture.h"
#include "support/TestSite.h"
#include "support/UiTestInput.h"

#include "kit/http/WebImageLoader.h"
#include "kit/lists/CollectionView.h"
#include "kit/overlays/Banner.h"
#include "kit/overlays/Toast.h"
#include "kit/webimage/WebImageBinding.h"
#include "video/browse/BrowseScenes.h"
#include "video/browse/HomeMainViewController.h"
#include "video/browse/UserListViewController.h"
#include "video/browse/VideoCollectionCell.h"

#include <QTest>

#include <memory>

namespace sitetest {

using namespace Qt::StringLiterals;

inline QString homePath(int page)
{
    return u"/api/kavelApp_action-index_gameId-1_appver-i1.0_page-%1.html"_s.arg(page);
}

inline QStringList toastTexts(QWidget *view)
{
    QStringList texts;
    for (kit::Toast *toast : kit::Toast::visibleToasts(view))
        texts << toast->text();
    return texts;
}

// The sample site in-process with the app's hosts pointed at it, a fresh image loader, and the
// storyboard with the real browse and shell screens (every other scene a stand-in), in the test's
// context.
struct SiteScenes {
    test::TestSite site;
    std::unique_ptr<kit::WebImageLoader> images = std::make_unique<kit::WebImageLoader>();

    SiteScenes()
    {
        site.pointSettingsHere();
        kit::WebImageBinding::setLoader(images.get());
        registerBrowseScenes();
        registerShellScenes();
        test::standInForEveryScene();
    }
};

// The shell with the home tab first, against the sample site.
struct HomeTab : SiteScenes {
    std::unique_ptr<shelltest::Shell> shell;
    HomeMainViewController *home = nullptr;

    // prepare: overrides of the site's routes, made before the tab asks for its first page.
    explicit HomeTab(bool offerWallsOn = false, bool popupAD = false,
                     const std::function<void(test::TestSite &)> &prepare = {})
    {
        if (prepare)
            prepare(site);
        const QVariantList entries{
            shelltest::tab(1, u"首页"_s, site.url(u"/api/kavelApp_action-index_gameId-1_appver-%s_page-%d.html"_s)),
            shelltest::tab(4, u"直播"_s, site.url(u"/api/kavelApp_action-live_gameId-1_appver-%s_page-%d.html"_s))};
        shell = std::make_unique<shelltest::Shell>(entries, offerWallsOn, false, [popupAD] {
            KXADSupport::shareADSupport().setSupportPopupAD(popupAD);
        });
        home = qobject_cast<HomeMainViewController *>(shell->root(0));
    }

    VideoListViewController *grid() const { return home->videoListController(); }

    // Waits for the page requests to be answered and their HUD to fade.
    void settle()
    {
        QTRY_VERIFY(!home->isLoading());
        shell->time.advance(1);
    }

    VideoCollectionCell *cell(int item) const
    {
        return qobject_cast<VideoCollectionCell *>(
            grid()->collectionView()->cellForItemAtIndexPath(kit::IndexPath(0, item)));
    }

    QStringList toasts() const { return toastTexts(home->view()); }

    void pull()
    {
        uitest::drag(grid()->collectionView(), QPointF(160, 100), QPointF(160, 400), 10);
        shell->time.advance(0);
    }
};

} // namespace sitetest

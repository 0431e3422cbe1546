/*
 * Drives the home tab end to end inside a test shell backed by a test site. It covers the first
 * feed page and its HUD, load more at the bottom, pull to refresh, failed, stale and malformed
 * replies, and the bar buttons with what they push or present. It also covers the drawer, the
 * timed banner with its automatic close, dragging versus tapping the carousel, and image memory on
 * a memory warning. Each test builds a HomeTab; its second flag turns the banner on, and an
 * optional callback reshapes the site before the tab loads. settle lets queued loads finish, and
 * shell time is advanced by hand so animations and timers fire at chosen moments.
 */
#include "SiteFixture.h"

#include "kit/core/Bundle.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Value.h"
#include "kit/lists/Carousel.h"
#include "kit/lists/LoadMoreControl.h"
#include "kit/screens/DrawerController.h"
#include "kit/services/ServiceLog.h"
#include "kit/services/WapsSDK.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>
#include <optional>

using namespace sitetest;

namespace {

// The first page of the home feed with a carousel of video entries 51020, 51021, ... whose
// pictures are 120 x 54, smaller than the carousel's 300 x 135.
void smallFocusPictures(test::TestSite &site, int entries)
{
    // One PNG is encoded once in memory and served at every entry's path, so the pages differ only
    // in their info ids.
    QImage picture(120, 54, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QVariantList focus;
    for (int i = 0; i < entries; ++i) {
        const QString path = u"/static/small/%1.png"_s.arg(i);
        site.respond(path, png, "image/png");
        // Type 3 makes an entry open a video: entry i plays 51020 + i, so the second page, i = 1,
        // plays 51021.
        focus << QVariantMap{{u"type"_s, 3}, {u"info"_s, QString::number(51020 + i)}, {u"name"_s, u"精彩推荐"_s},
                             {u"pic"_s, site.url(path)}};
    }
    const QVariantList videos{QVariantMap{{u"id"_s, u"50001"_s}, {u"title"_s, u"深渊远征"_s}},
                              QVariantMap{{u"id"_s, u"50002"_s}, {u"title"_s, u"疾风跑酷"_s}}};
    // Only page 1 is overridden. Its reply holds two videos and a focus list, and no stick list.
    site.respond(homePath(1),
                 QJsonDocument::fromVariant(QVariantMap{{u"video"_s, videos}, {u"focus"_s, focus}}).toJson());
}

} // namespace

class HomeTabTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    void opensOnTheFirstPageOfTheFeed()
    {
        // Page 1 is delayed by 0.2 s so that the HUD is still showing when it is checked, before
        // settle.
        HomeTab t(false, false, [](test::TestSite &site) { site.delay(homePath(1), 0.2); });
        QVERIFY(t.home);
        QVERIFY(t.home->HUD()->isShown());
        t.settle();
        QVERIFY(!t.home->HUD()->isShown());
        QCOMPARE(t.site.requestCount(homePath(1)), 1);
        QCOMPARE(t.site.requestCount(homePath(2)), 0);
        QCOMPARE(t.grid()->dataArray().size(), 10);
        QCOMPARE(t.grid()->dataArrayFocus().size(), 8);
        QCOMPARE(t.grid()->dataArrayStick().size(), 3);
        // After page 1 loads, page() reads one past it, yet page 2 has not been requested.
        QCOMPARE(t.home->page(), 2);
        QVERIFY(t.grid()->hiddenTypeButton());
        QVERIFY(t.grid()->csView());
        // 220 is the phone header height that CollectionHeaderView::sizeFor gives for a carousel
        // plus three pinned rows.
        QCOMPARE(t.grid()->collectionView()->layoutFrameForHeader(0).size(), QSizeF(320, 220));

        // Cards with their own covers from the site, not the placeholder, and not one for all.
        VideoCollectionCell *first = t.cell(0);
        VideoCollectionCell *second = t.cell(1);
        QCOMPARE(first->titleLable()->text(), u"深渊远征全流程解说：第一章 冰封王座"_s);
        QCOMPARE(first->playCountLabel()->text(), u"12.8万"_s);
        QCOMPARE(first->userNameLabel()->text(), u"星火解说·小鱼"_s);
        // The cache key identifies the bundled placeholder, so a cell still showing it can be
        // detected without comparing pixels.
        const qint64 placeholder = kit::Bundle::mainBundle().image(u"videoBackImage.png"_s).cacheKey();
        QTRY_VERIFY(first->imageView()->image().cacheKey() != placeholder
                    && second->imageView()->image().cacheKey() != placeholder);
        // This compares pixels, so two cells showing one shared cover would fail here.
        QVERIFY(first->imageView()->image().toImage() != second->imageView()->image().toImage());
    }

    void loadMoreSaysItIsTheBottomAndFetchesNothing()
    {
        HomeTab t;
        t.settle();
        kit::CollectionView *grid = t.grid()->collectionView();
        for (int i = 0; i < 3; ++i) {
            // Each round scrolls to the very end, then drags up 200 points in 10 steps to trigger
            // load more.
            grid->setContentOffset(grid->maximumContentOffset());
            t.shell->time.advance(0);
            uitest::drag(grid, QPointF(160, 350), QPointF(160, 150), 10);
            t.shell->time.advance(0.5);
            // The control has already stopped by this point, with no request left in flight.
            QVERIFY(!grid->loadMoreControl()->isAnimating());
        }
        // Each of the three drags shows the end-of-list toast. Page 2 is never requested, even
        // though page() reads 2.
        QCOMPARE(t.toasts().count(u"到底啦!"_s), 3);
        QCOMPARE(t.site.requestCount(homePath(2)), 0);
        QCOMPARE(t.site.requestCount(homePath(1)), 1);
        QCOMPARE(t.grid()->dataArray().size(), 10);
    }

    void pullToRefreshTakesPageOneAgainAndSaysSo()
    {
        HomeTab t;
        t.settle();
        // The delay is set after settle so that only the refresh request is slowed, which lets the
        // HUD be caught showing.
        t.site.delay(homePath(1), 0.2);
        t.pull();
        QVERIFY(t.home->HUD()->isShown());
        t.settle();
        QCOMPARE(t.site.requestCount(homePath(1)), 2);
        QCOMPARE(t.toasts().count(u"刷新成功"_s), 1);
        QCOMPARE(t.home->refreshMarker(), 11);
        QCOMPARE(t.grid()->dataArray().size(), 10);
        QCOMPARE(t.home->page(), 2);
    }

    // A failed pull keeps everything; the next good page still says the refresh worked.
    void aFailedPageKeepsTheListAndSaysSo()
    {
        HomeTab t;
        t.settle();
        const QVariantList before = t.grid()->dataArray();
        // A 500 on page 1 makes the refresh fail.
        t.site.failWith(homePath(1), 500);
        t.pull();
        t.settle();
        QCOMPARE(t.toasts(), QStringList{u"加载失败"_s});
        kit::Toast *toast = kit::Toast::current(t.home->view());
        // The failure toast lasts 1 s and is centred; kit::Banner also records something as shown.
        QCOMPARE(toast->duration(), 1.0);
        QCOMPARE(toast->position(), kit::Toast::Position::Center);
        QVERIFY(!kit::Banner::shownRecords().isEmpty());
        QCOMPARE(t.grid()->dataArray(), before);
        // The list is unchanged, but page() reads 1, not the 2 it had before the pull.
        QCOMPARE(t.home->page(), 1);
        QCOMPARE(t.home->refreshMarker(), 22);

        // With the overrides cleared, page 1 is served normally again. The next check finds only
        // the success toast listed.
        t.site.clearOverrides();
        t.shell->time.advance(5);
        t.pull();
        t.settle();
        QCOMPARE(t.toasts(), QStringList{u"刷新成功"_s});
        QCOMPARE(t.home->page(), 2);
    }

    // Two quick pulls: the first page's reply, late, is dropped; the list is the second's once.
    void aStaleReplyIsDropped()
    {
        HomeTab t;
        t.settle();
        std::atomic<int> calls{0};
        // The handler runs on the site's server thread, hence the atomic counter. The first call
        // sleeps 300 ms and then answers with one old item; later calls answer at once with two
        // new ones.
        t.site.handle(homePath(1), [&calls](const httplib::Request &, httplib::Response &res) {
            if (++calls == 1) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                res.set_content(R"({"video":[{"id":"1","title":"旧"}]})", "application/json");
            } else {
                res.set_content(R"({"video":[{"id":"2","title":"新"},{"id":"3","title":"新"}]})", "application/json");
            }
        });
        // The HUD takes the touches while a page loads: the second pull comes from code.
        t.grid()->dropViewDidBeginRefreshing(t.grid()->refreshC());
        // Waits until the first request has reached the server, so the second refresh really
        // overlaps it.
        QTRY_COMPARE(calls.load(), 1);
        t.grid()->dropViewDidBeginRefreshing(t.grid()->refreshC());
        t.settle();
        // 400 ms is longer than the 300 ms sleep, so the late first reply has arrived by now and
        // must have been ignored.
        QTest::qWait(400); // the first reply has come and gone by now
        t.shell->time.advance(1);
        // There were two requests, yet the list holds the second reply's two items and there is a
        // single success toast. The stale reply therefore neither replaced the list nor raised a
        // toast.
        QCOMPARE(calls.load(), 2);
        QCOMPARE(t.grid()->dataArray().size(), 2);
        QCOMPARE(kit::valueAt(t.grid()->dataArray().first(), u"title"_s).toString(), u"新"_s);
        QCOMPARE(t.home->page(), 2);
        QCOMPARE(t.toasts().count(u"刷新成功"_s), 1);
    }

    void repliesOfTheWrongShape_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("cards");
        QTest::addColumn<QString>("toast");
        // A reply that parses but yields no cards gives the end-of-list toast. null and non-JSON
        // give the failure toast. The mixed row keeps its two dictionaries, {"id":"1"} and
        // {"title":[]}, and shows no toast. No row gets a carousel.
        QTest::newRow("an array") << QByteArray(R"([{"id":"1"}])") << 0 << u"到底了！"_s;
        QTest::newRow("video not an array") << QByteArray(R"({"video":{"id":"1"},"focus":3})") << 0 << u"到底了！"_s;
        QTest::newRow("no videos") << QByteArray(R"({"video":[],"focus":[{"type":3}]})") << 0 << u"到底了！"_s;
        QTest::newRow("null, which the shared service refuses") << QByteArray("null") << 0 << u"加载失败"_s;
        QTest::newRow("items of every kind") << QByteArray(R"({"video":[1,"x",null,{"id":"1"},{"title":[]}],"stick":{}})")
                                             << 2 << QString();
        QTest::newRow("not JSON") << QByteArray("<html>") << 0 << u"加载失败"_s;
    }

    void repliesOfTheWrongShape()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, cards);
        QFETCH(QString, toast);
        // Every body is served as text/html, so parsing goes by the body and not the content type.
        HomeTab t(false, false, [&](test::TestSite &site) { site.respond(homePath(1), body, "text/html"); });
        t.settle();
        QCOMPARE(t.grid()->dataArray().size(), cards);
        // The collection view's own item count is checked as well, not only the data array.
        QCOMPARE(t.grid()->collectionView()->numberOfItemsInSection(0), cards);
        QCOMPARE(t.toasts(), toast.isEmpty() ? QStringList() : QStringList{toast});
        QVERIFY(!t.grid()->csView());
    }

    void barButtons_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::newRow("phone") << false;
        QTest::newRow("tablet") << true;
    }

    void barButtons()
    {
        QFETCH(bool, tablet);
        // The tablet profile is set before the tab is built. The more button exists only on
        // phones, while menu, logo and search are present on both.
        if (tablet)
            kit::DeviceProfile::setCurrent(kit::DeviceProfile::tablet());
        {
            HomeTab t;
            t.settle();
            QVERIFY(t.home->buttonleft());
            QVERIFY(!t.home->leftImageLogo()->isHidden());
            QCOMPARE(t.home->buttonMore() != nullptr, !tablet);
            QVERIFY(t.home->buttonSearch());
            // 1050 is the tag by which historyAndSearchArePushedOverTheTab picks the search
            // button.
            QCOMPARE(t.home->buttonSearch()->tag(), 1050);
        }
    }

    void historyAndSearchArePushedOverTheTab_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("scene");
        QTest::newRow("history") << 1049 << u"HistoryViewController"_s;
        QTest::newRow("search") << 1050 << u"SearchViewController"_s;
    }

    void historyAndSearchArePushedOverTheTab()
    {
        QFETCH(int, tag);
        QFETCH(QString, scene);
        HomeTab t(true);
        t.settle();
        // After 4 s of shell time the floating coin view is up, so its hiding on push can be
        // checked.
        t.shell->time.advance(4); // the floating get-coins view is in
        kit::View *coin = t.shell->tabs->getKavelCoinController()->view();
        QVERIFY(!coin->isHidden());
        // Tag 1049 goes through buttonMore, which is phone-only, so this test relies on the
        // default phone profile.
        kit::Button *button = tag == 1049 ? t.home->buttonMore() : t.home->buttonSearch();
        QTest::mouseClick(button, Qt::LeftButton);
        // isSearchPush is set by the click itself, only for search, before any time passes.
        QCOMPARE(t.home->isSearchPush(), tag == 1050);
        t.shell->time.advance(1);
        kit::NavigationController *nav = t.shell->wrapper(0);
        QCOMPARE(test::sceneOf(nav->topViewController()), scene);
        QVERIFY(nav->hidesBottomBar());
        QVERIFY(coin->isHidden());
        // The push commits the showJFQ_BUTTON animation and hides the bottom bar through the
        // navigation controller. The home controller's own hidesBottomBarWhenPushed stays false.
        QVERIFY(kit::Animation::committedNames().contains(u"showJFQ_BUTTON"_s));
        QVERIFY(!t.home->hidesBottomBarWhenPushed());
        // Searching takes the drawer away at once; both leave it off until the tab is back.
        QVERIFY(!t.shell->drawer->leftDrawerViewController());

        // Popping without animation and waiting 1 s brings the tab back, clears the search flag
        // and reinstalls the tab's left drawer.
        nav->popViewController(false);
        t.shell->time.advance(1);
        QVERIFY(!t.home->isSearchPush());
        QCOMPARE(t.shell->drawer->leftDrawerViewController(), t.shell->tabs->leftViewController());
    }

    void theCoinButtonOpensTheHubBehindTheLoginGate_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in: the hub") << true;
        QTest::newRow("signed out: the login screen") << false;
    }

    void theCoinButtonOpensTheHubBehindTheLoginGate()
    {
        QFETCH(bool, signedIn);
        HomeTab t(true);
        t.settle();
        // The login state is set after settle and before the tap, so the gate reads it at tap
        // time.
        UserInfo::sharedInfo().setDidLogin(signedIn);
        int cleared = 0;
        QObject observer;
        // Counts the badge-clearing notification, which is expected once per tap whether or not
        // the user is signed in.
        kit::NotificationCenter::defaultCenter().addObserver(&observer, u"CLEAR_KXMALL_BADGE"_s,
                                                            [&](const kit::Notification &) { ++cleared; });
        QTest::mouseClick(t.home->kavelCoinButton(), Qt::LeftButton);
        t.shell->time.advance(1);
        QCOMPARE(cleared, 1);
        QVERIFY(t.home->updateCountImageView()->isHidden());
        QVERIFY(!t.home->hidesBottomBarWhenPushed());
        kit::NavigationController *nav = t.shell->wrapper(0);
        if (signedIn) {
            QCOMPARE(nav->topViewController()->objectName(), u"JFQ_FourViewController"_s);
            QVERIFY(nav->hidesBottomBar());
        } else {
            // Signed out, nothing is pushed on the tab. Instead the drawer presents a navigation
            // controller with the login screen on top.
            QCOMPARE(nav->topViewController(), t.home);
            auto *wrapper = qobject_cast<kit::NavigationController *>(t.shell->drawer->presentedViewController());
            QVERIFY(wrapper);
            QCOMPARE(wrapper->topViewController()->objectName(), u"LoginViewController"_s);
        }
    }

    void theMenuButtonTogglesTheDrawer()
    {
        HomeTab t;
        t.settle();
        // Two taps on the same button open and then close the drawer, with the tab's left
        // controller installed while it is open.
        QTest::mouseClick(t.home->buttonleft(), Qt::LeftButton);
        t.shell->time.advance(1);
        QVERIFY(t.shell->drawer->isOpen());
        QCOMPARE(t.shell->drawer->leftDrawerViewController(), t.shell->tabs->leftViewController());
        QTest::mouseClick(t.home->buttonleft(), Qt::LeftButton);
        t.shell->time.advance(1);
        QVERIFY(!t.shell->drawer->isOpen());
    }

    // Shown at 0 s, closed by the user at 5 s, shown again at 10 s: the close armed at 0 s takes
    // the second banner away at 20 s; the next appearance arms a close of its own.
    void theBannerTimeline()
    {
        HomeTab t(false, true);
        t.settle();
        const QRectF bounds = t.home->view()->bounds();
        const auto gridFrame = [&] { return t.grid()->view()->frame(); };
        QVERIFY(kit::WapsSDK::currentBanner());
        QCOMPARE(kit::WapsSDK::currentBanner()->parentWidget(), t.home->view());
        QVERIFY(t.home->bannerCloseButton());
        // The close button is 31 x 25 at the banner's top right (320 - 31 = 289). While the banner
        // is up the grid starts 50 points down.
        QCOMPARE(t.home->bannerCloseButton()->frame(), QRectF(289, 0, 31, 25));
        QCOMPARE(gridFrame(), QRectF(0, 50, bounds.width(), bounds.height() - 50));
        QVERIFY(HomeMainViewController::isBannerAutoCloseArmed());

        t.shell->time.advance(4);
        QTest::mouseClick(t.home->bannerCloseButton(), Qt::LeftButton);
        t.shell->time.advance(1); // 6 s
        QVERIFY(!kit::WapsSDK::currentBanner());
        QVERIFY(!t.home->bannerCloseButton());
        // Once the banner is gone, the grid takes the whole view again.
        QCOMPARE(gridFrame(), bounds);

        t.shell->time.advance(3); // 9 s: away to the other tab and back
        t.shell->tabs->setSelectedIndex(1);
        t.shell->time.advance(0.5);
        t.shell->tabs->setSelectedIndex(0);
        t.shell->time.advance(0.5); // 10 s
        QVERIFY(kit::WapsSDK::currentBanner());
        QVERIFY(t.home->bannerCloseButton());
        QCOMPARE(gridFrame(), QRectF(0, 50, bounds.width(), bounds.height() - 50));

        // Brackets the moment the first close fires, checking just before it and just after it.
        t.shell->time.advance(9.9); // 19.9 s
        QVERIFY(kit::WapsSDK::currentBanner());
        t.shell->time.advance(0.5); // 20.4 s
        QVERIFY(!kit::WapsSDK::currentBanner());
        QVERIFY(!t.home->bannerCloseButton());
        QCOMPARE(gridFrame(), bounds);
        // The flag reads false once the close has fired. The 20 s advance below proves that the
        // close armed on the next showing also removes the banner.
        QVERIFY(!HomeMainViewController::isBannerAutoCloseArmed());

        t.shell->tabs->setSelectedIndex(1);
        t.shell->time.advance(0.5);
        t.shell->tabs->setSelectedIndex(0);
        t.shell->time.advance(0.5);
        QVERIFY(HomeMainViewController::isBannerAutoCloseArmed());
        t.shell->time.advance(20);
        QVERIFY(!kit::WapsSDK::currentBanner());
    }

    // A run may end with its close armed and its banner up; the next run starts unarmed, with
    // nothing reset, and its own banner arms a close again.
    void aRunEndsWithItsCloseArmed()
    {
        // QTest runs slots in declaration order, so this test deliberately leaves its banner up
        // and its close armed just before theNextRunStartsUnarmed.
        HomeTab t(false, true);
        t.settle();
        QVERIFY(kit::WapsSDK::currentBanner());
        QVERIFY(HomeMainViewController::isBannerAutoCloseArmed());
    }

    void theNextRunStartsUnarmed()
    {
        // These are checked before any HomeTab exists, so they see the state the previous test
        // function left behind.
        QVERIFY(!HomeMainViewController::isBannerAutoCloseArmed());
        QVERIFY(!kit::WapsSDK::currentBanner());
        HomeTab t(false, true);
        t.settle();
        QVERIFY(kit::WapsSDK::currentBanner());
        QVERIFY(HomeMainViewController::isBannerAutoCloseArmed());
    }

    // The automatic close fires while a video covers the tab, once or on every visit: back on
    // home the list still reaches the tab bar under the banner shown again.
    void theGridFillsTheTabAfterAVideoOutlivedTheBanner_data()
    {
        QTest::addColumn<int>("visits");
        QTest::newRow("one video") << 1;
        QTest::newRow("three videos") << 3;
    }

    void theGridFillsTheTabAfterAVideoOutlivedTheBanner()
    {
        QFETCH(int, visits);
        HomeTab t(false, true);
        t.settle();
        // The tab view is 320 x 455 here, so with the 50-point banner the grid gets 455 - 50 = 405
        // in height.
        QCOMPARE(t.home->view()->bounds(), QRectF(0, 0, 320, 455));
        for (int i = 0; i < visits; ++i) {
            // Tapping the second card presents a video over the tab. 25 s under it outlasts the
            // automatic close, so the banner goes while the tab is covered.
            QTest::mouseClick(t.cell(1), Qt::LeftButton);
            t.shell->time.advance(1);
            QVERIFY(t.home->presentedViewController());
            t.shell->time.advance(25);
            QVERIFY(!kit::WapsSDK::currentBanner());
            t.home->presentedViewController()->dismissViewController(true);
            t.shell->time.advance(1);
            QVERIFY(kit::WapsSDK::currentBanner());
            // After dismissal the banner is back, and both the grid frame and its collection view
            // span 405 down to the tab bar. The three-visit row checks that this holds on every
            // return.
            QCOMPARE(t.grid()->view()->frame(), QRectF(0, 50, 320, 405));
            QCOMPARE(t.grid()->collectionView()->geometry(), QRect(0, 0, 320, 405));
        }
    }

    // Pictures smaller than the carousel, few entries or many, and the drawer's pans on as the app
    // sets them: a drag of a little more than the threshold moves the pages and opens nothing, even
    // while the button is held; only a tap opens. (Each row makes a new drawer after the first
    // scroll views of the run: its pan must not see the drag before the carousel does.)
    void onTheCarouselADragPagesAndATapOpens_data()
    {
        QTest::addColumn<int>("entries");
        QTest::newRow("three") << 3;
        QTest::newRow("eight") << 8;
    }

    void onTheCarouselADragPagesAndATapOpens()
    {
        QFETCH(int, entries);
        HomeTab t(false, false, [entries](test::TestSite &site) { smallFocusPictures(site, entries); });
        // Turns on the All masks for opening and closing, so the drawer's pan competes with the
        // carousel's drag.
        t.shell->drawer->setOpenDrawerGestureModeMask(kit::OpenDrawerGestureMode::All);
        t.shell->drawer->setCloseDrawerGestureModeMask(kit::CloseDrawerGestureMode::All);
        t.settle();
        kit::Carousel *carousel = t.grid()->csView();
        QVERIFY(carousel);
        QCOMPARE(carousel->numberOfPages(), entries);
        const auto shown = [carousel] { return qobject_cast<kit::Button *>(carousel->currentPageView()); };
        // Waits until the downloaded 120 x 54 picture, smaller than the page, is the one shown.
        QTRY_COMPARE(shown()->currentImage().size(), QSize(120, 54));

        // Presses at x 150, then moves left 2 points every 0.02 s down to x 138, a 12-point drag.
        uitest::press(carousel, QPointF(150, 60));
        for (int x = 148; x >= 138; x -= 2) {
            uitest::moveTo(carousel, QPointF(x, 60));
            t.shell->time.advance(0.02);
        }
        t.shell->time.advance(1);
        QVERIFY(!t.home->presentedViewController());
        // The page has followed the finger by the full 12 points, and nothing was presented even
        // though the press is still held.
        QCOMPARE(shown()->mapTo(carousel, QPoint(0, 0)), QPoint(-12, 0));
        // Carrying on to x 40, 110 points from the press, and releasing there turns the carousel
        // to page 1.
        for (int x = 120; x >= 40; x -= 20) {
            uitest::moveTo(carousel, QPointF(x, 60));
            t.shell->time.advance(0.02);
        }
        uitest::release(carousel, QPointF(40, 60));
        t.shell->time.advance(1);
        QVERIFY(!t.home->presentedViewController());
        QCOMPARE(carousel->currentPage(), 1);

        // A tap with no movement opens the entry on the current page, page 1, which
        // smallFocusPictures gave the id 51021.
        uitest::click(carousel, QPointF(150, 60));
        t.shell->time.advance(1);
        auto *wrapper = qobject_cast<kit::NavigationController *>(t.home->presentedViewController());
        QVERIFY(wrapper);
        const VideoArguments *play = test::argumentsOf(wrapper->topViewController(), scenes::MyVideoPlayController);
        QVERIFY(play);
        QCOMPARE(play->videoID, u"51021"_s);
    }

    void noBannerWithoutTheSwitch()
    {
        HomeTab t(false, false);
        t.settle();
        QVERIFY(!kit::WapsSDK::currentBanner());
        QVERIFY(!t.home->bannerCloseButton());
        QCOMPARE(t.grid()->view()->frame(), t.home->view()->bounds());
        // ServiceLog keeps the last call per service and method. With the switch off, no
        // showBanner call has been logged for the banner service.
        QVERIFY(kit::ServiceLog::shared().last(u"waps"_s, u"showBanner"_s).call.isEmpty());
    }

    void aMemoryWarningEmptiesTheImageMemory()
    {
        HomeTab t;
        t.settle();
        // The first card's big cover URL is the cache key. The cover must be cached first, and
        // then the simulated warning must empty it before the next line runs, with no waiting.
        const QString cover = kit::stringValue(kit::valueAt(t.grid()->dataArray().first(), u"big"_s));
        QTRY_VERIFY(!t.images->cachedImage(cover).isNull());
        kit::ViewController::simulateMemoryWarning();
        QVERIFY(t.images->cachedImage(cover).isNull());
    }

private:
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(HomeTabTest)
#include "tst_hometab.moc"

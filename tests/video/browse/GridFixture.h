/*
 * Test fixture that runs one or more VideoListViewController grids inside a Host screen, which
 * sits in a CustomNavViewController at the root of a kit::Window on test::VirtualTime. Grid's
 * constructor sets configure on the Host before the window is shown, because Host creates its
 * grids in viewDidLoad and calls configure on each one there. show feeds the same data to every
 * grid. The lookup helpers read grid 0. Each input helper advances virtual time so that the work a
 * tap queues runs before the test checks anything.
 */
#pragma once

#include "support/SceneStandIns.h"
#include "support/TestSupport.h"
#include "support/UiTestInput.h"

#include "kit/core/DeviceProfile.h"
#include "kit/core/Value.h"
#include "kit/http/Reachability.h"
#include "kit/lists/CollectionView.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/Window.h"
#include "kit/view/Animation.h"
#include "shell/CustomNavViewController.h"
#include "shell/UserNavViewController.h"
#include "video/browse/CollectionHeaderView.h"
#include "video/browse/VideoCollectionCell.h"
#include "video/browse/VideoListViewController.h"

#include <QPointer>
#include <QVariantList>

#include <functional>

using namespace Qt::StringLiterals;

namespace gridtest {

inline QVariantMap video(const QString &id, const QString &title = u"深渊远征全流程解说"_s)
{
    return {{u"id"_s, id},       {u"title"_s, title},         {u"game"_s, u"星火远征"_s}, {u"gameid"_s, u"1"_s},
            {u"click"_s, 128340}, {u"nickname"_s, u"星火解说·小鱼"_s}, {u"fansCount"_s, 8820},
            {u"bid"_s, u"30001"_s}, {u"flv"_s, u"http://media.test/hc/%1.mp4"_s.arg(id)}};
}

inline QVariantMap entry(int type, const QString &info, const QString &title = {})
{
    return {{u"type"_s, type}, {u"info"_s, info}, {u"name"_s, u"精彩推荐"_s}, {u"title"_s, title}};
}

// A content screen holding grids side by side, as the home tab and the lists hold one.
class Host : public UserNavViewController {
public:
    explicit Host(int grids = 1) : m_count(grids) {}
    QList<QPointer<VideoListViewController>> grids;
    // Called on each new grid before it is added as a child and its view is placed.
    std::function<void(VideoListViewController *)> configure;

protected:
    void viewDidLoad() override
    {
        UserNavViewController::viewDidLoad();
        // The width is split evenly: a 320-wide view with 2 grids gives two 160-wide grids at x 0
        // and x 160.
        const double width = view()->bounds().width() / m_count;
        for (int i = 0; i < m_count; ++i) {
            auto *grid = new VideoListViewController;
            if (configure)
                configure(grid);
            addChildViewController(grid);
            view()->addSubview(grid->view());
            grid->view()->setFrame(QRectF(i * width, 0, width, view()->bounds().height()));
            grid->view()->show();
            // Held through QPointer, so a grid destroyed elsewhere reads as null rather than
            // dangling.
            grids << grid;
        }
    }

private:
    int m_count;
};

// A grid inside a content screen in a navigation wrapper, the window's root, on virtual time. Every
// scene is a stand-in: whatever a tap opens keeps the arguments it was opened with.
struct Grid {
    test::VirtualTime time;
    kit::Window window;
    Host *host;
    CustomNavViewController *nav;

    explicit Grid(const QVariantList &items, const QVariantList &focus = {}, const QVariantList &stick = {},
                  std::function<void(VideoListViewController *)> configure = {}, int grids = 1)
    {
        test::standInForEveryScene();
        host = new Host(grids);
        host->configure = std::move(configure);
        nav = new CustomNavViewController(host);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        // Zero-delay work queued while the window was shown runs before the first data arrives.
        time.advance(0);
        show(items, focus, stick);
    }

    // QList::value gives a null pointer for an index with no grid.
    VideoListViewController *grid(int i = 0) const { return host->grids.value(i); }
    kit::CollectionView *collection() const { return grid()->collectionView(); }

    void show(const QVariantList &items, const QVariantList &focus = {}, const QVariantList &stick = {})
    {
        // Each grid gets the same items, focus and stick lists and reloads, then zero-delay work
        // runs once for all of them.
        for (const auto &g : host->grids) {
            g->setDataArray(items);
            g->setDataArrayFocus(focus);
            g->setDataArrayStick(stick);
            g->reloadData();
        }
        time.advance(0);
    }

    VideoCollectionCell *cell(int item) const
    {
        // Null when no cell is found at that item of section 0 or the cell is not a
        // VideoCollectionCell.
        return qobject_cast<VideoCollectionCell *>(collection()->cellForItemAtIndexPath(kit::IndexPath(0, item)));
    }

    CollectionHeaderView *header() const
    {
        return qobject_cast<CollectionHeaderView *>(
            collection()->supplementaryViewForElementKind(kit::CollectionView::elementKindSectionHeader(), kit::IndexPath(0, 0)));
    }

    // The pinned row's button of row j.
    kit::Button *stickButton(int j) const
    {
        // Row j's button carries tag 20 + j, so row 2's button has tag 22; null if no such button
        // is among deleteTitleLabel's views.
        for (QWidget *view : grid()->deleteTitleLabel())
            if (auto *button = qobject_cast<kit::Button *>(view); button && button->tag() == 20 + j)
                return button;
        return nullptr;
    }

    // The screen presented over the host (inside its wrapper), once the transition is over.
    kit::ViewController *presented()
    {
        // One virtual second lets the presentation transition finish before the presented screen
        // is read.
        time.advance(1);
        auto *wrapper = qobject_cast<kit::NavigationController *>(nav->presentedViewController());
        // Unwraps a presented navigation wrapper to its top screen and otherwise returns whatever
        // was presented, which may be null.
        return wrapper ? wrapper->topViewController() : nav->presentedViewController();
    }

    void click(QWidget *widget)
    {
        uitest::click(widget, QPointF(widget->width() / 2.0, widget->height() / 2.0));
        time.advance(0);
    }

    // A tap on a card's cover.
    void tapCard(int item)
    {
        // The point (72, 45) is in the cell's own coordinates and lies on the cover.
        uitest::click(cell(item), QPointF(72, 45));
        time.advance(0);
    }
};

} // namespace gridtest

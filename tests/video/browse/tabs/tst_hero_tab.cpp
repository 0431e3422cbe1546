/*
 * Tests the hero tab: a HeroListRequestController pointed at the sample site's hero list, shown in
 * a World window and left to load its first page. The helpers reach the tab's collection view,
 * scroll a tile into view before reading it, and trigger load-more. heroTab and loadMore both wait
 * until the tab stops loading. The tests cover tile contents, paging up to the end, replies of an
 * unexpected shape, opening a user list from a tile's picture, and the cellular warning.
 */
#include "TabsFixture.h"

#include "video/browse/HeroListCell.h"
#include "video/browse/HeroListRequestController.h"

#include <optional>

using namespace tabstest;

namespace {

// The URL must be set before show, since showing asks for the first page. The helper returns once
// loading ends or settle's 5 second wait runs out.
HeroListRequestController *heroTab(World &world)
{
    auto *tab = new HeroListRequestController;
    tab->setUrlString(world.listURL(u"hero"_s));
    world.show(tab);
    World::settle(tab);
    return tab;
}

kit::CollectionView *gridOf(HeroListRequestController *tab)
{
    return tab->heroListViewController()->collectionView();
}

// Scrolls to the item before asking for its cell. The cast gives null if that cell is not a
// HeroListCell.
HeroListCell *tileAt(HeroListRequestController *tab, int item)
{
    kit::CollectionView *grid = gridOf(tab);
    grid->scrollToItemAtIndexPath(kit::IndexPath::forItem(item, 0), false);
    return qobject_cast<HeroListCell *>(grid->cellForItemAtIndexPath(kit::IndexPath::forItem(item, 0)));
}

void loadMore(HeroListRequestController *tab)
{
    // Emitting triggered stands in for the user reaching the load-more control.
    Q_EMIT gridOf(tab)->loadMoreControl()->triggered();
    World::settle(tab);
}

// How many user lists the tab has presented, one over the other or one after the other.
int presentedLists(World &world)
{
    // Walks the chain of presentations from the root and counts each navigation wrapper whose top
    // screen is the user list scene.
    int count = 0;
    for (kit::ViewController *c = world.window.rootViewController()->presentedViewController(); c;
         c = c->presentedViewController())
        if (auto *nav = qobject_cast<kit::NavigationController *>(c))
            count += test::isScene(nav->topViewController(), scenes::UserListViewController) ? 1 : 0;
    return count;
}

} // namespace

class HeroTabTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    void tilesShowTheirPictureAndName()
    {
        World world;
        HeroListRequestController *tab = heroTab(world);
        // Page 1 holds 12 tiles.
        QCOMPARE(gridOf(tab)->numberOfItemsInSection(0), 12);
        HeroListCell *tile = tileAt(tab, 3);
        QVERIFY(tile);
        QCOMPARE(tile->HeroName()->text(), u"魔法师"_s);
        // The picture button's tag is the item index, which is 3 for the fourth tile.
        QCOMPARE(tile->HeroBtn()->tag(), 3);
        // The fourth tile's picture, hero-4.png, is requested from the site exactly once.
        QVERIFY(QTest::qWaitFor([&] { return world.site.requestCount(u"/static/hero/hero-4.png"_s) == 1; }, 5000));
        QVERIFY(toastTexts(tab->view()).isEmpty());
    }

    void loadMoreAppendsThenRepeatsTheLastPage()
    {
        World world;
        HeroListRequestController *tab = heroTab(world);
        loadMore(tab);
        // Page 2 adds two tiles, giving 12 + 2 = 14; the last of them is at item 13.
        QCOMPARE(gridOf(tab)->numberOfItemsInSection(0), 14);
        QCOMPARE(tileAt(tab, 13)->HeroName()->text(), u"剑魂"_s);
        loadMore(tab);
        loadMore(tab);
        // The second load-more finds page 3 empty and the page stays 3, so the third load-more
        // asks for page 3 again. That makes two requests for page 3 and one end toast for each.
        QCOMPARE(world.site.requests(World::pagePath(u"hero"_s, 3)).size(), 2);
        QCOMPARE(tab->page(), 3);
        QCOMPARE(toastTexts(tab->view()), (QStringList{u"到底了！"_s, u"到底了！"_s}));
    }

    void aPullWhoseFirstPageIsEmptyKeepsTheTiles()
    {
        World world;
        HeroListRequestController *tab = heroTab(world);
        // From here on, page 1 answers with an empty data list.
        world.site.respond(World::pagePath(u"hero"_s, 1), "{\"data\":[]}");
        Q_EMIT tab->heroListViewController()->refreshC()->valueChanged();
        World::settle(tab);
        // The pull reports success and then the end of the list, yet the 12 tiles it had stay in
        // place.
        QCOMPARE(toastTexts(tab->view()), (QStringList{u"刷新成功"_s, u"到底了！"_s}));
        QCOMPARE(gridOf(tab)->numberOfItemsInSection(0), 12);
    }

    void repliesOfAnotherShapeAreAnEmptyPage_data()
    {
        QTest::addColumn<QByteArray>("body");
        // None of these bodies has a data array, so the tab treats each one as an empty first
        // page.
        QTest::newRow("an array") << QByteArray("[{\"title\":\"x\"}]");
        QTest::newRow("data not an array") << QByteArray("{\"data\":{\"title\":\"x\"}}");
        QTest::newRow("data a text") << QByteArray("{\"data\":\"tiles\"}");
    }

    void repliesOfAnotherShapeAreAnEmptyPage()
    {
        QFETCH(QByteArray, body);
        World world;
        world.site.respond(World::pagePath(u"hero"_s, 1), body);
        HeroListRequestController *tab = heroTab(world);
        QCOMPARE(gridOf(tab)->numberOfItemsInSection(0), 0);
        // An empty first page does not move the page past 1.
        QCOMPARE(tab->page(), 1);
        QCOMPARE(toastTexts(tab->view()), QStringList{u"到底了！"_s});
    }

    // The picture opens the tile's list once, however often its cell was filled; a tap elsewhere
    // on the tile only selects and deselects it.
    void thePictureOpensTheListOnce()
    {
        World world;
        HeroListRequestController *tab = heroTab(world);
        // Filling the cells again must not add a second action to the picture button.
        tab->heroListViewController()->reloadData();
        tab->heroListViewController()->reloadData();
        HeroListCell *tile = tileAt(tab, 1);
        QCOMPARE(tile->HeroBtn()->actionCount(kit::ControlEvent::TouchUpInside), 1);

        // Selecting the tile opens no list, and the selection does not remain.
        tab->heroListViewController()->didSelectItemAtIndexPath(gridOf(tab), kit::IndexPath::forItem(1, 0));
        world.time.advance(1);
        QCOMPARE(presentedLists(world), 0);
        QVERIFY(gridOf(tab)->indexPathsForSelectedItems().isEmpty());

        tile->HeroBtn()->fireTouchUpInside();
        world.time.advance(1);
        QCOMPARE(presentedLists(world), 1);
        auto *list = qobject_cast<UserListViewController *>(world.presented());
        QVERIFY(list);
        // The list gets a page-prefix address for the tile's hero id with the app's version text,
        // and the tile's name as its title.
        QCOMPARE(list->urlString(),
                 world.site.url(u"/api/kavelApp_action-heroList_hid-2_appver-%1_page-"_s.arg(KXCommon::appVersionText())));
        QCOMPARE(list->isTypeButtonPush(), true);
        QCOMPARE(list->userTitle(), u"神枪手"_s);
    }

    void aTileWithoutTheTemplateTailIsHandedOverUnchanged()
    {
        World world;
        // This url does not fit the template's form, so the list receives it exactly as given.
        world.site.respond(World::pagePath(u"hero"_s, 1), "{\"data\":[{\"title\":\"T\",\"url\":\"http://127.0.0.1:1/x_page-\"}]}");
        HeroListRequestController *tab = heroTab(world);
        tileAt(tab, 0)->HeroBtn()->fireTouchUpInside();
        world.time.advance(1);
        auto *list = qobject_cast<UserListViewController *>(world.presented());
        QVERIFY(list);
        QCOMPARE(list->urlString(), u"http://127.0.0.1:1/x_page-"_s);
    }

    void openingOnCellularWarnsAtOnce()
    {
        World world;
        // Set after World, which forces WiFi, and before the tab opens.
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::Cellular);
        HeroListRequestController *tab = heroTab(world);
        // The cellular warning is the first toast shown.
        QCOMPARE(toastTexts(tab->view()).value(0), u"你刚离开了Wi-Fi，小心流量哦~"_s);
    }

private:
    // Holds a FreshStart only between init and cleanup.
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(HeroTabTest)
#include "tst_hero_tab.moc"


/*
 * Builds the shell through the Shell fixture and checks how CustomTabViewController turns tab
 * entries into wrapped root screens. It also checks how selecting a tab rewrites the list address
 * of the screen on top of it, how the marker under the tab bar moves, and how the bars are
 * coloured for the device's system version. Each slot runs inside its own test::FreshStart, made
 * in init and dropped in cleanup. pagePrefix gives the address a root must hold after its
 * template's version slot is filled and its page part removed.
 */
#include "ShellFixture.h"

#include "common/KXCommon.h"
#include "kit/core/Value.h"
#include "kit/view/Colors.h"
#include "kit/view/Fonts.h"
#include "kit/screens/NavigationBar.h"
#include "kit/screens/TabBar.h"
#include "kit/screens/TabBarItem.h"
#include "shell/CustomNavViewController.h"
#include "shell/TabRootViewController.h"

#include <QAbstractButton>
#include <QTest>

#include <optional>

using namespace shelltest;

namespace {

// What a template ending in "_appver-%s_page-%d.html" becomes as a page prefix.
QString pagePrefix(const QString &action)
{
    // %1 takes the action and %2 the app's version text, so "index" gives
    // "..._action-index_gameId-1_appver-<version>_page-".
    return u"http://127.0.0.1:8421/api/kavelApp_action-%1_gameId-1_appver-%2_page-"_s.arg(action,
                                                                                          KXCommon::appVersionText());
}

} // namespace

class CustomTabTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A new FreshStart is made before each slot and destroyed after it, so no slot starts with
    // another's state.
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    // Type 1 gives the home scene with isNeedAd and cell type 0; types 2, 3 and 4 give the table
    // scene with the type as cell type; type 7 gives the hero scene with cell type 0.
    void buildsOneWrappedRootPerEntryByType_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<int>("cellType");
        QTest::addColumn<bool>("isNeedAd");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("home") << 0 << u"HomeMainViewController"_s << 0 << true << pagePrefix(u"index"_s) << u"首页"_s;
        QTest::newRow("users") << 1 << u"HomeTableViewController"_s << 2 << false << pagePrefix(u"users"_s)
                               << u"解说"_s;
        QTest::newRow("specials") << 2 << u"HomeTableViewController"_s << 3 << false << pagePrefix(u"special"_s)
                                  << u"专题"_s;
        QTest::newRow("live") << 3 << u"HomeTableViewController"_s << 4 << false << pagePrefix(u"live"_s)
                              << u"直播"_s;
        QTest::newRow("hero") << 4 << u"HeroListRequestController"_s << 0 << false << pagePrefix(u"hero"_s)
                              << u"英雄"_s;
    }

    void buildsOneWrappedRootPerEntryByType()
    {
        QFETCH(int, index);
        QFETCH(QString, scene);
        QFETCH(int, cellType);
        QFETCH(bool, isNeedAd);
        QFETCH(QString, url);
        QFETCH(QString, name);

        QVariantList entries = fiveTabs();
        // A sixth entry is added, yet only five tabs are built, so entries past the fifth are
        // dropped.
        entries << tab(2, u"第六个"_s, listURL(u"sixth"_s));
        Shell shell(entries);

        QCOMPARE(shell.tabs->viewControllers().size(), 5);
        QVERIFY(qobject_cast<CustomNavViewController *>(shell.wrapper(index)));
        auto *root = qobject_cast<TabRootViewController *>(shell.root(index));
        QVERIFY(root);
        QCOMPARE(test::sceneOf(root), scene);
        QCOMPARE(root->cellType(), cellType);
        QCOMPARE(root->isNeedAd(), isNeedAd);
        QCOMPARE(root->urlString(), url);
        // The home root is left without a title.
        if (isNeedAd)
            QCOMPARE(root->title(), QString());

        kit::TabBarItem *item = shell.wrapper(index)->tabBarItem();
        QCOMPARE(item->title(), name);
        // Each tab's title is raised by 13 points and shown white, bold and 17 points high when
        // selected and when not.
        QCOMPARE(item->titlePositionAdjustment(), QPointF(0, -13));
        for (auto state : {kit::TabBarItem::State::Normal, kit::TabBarItem::State::Selected}) {
            QCOMPARE(item->titleColor(state), std::optional<QColor>(QColor(Qt::white)));
            QVERIFY(item->titleFont(state)->bold());
            QCOMPARE(kit::fontSize(*item->titleFont(state)), 17.0);
        }
    }

    // The rewrite follows the kind of screen on top of the tapped tab, not the tab's type: a list of
    // the home kind pushed over a table tab gets the home address.
    void homeKindOfScreenOnATableTabGetsTheHomeAddress()
    {
        Shell shell(fiveTabs());
        auto *pushed = new test::TabRootStandIn(scenes::HomeMainViewController.identifier, {.urlString = u"list"_s});
        shell.wrapper(1)->pushViewController(pushed, false);
        // Tab 1 is the users tab, but the pushed screen is of the home kind, so it gets the index
        // address.
        QTest::mouseClick(shell.tabs->tabButton(1), Qt::LeftButton);
        QCOMPARE(pushed->urlString(), pagePrefix(u"index"_s));
    }

    void fewerEntriesGiveFewerTabs_data()
    {
        QTest::addColumn<QVariantList>("entries");
        QTest::addColumn<int>("tabs");
        QTest::newRow("none") << QVariantList() << 0;
        QTest::newRow("three") << fiveTabs().mid(0, 3) << 3;
        // Three entries that are not maps still give three tabs, one per entry.
        QTest::newRow("entries of the wrong shape") << QVariantList{u"tab"_s, 7, QVariant()} << 3;
    }

    void fewerEntriesGiveFewerTabs()
    {
        QFETCH(QVariantList, entries);
        QFETCH(int, tabs);
        Shell shell(entries);
        QCOMPARE(shell.tabs->viewControllers().size(), tabs);
        QCOMPARE(shell.tabs->tabBar()->count(), tabs);
        shell.tabs->goFirstIndex();
        // After goFirstIndex the marker covers the first button, or is an empty rect when there
        // are no tabs.
        QCOMPARE(shell.tabs->selectImage()->frame(), tabs ? shell.tabs->tabButtonFrame(0) : QRectF());
    }

    // An entry without a type, address or name: an untitled table tab of cell type 0, without a list.
    void entryWithoutValuesGivesAnEmptyTableTab()
    {
        // A type of "abc" is not a number, and there is no name or address, so the fallback table
        // tab is built.
        Shell shell({fiveTabs().at(0), QVariantMap{{u"type"_s, u"abc"_s}}});
        auto *root = qobject_cast<TabRootViewController *>(shell.root(1));
        QVERIFY(root);
        QCOMPARE(test::sceneOf(root), u"HomeTableViewController"_s);
        QCOMPARE(root->cellType(), 0);
        QCOMPARE(root->urlString(), QString());
        QCOMPARE(shell.wrapper(1)->tabBarItem()->title(), QString());
    }

    // Selecting a tab rewrites its root's list address; the answer is always yes.
    void selectionRewritesTheRootsAddress_data()
    {
        QTest::addColumn<int>("tapped");
        QTest::addColumn<QString>("expected");
        // Entries: users, hero, home, live, specials; the home tab is not the first.
        QTest::newRow("table tab: its own entry") << 0 << pagePrefix(u"users"_s);
        // The home tab is not first, yet it takes entry 0's address, here the users list.
        QTest::newRow("home tab at index 2: entry 0's address") << 2 << pagePrefix(u"users"_s);
        QTest::newRow("another table tab") << 3 << pagePrefix(u"live"_s);
        QTest::newRow("hero tab: left alone") << 1 << u"stale"_s;
    }

    void selectionRewritesTheRootsAddress()
    {
        QFETCH(int, tapped);
        QFETCH(QString, expected);
        Shell shell({tab(2, u"解说"_s, listURL(u"users"_s)), tab(7, u"英雄"_s, listURL(u"hero"_s)),
                     tab(1, u"首页"_s, listURL(u"index"_s)), tab(4, u"直播"_s, listURL(u"live"_s)),
                     tab(3, u"专题"_s, listURL(u"special"_s))});
        auto *root = qobject_cast<TabRootViewController *>(shell.root(tapped));
        root->setUrlString(u"stale"_s);
        // Selection is moved away from tab 0 first, so tapping tab 0 changes the selected index
        // like the other rows do.
        if (tapped == 0)
            shell.tabs->setSelectedIndex(4);

        QTest::mouseClick(shell.tabs->tabButton(tapped), Qt::LeftButton);
        QCOMPARE(shell.tabs->selectedIndex(), tapped);
        // Every tapped tab must end up selected; only the hero root keeps the stale address set
        // above.
        QCOMPARE(root->urlString(), expected);
    }

    void pushedScreenOnTopIsLeftAlone()
    {
        Shell shell(fiveTabs());
        // A hero-kind screen pushed over tab 1 must keep its own address when the tab is tapped
        // again.
        auto *pushed = new test::TabRootStandIn(scenes::HeroListRequestController.identifier, {.urlString = u"detail"_s});
        shell.wrapper(1)->pushViewController(pushed, false);
        QTest::mouseClick(shell.tabs->tabButton(1), Qt::LeftButton);
        QCOMPARE(pushed->urlString(), u"detail"_s);
    }

    void markerSlidesUnderTheTappedTab()
    {
        Shell shell(fiveTabs());
        kit::ImageView *marker = shell.tabs->selectImage();
        QCOMPARE(marker->parentWidget(), shell.tabs->tabBar());
        QCOMPARE(marker->backgroundColor(), kit::colorFromHex(u"#F5A623"_s));
        QCOMPARE(marker->frame(), shell.tabs->tabButtonFrame(0));

        QTest::mouseClick(shell.tabs->tabButton(3), Qt::LeftButton);
        // Tapping another tab starts an animation named "goMove" on the marker, which ends after
        // the default duration.
        QVERIFY(kit::Animation::committedNames().contains(u"goMove"_s));
        QVERIFY(kit::Animation::isAnimating(marker));
        shell.time.advance(kit::Animation::kDefaultDuration);
        QVERIFY(!kit::Animation::isAnimating(marker));
        QCOMPARE(kit::frameOf(marker), shell.tabs->tabButtonFrame(3));
        QCOMPARE(CustomTabViewController::tabBarButtonForIndex(shell.tabs->tabBar(), 3), shell.tabs->tabButton(3));
        // Buttons are indexed 0 to 4 for five tabs, so index 5 finds no button and gives null.
        QVERIFY(!CustomTabViewController::tabBarButtonForIndex(shell.tabs->tabBar(), 5));

        // The drawer's first row selects tab 0 and puts the marker there at once.
        shell.tabs->setSelectedIndex(0);
        shell.tabs->goFirstIndex();
        // goFirstIndex moves the marker with no animation.
        QVERIFY(!kit::Animation::isAnimating(marker));
        QCOMPARE(kit::frameOf(marker), shell.tabs->tabButtonFrame(0));
    }

    void barColoursBySystemVersion_data()
    {
        QTest::addColumn<double>("systemVersion");
        QTest::newRow("6.1: background image") << 6.1;
        QTest::newRow("7.0: opaque tinted bar") << 7.0;
    }

    void barColoursBySystemVersion()
    {
        QFETCH(double, systemVersion);
        kit::DeviceProfile profile = kit::DeviceProfile::phone();
        profile.systemVersion = systemVersion;
        // The profile is set before the Shell is built, so the chosen version is in place when the
        // tab screen is created.
        kit::DeviceProfile::setCurrent(profile);
        {
            Shell shell(fiveTabs());
            kit::TabBar *bar = shell.tabs->tabBar();
            const QColor btmColor = kit::colorFromHex(u"#22324F"_s);
            // With either version, the bar's own background and selection image are fully
            // transparent; the colour comes from the background image below 7.0 and from the tint
            // from 7.0 on.
            QCOMPARE(bar->backgroundColor().alpha(), 0);
            QCOMPARE(bar->selectionIndicatorImage().pixelColor(0, 0).alpha(), 0);
            if (systemVersion < 7.0) {
                QCOMPARE(bar->backgroundImage().pixelColor(0, 0), btmColor);
                QVERIFY(bar->isTranslucent());
            } else {
                QVERIFY(bar->backgroundImage().isNull());
                QCOMPARE(bar->barTintColor(), btmColor);
                QVERIFY(!bar->isTranslucent());
            }
            auto *nav = qobject_cast<CustomNavViewController *>(shell.wrapper(0));
            const QColor titleColor = kit::colorFromHex(u"#1B2A4A"_s);
            // The navigation bar colour is set through tintColor below 7.0 and through
            // barTintColor from 7.0 on.
            QCOMPARE(systemVersion < 7.0 ? nav->navigationBar()->tintColor() : nav->navigationBar()->barTintColor(),
                     titleColor);
            QVERIFY(!nav->navigationBar()->isTranslucent());
            QVERIFY(nav->logoImageView()->isHidden());
            // The logo view lives on the navigation bar with a fixed frame but starts hidden.
            QCOMPARE(nav->logoImageView()->frame(), QRectF(50, 0, 177, 44));
            QCOMPARE(nav->logoImageView()->parentWidget(), nav->navigationBar());
        }
    }

    // Until the tab roots' own screens exist, stand-ins give every tab the roots' bar.
    void standInRootsShowTheTabBarOfButtons()
    {
        // Offer walls are turned on for this shell.
        Shell shell(fiveTabs(), true);
        auto *home = qobject_cast<TabRootViewController *>(shell.root(0));
        QVERIFY(home);
        QVERIFY(!home->kavelCoinButton()->isHidden());
        QVERIFY(!home->leftImageLogo()->isHidden());
        QVERIFY(home->buttonleft() && home->buttonMore() && home->buttonSearch());

        // The drawer is emptied first, so opening it shows that the left button puts the tab
        // screen's leftViewController back.
        shell.drawer->setLeftDrawerViewController(nullptr);
        home->buttonleft()->fireTouchUpInside();
        shell.time.advance(1);
        QVERIFY(shell.drawer->isOpen());
        QCOMPARE(shell.drawer->leftDrawerViewController(), shell.tabs->leftViewController());
    }

    void drawerScreenOutlivesTheContainerLettingGo()
    {
        Shell shell(fiveTabs());
        QPointer<kit::ViewController> left = shell.tabs->leftViewController();
        // The drawer letting go of its left screen must not delete it: after a second the guarded
        // pointer is still set, and the screen can be put back.
        shell.drawer->setLeftDrawerViewController(nullptr);
        shell.time.advance(1);
        QVERIFY(left);
        shell.drawer->setLeftDrawerViewController(left);
        QCOMPARE(shell.drawer->leftDrawerViewController(), left.data());
    }

private:
    // Holds the per-slot FreshStart; empty between slots.
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(CustomTabTest)
#include "tst_customtab.moc"

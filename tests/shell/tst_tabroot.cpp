/*
 * Tests TabRootViewController, the root screen of each tab. The history and search buttons push
 * their scenes with the tab bar and the floating badge hidden; the search push takes the drawer's
 * left side away until the pop; the coin button clears the badge and opens the hub, at once or
 * after a login. init registers FakeLogin as the login scene for every test, so a signed-out tap
 * leaves a FakeLogin the test completes with succeed.
 */
#include "ShellFixture.h"

#include "kit/core/NotificationCenter.h"
#include "shell/LoginGate.h"
#include "shell/TabRootViewController.h"

#include <QTest>

#include <optional>

using namespace shelltest;

class TabRootTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fresh.emplace();
        kit::Storyboard::registerScene<FakeLogin>(scenes::LoginViewController);
    }
    void cleanup()
    {
        m_fresh.reset();
    }

    void historyAndSearchPushWithoutTheTabBarOrTheFloatingView_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("scene");
        // 1049 and 1050 are the tags the more and last buttons carry in UserNavTest::buttonModels;
        // here they are found by tag in the root's right view.
        QTest::newRow("more: history") << 1049 << u"HistoryViewController"_s;
        QTest::newRow("last: search") << 1050 << u"SearchViewController"_s;
    }

    void historyAndSearchPushWithoutTheTabBarOrTheFloatingView()
    {
        QFETCH(int, tag);
        QFETCH(QString, scene);
        Shell shell(fiveTabs(), true);
        // Four virtual seconds, past the 2.5 at which the floating badge appears, so the test can
        // check it gets hidden.
        shell.time.advance(4);
        auto *root = qobject_cast<TabRootViewController *>(shell.root(0));
        QVERIFY(root);

        auto *button = qobject_cast<kit::Button *>(root->rightView()->viewWithTag(tag));
        QVERIFY(button);
        button->fireTouchUpInside();
        shell.time.advance(1);

        QCOMPARE(test::sceneOf(shell.wrapper(0)->topViewController()), scene);
        QVERIFY(shell.tabs->isTabBarHidden());
        QVERIFY(shell.tabs->getKavelCoinController());
        QVERIFY(shell.tabs->getKavelCoinController()->view()->isHidden());
        // The tab bar is hidden although the root's own hidesBottomBarWhenPushed stays false.
        QVERIFY(!root->hidesBottomBarWhenPushed());

        shell.wrapper(0)->popViewController(false);
        shell.time.advance(1);
        // Popping back to the root shows the tab bar again.
        QVERIFY(!shell.tabs->isTabBarHidden());
    }

    // The drawer's left side goes with the search screen and comes back with the tab.
    void searchTakesTheDrawerAwayUntilTheTabShowsAgain()
    {
        Shell shell(fiveTabs());
        auto *root = qobject_cast<TabRootViewController *>(shell.root(0));
        QCOMPARE(shell.drawer->leftDrawerViewController(), shell.tabs->leftViewController());

        // The drawer side goes at once, before any time passes, and isSearchPush marks the push
        // until the pop.
        root->buttonSearch()->fireTouchUpInside();
        QVERIFY(root->isSearchPush());
        QCOMPARE(shell.drawer->leftDrawerViewController(), nullptr);
        shell.time.advance(1);

        shell.wrapper(0)->popViewController(false);
        shell.time.advance(1);
        QVERIFY(!root->isSearchPush());
        QCOMPARE(shell.drawer->leftDrawerViewController(), shell.tabs->leftViewController());
    }

    void coinClearsTheBadgeAndPushesTheHubAtOnceWhenSignedIn()
    {
        Shell shell(fiveTabs(), true);
        UserInfo::sharedInfo().setDidLogin(true);
        auto *root = qobject_cast<TabRootViewController *>(shell.root(0));
        int posted = 0;
        QObject observer;
        // The observer object lives until the end of the test; each CLEAR_KXMALL_BADGE post counts
        // once.
        kit::NotificationCenter::defaultCenter().addObserver(&observer, u"CLEAR_KXMALL_BADGE"_s,
                                                             [&](const kit::Notification &) { ++posted; });

        root->kavelCoinButton()->fireTouchUpInside();
        shell.time.advance(1);

        // One tap posts the notification exactly once and hides the update count.
        QCOMPARE(posted, 1);
        QVERIFY(root->updateCountImageView()->isHidden());
        QVERIFY(test::isScene(shell.wrapper(0)->topViewController(), scenes::JFQ_FourViewController));
        QVERIFY(shell.tabs->isTabBarHidden());
    }

    // Pushed later, from the login screen's success, the hub keeps the tab bar.
    void coinSignedOutPushesTheHubOnlyAfterALogin()
    {
        Shell shell(fiveTabs(), true);
        auto *root = qobject_cast<TabRootViewController *>(shell.root(0));
        root->kavelCoinButton()->fireTouchUpInside();
        shell.time.advance(1);
        // Signed out, tab 0's stack keeps only its root until the login succeeds.
        QCOMPARE(shell.wrapper(0)->viewControllers().size(), 1);
        QVERIFY(FakeLogin::last);

        FakeLogin::last->succeed();
        shell.time.advance(1);
        QVERIFY(test::isScene(shell.wrapper(0)->topViewController(), scenes::JFQ_FourViewController));
        QVERIFY(!shell.tabs->isTabBarHidden());
    }

private:
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(TabRootTest)
#include "tst_tabroot.moc"

#include "shell/ShellFixture.h"

#include "support/TestSite.h"

#include "config/Share.h"
#include "mall/KXMallViewController.h"
#include "mall/MallScenes.h"
#include "kit/screens/Storyboard.h"
#include "points/JFQ_FourViewController.h"
#include "points/PointsScenes.h"
#include "shell/CustomNavViewController.h"
#include "shell/TabRootViewController.h"

#include <QTest>

#include <optional>

using namespace shelltest;

// The hub inside the real shell: opened by a tab root's coin button (pushed) or by the floating
// get-coins button (presented), and what its back button does to the floating view.
namespace {

// The shell over the sample site, with the hub's scenes, a signed-in user and the floating
// get-coins view already shown.
struct HubShell {
    test::TestSite site;
    std::optional<Shell> shell;
    kit::View *floating = nullptr;

    HubShell()
    {
        site.pointSettingsHere();
        registerPointsScenes();
        registerMallScenes();
        shell.emplace(fiveTabs(), true);
        Share::sharedShare().setAppID_new(u"1"_s);
        KXADSupport::shareADSupport().setUdid(u"AB-CD"_s);
        UserInfo::sharedInfo().setDidLogin(true);
        shell->time.advance(4);
        floating = shell->tabs->getKavelCoinController()->view();
    }
};

} // namespace

// The hub inside the real shell: opened by a tab root's coin button (pushed) or by the floating
// get-coins button (presented), and what its back button does to the floating view.
class HubInShellTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    void backFromAPushedHubShowsTheFloatingViewAgain()
    {
        HubShell stage;
        Shell &shell = *stage.shell;
        auto *root = qobject_cast<TabRootViewController *>(shell.root(0));
        QVERIFY(root);
        root->toPushNav(root->kavelCoinButton());
        shell.time.advance(1);
        auto *hub = qobject_cast<JFQ_FourViewController *>(shell.wrapper(0)->topViewController());
        QVERIFY(hub);
        QVERIFY(!hub->isPresent());
        QVERIFY(stage.floating->isHidden());

        hub->goBackNav(hub->buttonleft());
        shell.time.advance(1);
        QVERIFY(!stage.floating->isHidden());
        QCOMPARE(shell.wrapper(0)->viewControllers(), QList<kit::ViewController *>{root});
    }

    void backFromTheMallShowsTheFloatingViewAgain()
    {
        HubShell stage;
        Shell &shell = *stage.shell;
        kit::ViewController *root = shell.root(0);
        CustomTabViewController::setGetKavelCoinViewHidden(root, true);
        auto *mall = kit::Storyboard::main().instantiateAs<KXMallViewController>(scenes::KXMallViewController);
        QVERIFY(mall);
        shell.wrapper(0)->pushViewController(mall, false);
        shell.time.advance(1);
        QVERIFY(stage.floating->isHidden());

        const qsizetype animationsBefore = kit::Animation::committedNames().size();
        mall->backButton()->fireTouchUpInside();
        shell.time.advance(1);
        QVERIFY(!stage.floating->isHidden());
        QVERIFY(kit::Animation::committedNames().mid(animationsBefore).contains(u"showJFQ_BUTTON"_s));
        QCOMPARE(shell.wrapper(0)->viewControllers(), QList<kit::ViewController *>{root});
    }

    void backFromAPresentedHubLeavesTheFloatingViewAlone()
    {
        HubShell stage;
        Shell &shell = *stage.shell;
        CustomTabViewController::setGetKavelCoinViewHidden(shell.root(0), true);

        shell.tabs->getKavelCoinController()->getKavelButtonAction(nullptr);
        shell.time.advance(1);
        auto *wrapper = qobject_cast<CustomNavViewController *>(shell.drawer->presentedViewController());
        QVERIFY(wrapper);
        auto *hub = qobject_cast<JFQ_FourViewController *>(wrapper->topViewController());
        QVERIFY(hub);
        QVERIFY(hub->isPresent());

        hub->goBackNav(hub->buttonleft());
        shell.time.advance(1);
        QVERIFY(!shell.drawer->presentedViewController());
        QVERIFY(stage.floating->isHidden());
    }

private:
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(HubInShellTest)
#include "tst_hub_shell.moc"

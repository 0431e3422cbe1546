/*
 * Checks the floating coin badge that the tab controller puts over its view when offer walls are
 * on: when it appears on the virtual clock, how it slides in and turns into a button, that it
 * appears once, and that nothing happens when walls were off at build time. Its button opens the
 * hub through a login gate, which the signed-out cases drive with StandInLogin.
 * CustomTabViewController::setGetKavelCoinViewHidden hides and shows the badge under named
 * animations, starting from any screen, presented ones included.
 */
#include "ShellFixture.h"

#include "config/Share.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/text/Label.h"
#include "shell/CustomNavViewController.h"
#include "shell/GetKavelCoinViewController.h"
#include "shell/LoginGate.h"

#include <QTest>

#include <optional>

using namespace shelltest;

namespace {

// A login screen that the test logs in or leaves, as the gate sees it.
class StandInLogin : public kit::ViewController, public LoginScreen {
public:
    void setSuccessHandler(std::function<void()> handler) override { m_success = std::move(handler); }
    void setBackHandler(std::function<void()> handler) override { m_back = std::move(handler); }
    void logIn()
    {
        // Set before the dismissal, so the success handler already sees a signed-in user.
        UserInfo::sharedInfo().setDidLogin(true);
        dismissViewController(true, m_success);
    }
    void leave()
    {
        dismissViewController(true);
        if (m_back)
            m_back();
    }

private:
    std::function<void()> m_success;
    std::function<void()> m_back;
};

} // namespace

class FloatingCoinTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    void slidesInTwoAndAHalfSecondsAfterTheBuild()
    {
        Share::sharedShare().setJifenName(u"卡豆"_s);
        Shell shell(fiveTabs(), true);
        const double height = shell.tabs->view()->frame().height();

        // At 2.4 virtual seconds there is no badge yet; 0.1 more, 2.5 in all, creates it.
        shell.time.advance(2.4);
        QVERIFY(!shell.tabs->getKavelCoinController());
        shell.time.advance(0.1);
        GetKavelCoinViewController *coin = shell.tabs->getKavelCoinController();
        QVERIFY(coin);
        kit::View *view = coin->view();
        // Added as the last child of the tab view, so it is drawn above the tab's content.
        QCOMPARE(view->parentWidget(), shell.tabs->view());
        QCOMPARE(shell.tabs->view()->children().last(), view);
        QCOMPARE(coin->titleLabelContent()->text(), u"卡豆"_s);
        // The frame reads its target at once; the widget starts from where the badge was put.
        QCOMPARE(view->frame(), QRectF(3, height - 108, 122, 52));
        // The widget starts 92 points above its target (height − 200 against height − 108), so it
        // slides down.
        QCOMPARE(view->geometry().topLeft(), QPoint(3, int(height) - 200));
        QVERIFY(coin->getKavelCoin_2()->isHidden());
        QVERIFY(coin->getKavelButton()->isHidden());

        // One second later the slide is over. The second image already has its final 95-wide
        // frame, but its widget is still 0 wide, so it grows over the next step.
        shell.time.advance(1.0);
        QCOMPARE(view->geometry(), QRect(3, int(height) - 108, 122, 52));
        QCOMPARE(coin->getKavelCoin_1()->alpha(), 1.0);
        QVERIFY(!coin->getKavelCoin_2()->isHidden());
        QCOMPARE(coin->getKavelCoin_2()->frame(), QRectF(26, 11, 95, 36));
        QCOMPARE(coin->getKavelCoin_2()->geometry().width(), 0);
        QVERIFY(coin->getKavelButton()->isHidden());

        // After 0.5 s more, both images are hidden and the button shows, with the title label
        // raised above it and exactly one TouchUpInside action on the button.
        shell.time.advance(0.5);
        QCOMPARE(coin->getKavelCoin_2()->geometry(), QRect(26, 11, 95, 36));
        QVERIFY(coin->getKavelCoin_1()->isHidden());
        QVERIFY(coin->getKavelCoin_2()->isHidden());
        QVERIFY(!coin->getKavelButton()->isHidden());
        QCOMPARE(view->children().last(), coin->titleLabelContent());
        QCOMPARE(coin->getKavelButton()->actionCount(kit::ControlEvent::TouchUpInside), 1);

        // Shown once, for the whole run.
        shell.tabs->showGetKavelCoinView();
        QCOMPARE(shell.tabs->getKavelCoinController(), coin);
    }

    void neverShownWhenTheSwitchCameLate()
    {
        Shell shell(fiveTabs(), false);
        // Walls turned on after a Shell built with them off bring no badge, even after 10 virtual
        // seconds.
        KXADSupport::shareADSupport().setSupportWallAD(true);
        shell.time.advance(10);
        QVERIFY(!shell.tabs->getKavelCoinController());
        // The convention's calls do nothing then.
        CustomTabViewController::setGetKavelCoinViewHidden(shell.root(0), true);
        // Hiding a badge that does not exist commits no animation.
        QVERIFY(!kit::Animation::committedNames().contains(u"showJFQ_BUTTON"_s));
    }

    void buttonOpensTheHubBehindTheLoginGate_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("presented");
        QTest::newRow("signed out: the login screen") << false << u"LoginViewController"_s;
        QTest::newRow("signed in: the hub") << true << u"JFQ_FourViewController"_s;
    }

    void buttonOpensTheHubBehindTheLoginGate()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, presented);
        Shell shell(fiveTabs(), true);
        // The login state is set before the badge appears and before the tap.
        UserInfo::sharedInfo().setDidLogin(signedIn);
        shell.time.advance(4);
        QVERIFY(shell.tabs->getKavelCoinController());
        kit::Button *button = shell.tabs->getKavelCoinController()->getKavelButton();
        QTest::mouseClick(button, Qt::LeftButton);
        shell.time.advance(1);

        auto *wrapper = qobject_cast<CustomNavViewController *>(shell.drawer->presentedViewController());
        QVERIFY(wrapper);
        kit::ViewController *top = wrapper->topViewController();
        // The scene's name tells the login screen from the hub.
        QCOMPARE(test::sceneOf(top), presented);
        if (signedIn) {
            const HubArguments *hub = test::argumentsOf(top, scenes::JFQ_FourViewController);
            QVERIFY(hub);
            QVERIFY(hub->isPresent);
        }
    }

    void signedOutTapContinuesToTheHubOnlyAfterALogin_data()
    {
        QTest::addColumn<bool>("logsIn");
        QTest::newRow("logs in") << true;
        QTest::newRow("leaves by back") << false;
    }

    void signedOutTapContinuesToTheHubOnlyAfterALogin()
    {
        QFETCH(bool, logsIn);
        Shell shell(fiveTabs(), true);
        // Registered before the tap, so the gate creates a StandInLogin.
        kit::Storyboard::registerScene<StandInLogin>(scenes::LoginViewController);
        shell.time.advance(4);
        QVERIFY(shell.tabs->getKavelCoinController());
        QTest::mouseClick(shell.tabs->getKavelCoinController()->getKavelButton(), Qt::LeftButton);
        shell.time.advance(1);
        auto *wrapper = qobject_cast<CustomNavViewController *>(shell.drawer->presentedViewController());
        QVERIFY(wrapper);
        // dynamic_cast, because StandInLogin declares no Q_OBJECT and qobject_cast could not tell
        // it from a plain ViewController.
        auto *login = dynamic_cast<StandInLogin *>(wrapper->topViewController());
        QVERIFY(login);

        if (logsIn)
            login->logIn();
        else
            login->leave();
        shell.time.advance(1);
        auto *next = qobject_cast<CustomNavViewController *>(shell.drawer->presentedViewController());
        // After logIn a new wrapper holding the hub is presented; after leave nothing is.
        QCOMPARE(next != nullptr, logsIn);
        if (logsIn) {
            QVERIFY(next != wrapper);
            const HubArguments *hub = test::argumentsOf(next->topViewController(), scenes::JFQ_FourViewController);
            QVERIFY(hub);
            QVERIFY(hub->isPresent);
        }
    }

    void pushesHideAndBackShowsItInANamedAnimation()
    {
        Shell shell(fiveTabs(), true);
        shell.time.advance(4);
        QVERIFY(shell.tabs->getKavelCoinController());
        kit::View *view = shell.tabs->getKavelCoinController()->view();

        // The count of committed names is taken first, so only names the calls below add are
        // compared.
        const qsizetype before = kit::Animation::committedNames().size();
        // Any screen in the shell, here tab 2's root, can hide the badge; hiding commits one
        // animation named showJFQ_BUTTON.
        CustomTabViewController::setGetKavelCoinViewHidden(shell.root(2), true);
        QVERIFY(view->isHidden());
        QCOMPARE(kit::Animation::committedNames().mid(before), QStringList{u"showJFQ_BUTTON"_s});

        // A presented screen finds the shell through the window.
        auto *presented = new CustomNavViewController(new kit::ViewController);
        shell.tabs->presentViewController(presented, false);
        shell.time.advance(0);
        CustomTabViewController::setGetKavelCoinViewHidden(presented->topViewController(), false);
        QVERIFY(!view->isHidden());
        // Showing commits one more animation, before + 2 in all.
        QCOMPARE(kit::Animation::committedNames().size(), before + 2);
    }

private:
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(FloatingCoinTest)
#include "tst_floatingcoin.moc"

/*
 * Tests UserNavViewController, the base screen that builds its navigation bar parts: title labels,
 * a logo, left, more and last buttons in numbered models, and a coin button whose update-count
 * badge follows KXADSupport. Screen sets the ad switches, puts a RecordingScreen into a
 * CustomNavViewController in a shown window and runs virtual time to zero. RecordingScreen writes
 * its hooks into a shared log, so tests can read what was called, and what was not, even after the
 * screen is deleted. Notifications posted to the default NotificationCenter check the badge
 * clearing and the hourly refresh.
 */
#include "support/TestSupport.h"

#include "kit/core/Bundle.h"
#include "kit/core/Clock.h"
#include "kit/core/DeviceProfile.h"
#include "kit/core/NotificationCenter.h"
#include "kit/screens/AppLifecycle.h"
#include "kit/screens/NavigationBar.h"
#include "kit/screens/NavigationItem.h"
#include "kit/screens/Window.h"
#include "net/KXADSupport.h"
#include "shell/CustomNavViewController.h"
#include "shell/UserNavViewController.h"

#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Log = std::shared_ptr<QStringList>;

// A content screen that writes its hooks into a log that outlives it.
class RecordingScreen : public UserNavViewController {
public:
    explicit RecordingScreen(Log log) : m_log(std::move(log)) {}

    void goBackNav(kit::Button *sender) override { *m_log << u"back"_s; }
    // Records the sender's tag, or −1 when there is no sender.
    void toPushNav(kit::Button *sender) override { *m_log << u"push %1"_s.arg(sender ? sender->tag() : -1); }
    void autoRefreshAfterOneHour() override { *m_log << u"refresh"_s; }

protected:
    void onClearKXMallBadgeNotification(const kit::Notification &notification) override
    {
        // The base handler runs first, so its clearing happens before the entry is logged.
        UserNavViewController::onClearKXMallBadgeNotification(notification);
        *m_log << u"clear"_s;
    }

private:
    Log m_log;
};

// Compares QPixmap cache keys, which match only when both pixmaps share the same data, so it
// passes only when the view holds the pixmap the bundle returns; a null bundle image never
// matches.
bool shows(const QPixmap &pixmap, const QString &imageName)
{
    const QPixmap named = kit::Bundle::mainBundle().image(imageName);
    return !named.isNull() && pixmap.cacheKey() == named.cacheKey();
}

// A screen in a wrapper in a shown window, on virtual time, with the ad switches given.
struct Screen {
    test::VirtualTime time;
    Log log = std::make_shared<QStringList>();
    kit::Window window;
    RecordingScreen *screen = new RecordingScreen(log);
    // Members are built in declaration order, so log exists before screen takes it and screen
    // before nav wraps it.
    CustomNavViewController *nav = new CustomNavViewController(screen);

    explicit Screen(bool wallOn = true, bool updating = false, int count = 2)
    {
        KXADSupport &ads = KXADSupport::shareADSupport();
        // The ad switches are set before the wrapper goes into the window.
        ads.setSupportWallAD(wallOn);
        ads.setHaveUpdatingWallAD(updating);
        ads.setHaveUpdatingCount(count);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        time.advance(0);
    }
};

} // namespace

class UserNavTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    void buildsTheBarParts_data()
    {
        QTest::addColumn<double>("systemVersion");
        QTest::addColumn<double>("edgeSpace");
        // On 7.0 a fixed space of −13 comes first on each side; on 6.1 each side holds only its
        // custom view item.
        QTest::newRow("7.0: areas 13 points closer to the edges") << 7.0 << -13.0;
        QTest::newRow("6.1: no fixed spaces") << 6.1 << 0.0;
    }

    void buildsTheBarParts()
    {
        QFETCH(double, systemVersion);
        QFETCH(double, edgeSpace);
        kit::DeviceProfile profile = kit::DeviceProfile::phone();
        profile.systemVersion = systemVersion;
        // The profile is in place before Screen builds the bar.
        kit::DeviceProfile::setCurrent(profile);
        {
            Screen s;
            UserNavViewController *screen = s.screen;
            kit::NavigationBar *bar = s.nav->navigationBar();
            QCOMPARE(screen->label()->parentWidget(), bar);
            QCOMPARE(screen->label()->frame(), QRectF(60, 0, 200, 44));
            QVERIFY(screen->label()->isHidden());
            QCOMPARE(screen->leftTitleLabel()->frame(), QRectF(34, 10, 150, 24));
            QCOMPARE(screen->leftTitleLabel()->rate(), 50.0);
            QCOMPARE(screen->leftTitleLabel()->fadeLength(), 10.0);
            QVERIFY(screen->leftTitleLabel()->isHidden());
            QVERIFY(screen->leftImageLogo()->isHidden());
            QCOMPARE(screen->kavelCoinButton()->tag(), 1048);
            QCOMPARE(screen->kavelCoinButton()->frame(), QRectF(0, 0, 40, 44));
            QVERIFY(shows(screen->kavelCoinButton()->image(), u"user_kavel_coin.png"_s));
            QVERIFY(screen->kavelCoinButton()->isHidden());
            QCOMPARE(screen->updateCountImageView()->parentWidget(), screen->kavelCoinButton());
            // The default badge picture follows the count of 2 that Screen passes by default.
            QVERIFY(shows(screen->updateCountImageView()->image(), u"update_count_2"_s));

            const auto left = screen->navigationItem()->leftBarButtonItems();
            const auto right = screen->navigationItem()->rightBarButtonItems();
            QCOMPARE(left.last().view(), screen->leftView());
            QCOMPARE(right.last().view(), screen->rightView());
            // A nonzero edge space means two items per side: the fixed space, then the view.
            QCOMPARE(left.size(), edgeSpace ? 2 : 1);
            QCOMPARE(right.size(), edgeSpace ? 2 : 1);
            if (edgeSpace) {
                QVERIFY(left.first().isFixedSpace() && right.first().isFixedSpace());
                QCOMPARE(left.first().width(), edgeSpace);
                QCOMPARE(right.first().width(), edgeSpace);
            }
        }
    }

    void buttonModels_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QString>("action");
        // The left button is 44 wide in the left view; more and last share the right view, 40 wide
        // each, at x 40 and x 80.
        const QRectF left(0, 0, 44, 44), more(40, 0, 40, 44), last(80, 0, 40, 44);
        QTest::newRow("left 0") << u"left"_s << 0 << u"back"_s << left << u"back"_s;
        QTest::newRow("left 1") << u"left"_s << 1 << u"moreBtn"_s << left << u"back"_s;
        // Models with no picture (2 for left and more, 0 for last) leave the button without an
        // image, but still in place and tappable.
        QTest::newRow("left 2") << u"left"_s << 2 << QString() << left << u"back"_s;
        QTest::newRow("more 0") << u"more"_s << 0 << u"history"_s << more << u"push 1049"_s;
        QTest::newRow("more 1") << u"more"_s << 1 << u"back"_s << more << u"push 1049"_s;
        QTest::newRow("more 2") << u"more"_s << 2 << QString() << more << u"push 1049"_s;
        QTest::newRow("last 2") << u"last"_s << 2 << u"remove"_s << last << u"push 1050"_s;
        QTest::newRow("last 3") << u"last"_s << 3 << u"search.png"_s << last << u"push 1050"_s;
        QTest::newRow("last 0") << u"last"_s << 0 << QString() << last << u"push 1050"_s;
    }

    void buttonModels()
    {
        QFETCH(QString, button);
        QFETCH(int, model);
        QFETCH(QString, image);
        QFETCH(QRectF, frame);
        QFETCH(QString, action);
        Screen s;
        kit::Button *made = nullptr;
        kit::View *container = nullptr;
        if (button == u"left"_s) {
            s.screen->setNavLeftModel(model);
            made = s.screen->buttonleft();
            container = s.screen->leftView();
        } else if (button == u"more"_s) {
            s.screen->setNavRightMoreModel(model);
            made = s.screen->buttonMore();
            container = s.screen->rightView();
        } else {
            s.screen->setNavRightLastButtonModel(model);
            made = s.screen->buttonSearch();
            container = s.screen->rightView();
        }
        QVERIFY(made);
        QCOMPARE(made->parentWidget(), container);
        QCOMPARE(made->frame(), frame);
        if (image.isEmpty())
            QVERIFY(made->image().isNull());
        else
            QVERIFY(shows(made->image(), image));

        QTest::mouseClick(made, Qt::LeftButton);
        // Each tap logs exactly one entry: back for left, push 1049 for more, push 1050 for last.
        QCOMPARE(*s.log, QStringList{action});
    }

    void remakingAButtonLeavesOne()
    {
        Screen s;
        s.screen->setNavLeftModel(0);
        QPointer<kit::Button> first = s.screen->buttonleft();
        s.screen->setNavLeftModel(1);
        // The old button is hidden or already gone; once DeferredDelete events are delivered it
        // has been deleted, so it was removed with deleteLater.
        QVERIFY(first.isNull() || first->isHidden());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QCOMPARE(s.screen->leftView()->findChildren<kit::Button *>().size(), 1);

        s.screen->isnavRightDeleteEnable(false); // no last button yet: nothing happens
        s.screen->setNavRightLastButtonModel(2);
        // With a last button present, false disables it.
        s.screen->isnavRightDeleteEnable(false);
        QVERIFY(!s.screen->buttonSearch()->isEnabled());
    }

    void coinButtonAndBadge_data()
    {
        QTest::addColumn<bool>("wallOn");
        QTest::addColumn<bool>("updating");
        QTest::addColumn<bool>("coinShown");
        QTest::addColumn<bool>("badgeShown");
        QTest::newRow("walls off") << false << true << false << false;
        QTest::newRow("walls on, no updates") << true << false << true << false;
        QTest::newRow("walls on, updates") << true << true << true << true;
    }

    void coinButtonAndBadge()
    {
        QFETCH(bool, wallOn);
        QFETCH(bool, updating);
        QFETCH(bool, coinShown);
        QFETCH(bool, badgeShown);
        // A count of 5 selects the update_count_5.png picture when the badge shows.
        Screen s(wallOn, updating, 5);
        s.screen->isNavRightkavelCoinButtonHidden(false);
        // The coin shows only with walls on, and the badge only with walls on and updates waiting.
        QCOMPARE(!s.screen->kavelCoinButton()->isHidden(), coinShown);
        QCOMPARE(!s.screen->updateCountImageView()->isHidden(), badgeShown);
        if (badgeShown)
            QVERIFY(shows(s.screen->updateCountImageView()->image(), u"update_count_5.png"_s));

        if (coinShown) {
            s.screen->kavelCoinButton()->fireTouchUpInside();
            // The coin button pushes with its tag, 1048.
            QCOMPARE(*s.log, QStringList{u"push 1048"_s});
        }

        s.screen->isNavRightkavelCoinButtonHidden(true);
        QVERIFY(s.screen->kavelCoinButton()->isHidden());
    }

    void clearingTheBadgeIsObservedOnce()
    {
        Screen s(true, true, 3);
        // Three show calls, yet each notification below must reach the screen only once.
        for (int i = 0; i < 3; ++i)
            s.screen->isNavRightkavelCoinButtonHidden(false);
        QVERIFY(!s.screen->updateCountImageView()->isHidden());

        auto &center = kit::NotificationCenter::defaultCenter();
        center.post(UserNavViewController::clearKXMallBadgeNotification);
        center.post(UserNavViewController::willEnterForegroundNotification);
        // One entry per post, and the clearing turns haveUpdatingWallAD off.
        QCOMPARE(*s.log, (QStringList{u"clear"_s, u"refresh"_s}));
        QVERIFY(!KXADSupport::shareADSupport().haveUpdatingWallAD());

        // The picture changes the next time the rule is applied.
        QVERIFY(!s.screen->updateCountImageView()->isHidden());
        s.screen->refreshUpdateCountImageView();
        QVERIFY(s.screen->updateCountImageView()->isHidden());
    }

    void restoringTheMinimisedWindowRunsTheHourlyRefresh()
    {
        Screen s;
        // Ties app lifecycle events to this window; minimising logs nothing, and restoring logs
        // one refresh even after two show calls.
        kit::AppLifecycle lifecycle(&s.window);
        s.screen->isNavRightkavelCoinButtonHidden(false);
        s.screen->isNavRightkavelCoinButtonHidden(false);
        s.window.showMinimized();
        QVERIFY(s.log->isEmpty());
        s.window.showNormal();
        QCOMPARE(*s.log, QStringList{u"refresh"_s});
    }

    void poppedScreenHearsNothing()
    {
        Screen s;
        Log pushedLog = std::make_shared<QStringList>();
        QPointer<RecordingScreen> pushed = new RecordingScreen(pushedLog);
        // A second recording screen is pushed over the first, with its own log.
        s.nav->pushViewController(pushed, false);
        s.time.advance(0);
        pushed->isNavRightkavelCoinButtonHidden(false);
        pushed->setNavTitle(u"详情"_s);
        QPointer<kit::Label> title = pushed->label();
        // The title label lives in the shared navigation bar, not in the screen.
        QCOMPARE(title->parentWidget(), s.nav->navigationBar());

        s.nav->popViewController(false);
        // After one second and then a zero step, the popped screen is deleted, and its label in
        // the bar goes with it.
        s.time.advance(1);
        s.time.advance(0);
        QVERIFY(pushed.isNull());
        QVERIFY(title.isNull());

        auto &center = kit::NotificationCenter::defaultCenter();
        center.post(UserNavViewController::clearKXMallBadgeNotification);
        center.post(UserNavViewController::willEnterForegroundNotification);
        // The deleted screen's log stays empty, since it no longer receives either notification.
        QVERIFY(pushedLog->isEmpty());
    }

    void logoShowsUntilTheScreenGoes()
    {
        Screen s;
        // The logo belongs to the wrapper; the screen only toggles it, and pushing another
        // controller hides it again.
        kit::ImageView *logo = s.nav->logoImageView();
        QVERIFY(logo->isHidden());
        s.screen->isNavLogoHidden(false);
        QVERIFY(!logo->isHidden());
        s.nav->pushViewController(new kit::ViewController, false);
        QVERIFY(logo->isHidden());
    }

    void titlesShowWhenSet()
    {
        Screen s;
        s.screen->setNavTitle(u"视频搜索"_s);
        QCOMPARE(s.screen->label()->text(), u"视频搜索"_s);
        QVERIFY(!s.screen->label()->isHidden());
        s.screen->isNavTitleHidden(true);
        QVERIFY(s.screen->label()->isHidden());

        // A long text still shows; the label was set up with a scroll rate of 50 and a fade length
        // of 10 for such titles.
        s.screen->setnavLeftTitleLabel(u"一个很长很长很长很长很长很长很长很长的视频标题"_s);
        QVERIFY(!s.screen->leftTitleLabel()->isHidden());
        s.screen->isNavLeftButtonTitleLabelHidden(true);
        QVERIFY(s.screen->leftTitleLabel()->isHidden());
        s.screen->isNavLeftleftImageLogoHidden(false);
        QVERIFY(!s.screen->leftImageLogo()->isHidden());
    }

private:
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(UserNavTest)
#include "tst_usernav.moc"

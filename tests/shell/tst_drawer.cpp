/*
 * Drives the shell's left drawer through DrawerFixture and checks what LeftViewController shows
 * and opens: its texts and rows, the header for signed-out and signed-in users, the page each row
 * or button presents, the coin store area with offer walls on or off, and the about page's layout.
 * Each test builds its own fixture, opens the drawer, acts through a controller slot or a
 * simulated click, then advances the shell's virtual clock so scheduled work has run before the
 * checks. Sign-in goes through UserInfo against the test site, and some tests hold the counts
 * reply there to decide when it arrives.
 */
#include "ShellFixture.h"
#include "support/TestSite.h"
#include "support/UiTestInput.h"

#include "config/Share.h"
#include "kit/core/DeviceProfile.h"
#include "kit/core/Settings.h"
#include "kit/overlays/AlertView.h"
#include "kit/services/ServiceLog.h"
#include "kit/store/CookieStore.h"
#include "kit/store/Keychain.h"
#include "shell/ADLinkViewController.h"
#include "shell/CustomNavViewController.h"
#include "shell/LeftViewController.h"
#include "shell/LoginGate.h"

#include <QPointer>
#include <QTest>

#include <memory>
#include <optional>

using namespace shelltest;

namespace {

// The tests expect exactly one request on this path after a signed-in user opens the drawer; they
// hold, release and count requests on it at the test site. Its bid segment matches the bid in the
// idol page url checked below.
const QString kCountsPath = u"/mobile/apps/home_action-numdata_bid-10086_appver-i1.0.html"_s;

// One drawer row in the map shape setDataArray takes: a name, an empty picture and a url string.
QVariantMap entry(const QString &name, const QString &url)
{
    return {{u"name"_s, name}, {u"pic"_s, QString()}, {u"url"_s, url}};
}

// The sample site's drawer entries, as the init document gives them.
QVariantList drawerEntries()
{
    // Row 0 has an empty url and leads back to the first tab. The other urls keep their %s and %d
    // placeholders, and row 2 keeps an HTML-escaped &amp;; otherRowsOpenTheirPage expects them
    // filled with the app version and page 1, with the ampersand turned back into a plain &.
    return {entry(u"首页"_s, QString()),
            entry(u"赛事快讯"_s, u"http://127.0.0.1:8421/mobile/news_action-list_gameId-1_appver-%s_page-%d.html"_s),
            entry(u"装备图鉴"_s,
                  u"http://127.0.0.1:8421/mobile/items_action-list_gameId-1_appver-%s_page-%d.html?from=ios&amp;sort=hot"_s)};
}

// The shell with its drawer, on the sample site, nobody signed in.
struct DrawerFixture {
    test::TestSite site;
    std::unique_ptr<Shell> shell;
    // Points at a controller inside shell, so it must not be used once shell is gone.
    LeftViewController *left = nullptr;

    // Order matters: settings point at the test site and the jifen name is set before the Shell is
    // built, and the fake login scene is registered before any test taps something that asks for a
    // login. offerWallsOn goes to Shell and decides whether the coin store area shows.
    explicit DrawerFixture(bool offerWallsOn = false)
    {
        site.pointSettingsHere();
        Share::sharedShare().setJifenName(u"卡豆"_s);
        shell = std::make_unique<Shell>(fiveTabs(), offerWallsOn);
        kit::Storyboard::registerScene<FakeLogin>(scenes::LoginViewController);
        left = qobject_cast<LeftViewController *>(shell->tabs->leftViewController());
        // Replaces whatever rows the drawer has with the three sample entries, before any test
        // opens it.
        left->setDataArray(drawerEntries());
    }

    void open()
    {
        // Opens without animation, then advances the virtual clock one second so anything the open
        // scheduled has run.
        shell->drawer->openDrawerSide(kit::DrawerSide::Left, false);
        shell->time.advance(1);
    }
    void close()
    {
        shell->drawer->closeDrawer(false);
        shell->time.advance(1);
    }
    bool signIn()
    {
        // done is set only by the third callback; the first two ignore the reply and the error.
        bool done = false;
        UserInfo::sharedInfo().loginRequestWithAccount(
            u"xiaoming@kavel.test"_s, u"kavel2014"_s, [](const QVariant &) {}, [](const kit::http::Error &) {},
            [&done] { done = true; });
        // The request is answered over the network rather than on the virtual clock, so qWaitFor
        // spins the real event loop; false means the third callback did not run within 5000 ms.
        return QTest::qWaitFor([&] { return done; }, 5000);
    }
    void select(int row)
    {
        // Calls the table's delegate slot directly with section 0, as a tap on that row would,
        // then advances a second for the presentation.
        left->didSelectRowAtIndexPath(left->LeftTableView(), kit::IndexPath(0, row));
        shell->time.advance(1);
    }
    kit::ViewController *presented() const
    {
        // Only a NavigationController presented by the drawer counts; its first controller is
        // returned, and nullptr when nothing of that type is presented.
        auto *nav = qobject_cast<kit::NavigationController *>(shell->drawer->presentedViewController());
        return nav ? nav->viewControllers().value(0) : nullptr;
    }
    QString headerState() const
    {
        // Lists the visible header parts in a fixed order and joins them with ", ", for example
        // "login, avatar taps" when signed out. The nickname adds its own text, and the avatar
        // counts when it is enabled, not when it is visible.
        QStringList shown;
        if (!left->loginButton()->isHidden())
            shown << u"login"_s;
        if (!left->logoutButton()->isHidden())
            shown << u"logout"_s;
        if (!left->nickName()->isHidden())
            shown << left->nickName()->text();
        if (!left->myIdol()->isHidden())
            shown << u"idols"_s;
        if (left->avatarButton()->isEnabled())
            shown << u"avatar taps"_s;
        return shown.join(u", "_s);
    }
};

} // namespace

class DrawerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test function runs inside its own FreshStart, made before it and destroyed after it.
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    void showsTheServersEntriesAndTheSignedOutHeader()
    {
        DrawerFixture f;
        f.open();
        QCOMPARE(f.left->menuName()->text(), u"菜单"_s);
        QCOMPARE(f.left->copyrightTitle()->text(), u"关于我们"_s);
        QCOMPARE(f.left->coinstoreTitle()->text(), u"卡豆"_s);
        // Signed out, only the login button and the tappable avatar show.
        QCOMPARE(f.headerState(), u"login, avatar taps"_s);

        QCOMPARE(f.left->LeftTableView()->numberOfRowsInSection(0), 3);
        QStringList titles;
        for (int row = 0; row < 3; ++row) {
            auto *cell = qobject_cast<LeftTableViewCell *>(f.left->LeftTableView()->cellForRowAtIndexPath(kit::IndexPath(0, row)));
            QVERIFY(cell);
            titles << cell->titleLabel()->text();
        }
        QCOMPARE(titles, QStringList({u"首页"_s, u"赛事快讯"_s, u"装备图鉴"_s}));
        // userUrlDic is keyed by the row number as text and keeps the url raw, placeholders
        // unfilled.
        QCOMPARE(f.left->userUrlDic().value(u"1"_s),
                 u"http://127.0.0.1:8421/mobile/news_action-list_gameId-1_appver-%s_page-%d.html"_s);
    }

    void rowZeroGoesBackToTheFirstTab()
    {
        DrawerFixture f;
        // Moves to tab 3 first, so a return to tab 0 can be seen.
        f.shell->tabs->setSelectedIndex(3);
        f.shell->time.advance(1);
        f.open();
        QVERIFY(f.shell->drawer->isOpen());
        QWidget *table = f.left->LeftTableView();
        const QRectF row = f.left->LeftTableView()->rectForRowAtIndexPath(kit::IndexPath(0, 0));
        // A real click rather than the slot: the row rect is in content coordinates, so the scroll
        // offset is subtracted to reach widget coordinates. The short real wait lets the click's
        // events be delivered.
        uitest::click(table, row.center() - f.left->LeftTableView()->contentOffset());
        QTest::qWait(10);
        f.shell->time.advance(1);
        QCOMPARE(f.shell->tabs->selectedIndex(), 0);
        // The selection marker has moved onto tab 0's button as well, and the drawer closed
        // itself.
        QCOMPARE(f.shell->tabs->selectImage()->frame(), f.shell->tabs->tabButtonFrame(0));
        QVERIFY(!f.shell->drawer->isOpen());
    }

    void otherRowsOpenTheirPage_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        // Expected urls: %s becomes the app version i1.0 and %d becomes page 1.
        QTest::newRow("news") << 1 << u"赛事快讯"_s
                              << u"http://127.0.0.1:8421/mobile/news_action-list_gameId-1_appver-i1.0_page-1.html"_s;
        QTest::newRow("escaped ampersand") << 2 << u"装备图鉴"_s
                                           << u"http://127.0.0.1:8421/mobile/items_action-list_gameId-1_appver-i1.0_page-1.html?from=ios&sort=hot"_s;
    }

    void otherRowsOpenTheirPage()
    {
        QFETCH(int, row);
        QFETCH(QString, title);
        QFETCH(QString, url);
        DrawerFixture f;
        f.open();
        f.select(row);
        kit::ViewController *page = f.presented();
        QVERIFY(page);
        const WebPageArguments *opened = test::argumentsOf(page, scenes::HomePageWebViewController);
        QVERIFY(opened);
        QCOMPARE(opened->title, title);
        QCOMPARE(opened->urlString, url);
        // Drawer rows open presented and with a second web view, unlike the idol page further
        // down.
        QVERIFY(opened->isPresent);
        QVERIFY(opened->isNeedSecondWebView);
    }

    void coinStoreAreaFollowsTheOfferWalls_data()
    {
        QTest::addColumn<bool>("walls");
        QTest::addColumn<double>("tableHeight");
        // With walls on the table is 108 points shorter (460 − 352), which leaves room for the
        // coin store area.
        QTest::newRow("offer walls on") << true << 352.0;
        QTest::newRow("offer walls off") << false << 460.0;
    }

    void coinStoreAreaFollowsTheOfferWalls()
    {
        QFETCH(bool, walls);
        QFETCH(double, tableHeight);
        DrawerFixture f(walls);
        // Before any opening, the drawer's view has the full height of 568.
        QCOMPARE(f.left->view()->frame().height(), 568.0);
        // Several open and close rounds before the check, so a layout that shifted on each opening
        // would show up.
        for (int i = 0; i < 3; ++i) {
            f.open();
            f.close();
        }
        f.open();
        QCOMPARE(f.left->coinstoreView()->isHidden(), !walls);
        QCOMPARE(f.left->taskBadView()->isHidden(), !walls);
        // The table starts 20 points down and is 256 wide, the same width the drawer's view has
        // once opened.
        QCOMPARE(f.left->LeftTableView()->frame(), QRectF(0, 20, 256, tableHeight));
        QCOMPARE(f.left->view()->frame().width(), 256.0);
    }

    void signedInHeaderAndLogout_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("signedIn");
        // Alert button 1 confirms the logout and button 0 cancels it; each row gives the header
        // and login state expected afterwards.
        QTest::newRow("退出") << u"退出"_s << u"login, avatar taps"_s << false;
        QTest::newRow("取消") << u"取消"_s << u"logout, 小明+战队, idols"_s << true;
    }

    void signedInHeaderAndLogout()
    {
        QFETCH(QString, button);
        QFETCH(QString, header);
        QFETCH(bool, signedIn);
        DrawerFixture f;
        QVERIFY(f.signIn());
        f.open();
        QCOMPARE(f.headerState(), u"logout, 小明+战队, idols"_s);

        // The logout asks first, through an alert with no title.
        f.left->logoutAction(f.left->logoutButton());
        kit::AlertView *alert = kit::AlertView::current();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QString());
        QCOMPARE(alert->message(), u"退出当前账号？"_s);
        alert->clickButton(button == u"退出"_s ? 1 : 0);
        f.shell->time.advance(1);
        QCOMPARE(f.headerState(), header);
        QCOMPARE(UserInfo::sharedInfo().didLogin(), signedIn);
        // The account name stays after either choice, while the login state, the keychain password
        // and the bid go only on a confirmed logout.
        QCOMPARE(UserInfo::sharedInfo().account(), u"xiaoming@kavel.test"_s);
        QCOMPARE(kit::Keychain::password(kit::Settings::instance().string(u"keychainService"_s), u"xiaoming@kavel.test"_s)
                     .has_value(),
                 signedIn);
        QCOMPARE(UserInfo::sharedInfo().bid().isEmpty(), !signedIn);
    }

    void aCountsReplyAfterALogoutLeavesTheHeaderSignedOut()
    {
        DrawerFixture f;
        QVERIFY(f.signIn());
        // Three virtual hours pass after sign-in; with the counts reply held and old requests
        // cleared, opening the drawer must give exactly one counts request.
        f.shell->time.advance(3 * 3600);
        f.site.hold(kCountsPath);
        f.site.clearRequests();
        f.open();
        QTRY_COMPARE_WITH_TIMEOUT(f.site.requestCount(kCountsPath), 1, 5000);

        // The logout is confirmed while that reply is still held, and only then is the reply
        // released, so it arrives late.
        f.left->logoutAction(nullptr);
        kit::AlertView::current()->clickButton(1);
        f.site.releaseHeld();
        // Real time lets the released reply come in; the header must still read signed out.
        QTest::qWait(300);
        f.shell->time.advance(1);
        QCOMPARE(f.headerState(), u"login, avatar taps"_s);
    }

    // The header shows the user as soon as the login closes, before any counts reply.
    void theLoginButtonOpensTheLoginAndShowsTheUserAfterIt()
    {
        DrawerFixture f;
        f.open();
        QCOMPARE(f.headerState(), u"login, avatar taps"_s);
        // The counts reply stays held until the end of the test, so the signed-in header below
        // cannot come from it.
        f.site.hold(kCountsPath);
        uitest::click(f.left->loginButton(), QRectF(f.left->loginButton()->rect()).center());
        f.shell->time.advance(1);
        QVERIFY(FakeLogin::last);
        QCOMPARE(f.presented(), FakeLogin::last.data());

        // Signs in through UserInfo directly; the login screen the button presented is then closed
        // with FakeLogin::succeed.
        bool signedIn = false;
        UserInfo::sharedInfo().loginRequestWithAccount(
            u"xiaoming@kavel.test"_s, u"kavel2014"_s, [&signedIn](const QVariant &) { signedIn = true; },
            [](const kit::http::Error &) {});
        QTRY_VERIFY_WITH_TIMEOUT(signedIn, 5000);
        FakeLogin::last->succeed();
        f.shell->time.advance(1);
        QCOMPARE(f.presented(), nullptr);
        QCOMPARE(f.headerState(), u"logout, 小明+战队, idols"_s);
        f.site.releaseHeld();
    }

    void theCoinStoreAsksForALoginFirst()
    {
        DrawerFixture f(true);
        f.open();
        // Signed out, the coin store first presents the login, and the hub follows only after it
        // succeeds.
        f.left->coinstoreAction(nullptr);
        f.shell->time.advance(1);
        QCOMPARE(f.presented(), FakeLogin::last.data());

        FakeLogin::last->succeed();
        f.shell->time.advance(1);
        const HubArguments *hub = test::argumentsOf(f.presented(), scenes::JFQ_FourViewController);
        QVERIFY(hub);
        QVERIFY(hub->isPresent);
    }

    void theCoinStoreOpensAtOnceForASignedInUser()
    {
        DrawerFixture f(true);
        QVERIFY(f.signIn());
        f.open();
        f.left->coinstoreAction(nullptr);
        f.shell->time.advance(1);
        // Signed in, the hub is presented straight away.
        QVERIFY(test::isScene(f.presented(), scenes::JFQ_FourViewController));
    }

    void myIdolsOpenTheSignedInUsersPage()
    {
        DrawerFixture f;
        QVERIFY(f.signIn());
        f.open();
        f.left->myIdolClicked(f.left->myIdol());
        f.shell->time.advance(1);
        kit::ViewController *page = f.presented();
        const WebPageArguments *opened = test::argumentsOf(page, scenes::HomePageWebViewController);
        QVERIFY(opened);
        QCOMPARE(opened->title, u"我的偶像"_s);
        // Built from the site address with the signed-in user's bid; unlike drawer rows it needs
        // no second web view.
        QCOMPARE(opened->urlString, f.site.url(u"/mobile/home.php?action=idol&bid=10086&from=ios"_s));
        QVERIFY(opened->isPresent);
        QVERIFY(!opened->isNeedSecondWebView);
        // idolURL gives an empty string for a bid that carries an extra query part, as "10086&x=1"
        // does.
        QCOMPARE(LeftViewController::idolURL(u"http://m"_s, u"10086&x=1"_s), QString());
    }

    void appealAndAboutOpenTheirScenes()
    {
        DrawerFixture f;
        f.open();
        f.left->openAppeal(nullptr);
        f.shell->time.advance(1);
        QVERIFY(test::isScene(f.presented(), scenes::AppealViewController));
        // The appeal page is dismissed before the about page is opened, since presented() looks
        // only at the one controller the drawer presents.
        f.shell->drawer->dismissViewController(false);
        f.shell->time.advance(1);

        f.left->copyrightAction(nullptr);
        f.shell->time.advance(1);
        auto *about = qobject_cast<ADLinkViewController *>(f.presented());
        QVERIFY(about);
        QCOMPARE(about->label()->text(), u"关于我们"_s);
        QCOMPARE(about->titleButton()->title(), u"访问卡维尔官网"_s);
        about->GoKavel(about->titleButton());
        // The browser service call is recorded in ServiceLog, so the url it got can be read back
        // from its last openURL entry.
        QCOMPARE(kit::ServiceLog::shared().last(u"browser"_s, u"openURL"_s).args.value(u"url"_s).toString(),
                 f.site.url(u"/about/index.html"_s));
        // The about page's left button dismisses it, leaving the drawer with nothing presented.
        about->goBackNav(about->buttonleft());
        f.shell->time.advance(1);
        QCOMPARE(f.shell->drawer->presentedViewController(), nullptr);
    }

    // The about picture's texts end with the copyright line just above its bottom: the picture
    // stands on the window's bottom edge, the link button above that line.
    void theAboutPageShowsItsWholePicture_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QRectF>("picture");
        QTest::addColumn<QRectF>("button");
        // Phone: the picture runs from −64 to 504 and the button spans 40 to 280, 40 points in
        // from each side (320 − 2 × 40 = 240). Tablet: the picture runs from −192 to 960 and the
        // button is 96 in from each side (768 − 2 × 96 = 576).
        QTest::newRow("phone") << u"iphone"_s << QRectF(0, -64, 320, 568) << QRectF(40, 408, 240, 40);
        QTest::newRow("tablet") << u"ipad"_s << QRectF(0, -192, 768, 1152)
                                << QRectF(96, 808, 576, 40);
    }

    void theAboutPageShowsItsWholePicture()
    {
        QFETCH(QString, device);
        QFETCH(QRectF, picture);
        QFETCH(QRectF, button);
        // The device profile is set before the fixture is built.
        QVERIFY(kit::DeviceProfile::setCurrent(device));
        {
            DrawerFixture f;
            f.open();
            f.left->copyrightAction(nullptr);
            f.shell->time.advance(1);
            auto *about = qobject_cast<ADLinkViewController *>(f.presented());
            QVERIFY(about);
            QCOMPARE(about->bgImage()->frame(), picture);
            QCOMPARE(about->titleButton()->frame(), button);
            // Maps the picture's origin into the window. QRect::bottom is inclusive, so a picture
            // standing on the window's bottom edge ends on row height − 1.
            const QRect shown(about->bgImage()->mapTo(&f.shell->window, QPoint(0, 0)), about->bgImage()->size());
            QCOMPARE(shown.bottom(), f.shell->window.height() - 1);
        }
    }

    void theAboutPictureFollowsTheScreen_data()
    {
        QTest::addColumn<QSizeF>("points");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("image");
        // Only a 320 × 568 point screen at scale 2 gets the taller picture; 320 × 480 and the
        // tablet both get the 3.5 one.
        QTest::newRow("640 × 1136") << QSizeF(320, 568) << 2.0 << u"copyright_4.0.png"_s;
        QTest::newRow("640 × 960") << QSizeF(320, 480) << 2.0 << u"copyright_3.5.png"_s;
        QTest::newRow("tablet") << QSizeF(768, 1024) << 2.0 << u"copyright_3.5.png"_s;
    }

    void theAboutPictureFollowsTheScreen()
    {
        QFETCH(QSizeF, points);
        QFETCH(double, scale);
        QFETCH(QString, image);
        // A static function, so no fixture is needed.
        QCOMPARE(ADLinkViewController::backgroundImageName(points, scale), image);
    }

private:
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(DrawerTest)
#include "tst_drawer.moc"

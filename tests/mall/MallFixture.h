#pragma once

#include "shell/ShellFixture.h"
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "common/KXCommon.h"
#include "config/Share.h"
#include "exchange/KXMallDialogViewController.h"
#include "exchange/KXMallMessageController.h"
#include "exchange/MallCell.h"
#include "exchange/MallExchange.h"
#include "kit/core/Settings.h"
#include "kit/lists/CollectionView.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/overlays/AlertView.h"
#include "kit/overlays/Banner.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/Window.h"
#include "kit/services/ServiceLog.h"
#include "kit/store/CookieStore.h"
#include "kit/text/Markup.h"
#include "mall/MallScenes.h"
#include "net/KXADSupport.h"
#include "shell/CustomNavViewController.h"
#include "shell/LoginGate.h"
#include "shell/UserNavViewController.h"
#include "user/UserInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkCookie>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace malltest {

// A device the sample site has not seen: it starts with the site's default account, 120 points.
inline const QString kDevice = u"0A1B-C2D3"_s;
inline const QString kScript = u"/mobile/apps/jifen.php"_s;
inline const QString kBalancePath = u"/mobile/apps/jifen_action-getjifen_udid-0a1bxc2d3.html"_s;

// The path of a mall page (1-based, as the site counts).
inline QString pagePath(int page)
{
    return u"/mobile/apps/jifen_action-getItems_appver-i%1_appid-1_page-%2_rows-30.html"_s.arg(
        KXCommon::shortVersion(), QString::number(page));
}

// A mall page reply of items "item-<first>" … with the given prices.
inline QByteArray pageReply(const QList<int> &prices, int first = 1, const QByteArray &timeBuckets = "[]")
{
    QByteArray items;
    for (int i = 0; i < prices.size(); ++i) {
        const QByteArray id = QByteArray::number(first + i);
        items += QByteArray(i ? "," : "") + R"({"id": ")" + id + R"(", "name": "商品)" + id + R"(", "description": "说明)" + id
                 + R"(", "points": )" + QByteArray::number(prices.at(i)) + R"(, "pic": ""})";
    }
    return R"({"code": 0, "data": [)" + items + R"(], "timeBucket": )" + timeBuckets + "}";
}

using shelltest::FakeLogin;

// A signed-in user with the site's user id in the session cookies, as a login leaves it.
inline void signIn()
{
    const QUrl root(kit::Settings::instance().host(kit::Settings::HostRole::Mobile) + u"/"_s);
    kit::CookieStore::shared().setCookiesFromUrl({QNetworkCookie("b", "10086")}, root);
    UserInfo::sharedInfo().updateUserCookies();
    UserInfo::sharedInfo().setDidLogin(true);
}

inline void signOut()
{
    UserInfo::sharedInfo().removeUserCookies();
    UserInfo::sharedInfo().setDidLogin(false);
}

// A fresh install on the sample site, signed out, a window whose navigation wrapper holds a plain
// screen, the mall scenes, a fake login scene and stand-ins for the other scenes, on virtual time.
// The points tests build their stage on it.
struct Stage {
    test::FreshStart fresh;
    test::VirtualTime time;
    test::TestSite site;
    kit::Window window;
    CustomNavViewController *nav = nullptr;
    QPointer<kit::ViewController> beneath;

    Stage()
    {
        site.pointSettingsHere();
        registerMallScenes();
        kit::Storyboard::registerScene<FakeLogin>(scenes::LoginViewController);
        test::standInForEveryScene();
        Share::sharedShare().setAppID_new(u"1"_s);
        Share::sharedShare().setJifenName(u"卡豆"_s);
        KXADSupport::shareADSupport().setUdid(kDevice);

        beneath = new UserNavViewController;
        nav = new CustomNavViewController(beneath);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        time.advance(0);
    }

    ~Stage()
    {
        // Bounded: a pop-up that does not close ends the run here instead of hanging it.
        for (int i = 0; kit::AlertView *alert = kit::AlertView::current(); ++i) {
            if (i == 8)
                qFatal("an alert does not close");
            alert->dismissWithClickedButtonIndex(0, false);
        }
        for (int i = 0; kit::ActionSheet *sheet = kit::ActionSheet::current(); ++i) {
            if (i == 8)
                qFatal("an action sheet does not close");
            sheet->dismissWithClickedButtonIndex(0, false);
        }
        time.advance(1);
    }

    // Waits until nothing of the screen is on its way; virtual time stands still meanwhile.
    template <class Screen>
    bool settle(Screen *screen)
    {
        const QPointer<Screen> guard(screen);
        return QTest::qWaitFor([guard] { return !guard || !guard->isLoading(); }, 5000);
    }

    // The pop-ups show over the window's overlay layer: the topmost one that is shown.
    template <class Popup>
    Popup *shownPopup() const
    {
        for (QObject *child : window.overlayLayer()->children()) {
            auto *popup = qobject_cast<Popup *>(kit::ViewController::forView(qobject_cast<QWidget *>(child)));
            if (popup && popup->isShown())
                return popup;
        }
        return nullptr;
    }

    QString messageText() const
    {
        auto *message = shownPopup<KXMallMessageController>();
        return message ? kit::markupPlainText(message->messageLabel()->text()) : QString();
    }

    QString snapshot(const QString &name)
    {
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        return window.snapshot(path) ? path : QString();
    }

    // The exchange requests the site received, by the item id they asked.
    QStringList exchangedItems() const
    {
        QStringList ids;
        for (const test::SiteRequest &request : site.requests(kScript))
            if (request.queryValue(u"action"_s) == u"jifenExchange"_s)
                ids << request.queryValue(u"itemid"_s);
        return ids;
    }
};

// What is logged while it lives: every line, and the lines of one category.
class LoggedLines {
public:
    LoggedLines()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LoggedLines::handle);
    }
    ~LoggedLines() { qInstallMessageHandler(m_previous); }
    LoggedLines(const LoggedLines &) = delete;
    LoggedLines &operator=(const LoggedLines &) = delete;

    QStringList all() const
    {
        QStringList lines;
        for (const auto &[category, line] : std::as_const(s_lines))
            lines << line;
        return lines;
    }
    QStringList of(const QString &category) const
    {
        QStringList lines;
        for (const auto &[lineCategory, line] : std::as_const(s_lines))
            if (lineCategory == category)
                lines << line;
        return lines;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        s_lines.append({QString::fromLatin1(context.category), message});
    }
    static inline QList<std::pair<QString, QString>> s_lines;
    QtMessageHandler m_previous = nullptr;
};

// Taps the exchange button of the grid's item, as the user does.
inline void tapItem(kit::CollectionView *grid, int row)
{
    grid->scrollToItemAtIndexPath({0, row}, false);
    auto *cell = qobject_cast<MallCell *>(grid->cellForItemAtIndexPath({0, row}));
    QVERIFY2(cell, qPrintable(u"no cell for row %1"_s.arg(row)));
    cell->exchangeButton()->fireTouchUpInside();
}

} // namespace malltest

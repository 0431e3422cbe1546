#pragma once

#include "../PlayScreenFixture.h"

#include "kit/lists/TableView.h"
#include "kit/overlays/Banner.h"
#include "kit/services/ServiceLog.h"
#include "video/comments/CommentTableViewCell.h"
#include "video/play/NavigationBarHiddenSetting.h"
#include "video/play/RecommendUserCell.h"

#include <QImage>

namespace playtest {

inline QString commentPath(const QString &id, int page)
{
    return u"/api/kavelApp_action-getComment_key-%1_cid-%2_page-%3.html"_s.arg(
        kit::Settings::instance().string(u"videoAPIKey"_s), id, QString::number(page));
}

inline QString relatedPath(const QString &id, const QString &gameid)
{
    return u"/api/kavelApp_action-xifenAssetRelative_cid-%1_gameid-%2.html"_s.arg(id, gameid);
}

inline QString reportPath(const QString &id)
{
    return u"/api/kavelApp_action-reportVideo_key-%1_cid-%2.html"_s.arg(kit::Settings::instance().string(u"videoAPIKey"_s),
                                                                         id);
}

inline const QString kInsertPath = u"/bus/comment/insert.php"_s;
inline const QString kFlowerPath = u"/bus/property/sendFlower.php"_s;
inline const QString kFollowPath = u"/app/www/apps/subscribe.php"_s;

// The play screen with what its tabs and buttons need: a signed-in user, rows, banners.
struct CommentsStage : Stage {
    // A real login with the site, so that the session cookies sign what the screen sends.
    void signIn(const QString &account = u"xiaoming@kavel.test"_s)
    {
        bool done = false;
        UserInfo::sharedInfo().loginRequestWithAccount(account, u"kavel2014"_s, {}, {}, [&done] { done = true; });
        QVERIFY(QTest::qWaitFor([&done] { return done; }, 5000));
        QVERIFY(UserInfo::sharedInfo().didLogin());
    }

    // A login whose reply brings no flower count: the site sets no "f" cookie.
    void signInWithoutAFlowerCount()
    {
        site.wrap(u"/login.php"_s,
                  [](const httplib::Request &, httplib::Response &res, const std::function<void()> &next) {
                      next();
                      for (auto it = res.headers.begin(); it != res.headers.end();) {
                          const bool flowers = it->first == "Set-Cookie" && it->second.rfind("f=", 0) == 0;
                          it = flowers ? res.headers.erase(it) : std::next(it);
                      }
                  });
        signIn();
    }

    // The signed-in user's flower count as its cookie says it.
    void setFlowers(const QString &count)
    {
        kit::CookieStore &store = kit::CookieStore::shared();
        for (QNetworkCookie cookie : store.allCookies()) {
            if (cookie.name() != "f")
                continue;
            cookie.setValue(count.toUtf8());
            store.setCookie(cookie);
        }
        QCOMPARE(UserInfo::sharedInfo().flower(), count);
    }

    // Until the site has been asked count times on the path.
    bool asked(const QString &path, int count = 1)
    {
        return QTest::qWaitFor([&] { return site.requestCount(path) >= count; }, 5000);
    }

    // Until the screen has shown a toast with the text.
    bool toasted(const QString &text)
    {
        return QTest::qWaitFor([&] { return screen && toastTexts(screen->view()).contains(text); }, 5000);
    }

    bool bannered(const QString &title)
    {
        return QTest::qWaitFor(
            [&] {
                for (const kit::Banner::Record &record : kit::Banner::shownRecords())
                    if (record.title == title)
                        return true;
                return false;
            },
            5000);
    }

    int rows() const { return screen->rootTableView()->numberOfRowsInSection(0); }

    // The comments of the first page arrived.
    bool commentsArrived(int count)
    {
        return QTest::qWaitFor([&] { return screen && screen->comments()->commentArray().size() >= count; }, 5000);
    }

    bool relatedArrived(int count)
    {
        return QTest::qWaitFor([&] { return screen && screen->moreRelatedArray().size() >= count; }, 5000);
    }

    // The cell of a row, scrolled into view.
    kit::TableViewCell *cellAt(int row)
    {
        kit::TableView *table = screen->rootTableView();
        table->scrollToRowAtIndexPath(kit::IndexPath{0, row}, kit::TableView::ScrollPosition::Top, false);
        advance(0);
        return table->cellForRowAtIndexPath(kit::IndexPath{0, row});
    }

    CommentTableViewCell *commentCell(int row) { return qobject_cast<CommentTableViewCell *>(cellAt(row)); }
    RecommendUserCell *relatedCell(int row) { return qobject_cast<RecommendUserCell *>(cellAt(row)); }

    kit::Button *tab(int tag) const { return qobject_cast<kit::Button *>(screen->headerView()->viewWithTag(tag)); }

    // Types a text into the comment bar.
    void type(const QString &text) { screen->commentBar()->replyCommentInputTextField()->setText(text); }

    // Saves what the window shows into the build folder, for a person to look at.
    void snapshot(const QString &name)
    {
        advance(1);
        const QString path = QCoreApplication::applicationDirPath() + u"/"_s + name + u".png"_s;
        QVERIFY(window.grab().save(path));
    }

    QList<kit::ServiceCall> analytics(const QString &eventId) const
    {
        QList<kit::ServiceCall> found;
        for (const kit::ServiceCall &call : kit::ServiceLog::shared().calls(u"analytics"_s))
            if (call.args.value(u"eventId"_s) == eventId)
                found << call;
        return found;
    }
};

} // namespace playtest

#pragma once

#include "support/SceneStandIns.h"
#include "support/ScreenFixtures.h"
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/lists/LoadMoreControl.h"
#include "kit/lists/TableView.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/Window.h"
#include "kit/services/ServiceLog.h"
#include "shell/CustomNavViewController.h"
#include "user/UserInfo.h"
#include "video/api/VideoPlayerViewRequestModel.h"
#include "video/comments/CommentBar.h"
#include "video/comments/CommentList.h"
#include "video/comments/CommentTableViewCell.h"
#include "video/comments/PlaybackLoginGate.h"

#include <QPointer>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace commentstest {

using test::FakeLogin;
using test::lastToast;
using test::toastTexts;

// How each screen sets the parts up.
struct Setup {
    CommentList::Options list;
    CommentBar::Options bar;
};
inline const Setup kPlay{{.retryFailedPages = true, .emptyFirstPageKeepsPosted = false, .noteOffset = 100},
                         {.sendsAnalytics = true}};
inline const Setup kLive{{.retryFailedPages = false, .emptyFirstPageKeepsPosted = true, .noteOffset = 50},
                         {.sendsAnalytics = false}};

// A data table of the two setups, in the column "setup".
inline void bothScreens()
{
    QTest::addColumn<Setup>("setup");
    QTest::newRow("play") << kPlay;
    QTest::newRow("live") << kLive;
}

inline const QString kInsertPath = u"/bus/comment/insert.php"_s;

inline QString commentPath(const QString &id, int page)
{
    return u"/api/kavelApp_action-getComment_key-%1_cid-%2_page-%3.html"_s.arg(
        kit::Settings::instance().string(u"videoAPIKey"_s), id, QString::number(page));
}

// A screen that is nothing but a comment list over the whole view and the bar under it, as the
// play and live screens hold them.
class Host : public kit::ViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    explicit Host(const Setup &setup) : m_setup(setup) {}
    ~Host() override
    {
        if (table) {
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
        }
    }

    // The detail posts refer to; nothing until the test gives one.
    std::optional<QVariantMap> video;
    QPointer<kit::TableView> table;
    QPointer<CommentList> list;
    QPointer<CommentBar> bar;
    QPointer<PlaybackLoginGate> gate;

    int numberOfRowsInSection(kit::TableView *, int) override { return list->numberOfRows(); }
    kit::TableViewCell *cellForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override
    {
        return list->cellForRow(tableView, indexPath.row);
    }
    double heightForRowAtIndexPath(kit::TableView *, const kit::IndexPath &indexPath) override
    {
        return list->heightForRow(indexPath.row);
    }
    void didSelectRowAtIndexPath(kit::TableView *, const kit::IndexPath &indexPath) override
    {
        list->didSelectRow(indexPath.row);
    }

protected:
    void loadView() override
    {
        kit::ViewController::loadView();
        table = new kit::TableView(QRectF(0, 0, view()->width(), view()->height() - CommentBar::height));
        view()->addSubview(table);
        gate = new PlaybackLoginGate(this, [] { return nullptr; });
        list = new CommentList(this, table, m_setup.list);
        bar = new CommentBar(this, list, gate, [this] { return video; }, m_setup.bar);
    }
    void viewDidLoad() override
    {
        kit::ViewController::viewDidLoad();
        table->setDataSource(this);
        table->setDelegate(this);
        auto *loadMore = new kit::LoadMoreControl(table);
        QObject::connect(loadMore, &kit::LoadMoreControl::triggered, this, [this] { list->loadMore(); });
    }
    void viewWillAppear(bool animated) override
    {
        kit::ViewController::viewWillAppear(animated);
        bar->observeKeyboard();
    }

private:
    Setup m_setup;
};

// A fresh install on the sample site in-process, virtual time, and a window whose navigation holds
// the host, set up as one of the screens sets its parts up.
struct Stage {
    test::FreshStart fresh;
    test::VirtualTime time;
    test::TestSite site;
    kit::Window window{QSize(320, 568)};
    QPointer<Host> host;

    explicit Stage(const Setup &setup)
    {
        site.pointSettingsHere();
        kit::Storyboard::registerScene<FakeLogin>(scenes::LoginViewController);
        test::standInForEveryScene();
        host = new Host(setup);
        window.setRootViewController(new CustomNavViewController(host));
        window.makeKeyAndVisible();
        time.advance(0);
    }


    CommentList *list() const { return host->list; }
    CommentBar *bar() const { return host->bar; }

    // The list shows the video's comments from page 1.
    void show(const QString &id)
    {
        list()->setVideoID(id);
        list()->loadCommentRequest();
        QVERIFY(asked(commentPath(id, 1)));
        settle();
    }

    // The video's detail as the site gives it, for posts to refer to.
    void giveDetail(const QString &id)
    {
        bool done = false;
        VideoPlayerViewRequestModel::requestVideoDetailInfoWithVideoId(
            nullptr, id,
            [&](const QVariant &reply) {
                host->video = kit::mapValue(kit::isList(reply) ? kit::valueAt(reply, 0) : reply);
                done = true;
            },
            [&](const kit::http::Error &) { done = true; });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
        QVERIFY(host->video && !host->video->isEmpty());
    }

    void signIn()
    {
        bool done = false;
        UserInfo::sharedInfo().loginRequestWithAccount(u"xiaoming@kavel.test"_s, u"kavel2014"_s, {}, {},
                                                       [&done] { done = true; });
        QVERIFY(QTest::qWaitFor([&done] { return done; }, 5000));
        QVERIFY(UserInfo::sharedInfo().didLogin());
    }

    // Until the site has been asked count times on the path.
    bool asked(const QString &path, int count = 1)
    {
        return QTest::qWaitFor([&] { return site.requestCount(path) >= count; }, 5000);
    }

    // Replies in, and the turns they queue run.
    void settle()
    {
        QTest::qWait(50);
        time.advance(0);
        time.advance(0);
    }

    // Types the text and taps the send button; waits for the post's answer when one goes out.
    void send(const QString &text)
    {
        const int before = site.requestCount(kInsertPath);
        bar()->replyCommentInputTextField()->setText(text);
        bar()->replyCommentSendButton()->fireTouchUpInside();
        if (QTest::qWaitFor([&] { return site.requestCount(kInsertPath) > before; }, 500))
            QVERIFY(QTest::qWaitFor([&] { return !bar()->isPostingComment(); }, 5000));
        settle();
    }

    // A tap on the text of a row's comment.
    void tapText(int row)
    {
        kit::AttributedLabel text;
        text.setTag(row);
        list()->attributedLabelShouldFollowLink(&text, QUrl(CommentTableViewCell::textClickedURL));
    }

    int rows() const { return host->table->numberOfRowsInSection(0); }

    QString commentAt(int row) const
    {
        return kit::stringValue(kit::valueAt(list()->commentArray().value(row), u"comment"_s));
    }
};

} // namespace commentstest

Q_DECLARE_METATYPE(commentstest::Setup)

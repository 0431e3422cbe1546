#include "PlayerFixture.h"

#include "support/TestSite.h"

#include "kit/media/PlayerItem.h"
#include "kit/media/ThreadedMediaSession.h"

#include <QRegularExpression>
#include <QTest>

using kit::media::PlayerItem;
using kit::media::ThreadedMediaSession;

namespace {

// Whether the site has been asked for something under prefix: the engine is then in its open.
bool asked(const test::TestSite &site, const QString &prefix)
{
    const QList<test::SiteRequest> requests = site.requests();
    return std::any_of(requests.cbegin(), requests.cend(), [&](const test::SiteRequest &r) { return r.path.startsWith(prefix); });
}

void slowServers()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("asked");
    // The bounded stalls would answer after 20 s: only an open that waits for them sees the clip.
    QTest::newRow("stalled before the headers") << u"/media/stalled/50001.mp4?seconds=20"_s << u"/media/stalled/"_s;
    QTest::newRow("stalled after the headers") << u"/media/headers-only/50001.mp4?seconds=20"_s << u"/media/headers-only/"_s;
    QTest::newRow("dripping") << u"/media/drip/50001.mp4"_s << u"/media/drip/"_s;
    QTest::newRow("a live stream whose segments stall") << u"/live/stalled/stream.m3u8"_s << u"/live/stalled/segment-"_s;
}

} // namespace

// The kit on the real engine against a media server that does not answer in time: nothing waits
// for it but the engine's own thread. Virtual time, but the engine opens over real sockets.
class PlayerStallTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QTRY_COMPARE_WITH_TIMEOUT(ThreadedMediaSession::runningCount(), 0, 10000); }

    // The player keeps answering while the open waits, and the video fails at the deadline.
    void anOpenThatHangsFailsTheVideoAtTheDeadline_data() { slowServers(); }
    void anOpenThatHangsFailsTheVideoAtTheDeadline()
    {
        QFETCH(QString, path);
        QFETCH(QString, asked);
        test::TestSite site;
        PlayerFixture f(nullptr, true, PlayerFixture::Backend::Engine);
        f.kit->playVideoWithTitle(QString(), QUrl(site.url(path)), QString(), QUrl(), false, false);
        QVERIFY(QTest::qWaitFor([&] { return ::asked(site, asked); }, 10000));
        QTest::qWait(100);
        PlayerItem *item = f.kit->videoPlayer()->currentItem();
        QCOMPARE(item->status(), PlayerItem::Status::Unknown);
        QVERIFY(f.view()->activityIndicator()->isAnimating());

        f.time.advance(1);
        QTest::mouseClick(f.view(), Qt::LeftButton, {}, QPoint(100, 60));
        f.time.advance(0.5);
        QCOMPARE(f.view()->playerControlBar()->alpha(), 0.0);
        QTest::mouseClick(f.view(), Qt::LeftButton, {}, QPoint(100, 60));
        f.time.advance(0.5);
        QCOMPARE(f.view()->playerControlBar()->alpha(), 1.0);

        f.time.advance(9.9);
        QCOMPARE(item->status(), PlayerItem::Status::Unknown);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"media failed: \"the media did not open in time\""_s));
        f.time.advance(0.2);
        QVERIFY(!f.kit->videoPlayer());
        QVERIFY(!f.view()->activityIndicator()->isAnimating());
        QCOMPARE(f.view()->titleLabel()->text(), u"视频获取失败"_s);
    }

    // Stopping and dropping the kit while the open waits returns at once; the engine's thread ends
    // on its own once the open returns (here, when the site stops).
    void leavingWhileTheOpenWaitsReturnsAtOnce_data() { slowServers(); }
    void leavingWhileTheOpenWaitsReturnsAtOnce()
    {
        QFETCH(QString, path);
        QFETCH(QString, asked);
        auto site = std::make_unique<test::TestSite>();
        {
            PlayerFixture f(nullptr, true, PlayerFixture::Backend::Engine);
            f.kit->playVideoWithTitle(QString(), QUrl(site->url(path)), QString(), QUrl(), false, false);
            QVERIFY(QTest::qWaitFor([&] { return ::asked(*site, asked); }, 10000));
            QTest::qWait(100);
            QCOMPARE(f.kit->videoPlayer()->currentItem()->status(), PlayerItem::Status::Unknown);
            f.kit->stopPlayback();
            delete std::exchange(f.kit, nullptr);
            f.time.advance(0);
        }
        // Still in the open.
        QCOMPARE(ThreadedMediaSession::runningCount(), 1);
        site.reset();
        QTRY_COMPARE_WITH_TIMEOUT(ThreadedMediaSession::runningCount(), 0, 10000);
    }
};

KAVEL_TEST(PlayerStallTest)
#include "tst_playerstall.moc"

/*
 * Drives the real Qt backend against clips served by a local test site, waiting with bounded
 * timeouts for its asynchronous reports. One test plays a 6-second clip. It records status changes
 * through a key-value observer and end-of-play through the default notification center, seeks near
 * the end, then seeks to zero and plays again. The other tests check that a live playlist is ready
 * with an indefinite duration and that a missing clip fails.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "kit/core/NotificationCenter.h"
#include "kit/media/Player.h"
#include "kit/media/PlayerItem.h"
#include "kit/media/PlayerLayerView.h"
#include "kit/media/QtMediaBackend.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kit::media;

// The real backend on the sample site's clips: short runs that really decode.
class QtBackendTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clipPlaysToItsEnd()
    {
        test::TestSite site;
        QObject observer;
        std::unique_ptr<Player> player(Player::playerWithPlayerItem(
            PlayerItem::playerItemWithURL(QUrl(site.url(u"/media/hc/50003.mp4"_s)))));
        PlayerItem *item = player->currentItem();
        PlayerLayerView view(QRectF(0, 0, 320, 180));
        view.setPlayer(player.get());
        QList<int> statuses;
        item->addObserver(&observer, u"status"_s, [&](const KeyValueChange &change) { statuses << change.newValue.toInt(); });
        int ends = 0;
        kit::NotificationCenter::defaultCenter().addObserver(
            &observer, QString::fromLatin1(PlayerItem::kDidPlayToEndTimeNotification), item,
            [&](const kit::Notification &) { ++ends; });

        // The list must settle at exactly one ReadyToPlay entry; an extra status report before it
        // keeps the comparison from ever matching.
        QTRY_COMPARE_WITH_TIMEOUT(statuses, QList<int>{int(PlayerItem::Status::ReadyToPlay)}, 5000);
        QCOMPARE(item->duration().seconds(), 6.0);
        // A portrait clip, 180 wide and 320 high; the decoded frame below must have the same size.
        QCOMPARE(item->firstVideoTrackNaturalSize(), QSizeF(180, 320));

        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(view.framesSeen() > 0, 5000);
        QCOMPARE(player->currentVideoFrame().size(), QSize(180, 320));
        QTRY_VERIFY_WITH_TIMEOUT(player->currentTime().seconds() > 0.5, 5000);
        QCOMPARE(player->rate(), 1.0);

        // To the last second, and through the end.
        player->seekToTime(MediaTime::withSeconds(5.2));
        // Seeking to 5.2 s leaves about 0.8 s to play, well inside the 5 s wait.
        QTRY_COMPARE_WITH_TIMEOUT(ends, 1, 5000);
        QCOMPARE(player->rate(), 0.0);
        // At the end the rate drops to 0 and the time rests at the full 6 s duration.
        QCOMPARE(player->currentTime().seconds(), 6.0);
        QCOMPARE(item->loadedTimeRanges(), (QList<TimeRange>{{0, 6}}));

        // From the start again.
        player->seekToTime(MediaTime::zero());
        player->play();
        // A time between 0.2 and 3 s shows playback restarted from zero instead of staying at 6;
        // on timeout the message prints the time and the rate.
        QTRY_VERIFY2_WITH_TIMEOUT(player->currentTime().seconds() > 0.2 && player->currentTime().seconds() < 3, qPrintable(QString::number(player->currentTime().seconds()) + u" rate "_s + QString::number(player->rate())), 5000);
        // Replaying from zero must not repeat the earlier end notification.
        QCOMPARE(ends, 1);
    }

    void liveStreamHasNoDuration()
    {
        test::TestSite site;
        std::unique_ptr<Player> player(Player::playerWithPlayerItem(
            PlayerItem::playerItemWithURL(QUrl(site.url(u"/live/stream.m3u8"_s)))));
        QTRY_COMPARE_WITH_TIMEOUT(player->currentItem()->status(), PlayerItem::Status::ReadyToPlay, 5000);
        QVERIFY(player->currentItem()->duration().isIndefinite());
    }

    void missingClipFails()
    {
        test::TestSite site;
        std::unique_ptr<Player> player(Player::playerWithPlayerItem(
            PlayerItem::playerItemWithURL(QUrl(site.url(u"/media/hc/404.mp4"_s)))));
        QTRY_COMPARE_WITH_TIMEOUT(player->currentItem()->status(), PlayerItem::Status::Failed, 5000);
    }
};

KAVEL_TEST(QtBackendTest)
#include "tst_qtbackend.moc"

/*
 * Qt tests of the test site's media routes: clips under several source names, byte ranges, 404s,
 * the endless live playlist and its looping MPEG transport stream segments, and slow routes that
 * hold back, drip or end after a bound. dataFile reads the expected bytes straight from the data
 * folder, and get makes one blocking httplib request to the site. firstVideoPts and counters parse
 * a transport stream as 188-byte packets, so segments can be compared by time stamp and continuity
 * counter. RawGet sends a GET over a plain socket, so a test can see a partial answer and notice
 * when the site closes the connection.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTcpSocket>
#include <QTest>

#include <httplib.h>

#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QByteArray dataFile(const QString &path)
{
    QFile file(QStringLiteral(KAVEL_SITE_DATA_DIR) + u'/' + path);
    // An unreadable file gives empty bytes, so a missing data file shows up as a failed
    // comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

httplib::Result get(const test::TestSite &site, const std::string &path, const httplib::Headers &headers = {})
{
    // Each call makes a new client; the 5-second read timeout keeps a route that never answers
    // from blocking the test forever.
    httplib::Client client("127.0.0.1", site.port());
    client.set_read_timeout(5);
    return client.Get(path.c_str(), headers);
}

// The first presentation time stamp of the video stream (stream id 0xE0), in 90 kHz ticks.
std::optional<qint64> firstVideoPts(const std::string &ts)
{
    // The loop only looks at whole 188-byte packets; any partial packet at the end is ignored.
    for (size_t at = 0; at + 188 <= ts.size(); at += 188) {
        const auto *p = reinterpret_cast<const unsigned char *>(ts.data() + at);
        // Only packets that start a unit (0x40 in byte 1) and carry a payload (0x10 in byte 3) can
        // hold a PES header.
        if (!(p[1] & 0x40) || !(p[3] & 0x10))
            continue;
        // With an adaptation field (0x20), the payload starts after the 4-byte header, the length
        // byte and the field itself; for example, p[4] = 7 gives 4 + 1 + 7 = 12.
        const size_t payload = (p[3] & 0x20) ? 5 + p[4] : 4;
        const unsigned char *pes = p + payload;
        // 14 bytes are needed: a 9-byte PES header plus 5 time-stamp bytes. The start code must be
        // 00 00 01, the stream id 0xE0, and byte 7 must carry the PTS flag 0x80.
        if (payload + 14 > 188 || pes[0] || pes[1] || pes[2] != 1 || pes[3] != 0xE0 || !(pes[7] & 0x80))
            continue;
        const unsigned char *t = pes + 9;
        // The 33-bit time stamp is spread over five bytes around marker bits: 3, 8, 7, 8 and 7
        // bits, shifted to 30, 22, 15, 7 and 0.
        return (qint64(t[0] >> 1) & 7) << 30 | qint64(t[1]) << 22 | qint64(t[2] >> 1) << 15 | qint64(t[3]) << 7 | (t[4] >> 1);
    }
    return std::nullopt;
}

// Per PID, the continuity counters of the packets that carry a payload: first and last.
std::map<int, std::pair<int, int>> counters(const std::string &ts)
{
    std::map<int, std::pair<int, int>> out;
    for (size_t at = 0; at + 188 <= ts.size(); at += 188) {
        const auto *p = reinterpret_cast<const unsigned char *>(ts.data() + at);
        // Only payload packets are counted, because the continuity counter advances only on
        // packets that carry a payload.
        if (!(p[3] & 0x10))
            continue;
        // The 13-bit PID is the low 5 bits of byte 1 followed by byte 2.
        const int pid = ((p[1] & 0x1f) << 8) | p[2];
        const int cc = p[3] & 0x0f;
        // The first packet of a PID sets both values; each later one overwrites only the last.
        if (!out.count(pid))
            out[pid] = {cc, cc};
        out[pid].second = cc;
    }
    return out;
}

// A raw connection that has sent a GET, to see what a slow route sends and when.
struct RawGet {
    QTcpSocket socket;
    // Everything read so far, headers included; the read methods only ever append to it.
    QByteArray received;

    RawGet(const test::TestSite &site, const QString &path)
    {
        socket.connectToHost(u"127.0.0.1"_s, quint16(site.port()));
        // If the connection fails, nothing is sent and every later read simply finds nothing.
        if (socket.waitForConnected(5000))
            socket.write("GET " + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        socket.flush();
    }
    // Reads what arrives within the given real time (a short look, or a bound on a wait).
    QByteArray readFor(int ms)
    {
        // First takes what is already buffered, then waits at most once for more, and returns the
        // whole accumulation.
        received += socket.readAll();
        if (socket.waitForReadyRead(ms))
            received += socket.readAll();
        return received;
    }
    QByteArray readUntil(const std::function<bool(const QByteArray &)> &enough)
    {
        // At most 50 rounds of 100 ms, so roughly 5 seconds; it returns even if enough never
        // holds, and the caller's checks then fail.
        for (int i = 0; i < 50 && !enough(received); ++i)
            readFor(100);
        return received;
    }
    QByteArray body() const
    {
        const qsizetype end = received.indexOf("\r\n\r\n");
        // Empty until the blank line ending the headers has arrived.
        return end < 0 ? QByteArray() : received.mid(end + 4);
    }
};

// The answer's head for the clip 50001.mp4.
bool isClipHeader(const QByteArray &received)
{
    // The +2 keeps the last header's CRLF, so each "\r\n…\r\n" search can match it. With no blank
    // line, indexOf gives -1 and left(1) keeps one byte, so the status check fails.
    const QByteArray head = received.left(received.indexOf("\r\n\r\n") + 2);
    return head.startsWith("HTTP/1.1 200 OK\r\n") && head.contains("\r\nContent-Length: 48848\r\n")
        && head.contains("\r\nContent-Type: video/mp4\r\n");
}

} // namespace

class SiteMediaTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clipsUnderEverySource_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("default") << u"hc"_s;
        QTest::newRow("source A") << u"ws"_s;
        // All three source names must serve the same data file, byte for byte.
        QTest::newRow("source B") << u"cc"_s;
    }

    void clipsUnderEverySource()
    {
        QFETCH(QString, source);
        test::TestSite site;
        const auto result = get(site, "/media/" + source.toStdString() + "/50002.mp4");
        QVERIFY(result);
        QCOMPARE(result->status, 200);
        QCOMPARE(result->get_header_value("Content-Type"), std::string("video/mp4"));
        QCOMPARE(QByteArray::fromStdString(result->body), dataFile(u"media/50002.mp4"_s));
    }

    void aSeekGetsItsRange()
    {
        test::TestSite site;
        // The range is inclusive, so 1000 to 1099 is 100 bytes, sent with status 206.
        const auto result = get(site, "/media/hc/50001.mp4", {{"Range", "bytes=1000-1099"}});
        QVERIFY(result);
        QCOMPARE(result->status, 206);
        QCOMPARE(QByteArray::fromStdString(result->body), dataFile(u"media/50001.mp4"_s).mid(1000, 100));
    }

    void unknownClipsAndSourcesAreNotFound_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("unknown clip") << u"/media/hc/99999.mp4"_s;
        QTest::newRow("unknown source") << u"/media/xx/50001.mp4"_s;
        // The encoded slashes don't form a clip number, so the route answers 404 instead of
        // reaching another file.
        QTest::newRow("not a number") << u"/media/hc/..%2F..%2Fvideo%2Fvideos.mp4"_s;
    }

    void unknownClipsAndSourcesAreNotFound()
    {
        QFETCH(QString, path);
        test::TestSite site;
        const auto result = get(site, path.toStdString());
        QVERIFY(result);
        QCOMPARE(result->status, 404);
    }

    void theLiveStreamHasNoEnd()
    {
        test::TestSite site;
        const auto result = get(site, "/live/stream.m3u8");
        QVERIFY(result);
        QCOMPARE(result->status, 200);
        const QString playlist = QString::fromStdString(result->body);
        QVERIFY(playlist.startsWith(u"#EXTM3U\n"_s));
        QVERIFY(playlist.contains(u"#EXT-X-MEDIA-SEQUENCE:0\n"_s));
        QVERIFY(playlist.contains(u"#EXTINF:2.000000,\nsegment-3.ts\n"_s));
        // No end tag marks the playlist as live. It holds four two-second entries from sequence 0,
        // ending at segment-3.
        QVERIFY(!playlist.contains(u"ENDLIST"_s));
        QCOMPARE(playlist.count(u"#EXTINF"_s), 4);
    }

    void theLoopGoesOnWhereItEnded()
    {
        test::TestSite site;
        const auto last = get(site, "/live/segment-3.ts");
        // Segment 4 comes after the window 0 to 3, so it must carry the same pictures as segment
        // 0.
        const auto again = get(site, "/live/segment-4.ts");
        const auto first = get(site, "/live/segment-0.ts");
        QVERIFY(last && again && first);
        QCOMPARE(again->status, 200);
        QCOMPARE(again->get_header_value("Content-Type"), std::string("video/mp2t"));
        QCOMPARE(again->body.size(), first->body.size());
        // The same pictures 8 s later, counters running on from the loop's last segment.
        QCOMPARE(*firstVideoPts(again->body) - *firstVideoPts(first->body), qint64(8 * 90000));
        const auto before = counters(last->body);
        for (const auto &[pid, cc] : counters(again->body)) {
            QVERIFY(before.count(pid));
            // Each PID's first counter must follow the last one in segment 3, wrapping at 16: for
            // example, 15 is followed by 0.
            QCOMPARE(cc.first, (before.at(pid).second + 1) % 16);
        }
    }

    // A slow route holds back what it has not sent (nothing, or everything after the headers) until
    // the site stops, which it does at once.
    void slowRoutesHoldBackUntilTheSiteStops_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("headersAtOnce");
        QTest::newRow("before the headers") << u"/media/stalled/50001.mp4"_s << false;
        QTest::newRow("after the headers") << u"/media/headers-only/50001.mp4"_s << true;
        QTest::newRow("a live segment") << u"/live/stalled/segment-0.ts"_s << false;
    }

    void slowRoutesHoldBackUntilTheSiteStops()
    {
        QFETCH(QString, path);
        QFETCH(bool, headersAtOnce);
        // A unique_ptr lets reset() stop the site in the middle of the test while the socket stays
        // open.
        auto site = std::make_unique<test::TestSite>();
        RawGet get(*site, path);
        // Waits until the site has seen the request, so the checks below don't run before the
        // route starts holding.
        QTRY_COMPARE_WITH_TIMEOUT(site->requestCount(path), 1, 5000);
        if (headersAtOnce) {
            get.readUntil([](const QByteArray &got) { return got.contains("\r\n\r\n"); });
            QVERIFY2(isClipHeader(get.received), get.received.constData());
        }
        // A 300 ms look: no body may have arrived, and for the routes that hold back before the
        // headers, no bytes at all.
        get.readFor(300);
        QCOMPARE(get.body(), QByteArray());
        if (!headersAtOnce)
            QCOMPARE(get.received, QByteArray());

        // Destroying the site must close the connection; the body must still be empty, so nothing
        // held back is sent on the way out.
        site.reset();
        get.readUntil([&](const QByteArray &) { return get.socket.state() != QAbstractSocket::ConnectedState; });
        QCOMPARE(get.body(), QByteArray());
    }

    // With "seconds", the hold ends and the answer is the normal one.
    void aBoundedHoldAnswersNormally_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("normalPath");
        QTest::newRow("before the headers") << u"/media/stalled/50002.mp4?seconds=0.2"_s << u"/media/hc/50002.mp4"_s;
        QTest::newRow("after the headers") << u"/media/headers-only/50002.mp4?seconds=0.2"_s << u"/media/hc/50002.mp4"_s;
        QTest::newRow("a live segment") << u"/live/stalled/segment-1.ts?seconds=0.2"_s << u"/live/segment-1.ts"_s;
        QTest::newRow("the live playlist") << u"/live/stalled/stream.m3u8"_s << u"/live/stream.m3u8"_s;
    }

    void aBoundedHoldAnswersNormally()
    {
        QFETCH(QString, path);
        QFETCH(QString, normalPath);
        test::TestSite site;
        const auto slow = get(site, path.toStdString());
        // The normal answer is the reference: the held route must end with the same status, type
        // and bytes once its bound runs out.
        const auto normal = get(site, normalPath.toStdString());
        QVERIFY(slow && normal);
        QCOMPARE(slow->status, 200);
        QCOMPARE(slow->get_header_value("Content-Type"), normal->get_header_value("Content-Type"));
        QCOMPARE(QByteArray::fromStdString(slow->body), QByteArray::fromStdString(normal->body));
    }

    // The stalled stream's playlist hands its bound on to its segments.
    void theStalledPlaylistHandsItsBoundOn()
    {
        test::TestSite site;
        const auto result = get(site, "/live/stalled/stream.m3u8?seconds=2.5");
        QVERIFY(result);
        QCOMPARE(result->status, 200);
        const QString playlist = QString::fromStdString(result->body);
        QVERIFY(playlist.contains(u"#EXTINF:2.000000,\nsegment-0.ts?seconds=2.5\n#EXTINF:2.000000,\nsegment-1.ts?seconds=2.5\n"_s));
        // All four segment entries carry the playlist's own "?seconds=2.5".
        QCOMPARE(playlist.count(u".ts?seconds=2.5\n"_s), 4);
    }

    // The clip comes 64 bytes at a time; the site stops without waiting for the rest.
    void aDripSendsTheClipAFewBytesAtATime()
    {
        auto site = std::make_unique<test::TestSite>();
        RawGet get(*site, u"/media/drip/50001.mp4"_s);
        // Reads until at least one 64-byte chunk past the headers has arrived.
        get.readUntil([&](const QByteArray &) { return get.body().size() >= 64; });
        QVERIFY2(isClipHeader(get.received), get.received.constData());
        const QByteArray clip = dataFile(u"media/50001.mp4"_s);
        QVERIFY(get.body().size() >= 64);
        // What has arrived must be a prefix of the clip file.
        QCOMPARE(get.body(), clip.left(get.body().size()));

        site.reset();
        get.readUntil([&](const QByteArray &) { return get.socket.state() != QAbstractSocket::ConnectedState; });
        // The site stops well before half the clip has been sent, and the body ends on a whole
        // number of 64-byte chunks.
        QVERIFY2(get.body().size() < clip.size() / 2, QByteArray::number(get.body().size()).constData());
        QCOMPARE(get.body().size() % 64, 0);
    }

    void segmentsFarAheadAreNotThereYet()
    {
        test::TestSite site;
        // Segment 500 is far beyond the current window, so the site answers 404.
        const auto result = get(site, "/live/segment-500.ts");
        QVERIFY(result);
        QCOMPARE(result->status, 404);
    }
};

KAVEL_TEST(SiteMediaTest)
#include "tst_site_media.moc"

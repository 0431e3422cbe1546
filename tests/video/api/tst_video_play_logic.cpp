/*
 * Tests VideoPlayLogic, which loads a '|'-separated table from a fixed path, picks a video source
 * by a random draw, and rewrites play URLs by replacing a marker with that source. Pure rows call
 * parseTable and chooseSource directly. The fetch tests serve a sample site as every host, fix the
 * random draws, and follow the shared instance through several cases: a good fetch, short tables
 * retried and then replaced by a saved table, failed fetches, and a reply that arrives after its
 * instance was replaced. Saved tables live in UserDefaults under kParamsKey.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "kit/core/Random.h"
#include "kit/core/Settings.h"
#include "kit/http/Reachability.h"
#include "kit/store/UserDefaults.h"
#include "video/api/VideoPlayLogic.h"

#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kTablePath = u"/guideMobile.txt"_s;
const QString kParamsKey = u"kavel.VideoPlayLogicParams"_s;
// Stands for "no source chosen", so an empty optional and a chosen empty string compare as
// different values.
const QString kNone = u"<default>"_s;

// Splits the table the way the tests expect VideoPlayLogic to hold it; empty fields are kept, so
// "1|100||0" has an empty third field.
QStringList fields(const QString &table)
{
    return table.split(u'|');
}

// Counts the short-table notes, so a test knows when a fetch has given up.
class ShortTableNotes {
public:
    // Resets the static counter so each test starts at zero, and keeps the previous handler to
    // restore in the destructor. The count is static, so two live instances would add into the
    // same number.
    ShortTableNotes()
    {
        s_count = 0;
        m_previous = qInstallMessageHandler(&ShortTableNotes::handle);
    }
    ~ShortTableNotes() { qInstallMessageHandler(m_previous); }
    int count() const { return s_count; }

private:
    // Counts only the exact "not enough params!" message. Every other message is dropped rather
    // than passed on to the previous handler.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (message == u"not enough params!"_s)
            ++s_count;
    }
    static inline int s_count = 0;
    QtMessageHandler m_previous = nullptr;
};

// A data directory, the sample site as every host, and draws that are known in advance.
struct Fetching {
    test::FreshStart fresh;
    test::TestSite site;

    // Marks the network as Wi-Fi so fetches are attempted, and points every host at the sample
    // site. The random source returns 123 for a bound of 1000 and 0 otherwise; the 123 shows up as
    // "?a=123" on every table request.
    Fetching()
    {
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        kit::Settings::instance().pointHostsAt(site.baseUrl());
        kit::Random::instance().setSource([](quint32 bound) { return bound == 1000 ? 123u : 0u; });
    }
};

} // namespace

class VideoPlayLogicTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows show that only 8 to 64 fields are accepted. Within that range, a 5,000-byte body is
    // still refused even with eight fields, and so are bodies that are not UTF-8. A single
    // trailing newline does not add a field. The second column is the field count, with 0 meaning
    // parseTable returned an empty optional.
    void tableNeedsEightFields_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("fieldCount"); // 0: refused
        QTest::newRow("eight") << "1|30|ws|0|20|cc|0|0"_ba << 8;
        QTest::newRow("nine") << "1|30|ws|0|20|cc|0|0|x"_ba << 9;
        QTest::newRow("eight, trailing newline") << "1|30|ws|0|20|cc|0|0\n"_ba << 8;
        QTest::newRow("seven") << "1|30|ws|0|20|cc|0"_ba << 0;
        QTest::newRow("empty") << ""_ba << 0;
        QTest::newRow("an error page") << "<html>404</html>"_ba << 0;
        QTest::newRow("not UTF-8") << "1|30|ws|0|20|c\xff|0|0"_ba << 0;
        QTest::newRow("sixty-four") << "1|30|ws|0|20|cc|0|0" + QByteArray("|x").repeated(56) << 64;
        QTest::newRow("sixty-five") << "1|30|ws|0|20|cc|0|0" + QByteArray("|x").repeated(57) << 0;
        QTest::newRow("a hundred thousand") << "1|30|ws|0|20|cc|0|0" + QByteArray("|x").repeated(99992) << 0;
        QTest::newRow("eight in 5,000 bytes") << "1|30|ws|0|20|cc|0|" + QByteArray(4982, '0') << 0;
    }

    void tableNeedsEightFields()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, fieldCount);
        const auto table = VideoPlayLogic::parseTable(body);
        QCOMPARE(table ? int(table->size()) : 0, fieldCount);
    }

    // Field 0 switches the choice on, where "2on" counts through its leading digits. Fields 1 and
    // 2 are A's share and source; fields 4 and 5 are B's. The rows fit a draw taken modulo 100:
    // below A's share picks A, below A+B picks B, and anything else picks nothing. So 130 acts as
    // 30 and lands in B, and 4294967295 acts as 95 and lands nowhere. A source that adds a path,
    // query, user part or port is refused.
    void sourceChoice_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<quint32>("draw");
        QTest::addColumn<QString>("source");

        const QString split = u"1|30|A|0|50|B|0|0"_s;
        QTest::newRow("30/50, draw 0") << split << 0u << u"A"_s;
        QTest::newRow("30/50, draw 29") << split << 29u << u"A"_s;
        QTest::newRow("30/50, draw 30") << split << 30u << u"B"_s;
        QTest::newRow("30/50, draw 79") << split << 79u << u"B"_s;
        QTest::newRow("30/50, draw 80") << split << 80u << kNone;
        QTest::newRow("30/50, draw 99") << split << 99u << kNone;
        QTest::newRow("30/50, draw 130 counts as 30") << split << 130u << u"B"_s;
        QTest::newRow("30/50, largest draw") << split << 4294967295u << kNone;
        QTest::newRow("all to A") << u"1|100|x|0|0|y|0|0"_s << 99u << u"x"_s;
        QTest::newRow("all to B") << u"1|0|x|0|100|y|0|0"_s << 0u << u"y"_s;
        QTest::newRow("switched off") << u"0|100|x|0|0|y|0|0"_s << 0u << kNone;
        QTest::newRow("switch by leading digits") << u"2on|100|x|0|0|y|0|0"_s << 5u << u"x"_s;
        QTest::newRow("negative share of A") << u"1|-10|x|0|50|y|0|0"_s << 0u << u"y"_s;
        QTest::newRow("share of A beyond 64 bits") << u"1|-99999999999999999999|x|0|50|y|0|0"_s << 0u << kNone;
        QTest::newRow("empty source") << u"1|100||0|0|y|0|0"_s << 0u << u""_s;
        QTest::newRow("host piece") << u"1|100|cdn-2.ws|0|0|y|0|0"_s << 0u << u"cdn-2.ws"_s;
        QTest::newRow("source that moves the play elsewhere") << u"1|100|evil.test/x?|0|0|y|0|0"_s << 0u << kNone;
        QTest::newRow("source with a user part") << u"1|100|a@evil.test|0|0|y|0|0"_s << 0u << kNone;
        QTest::newRow("source with a path") << u"1|100|evil.test/x|0|0|y|0|0"_s << 0u << kNone;
        QTest::newRow("source with a port") << u"1|100|evil.test:8080|0|0|y|0|0"_s << 0u << kNone;
    }

    void sourceChoice()
    {
        QFETCH(QString, table);
        QFETCH(quint32, draw);
        QFETCH(QString, source);
        // value_or(kNone) keeps a refused choice apart from a chosen empty source "".
        const auto chosen = VideoPlayLogic::chooseSource(fields(table), draw);
        QCOMPARE(chosen.value_or(kNone), source);
    }

    // The sample URL carries the marker both as a host label and as a path segment, and every copy
    // is replaced. With the switch off or no marker present, the URL passes through unchanged. An
    // empty source leaves an empty label and an empty segment.
    void playURLs_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("played");
        const QString url = u"http://hc.video.kavel.test/hc/50001.mp4"_s;
        QTest::newRow("every marker replaced") << u"1|100|x|0|0|y|0|0"_s << url << u"http://x.video.kavel.test/x/50001.mp4"_s;
        QTest::newRow("source B") << u"1|0|x|0|100|y|0|0"_s << url << u"http://y.video.kavel.test/y/50001.mp4"_s;
        QTest::newRow("switched off") << u"0|100|x|0|0|y|0|0"_s << url << url;
        QTest::newRow("no marker") << u"1|100|x|0|0|y|0|0"_s << u"http://cdn.kavel.test/50001.mp4"_s
                                   << u"http://cdn.kavel.test/50001.mp4"_s;
        QTest::newRow("empty source removes the marker") << u"1|100||0|0|y|0|0"_s << url
                                                         << u"http://.video.kavel.test//50001.mp4"_s;
    }

    void playURLs()
    {
        QFETCH(QString, table);
        QFETCH(QString, url);
        QFETCH(QString, played);
        test::FreshStart fresh;
        // A draw of 42 falls inside any 100% share, so each row's shares alone decide the source.
        kit::Random::instance().setSource([](quint32) { return 42u; });
        VideoPlayLogic logic;
        // A directly built instance with nothing saved has no table and returns URLs unchanged
        // until setParams is called.
        QVERIFY(!logic.params());
        QCOMPARE(logic.prefixKavelVideoURL(url), url);
        logic.setParams(fields(table));
        QCOMPARE(logic.prefixKavelVideoURL(url), played);
    }

    // The table is held and saved whether or not its switch field is on.
    void fullTableIsHeldAndSaved_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("on") << u"1|100|x|0|0|y|0|0"_s;
        QTest::newRow("off, still saved") << u"0|100|x|0|0|y|0|0"_s;
    }

    void fullTableIsHeldAndSaved()
    {
        QFETCH(QString, table);
        Fetching app;
        app.site.respond(kTablePath, table.toUtf8(), "text/plain");

        VideoPlayLogic &logic = VideoPlayLogic::shareInstance();
        // The first shareInstance call starts the fetch; QTRY keeps the event loop running until
        // the reply has been parsed.
        QTRY_VERIFY_WITH_TIMEOUT(logic.params().has_value(), 5000);
        QCOMPARE(*logic.params(), fields(table));
        QCOMPARE(app.site.requests(kTablePath).first().target, kTablePath + u"?a=123"_s);

        {
            // The saved list is read in a separate context that lasts until the closing brace.
            kit::Context nextRun; // reads what this one saved
            QCOMPARE(kit::UserDefaults::standard().objectForKey(kParamsKey).toStringList(), fields(table));
        }
        QCOMPARE(&VideoPlayLogic::shareInstance(), &logic); // held: no new instance, no new fetch
        // One fetch in total, made by the first access.
        QCOMPARE(app.site.requestCount(kTablePath), 1);
    }

    void shortTableIsAskedForFourMoreTimesThenTheSavedOneIsTaken_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("seven fields") << "1|100|short|0|0|y|0"_ba;
        QTest::newRow("a hundred thousand fields") << "1|100|huge|0|0|y|0|0" + QByteArray("|x").repeated(99992);
    }

    // Each refused body is logged once per try, so five notes mean the first try and four retries
    // have all been refused. After that, the saved table becomes params and stays in the store
    // unchanged.
    void shortTableIsAskedForFourMoreTimesThenTheSavedOneIsTaken()
    {
        QFETCH(QByteArray, body);
        Fetching app;
        ShortTableNotes notes;
        app.site.respond(kTablePath, body, "text/plain");

        VideoPlayLogic &logic = VideoPlayLogic::shareInstance();
        QVERIFY(!logic.params());
        // A table saved meanwhile, e.g. by an earlier fetch.
        const QStringList saved = fields(u"1|0|x|0|100|y|0|0"_s);
        // Written after shareInstance has started fetching, so it can only be taken up once the
        // retries give up.
        kit::UserDefaults::standard().setObject(saved, kParamsKey);

        // The 10 s timeout leaves room for the gaps between the five tries.
        QTRY_COMPARE_WITH_TIMEOUT(notes.count(), 5, 10000);
        QCOMPARE(logic.params(), std::optional<QStringList>(saved));
        const auto sent = app.site.requests(kTablePath);
        QCOMPARE(sent.size(), 5); // the first try and four repeats
        for (const auto &request : sent)
            QCOMPARE(request.target, kTablePath + u"?a=123"_s);
        QCOMPARE(kit::UserDefaults::standard().objectForKey(kParamsKey).toStringList(), saved);
    }

    // With nothing saved, giving up leaves params empty and URLs unchanged, and writes nothing to
    // the store.
    void shortTablesWithNothingSavedLeaveTheDefaultSource()
    {
        Fetching app;
        ShortTableNotes notes;
        app.site.respond(kTablePath, "1|100|short|0|0|y|0", "text/plain");

        QPointer<VideoPlayLogic> first = &VideoPlayLogic::shareInstance();
        QTRY_COMPARE_WITH_TIMEOUT(notes.count(), 5, 10000);
        QVERIFY(!first->params());
        QCOMPARE(first->prefixKavelVideoURL(u"http://hc.kavel.test/1.mp4"_s), u"http://hc.kavel.test/1.mp4"_s);
        QVERIFY(!kit::UserDefaults::standard().hasKey(kParamsKey));

        // Still no table: the next access starts over with a new instance.
        app.site.clearOverrides();
        // After clearOverrides the site serves its own table again. This access builds a new
        // instance whose single fetch succeeds, which brings the total to 5 + 1 = 6 requests.
        QPointer<VideoPlayLogic> second = &VideoPlayLogic::shareInstance();
        QVERIFY(second != first);
        QTRY_VERIFY_WITH_TIMEOUT(second && second->params().has_value(), 5000);
        QCOMPARE(app.site.requestCount(kTablePath), 6);
    }

    // A saved list of 100,008 fields is over the 64-field maximum and is ignored on construction.
    // The instance starts without a table and leaves URLs unchanged.
    void tableSavedPastTheMaximumIsNotLoaded()
    {
        test::FreshStart fresh;
        QStringList huge = fields(u"1|100|x|0|0|y|0|0"_s);
        for (int i = 0; i < 100000; ++i)
            huge << u"x"_s;
        kit::UserDefaults::standard().setObject(huge, kParamsKey);
        VideoPlayLogic logic;
        QVERIFY(!logic.params());
        QCOMPARE(logic.prefixKavelVideoURL(u"http://hc.kavel.test/1.mp4"_s), u"http://hc.kavel.test/1.mp4"_s);
    }

    // A 500 reply is not retried the way a short table is, and it leaves no table. The next access
    // replaces the instance and fetches again; the old instance is deleted later, which QPointer
    // shows by turning null.
    void failedFetchChangesNothingAndTheNextAccessFetchesAgain()
    {
        Fetching app;
        app.site.failWith(kTablePath, 500);
        QPointer<VideoPlayLogic> first = &VideoPlayLogic::shareInstance();
        QTRY_COMPARE_WITH_TIMEOUT(app.site.requestCount(kTablePath), 1, 5000);
        QCOMPARE(first->prefixKavelVideoURL(u"http://hc.kavel.test/1.mp4"_s), u"http://hc.kavel.test/1.mp4"_s);

        VideoPlayLogic &second = VideoPlayLogic::shareInstance();
        QVERIFY(&second != first.data());
        QTRY_COMPARE_WITH_TIMEOUT(app.site.requestCount(kTablePath), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!first, 2000); // the dropped one goes away
    }

    // The first request is held open while the second instance's own fetch fails. Once released,
    // the held reply fills the current instance, and shareInstance keeps returning that instance.
    void lateReplyLandsOnTheCurrentInstance()
    {
        Fetching app;
        app.site.hold(kTablePath);
        QPointer<VideoPlayLogic> first = &VideoPlayLogic::shareInstance();
        QTRY_COMPARE_WITH_TIMEOUT(app.site.requestCount(kTablePath), 1, 5000);

        // The first fetch is still out; the next access replaces the instance, whose own fetch fails.
        app.site.failWith(kTablePath, 500);
        QPointer<VideoPlayLogic> second = &VideoPlayLogic::shareInstance();
        QVERIFY(second != first);
        QTRY_COMPARE_WITH_TIMEOUT(app.site.requestCount(kTablePath), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!first, 2000);

        app.site.releaseHeld(); // the first request now gets the site's real table
        QTRY_VERIFY_WITH_TIMEOUT(second && second->params().has_value(), 5000);
        // These are the site's own fields, so the table came from the held first request, not from
        // the failing override.
        QCOMPARE(*second->params(), fields(u"1|30|ws|0|20|cc|0|0"_s));
        QCOMPARE(&VideoPlayLogic::shareInstance(), second.data());
    }
};

KAVEL_TEST(VideoPlayLogicTest)
#include "tst_video_play_logic.moc"

/*
 * Tests WatchHistory's append, entries and clear against the list that kit::ObjectCache holds
 * under "VideoList", each test starting from its own test::TempHome and kit::Context. Some tests
 * seed that key directly so that WatchHistory meets data it did not write: duplicate ids of mixed
 * types, a value that is not a list, and untrimmed entries next to a non-video item. Others open a
 * fresh kit::Context after appending, so what is checked is what was stored, not what is held in
 * memory.
 */
#include "support/TestSupport.h"

#include "kit/core/Value.h"
#include "kit/store/ObjectCache.h"
#include "video/api/WatchHistory.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A minimal detail with only the two keys these tests compare; the title defaults to empty.
QVariantMap detail(const QVariant &id, const QString &title = {})
{
    return {{u"id"_s, id}, {u"title"_s, title}};
}

QStringList ids()
{
    QStringList out;
    // Each id goes through kit::describe, so a numeric 5 and the text "5" both come out as "5".
    for (const QVariant &entry : WatchHistory::entries())
        out << kit::describe(kit::valueAt(entry, u"id"_s));
    return out;
}

} // namespace

class WatchHistoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reopeningMovesAVideoToTheEnd()
    {
        test::TempHome home;
        kit::Context context;
        // The second "A" takes out the first one and is appended after "C", so four appends leave
        // three entries: B, C, A.
        for (const char *id : {"A", "B", "C", "A"})
            WatchHistory::append(detail(QString::fromLatin1(id)));
        QCOMPARE(ids(), (QStringList{u"B"_s, u"C"_s, u"A"_s}));
    }

    // Ids compare as text: a number and the same digits as text are one video; of two stored
    // duplicates only the first goes.
    void idsCompareAsText()
    {
        test::TempHome home;
        kit::Context context;
        // The stored list is seeded directly, with id 5 as a number first and id "5" as text last,
        // so appending "5" must match across types.
        kit::ObjectCache::shared().setObject(QVariantList{detail(5, u"old"_s), detail(7), detail(u"5"_s, u"twin"_s)},
                                             u"VideoList"_s);
        // Only the first match, the numeric 5 titled "old", is dropped: 7 and the "twin" stay in
        // place and the new entry follows them, giving 7, 5, 5.
        WatchHistory::append(detail(u"5"_s, u"new"_s));
        QCOMPARE(ids(), (QStringList{u"7"_s, u"5"_s, u"5"_s}));
        QCOMPARE(kit::stringValue(kit::valueAt(WatchHistory::entries().last(), u"title"_s)), u"new"_s);
    }

    void aStoredValueOfAnotherShapeIsAnEmptyHistory()
    {
        test::TempHome home;
        kit::Context context;
        // A string under the history's key instead of a list.
        kit::ObjectCache::shared().setObject(u"corrupt"_s, u"VideoList"_s);
        QVERIFY(WatchHistory::entries().isEmpty());
        WatchHistory::append(detail(u"1"_s));
        QCOMPARE(ids(), QStringList{u"1"_s});
        // After clear, entries() must read empty again even though the key once held a string.
        WatchHistory::clear();
        QVERIFY(WatchHistory::entries().isEmpty());
    }

    // The history has no length limit, so an entry keeps only what the history's grid reads,
    // texts bounded: a detail of megabytes adds a few hundred bytes.
    void anEntryKeepsWhatTheGridReads()
    {
        test::TempHome home;
        {
            kit::Context run;
            const QVariantMap detail{{u"id"_s, u"50001"_s},
                                     {u"title"_s, QString(3000000, u'T')},
                                     {u"nickname"_s, u"星火解说·小鱼"_s},
                                     {u"saveTime"_s, 1405000000},
                                     {u"adwords"_s, QString(1048576, u'A')},
                                     {u"userPic"_s, u"http://127.0.0.1:8421/pic/u1.png"_s},
                                     {u"userType"_s, 3},
                                     {u"big"_s, u"http://127.0.0.1:8421/pic/50001.jpg"_s},
                                     {u"click"_s, 128000},
                                     {u"flower"_s, 5623},
                                     {u"fansCount"_s, u"8820"_s},
                                     {u"game"_s, QVariantList{u"深渊"_s}},
                                     {u"gameid"_s, 1},
                                     {u"flv"_s, u"http://127.0.0.1:8421/media/hc/50001.mp4"_s},
                                     {u"infoFile"_s, u"http://127.0.0.1:8421/subtitles/50001.xml"_s},
                                     {u"bid"_s, QVariant::fromValue(nullptr)},
                                     {u"class"_s, 2},
                                     {u"club"_s, QVariantMap{{u"name"_s, QString(1048576, u'C')}}}};
            WatchHistory::append(detail);
        }
        // The first context has gone out of scope by now, so entries() has to load what append
        // stored.
        kit::Context restarted; // as read after a restart
        // Comparing as JSON makes extra keys fail too, so saveTime, adwords, userType, game,
        // infoFile, class, club and flower must all be gone. The 3,000,000-character title keeps
        // its first 2048 characters plus "…", and the null bid is kept as null.
        const QVariantMap expected{{u"id"_s, u"50001"_s},
                                   {u"title"_s, QString(2048, u'T') + u"…"_s},
                                   {u"nickname"_s, u"星火解说·小鱼"_s},
                                   {u"userPic"_s, u"http://127.0.0.1:8421/pic/u1.png"_s},
                                   {u"big"_s, u"http://127.0.0.1:8421/pic/50001.jpg"_s},
                                   {u"click"_s, 128000},
                                   {u"fansCount"_s, u"8820"_s},
                                   {u"gameid"_s, 1},
                                   {u"flv"_s, u"http://127.0.0.1:8421/media/hc/50001.mp4"_s},
                                   {u"bid"_s, QVariant::fromValue(nullptr)}};
        QCOMPARE(kit::toJson(WatchHistory::entries()), kit::toJson(QVariantList{expected}));
    }

    // A history written whole by an earlier version loads as it is; the next video opened makes
    // its entries small too.
    void anEarlierWholeHistoryLoadsAndIsMadeSmall()
    {
        test::TempHome home;
        // One untrimmed entry carrying a 1 MiB adwords text, written straight to the cache as an
        // earlier version would have written it.
        const QVariantMap whole{{u"id"_s, 7}, {u"title"_s, u"旧的"_s}, {u"adwords"_s, QString(1048576, u'A')}};
        {
            kit::Context run;
            kit::ObjectCache::shared().setObject(QVariantList{whole, u"not a video"_s}, u"VideoList"_s);
        }
        {
            kit::Context restarted;
            // Loading changes nothing: the large adwords text and the non-map string both come
            // back as stored.
            QCOMPARE(kit::toJson(WatchHistory::entries()), kit::toJson(QVariantList{whole, u"not a video"_s}));
            WatchHistory::append(detail(u"8"_s, u"新的"_s));
        }
        kit::Context again;
        // The append in the previous context trimmed the old entry to id and title, left the
        // string where it was, and added the new detail after them.
        QCOMPARE(kit::toJson(WatchHistory::entries()),
                 kit::toJson(QVariantList{QVariantMap{{u"id"_s, 7}, {u"title"_s, u"旧的"_s}}, u"not a video"_s,
                                          detail(u"8"_s, u"新的"_s)}));
    }
};

KAVEL_TEST(WatchHistoryTest)
#include "tst_watch_history.moc"

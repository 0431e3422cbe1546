/*
 * Checks the keyed object cache. Values stored under any key text must be read back in a later
 * kit::Context from exactly one file inside the cache directory. Keys differing only by case,
 * slashes, percent escapes or underscores must stay apart, and property-list values with dates and
 * nulls must round-trip. The in-memory layer must answer until clearMemory, and removal or storing
 * an invalid QVariant must persist as absence.
 */
#include "support/TestSupport.h"

#include "kit/store/ObjectCache.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

using kit::ObjectCache;

class ObjectCacheTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Keys that are awkward as file names: path separators, a parent-directory climb, a lone dot,
    // the empty string, and 2000 CJK characters, far beyond the 255-byte name limit of common file
    // systems.
    void anyKeyTextIsStoredInsideTheCache_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << u"VideoList"_s;
        QTest::newRow("url") << u"http://127.0.0.1:8421/mobile/apps/list_page-1.html?a=1&b=2"_s;
        QTest::newRow("slashes colons question marks") << u"a/b:c?d"_s;
        QTest::newRow("chinese") << u"搜索历史"_s;
        QTest::newRow("climbing") << u"../../etc/passwd"_s;
        QTest::newRow("dot") << u"."_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("very long") << QString(2000, u'长');
    }
    void anyKeyTextIsStoredInsideTheCache()
    {
        QFETCH(QString, key);
        test::TempHome home;
        {
            kit::Context run;
            ObjectCache::shared().setObject(u"value of "_s + key, key);
        }
        kit::Context restarted;
        QCOMPARE(ObjectCache::shared().objectForKey(key), QVariant(u"value of "_s + key));

        // Walks the whole home, hidden files included; exactly one file may exist, and its folder
        // must be the cache directory, so no key may escape it or leave extra files.
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        QCOMPARE(files.size(), 1);
        QCOMPARE(QFileInfo(files.first()).absolutePath(), ObjectCache::shared().directory());
    }

    void similarKeysDoNotCollide()
    {
        test::TempHome home;
        // Pairs that a simple name mapping or a case-insensitive file system would merge; for
        // example, a/b with slashes turned into underscores becomes a_b. All five must read back
        // their own value.
        const QStringList keys{u"a/b"_s, u"a%2Fb"_s, u"a_b"_s, u"A/B"_s, u"~a"_s};
        {
            kit::Context run;
            for (const QString &key : keys)
                ObjectCache::shared().setObject(key, key);
        }
        kit::Context restarted;
        for (const QString &key : keys)
            QCOMPARE(ObjectCache::shared().objectForKey(key), QVariant(key));
    }

    void plistValuesWithDatesAndNullsSurviveARestart()
    {
        test::TempHome home;
        // The nulls sit both inside a map and inside a list, so both nesting paths are covered.
        const QVariantMap counts{{u"normal"_s, u"http://127.0.0.1/a.png"_s},
                                 {u"sid"_s, qint64(77)},
                                 {u"vip"_s, QVariant::fromValue(nullptr)},
                                 {u"list"_s, QVariantList{1.5, QVariant::fromValue(nullptr)}}};
        const QDateTime when(QDate(2024, 2, 29), QTime(23, 0), QTimeZone::utc());
        {
            kit::Context run;
            ObjectCache::shared().setObject(counts, u"userData"_s);
            ObjectCache::shared().setObject(when, u"lastGetDataDate"_s);
        }
        kit::Context restarted;
        auto &cache = ObjectCache::shared();
        QVERIFY(cache.containsKey(u"userData"_s));
        const QVariantMap read = cache.objectForKey(u"userData"_s).toMap();
        // Types are checked, not just values: sid must stay a 64-bit integer, and each null must
        // come back as Nullptr rather than as an invalid QVariant.
        QCOMPARE(read.value(u"sid"_s), QVariant(qint64(77)));
        QCOMPARE(read.value(u"vip"_s).typeId(), int(QMetaType::Nullptr));
        QCOMPARE(read.value(u"list"_s).toList().at(1).typeId(), int(QMetaType::Nullptr));
        // The leap-day UTC date must compare equal after the round trip.
        QCOMPARE(cache.objectForKey(u"lastGetDataDate"_s).toDateTime(), when);
        QVERIFY(!cache.containsKey(u"missing"_s));
        QVERIFY(!cache.objectForKey(u"missing"_s).isValid());
    }

    void memoryLayerAnswersUntilCleared()
    {
        test::TempHome home;
        kit::Context context;
        auto &cache = ObjectCache::shared();
        cache.setObject(u"v"_s, u"k"_s);
        // Deleting the cache directory underneath shows that the next read is served from memory.
        QVERIFY(QDir(cache.directory()).removeRecursively());
        QCOMPARE(cache.objectForKey(u"k"_s), QVariant(u"v"_s));
        cache.clearMemory();
        // After clearMemory the same read falls through to the now empty disk and returns invalid.
        QVERIFY(!cache.objectForKey(u"k"_s).isValid());
    }

    void removingSurvivesARestart()
    {
        test::TempHome home;
        {
            kit::Context run;
            ObjectCache::shared().setObject(u"v"_s, u"userData"_s);
            ObjectCache::shared().setObject(u"w"_s, u"VideoList"_s);
            ObjectCache::shared().removeObjectForKey(u"userData"_s);
            // Storing an invalid QVariant is the second way of deleting, and it must persist like
            // removeObjectForKey.
            ObjectCache::shared().setObject(QVariant(), u"VideoList"_s);
        }
        kit::Context restarted;
        QVERIFY(!ObjectCache::shared().containsKey(u"userData"_s));
        QVERIFY(!ObjectCache::shared().containsKey(u"VideoList"_s));
    }
};

KAVEL_TEST(ObjectCacheTest)
#include "tst_objectcache.moc"

/*
 * Unit tests for the helpers behind the search screens: KeywordHistory's record, stored, store and
 * clear, SearchViewController's hot-keyword extraction and SearchDetallViewController's hit-count
 * title. init builds a fresh test::FreshStart before each test and each data row, and cleanup
 * drops it, so no stored history carries over between rows. The cache-backed tests first set up a
 * test::TempHome and a kit::Context before touching kit::ObjectCache, and a new Context stands for
 * a new run of the app.
 */
#include "support/TestSupport.h"

#include "kit/store/ObjectCache.h"
#include "video/browse/KeywordHistory.h"
#include "video/browse/SearchDetallViewController.h"
#include "video/browse/SearchViewController.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

class KeywordHistoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_fresh.emplace(); }
    void cleanup() { m_fresh.reset(); }

    // record gets the history before and the keyword, and must return the new list; the rows cover
    // the six-entry cap, moving a repeat to the end and case-sensitive matching.
    void aSearchRecordsItsKeyword_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("first") << QStringList{} << u"x"_s << QStringList{u"x"_s};
        // Six entries are the cap: adding "g" to a through f drops "a" from the front, so the list
        // stays six long with the newest last.
        QTest::newRow("full: the oldest goes") << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s} << u"g"_s
                                               << QStringList{u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s};
        QTest::newRow("again: to the end") << QStringList{u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s} << u"c"_s
                                           << QStringList{u"b"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"c"_s};
        // Every copy already in the list is removed before the keyword is appended, so two "a"
        // entries collapse into one at the end.
        QTest::newRow("every copy goes") << QStringList{u"a"_s, u"b"_s, u"a"_s} << u"a"_s
                                         << QStringList{u"b"_s, u"a"_s};
        // Matching is exact, so "lol" is added beside "LOL" rather than replacing it.
        QTest::newRow("letter case counts") << QStringList{u"LOL"_s} << u"lol"_s << QStringList{u"LOL"_s, u"lol"_s};
    }

    void aSearchRecordsItsKeyword()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, keyword);
        QFETCH(QStringList, after);
        QCOMPARE(KeywordHistory::record(before, keyword), after);
    }

    // The value under historyMark may have any shape; stored must return only its string entries
    // and never more than six.
    void whatTheCacheHoldsReadsAsKeywords_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("keywords");
        QTest::newRow("nothing") << QVariant() << QStringList{};
        QTest::newRow("a text") << QVariant(u"深渊远征"_s) << QStringList{};
        QTest::newRow("a dictionary") << QVariant(QVariantMap{{u"key"_s, u"a"_s}}) << QStringList{};
        // Only the text entry survives: the number, the map and the null variant are dropped
        // without failing the read.
        QTest::newRow("other entries skipped")
            << QVariant(QVariantList{1, QVariantMap{{u"a"_s, 1}}, u"跑酷"_s, QVariant()}) << QStringList{u"跑酷"_s};
        // With eight strings stored, the first two are cut and the last six are kept in order.
        QTest::newRow("too many: the newest six")
            << QVariant(QVariantList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s})
            << QStringList{u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s};
    }

    void whatTheCacheHoldsReadsAsKeywords()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, keywords);
        test::TempHome home;
        kit::Context context;
        // Writing straight under historyMark, bypassing store, lets each row hand stored a value
        // of any shape.
        kit::ObjectCache::shared().setObject(stored, u"historyMark"_s);
        QCOMPARE(KeywordHistory::stored(), keywords);
    }

    // A list written in one Context is read back in a later one, and clear removes it for the
    // Context after that too.
    void theHistoryOutlivesARestart()
    {
        test::TempHome home;
        {
            kit::Context run;
            KeywordHistory::store({u"萌新"_s, u"R&B"_s});
        }
        {
            kit::Context restarted;
            QCOMPARE(KeywordHistory::stored(), (QStringList{u"萌新"_s, u"R&B"_s}));
            KeywordHistory::clear();
        }
        kit::Context again;
        QCOMPARE(KeywordHistory::stored(), QStringList{});
    }

    // The reply holds twelve keyed maps, plus a keyless map and a plain text inserted among them;
    // entries without a key are skipped and counting stops at ten, so k11 and k12 are not
    // returned.
    void hotKeywordsAreTheFirstTenKeys()
    {
        QVariantList reply;
        for (int i = 1; i <= 12; ++i)
            reply << QVariantMap{{u"key"_s, u"k%1"_s.arg(i)}};
        reply.insert(2, QVariantMap{{u"name"_s, u"no key"_s}});
        reply.insert(4, u"not a dictionary"_s);
        QCOMPARE(SearchViewController::hotKeywordsOf(reply),
                 (QStringList{u"k1"_s, u"k2"_s, u"k3"_s, u"k4"_s, u"k5"_s, u"k6"_s, u"k7"_s, u"k8"_s, u"k9"_s, u"k10"_s}));
        // A single map instead of a list gives no keywords.
        QCOMPARE(SearchViewController::hotKeywordsOf(QVariantMap{{u"key"_s, u"a"_s}}), QStringList{});
    }

    // The total may be a number or a numeric text; missing, null or a list all read as zero in the
    // title.
    void theHitCountReads_data()
    {
        QTest::addColumn<QVariant>("total");
        QTest::addColumn<QString>("title");
        QTest::newRow("number") << QVariant(13) << u"共搜索到13个作品"_s;
        QTest::newRow("text") << QVariant(u"42"_s) << u"共搜索到42个作品"_s;
        QTest::newRow("missing") << QVariant() << u"共搜索到0个作品"_s;
        QTest::newRow("null") << QVariant::fromValue(nullptr) << u"共搜索到0个作品"_s;
        QTest::newRow("a list") << QVariant(QVariantList{1}) << u"共搜索到0个作品"_s;
    }

    void theHitCountReads()
    {
        QFETCH(QVariant, total);
        QFETCH(QString, title);
        QCOMPARE(SearchDetallViewController::numberTitleText(total), title);
    }

private:
    // Kept in an optional so that init and cleanup can construct and destroy it around each test.
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(KeywordHistoryTest)
#include "tst_keyword_history.moc"

/*
 * Table-driven QTest checks of how an edition is read. The free function appIdFromInitURL takes
 * the part of an init URL after "appid-" and puts it into an EditionId's text and value; the URL
 * may be plain, percent-escaped or a bare path. Edition maps that value to a game key and a colour
 * index. InitDocument reads tabs, drawer entries and the points name from a parsed JSON value of
 * any shape, taking whatever fields are usable.
 */
#include "support/TestSupport.h"

#include "config/Edition.h"
#include "config/InitDocument.h"
#include "kit/core/Value.h"

#include <QTest>

using namespace Qt::StringLiterals;

class EditionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void appIdFromInitURL_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        // Each row gives the URL, the expected text and its integer value; for example,
        // appInit_appid-24.html gives the text "24" and the value 24.
        QTest::newRow("kupao") << u"http://s.example/static/appInit_appid-24.html"_s << u"24"_s << 24;
        QTest::newRow("cf") << u"http://s.example/appInit_appid-4.html"_s << u"4"_s << 4;
        QTest::newRow("escaped") << u"http%3A%2F%2Fs.example%2Fapp%2FappInit_appid-16.html"_s << u"16"_s << 16;
        QTest::newRow("host with port") << u"http://127.0.0.1:8421/i/appInit_appid-5.html"_s << u"5"_s << 5;
        QTest::newRow("path only") << u"/static/appInit_appid-1.html"_s << u"1"_s << 1;
        // Text that is not a number is still returned as text, but the value falls to 0.
        QTest::newRow("not numeric") << u"http://s.example/appInit_appid-abc.html"_s << u"abc"_s << 0;
        QTest::newRow("empty") << QString() << QString() << 0;
        // This row and the next two fail outright with empty text and 0. A URL with no dot or
        // slash is rejected, and so is a bad percent escape, either %zz or a lone % at the end.
        QTest::newRow("no dot or slash") << u"appInit_appid-4"_s << QString() << 0;
        QTest::newRow("malformed escape") << u"http://s.example/%zz/appInit_appid-4.html"_s << QString() << 0;
        QTest::newRow("trailing percent") << u"http://s.example/appInit_appid-4.html%"_s << QString() << 0;
    }

    void appIdFromInitURL()
    {
        QFETCH(QString, url);
        QFETCH(QString, text);
        QFETCH(int, value);
        // The leading :: calls the free function rather than this slot, which has the same name.
        const EditionId id = ::appIdFromInitURL(url);
        QCOMPARE(id.text, text);
        QCOMPARE(id.value, value);
    }

    void editionTable_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("gameKey");
        QTest::addColumn<int>("colourIndex");
        QTest::newRow("1") << 1 << u"DNF"_s << 1;
        QTest::newRow("4") << 4 << u"CF"_s << 0;
        QTest::newRow("5") << 5 << u"LOL"_s << 2;
        QTest::newRow("16") << 16 << u"MineCraft"_s << 3;
        QTest::newRow("24") << 24 << u"KuPao"_s << 4;
        // Ids that are not in the table give an empty game key and colour index -1.
        QTest::newRow("2") << 2 << QString() << -1;
        QTest::newRow("0") << 0 << QString() << -1;
    }

    void editionTable()
    {
        QFETCH(int, id);
        QFETCH(QString, gameKey);
        QFETCH(int, colourIndex);
        QCOMPARE(Edition::gameKey(id), gameKey);
        QCOMPARE(Edition::colourIndex(id), colourIndex);
    }

    void bundledInitURLNamesAnEdition()
    {
        // With no argument, the URL bundled with the app is read. The test only asks that its id
        // names a known edition.
        const EditionId id = ::appIdFromInitURL();
        QVERIFY(!Edition::gameKey(id.value).isEmpty());
        QVERIFY(InitDocument::requestURL().startsWith(u"http"_s));
    }

    void documentOfAnyShapeReadsAsFarAsItGoes()
    {
        // Fields have the wrong types on purpose: type is the string "7", name is the number 3,
        // and chouti is a string instead of a list.
        const auto doc = kit::parseJson(R"({"menu": {"tab": [{"type": "7", "url": "u", "name": 3}],
                                            "chouti": "not a list"},
                                            "config": {"jifenName": "豆豆"}})");
        QVERIFY(doc);
        const InitDocument document(*doc);
        QCOMPARE(document.tabEntries().size(), 1);
        // TabEntry::from converts the fields: "7" reads as 7 and the number 3 as "3". The chouti
        // that is not a list gives no drawer entries instead of failing.
        const TabEntry tab = TabEntry::from(document.tabEntries().first());
        QCOMPARE(tab.type, 7);
        QCOMPARE(tab.name, u"3"_s);
        QVERIFY(document.drawerEntries().isEmpty());
        QCOMPARE(document.jifenName(), u"豆豆"_s);

        // A top level that is a list rather than an object gives empty tabs, a null points name
        // and an invalid menu.
        const InitDocument list(QVariantList{1, 2});
        QVERIFY(list.tabEntries().isEmpty());
        QVERIFY(list.jifenName().isNull());
        QVERIFY(!list.menu().isValid());
    }
};

KAVEL_TEST(EditionTest)
#include "tst_edition.moc"

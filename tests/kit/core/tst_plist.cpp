/*
 * Tests kit::parsePlist, kit::readPlistFile and kit::writePlist for XML property lists. Reading
 * maps each element to one QVariant type: string to QString, integer to qint64, real to double,
 * true and false to bool, date to a UTC QDateTime, data to QByteArray, array to QVariantList and
 * dict to QVariantMap. Malformed input, entity declarations and over-deep nesting give no value
 * and a non-empty error message. Round trips pass values through writePlist and back to check
 * which types and values survive, including nulls, every byte value and characters that XML text
 * cannot hold.
 */
#include "support/TestSupport.h"

#include "kit/core/Plist.h"
#include "kit/core/Value.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Wraps a body in the XML declaration and the plist root element. An optional doctype is placed
// between them, so tests can add DTD content.
QByteArray document(const QByteArray &body, const QByteArray &doctype = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype + "<plist version=\"1.0\">" + body + "</plist>";
}

// Builds a UTC QDateTime for comparison with parsed dates.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

} // namespace

class PlistTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsEachType_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<int>("type");
        // The entities &amp;, &lt; and &gt; decode to their characters, and non-ASCII text comes
        // through from the UTF-8 bytes.
        QTest::newRow("string") << "<string>héllo 中文 &amp; &lt;b&gt;</string>"_ba
                                << QVariant(u"héllo 中文 & <b>"_s) << int(QMetaType::QString);
        QTest::newRow("empty string") << "<string/>"_ba << QVariant(QString()) << int(QMetaType::QString);
        // Whitespace around the digits is accepted, and the value is a qint64 rather than an int.
        QTest::newRow("integer") << "<integer> 42 </integer>"_ba << QVariant(qint64(42)) << int(QMetaType::LongLong);
        QTest::newRow("negative integer") << "<integer>-7</integer>"_ba << QVariant(qint64(-7)) << int(QMetaType::LongLong);
        // The largest qint64 must be read exactly, without going through double.
        QTest::newRow("64-bit integer") << "<integer>9223372036854775807</integer>"_ba
                                        << QVariant(std::numeric_limits<qint64>::max()) << int(QMetaType::LongLong);
        QTest::newRow("real") << "<real>1.5</real>"_ba << QVariant(1.5) << int(QMetaType::Double);
        QTest::newRow("real with exponent") << "<real>-2.5e3</real>"_ba << QVariant(-2500.0) << int(QMetaType::Double);
        QTest::newRow("true") << "<true/>"_ba << QVariant(true) << int(QMetaType::Bool);
        QTest::newRow("false") << "<false></false>"_ba << QVariant(false) << int(QMetaType::Bool);
        QTest::newRow("date") << "<date>2014-05-01T12:30:05Z</date>"_ba << QVariant(utc(2014, 5, 1, 12, 30, 5))
                              << int(QMetaType::QDateTime);
        // Newlines and tabs inside <data> are accepted around the base64 text.
        QTest::newRow("data") << "<data>\n\taGVs\n\tbG8=\n</data>"_ba << QVariant("hello"_ba) << int(QMetaType::QByteArray);
        QTest::newRow("array") << "<array><integer>1</integer><string>a</string></array>"_ba
                               << QVariant(QVariantList{qint64(1), u"a"_s}) << int(QMetaType::QVariantList);
        // Nested dicts and an empty array map to nested QVariantMap and QVariantList values.
        QTest::newRow("dict") << "<dict><key>a</key><dict><key>b</key><array/></dict><key>c</key><true/></dict>"_ba
                              << QVariant(QVariantMap{{u"a"_s, QVariantMap{{u"b"_s, QVariantList{}}}}, {u"c"_s, true}})
                              << int(QMetaType::QVariantMap);
    }
    void readsEachType()
    {
        QFETCH(QByteArray, body);
        QFETCH(QVariant, expected);
        QFETCH(int, type);
        QString error;
        const auto parsed = kit::parsePlist(document(body), &error);
        QVERIFY2(parsed, qPrintable(error));
        // The type id is compared before the value, so a result holding the right number in
        // another numeric type still fails.
        QCOMPARE(parsed->typeId(), type);
        QCOMPARE(*parsed, expected);
        // QDateTime equality compares instants, so a local time at the same instant would pass the
        // compare above. The time spec is therefore checked separately.
        if (type == QMetaType::QDateTime)
            QCOMPARE(parsed->toDateTime().timeSpec(), Qt::UTC);
    }

    void readsAStandardFileWithItsDoctype()
    {
        // A DOCTYPE with a public identifier and an XML comment are accepted. The cases below show
        // that a DOCTYPE with an internal subset is refused.
        const QByteArray doctype = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<!-- a comment -->\n";
        const auto parsed = kit::parsePlist(document("<dict><key>k</key><string>v</string></dict>", doctype));
        QVERIFY(parsed);
        QCOMPARE(parsed->toMap().value(u"k"_s), QVariant(u"v"_s));
    }

    void refusesMalformedDocuments_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not xml") << "hello"_ba;
        QTest::newRow("empty plist") << document("");
        // A plist may hold only one top-level value.
        QTest::newRow("two values") << document("<true/><false/>");
        QTest::newRow("unknown element") << document("<color>red</color>");
        QTest::newRow("bad integer") << document("<integer>12x</integer>");
        QTest::newRow("bad real") << document("<real>fast</real>");
        QTest::newRow("bad date") << document("<date>yesterday</date>");
        QTest::newRow("bad base64") << document("<data>@@@@</data>");
        QTest::newRow("key without value") << document("<dict><key>a</key></dict>");
        QTest::newRow("value without key") << document("<dict><string>a</string></dict>");
        // A string element may contain only text, not child elements.
        QTest::newRow("element in string") << document("<string>a<b/></string>");
        // The input ends without its closing tags.
        QTest::newRow("unterminated") << "<plist><array><true/>"_ba;
        // Even a single, harmless internal entity declaration is refused.
        QTest::newRow("internal entity")
            << document("<string>&lol;</string>", "<!DOCTYPE plist [<!ENTITY lol \"lol\">]>");
        // Entity b is built from eight copies of entity a, and this nesting is refused as well.
        QTest::newRow("nested entities")
            << document("<string>&b;</string>",
                        "<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>");
        QTest::newRow("undeclared entity") << document("<string>&nope;</string>");
        // 300 nested arrays go beyond the depth the parser accepts.
        QTest::newRow("too deep") << document(QByteArray("<array>").repeated(300) + QByteArray("</array>").repeated(300));
    }
    void refusesMalformedDocuments()
    {
        QFETCH(QByteArray, bytes);
        QString error;
        QVERIFY(!kit::parsePlist(bytes, &error));
        // Every refusal must come with a message.
        QVERIFY(!error.isEmpty());
    }

    void externalEntityIsNeverRead()
    {
        QTemporaryDir dir;
        QFile secret(dir.filePath(u"secret.txt"_s));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("TOPSECRET");
        secret.close();
        // The entity names a file in the same temporary folder. Parsing must fail, and the error
        // text must not contain that file's contents.
        const QByteArray doctype = "<!DOCTYPE plist [<!ENTITY xxe SYSTEM \"file://" + secret.fileName().toUtf8() + "\">]>";
        QFile plist(dir.filePath(u"evil.plist"_s));
        QVERIFY(plist.open(QIODevice::WriteOnly));
        plist.write(document("<dict><key>k</key><string>&xxe;</string></dict>", doctype));
        plist.close();

        QString error;
        const auto parsed = kit::readPlistFile(plist.fileName(), &error);
        QVERIFY(!parsed);
        QVERIFY(!error.contains(u"TOPSECRET"_s));
    }

    void missingFileReportsAnError()
    {
        QString error;
        QVERIFY(!kit::readPlistFile(u"/nonexistent/x.plist"_s, &error));
        QVERIFY(!error.isEmpty());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        QByteArray everyByte;
        // All 256 byte values, including NUL and bytes that are not valid UTF-8, must survive
        // through <data>.
        for (int i = 0; i < 256; ++i)
            everyByte.append(char(i));
        // Covers CR LF, a tab, markup characters, quotes, CJK text and a character outside the
        // Basic Multilingual Plane.
        const QString tricky = u"a\r\nb\tc <&> \"q\" 中文 😀 "_s;
        QTest::newRow("text with markup, CR LF and emoji") << QVariant(tricky) << QVariant(tricky);
        QTest::newRow("every byte") << QVariant(everyByte) << QVariant(everyByte);
        // An int is not kept as int: it comes back as qint64, because <integer> is always read as
        // qint64.
        QTest::newRow("int becomes qint64") << QVariant(5) << QVariant(qint64(5));
        QTest::newRow("min qint64") << QVariant(std::numeric_limits<qint64>::min())
                                    << QVariant(std::numeric_limits<qint64>::min());
        QTest::newRow("double") << QVariant(0.1) << QVariant(0.1);
        // Negative infinity must survive the trip through <real>.
        QTest::newRow("infinity") << QVariant(-std::numeric_limits<double>::infinity())
                                  << QVariant(-std::numeric_limits<double>::infinity());
        QTest::newRow("date with milliseconds") << QVariant(utc(2020, 2, 29, 23, 59, 59, 123))
                                                << QVariant(utc(2020, 2, 29, 23, 59, 59, 123));
        const QDateTime local = QDateTime(QDate(2021, 6, 1), QTime(8, 0), QTimeZone(8 * 3600));
        // 08:00 at UTC+8 is 00:00 UTC on the same day, and the value is read back in UTC.
        QTest::newRow("offset date comes back in UTC") << QVariant(local) << QVariant(utc(2021, 6, 1, 0, 0, 0));
        // A QVariantHash is written as a dict and read back as a QVariantMap with the same
        // entries.
        QTest::newRow("hash becomes map") << QVariant(QVariantHash{{u"z"_s, true}, {u"a"_s, u"x"_s}})
                                          << QVariant(QVariantMap{{u"z"_s, true}, {u"a"_s, u"x"_s}});
        // A QStringList is written as an array and read back as a QVariantList of strings.
        QTest::newRow("string list") << QVariant(QStringList{u"a"_s, u"b"_s})
                                     << QVariant(QVariantList{u"a"_s, u"b"_s});
        // Covers maps inside lists, empty containers, and a non-ASCII key and value.
        const QVariantMap nested{{u"list"_s, QVariantList{QVariantMap{{u"k"_s, qint64(1)}}, QVariantList{}}},
                                 {u"empty"_s, QVariantMap{}},
                                 {u"中文键"_s, u"值"_s}};
        QTest::newRow("nested containers") << QVariant(nested) << QVariant(nested);
    }
    void roundTrip()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        QString error;
        const auto parsed = kit::parsePlist(kit::writePlist(value), &error);
        QVERIFY2(parsed, qPrintable(error));
        QCOMPARE(parsed->typeId(), expected.typeId());
        QCOMPARE(*parsed, expected);
    }

    void nullsInsideContainersSurvive()
    {
        // Both QVariant::fromValue(nullptr) and an invalid QVariant are written, and the output
        // must contain <null/>. Read back, the map key keeps a Nullptr value, and both list
        // entries satisfy kit::isNull.
        const QVariantMap value{{u"gone"_s, QVariant::fromValue(nullptr)},
                                {u"list"_s, QVariantList{QVariant(), qint64(1), QVariant::fromValue(nullptr)}}};
        const QByteArray xml = kit::writePlist(value);
        QVERIFY(xml.contains("<null/>"));
        const auto parsed = kit::parsePlist(xml);
        QVERIFY(parsed);
        const QVariantMap map = parsed->toMap();
        QVERIFY(map.contains(u"gone"_s));
        QCOMPARE(map.value(u"gone"_s).typeId(), int(QMetaType::Nullptr));
        const QVariantList list = map.value(u"list"_s).toList();
        QCOMPARE(list.size(), 3);
        QVERIFY(kit::isNull(list.at(0)));
        QCOMPARE(list.at(1), QVariant(qint64(1)));
        QVERIFY(kit::isNull(list.at(2)));
    }

    void unrepresentableCharactersKeepTheFileReadable()
    {
        // U+0001 is not allowed in XML 1.0 text. It comes back as U+FFFD, so the written document
        // still parses.
        const QString text = u"a"_s + QChar(0x01) + u"b"_s;
        const auto parsed = kit::parsePlist(kit::writePlist(text));
        QVERIFY(parsed);
        QCOMPARE(parsed->toString(), u"a\uFFFDb"_s);
    }
};

KAVEL_TEST(PlistTest)
#include "tst_plist.moc"

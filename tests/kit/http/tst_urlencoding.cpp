/*
 * Table tests for the percent-encoding helpers. encodeFull escapes everything outside the
 * unreserved set. escapePlain leaves most reserved characters but escapes %, spaces, control
 * characters, braces, quotes and non-ASCII text. decodePercent must turn both back into the
 * original text and returns an empty optional for malformed input. encodeForm joins key=value
 * pairs with &, escaping each part.
 */
#include "support/TestSupport.h"

#include "kit/http/UrlEncoding.h"

#include <QTest>

using namespace Qt::StringLiterals;

class UrlEncodingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encodings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("plain");
        // Letters, digits and -._~ pass through both encoders unchanged.
        QTest::newRow("unreserved") << u"Az09-._~"_s << u"Az09-._~"_s << u"Az09-._~"_s;
        // Among the reserved characters, escapePlain escapes only %, which keeps the round trip
        // through decodePercent exact.
        QTest::newRow("reserved") << u"!*'();:@&=+$,/?%#[]"_s
                                  << u"%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"_s
                                  << u"!*'();:@&=+$,/?%25#[]"_s;
        QTest::newRow("space") << u"a b"_s << u"a%20b"_s << u"a%20b"_s;
        // Non-ASCII text is encoded as its UTF-8 bytes, one escape per byte: two characters of
        // three bytes each give six escapes.
        QTest::newRow("chinese") << u"解说"_s << u"%E8%A7%A3%E8%AF%B4"_s << u"%E8%A7%A3%E8%AF%B4"_s;
        QTest::newRow("json") << u"{\"k\":\"v\"}"_s << u"%7B%22k%22%3A%22v%22%7D"_s << u"%7B%22k%22:%22v%22%7D"_s;
        QTest::newRow("control") << u"a\nb"_s << u"a%0Ab"_s << u"a%0Ab"_s;
        // A null string encodes to a null string and decodes to an engaged optional.
        QTest::newRow("empty") << QString() << QString() << QString();
    }

    void encodings()
    {
        QFETCH(QString, text);
        QFETCH(QString, full);
        QFETCH(QString, plain);
        QCOMPARE(kit::http::encodeFull(text), full);
        QCOMPARE(kit::http::escapePlain(text), plain);
        // Every row is checked as a round trip through both encoders.
        QCOMPARE(kit::http::decodePercent(full), std::optional<QString>(text));
        QCOMPARE(kit::http::decodePercent(plain), std::optional<QString>(text));
    }

    void decoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("decoded");
        // Hex digits are accepted in lower case too.
        QTest::newRow("lower-case hex") << u"%e4%b8%ad"_s << true << u"中"_s;
        // A plus sign stays a plus sign, unlike in form decoding.
        QTest::newRow("plus stays") << u"a+b"_s << true << u"a+b"_s;
        // Text with no % comes back unchanged, spaces and non-ASCII included.
        QTest::newRow("already decoded") << u"游戏 视频"_s << true << u"游戏 视频"_s;
        // A bad escape, or bytes that are not complete valid UTF-8, give no value at all rather
        // than partly decoded text.
        QTest::newRow("not hex") << u"%zz"_s << false << QString();
        QTest::newRow("trailing percent") << u"abc%"_s << false << QString();
        QTest::newRow("one digit") << u"abc%4"_s << false << QString();
        QTest::newRow("not utf-8") << u"%E4%B8"_s << false << QString();
        QTest::newRow("lone continuation") << u"%80"_s << false << QString();
    }

    void decoding()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, decoded);
        const auto result = kit::http::decodePercent(text);
        QCOMPARE(result.has_value(), valid);
        if (valid)
            QCOMPARE(*result, decoded);
    }

    void formKeepsOrderAndEscapesEveryPart()
    {
        const kit::http::Pairs pairs{{u"z"_s, u"1"_s}, {u"a&b"_s, u"x=y z"_s}, {u"name"_s, u"星火"_s}, {u"e"_s, {}}};
        // The pairs keep their given order (z before a), &, = and spaces are escaped in keys and
        // values alike, and an empty value still gives "e=". An empty list gives an empty string.
        QCOMPARE(kit::http::encodeForm(pairs), u"z=1&a%26b=x%3Dy%20z&name=%E6%98%9F%E7%81%AB&e="_s);
        QCOMPARE(kit::http::encodeForm({}), QString());
    }
};

KAVEL_TEST(UrlEncodingTest)
#include "tst_urlencoding.moc"

/*
 * Checks that kit::parseJson reads JSON into the same QVariant tree as the Qt-based
 * kit::json::readTreeWithQt, or fails with the same message. For each document it also records
 * whether kit::json::readTree, which builds the tree directly from the bytes, takes it on or
 * returns nothing and leaves it to Qt. Trees are compared through shape, a text form that shows
 * every type and every UTF-16 unit, so two trees match only when they are identical. Further tests
 * check that texts taken from a tree behave as independent QStrings, that a long list of records
 * agrees with Qt, and that every JSON file under the site data directory reads directly.
 */
#include "support/TestSupport.h"

#include "kit/core/JsonTree.h"
#include "kit/core/Value.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A tree written out with every type and every UTF-16 unit visible, so that two trees read the
// same only when they are the same: integers and doubles apart, -0 apart from 0, a lone surrogate
// apart from its replacement, a map's keys in its own order.
QString shape(const QVariant &value)
{
    // Each case puts a type tag before the value; a type not listed falls to the default and shows
    // its type name, so an unexpected type always shows up as a mismatch.
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        QStringList entries;
        const QVariantMap map = value.toMap();
        // A QVariantMap iterates in key order, and keys go through shape too, so they show escaped
        // just as text values do.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            entries << shape(it.key()) + u':' + shape(it.value());
        return u'{' + entries.join(u',') + u'}';
    }
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant &item : value.toList())
            items << shape(item);
        return u'[' + items.join(u',') + u']';
    }
    case QMetaType::QString: {
        // A null QString is told apart from an empty one, so a null text never matches "".
        if (value.toString().isNull())
            return u"null text"_s;
        QString text = u"\""_s;
        for (const QChar c : value.toString()) {
            if (c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'\\' && c != u'"')
                text += c;
            else
                text += u"\\u%1"_s.arg(c.unicode(), 4, 16, QChar(u'0'));
        }
        return text + u'"';
    }
    // Only qlonglong counts as an integer; any other integer type falls to the default case.
    case QMetaType::LongLong:
        return u"int "_s + QString::number(value.toLongLong());
    case QMetaType::Double: {
        const double d = value.toDouble();
        // signbit catches a negative zero, which == 0 alone cannot tell from 0; 17 significant
        // digits tell any two doubles apart, so 0.1 shows as 0.10000000000000001.
        return u"double "_s + (std::signbit(d) && d == 0 ? u"-0"_s : QString::number(d, 'g', 17));
    }
    case QMetaType::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QMetaType::Nullptr:
        return u"null"_s;
    default:
        return u"? "_s + QString::fromLatin1(value.typeName());
    }
}

QString outcome(const std::optional<QVariant> &tree, const QString &error)
{
    // With no tree the result is "error: " plus the message, so trees and errors compare as one
    // string.
    return tree ? shape(*tree) : u"error: "_s + error;
}

QString nested(int levels, const QString &open, const QString &close)
{
    // For example nested(2, "[", "]") gives "[[]]".
    return open.repeated(levels) + close.repeated(levels);
}

} // namespace

class JsonTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every document is read by kit::parseJson and by Qt's reader: both give the same tree or the
    // same error. "straight" tells whether the tree was built straight from the bytes; the others
    // are left to Qt's reader.
    void readsAsQtDoes_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("straight");

        QTest::newRow("list reply") << QByteArray("{\"code\":0,\"msg\":\"\",\"video\":[{\"id\":\"50001\",\"click\":128340,\"title\":\"深渊远征\",\"fansCount\":8820}]}")
                                    << u"{\"code\":int 0,\"msg\":\"\",\"video\":[{\"click\":int 128340,\"fansCount\":int 8820,\"id\":\"50001\",\"title\":\"\\u6df1\\u6e0a\\u8fdc\\u5f81\"}]}"_s
                                    << true;
        // Records whose keys change order or number still each get their own keys: {"b":3,"a":4}
        // reads as a 4, b 3.
        QTest::newRow("records of changing keys") << QByteArray("[{\"a\":1,\"b\":2},{\"b\":3,\"a\":4},{\"a\":5},{},{\"a\":6,\"b\":7,\"c\":8},{\"a\":9,\"b\":10}]")
                                                  << u"[{\"a\":int 1,\"b\":int 2},{\"a\":int 4,\"b\":int 3},{\"a\":int 5},{},{\"a\":int 6,\"b\":int 7,\"c\":int 8},{\"a\":int 9,\"b\":int 10}]"_s
                                                  << true;
        QTest::newRow("scalars") << QByteArray("[true,false,null,\"\",-12,3.25]")
                                 << u"[true,false,null,\"\",int -12,double 3.25]"_s << true;
        QTest::newRow("empty key and text") << QByteArray("{\"\":\"\"}") << u"{\"\":\"\"}"_s << true;
        // Map order compares UTF-16 units, so the emoji's high surrogate sorts before the
        // fullwidth letter although its code point is higher.
        QTest::newRow("keys in UTF-16 order") << QByteArray("{\"z\":1,\"é\":2,\"A\":3,\"😀\":4,\"ｚ\":5}")
                                              << u"{\"A\":int 3,\"z\":int 1,\"\\u00e9\":int 2,\"\\ud83d\\ude00\":int 4,\"\\uff5a\":int 5}"_s << true;

        // Duplicate keys: the last one wins, also among records of one shape.
        QTest::newRow("duplicate key") << QByteArray("{\"a\":1,\"a\":2}") << u"{\"a\":int 2}"_s << true;
        // The later a replaces the earlier even with another key between them.
        QTest::newRow("duplicate key apart") << QByteArray("{\"a\":1,\"b\":3,\"a\":2}") << u"{\"a\":int 2,\"b\":int 3}"_s << true;
        // The later value wins even when the types differ, a list replacing an object.
        QTest::newRow("duplicate key of other types") << QByteArray("{\"a\":{\"x\":1},\"a\":[2]}") << u"{\"a\":[int 2]}"_s << true;
        // Each record in the list keeps its own last value.
        QTest::newRow("duplicate keys in records") << QByteArray("[{\"a\":1,\"a\":2},{\"a\":3,\"a\":4},{\"a\":5}]")
                                                   << u"[{\"a\":int 2},{\"a\":int 4},{\"a\":int 5}]"_s << true;
        QTest::newRow("duplicate through an escape") << QByteArray("{\"\\u0061\":1,\"a\":2}") << u"{\"a\":int 2}"_s << true;

        // Numbers: whole numbers that fit 64 bits are integers, however they are written.
        QTest::newRow("minus zero") << QByteArray("[-0]") << u"[int 0]"_s << true;
        // -0.0 is a whole number, so it reads as int 0 and its sign is lost, as with -0.
        QTest::newRow("minus zero point zero") << QByteArray("[-0.0]") << u"[int 0]"_s << true;
        QTest::newRow("zero with exponent") << QByteArray("[0e0,0.000]") << u"[int 0,int 0]"_s << true;
        // 1.5e2 reads as int 150: only the value decides, not whether a point or an exponent was
        // written.
        QTest::newRow("whole double") << QByteArray("[1.0,1.5e2,1E2,-2.50e1]") << u"[int 1,int 150,int 100,int -25]"_s << true;
        // Fractions stay doubles; 1e-7 shows as its nearest double at 17 digits.
        QTest::newRow("fractions") << QByteArray("[0.1,-1.25,1e-7]")
                                   << u"[double 0.10000000000000001,double -1.25,double 9.9999999999999995e-08]"_s << true;
        // Both ends of the qint64 range read as integers.
        QTest::newRow("largest integer") << QByteArray("[9223372036854775807,-9223372036854775808]")
                                         << u"[int 9223372036854775807,int -9223372036854775808]"_s << true;
        // One past qint64's top becomes a double, as does the largest unsigned 64-bit value, and
        // readTree still takes both.
        QTest::newRow("past the largest integer") << QByteArray("[9223372036854775808,18446744073709551615]")
                                                  << u"[double 9.2233720368547758e+18,double 1.8446744073709552e+19]"_s << true;
        // One below qint64's bottom reads as the bottom itself from both readers; readTree returns
        // no tree here.
        QTest::newRow("below the smallest integer") << QByteArray("[-9223372036854775809]")
                                                    << u"[int -9223372036854775808]"_s << false;
        // Values needing more than 64 bits become doubles, and readTree leaves them to Qt.
        QTest::newRow("past 64 bits") << QByteArray("[18446744073709551616,123456789012345678901234567890]")
                                      << u"[double 1.8446744073709552e+19,double 1.2345678901234568e+29]"_s << false;
        // 1e18 is whole and fits qint64, so it is an int; 1e19 and 9.3e18 lie past qint64's top
        // and stay doubles.
        QTest::newRow("big whole double") << QByteArray("[1e18,1e19,9.3e18]")
                                          << u"[int 1000000000000000000,double 1e+19,double 9.3e+18]"_s << true;
        QTest::newRow("largest double") << QByteArray("[1.7976931348623157e308]") << u"[double 1.7976931348623157e+308]"_s << true;
        // 2.5e-324 rounds to the smallest subnormal, the same double 4.9e-324 gives.
        QTest::newRow("subnormal") << QByteArray("[4.9e-324,2.5e-324,1e-320]")
                                   << u"[double 4.9406564584124654e-324,double 4.9406564584124654e-324,double 9.9998886718268301e-321]"_s
                                   << true;
        // A value past the double range is an error rather than infinity.
        QTest::newRow("overflow") << QByteArray("[1e400]") << u"error: illegal number"_s << false;
        QTest::newRow("negative overflow") << QByteArray("[-1e400]") << u"error: illegal number"_s << false;
        // A nonzero value too small even for a subnormal is an error rather than zero.
        QTest::newRow("underflow") << QByteArray("[1e-400]") << u"error: illegal number"_s << false;
        QTest::newRow("negative underflow") << QByteArray("[-1e-400]") << u"error: illegal number"_s << false;
        // One underflow deep in the tree fails the whole document, even after a valid zero;
        // "1e-400" under b is only a text.
        QTest::newRow("underflow after a zero") << QByteArray("{\"a\":0.0,\"b\":\"1e-400\",\"c\":[1.5,1e-999]}")
                                                << u"error: illegal number"_s << false;
        // 400 zeros after the point before a 1 still underflow.
        QTest::newRow("underflow written out") << QByteArray("[0." + QByteArray(400, '0') + "1]") << u"error: illegal number"_s << false;
        // The same zeros without the 1 are exactly zero, read as an int.
        QTest::newRow("zero written out") << QByteArray("[0." + QByteArray(400, '0') + "]") << u"[int 0]"_s << true;
        // A leading zero ends the number at 0, so the 1 is reported as a second value without a
        // comma.
        QTest::newRow("leading zero") << QByteArray("[01]") << u"error: missing value separator"_s << false;
        QTest::newRow("bare minus") << QByteArray("[-]") << u"error: illegal number"_s << false;
        QTest::newRow("plus sign") << QByteArray("[+1]") << u"error: illegal number"_s << false;
        QTest::newRow("empty exponent") << QByteArray("[1e]") << u"error: illegal number"_s << false;
        // Both readers accept a point with no digits after it, and one with none before it;
        // readTree leaves such numbers to Qt.
        QTest::newRow("point without digits") << QByteArray("[1.]") << u"[int 1]"_s << false;
        QTest::newRow("point first") << QByteArray("[.5]") << u"[double 0.5]"_s << false;

        // Texts.
        QTest::newRow("escapes") << QByteArray("[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\"]")
                                 << u"[\"\\u0022\\u005c/\\u0008\\u000c\\u000a\\u000d\\u0009\\u00e9\"]"_s << true;
        // An escaped pair and the raw character give the same two UTF-16 units.
        QTest::newRow("surrogate pair") << QByteArray("[\"\\ud83d\\ude00\",\"😀\"]") << u"[\"\\ud83d\\ude00\",\"\\ud83d\\ude00\"]"_s << true;
        // An escaped nul stays inside the text instead of ending it.
        QTest::newRow("escaped nul") << QByteArray("[\"a\\u0000b\"]") << u"[\"a\\u0000b\"]"_s << true;
        // Lone or reversed surrogates from escapes are kept as written, not replaced, and readTree
        // leaves them to Qt.
        QTest::newRow("lone high surrogate") << QByteArray("[\"\\ud800\"]") << u"[\"\\ud800\"]"_s << false;
        QTest::newRow("lone low surrogate") << QByteArray("[\"x\\udc00y\"]") << u"[\"x\\udc00y\"]"_s << false;
        QTest::newRow("surrogates reversed") << QByteArray("[\"\\udc00\\ud800\"]") << u"[\"\\udc00\\ud800\"]"_s << false;
        // An unknown escape loses its backslash and keeps the letter.
        QTest::newRow("unknown escape") << QByteArray("[\"\\a\\q\"]") << u"[\"aq\"]"_s << false;
        QTest::newRow("short unicode escape") << QByteArray("[\"\\u12\"]") << u"error: invalid escape sequence"_s << false;
        // Raw tab and control bytes inside a text are accepted by both readers.
        QTest::newRow("control character") << QByteArray("[\"a\tb\x01\"]") << u"[\"a\\u0009b\\u0001\"]"_s << false;
        // A byte order mark starting a text is dropped; in the second text that leaves an empty
        // string.
        QTest::newRow("byte order mark starting a text") << QByteArray("[\"\xEF\xBB\xBFx\",\"\xEF\xBB\xBF\"]") << u"[\"x\",\"\"]"_s << false;
        QTest::newRow("byte order mark starting a key") << QByteArray("{\"\xEF\xBB\xBFk\":1}") << u"{\"k\":int 1}"_s << false;
        // Written as an escape, U+FEFF is kept.
        QTest::newRow("escaped byte order mark") << QByteArray("[\"\\ufeffx\"]") << u"[\"\\ufeffx\"]"_s << false;
        // Raw, it is kept when it is not the text's first character.
        QTest::newRow("byte order mark inside a text") << QByteArray("[\"a\xEF\xBB\xBF\"]") << u"[\"a\\ufeff\"]"_s << true;
        // 3000 ASCII bytes then é put a long run before the first multi-byte character.
        QTest::newRow("long text") << ("[\"" + QByteArray(3000, 'a') + "\u00e9\"]") << (u"[\""_s + QString(3000, u'a') + u"\\u00e9\"]"_s) << true;
        // Noncharacters are valid UTF-8 and are kept.
        QTest::newRow("noncharacter") << QByteArray("[\"\xEF\xBF\xBF\xEF\xB7\x90\"]") << u"[\"\\uffff\\ufdd0\"]"_s << true;
        // Malformed UTF-8 in a text, whether overlong, an encoded surrogate, cut short, a stray
        // byte or past U+10FFFF, fails the whole document.
        QTest::newRow("overlong UTF-8") << QByteArray("[\"\xC0\xAF\"]") << u"error: invalid UTF8 string"_s << false;
        QTest::newRow("UTF-8 surrogate") << QByteArray("[\"\xED\xA0\x80\"]") << u"error: invalid UTF8 string"_s << false;
        QTest::newRow("cut UTF-8") << QByteArray("[\"\xE6\xB7\"]") << u"error: invalid UTF8 string"_s << false;
        QTest::newRow("stray byte") << QByteArray("[\"a\xFF\"]") << u"error: invalid UTF8 string"_s << false;
        QTest::newRow("past U+10FFFF") << QByteArray("[\"\xF4\x90\x80\x80\"]") << u"error: invalid UTF8 string"_s << false;
        QTest::newRow("invalid UTF-8 in a key") << QByteArray("{\"\xC3\":1}") << u"error: invalid UTF8 string"_s << false;

        // What surrounds the value.
        QTest::newRow("empty") << QByteArray() << u"error: illegal value"_s << false;
        QTest::newRow("blank") << QByteArray(" \r\n\t") << u"error: illegal value"_s << false;
        // Only an object or array may stand at the top; a scalar gets the same message as empty
        // input.
        QTest::newRow("top-level number") << QByteArray("42") << u"error: illegal value"_s << false;
        QTest::newRow("top-level text") << QByteArray("\"x\"") << u"error: illegal value"_s << false;
        QTest::newRow("top-level true") << QByteArray("true") << u"error: illegal value"_s << false;
        QTest::newRow("top-level null") << QByteArray(" null ") << u"error: illegal value"_s << false;
        // One byte order mark is skipped only as the very first bytes.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{\"a\":1}") << u"{\"a\":int 1}"_s << true;
        QTest::newRow("byte order mark alone") << QByteArray("\xEF\xBB\xBF") << u"error: illegal value"_s << false;
        // After a space or a second mark it is no longer skipped and makes the value illegal.
        QTest::newRow("byte order mark after space") << QByteArray(" \xEF\xBB\xBF[]") << u"error: illegal value"_s << false;
        QTest::newRow("two byte order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[]") << u"error: illegal value"_s << false;
        QTest::newRow("spaces around") << QByteArray(" \n[1]\r\n\t ") << u"[int 1]"_s << true;
        // Anything but whitespace after the value is an error, a nul byte or invalid UTF-8
        // included.
        QTest::newRow("trailing garbage") << QByteArray("[1] x") << u"error: garbage at the end of the document"_s << false;
        QTest::newRow("second document") << QByteArray("{}{}") << u"error: garbage at the end of the document"_s << false;
        // The length is given so the array keeps the nul instead of stopping at it.
        QTest::newRow("trailing nul") << QByteArray("[1]\0", 4) << u"error: garbage at the end of the document"_s << false;
        QTest::newRow("trailing invalid UTF-8") << QByteArray("[1]\xFF") << u"error: garbage at the end of the document"_s << false;

        // Broken structure.
        QTest::newRow("cut object") << QByteArray("{\"a\":") << u"error: unterminated object"_s << false;
        QTest::newRow("cut array") << QByteArray("[1,") << u"error: unterminated array"_s << false;
        // Cut right after a number, the error names the number's termination rather than the
        // array.
        QTest::newRow("cut after a number") << QByteArray("[1,2") << u"error: invalid termination by number"_s << false;
        QTest::newRow("cut text") << QByteArray("[\"abc") << u"error: unterminated string"_s << false;
        QTest::newRow("comma before ]") << QByteArray("[1,]") << u"error: object is missing after a comma"_s << false;
        QTest::newRow("comma before }") << QByteArray("{\"a\":1,}") << u"error: object is missing after a comma"_s << false;
        QTest::newRow("missing comma") << QByteArray("[1 2]") << u"error: missing value separator"_s << false;
        QTest::newRow("missing colon") << QByteArray("{\"a\" 1}") << u"error: missing name separator"_s << false;
        // A number where a key belongs is reported as an unterminated object.
        QTest::newRow("number as key") << QByteArray("{1:2}") << u"error: unterminated object"_s << false;
        QTest::newRow("misspelt literal") << QByteArray("[tru]") << u"error: illegal value"_s << false;
        // A single quote is not a string start; it is taken as the start of a number.
        QTest::newRow("single quotes") << QByteArray("['a']") << u"error: illegal number"_s << false;

        // Nesting: as deep as Qt's reader goes, and one more.
        QTest::newRow("1024 arrays deep") << nested(1024, u"["_s, u"]"_s).toUtf8() << nested(1024, u"["_s, u"]"_s) << true;
        // One level more is refused by both readers.
        QTest::newRow("1025 arrays deep") << nested(1025, u"["_s, u"]"_s).toUtf8() << u"error: too deeply nested document"_s << false;
        // 999 objects around an empty one, 1000 in all, are read; keys carry no type tag, so the
        // shape again equals the input.
        QTest::newRow("1000 objects deep") << (u"{\"a\":"_s.repeated(999) + u"{}"_s + u"}"_s.repeated(999)).toUtf8()
                                           << (u"{\"a\":"_s.repeated(999) + u"{}"_s + u"}"_s.repeated(999)) << true;
        QTest::newRow("1025 objects deep") << (u"{\"a\":"_s.repeated(1024) + u"{}"_s + u"}"_s.repeated(1024)).toUtf8()
                                           << u"error: too deeply nested document"_s << false;
    }

    void readsAsQtDoes()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, expected);
        QFETCH(bool, straight);

        QString qtError;
        // Qt's reader sets the reference result for the comparison.
        const std::optional<QVariant> qt = kit::json::readTreeWithQt(document, &qtError);
        QString error;
        const std::optional<QVariant> tree = kit::parseJson(document, &error);
        // parseJson must first agree with Qt, then with the expected text, so a disagreement and a
        // wrong expectation fail separately.
        QCOMPARE(outcome(tree, error), outcome(qt, qtError));
        QCOMPARE(outcome(tree, error), expected);
        // readTree gives a tree only for documents it reads directly; whether it gave one must
        // match straight.
        const std::optional<QVariant> direct = kit::json::readTree(document);
        QCOMPARE(direct.has_value(), straight);
        // When it does read, its tree must match too.
        if (direct)
            QCOMPARE(shape(*direct), expected);
    }

    // Texts read from one document may share their memory: each is still a text of its own, kept
    // whole after the tree and the other texts are gone, changed without changing the others.
    void textsOfATreeAreTheirOwn()
    {
        std::optional<QVariant> tree = kit::parseJson("{\"list\":[\"星火远征\",\"abc\",\"\",\"xyz\"],\"title\":\"深渊\"}");
        QVERIFY(tree);
        const QVariantList list = kit::listValue(kit::valueAt(*tree, u"list"_s));
        QString first = kit::stringValue(list.value(0));
        QString second = kit::stringValue(list.value(1));
        const QString empty = kit::stringValue(list.value(2));
        QString last = kit::stringValue(list.value(3));
        const QString title = kit::stringValue(kit::valueAt(*tree, u"title"_s));
        // The tree goes before the texts are used, so each text must keep its own data alive.
        tree.reset();

        // Appending to one text and changing another in place must leave the rest untouched.
        first.append(u"：第一章"_s);
        second[0] = u'A';
        QCOMPARE(first, u"星火远征：第一章"_s);
        QCOMPARE(second, u"Abc"_s);
        QCOMPARE(last, u"xyz"_s);
        QCOMPARE(title, u"深渊"_s);
        QVERIFY(empty.isEmpty());
        // The text still ends in a nul after its last unit.
        QCOMPARE(last.utf16()[last.size()], u'\0');

        // Clearing first and second drops their hold on any memory shared with last.
        first = second = QString();
        last += u"!"_s.repeated(5000); // the only one left of its memory
        // Three letters plus 5000 marks give 5003.
        QCOMPARE(last.size(), 5003);
        QCOMPARE(last.left(4), u"xyz!"_s);
        // title stays unchanged by what happened to the others.
        QCOMPARE(title, u"深渊"_s);
    }

    // A long list of records of one shape, their texts of every length, read as Qt reads it.
    void aLongListReadsAsQtDoes()
    {
        QByteArray json = "{\"code\":0,\"video\":[";
        // 3000 records of one shape: titles grow by i % 300 extra x's, tags mix escapes, and score
        // is i % 10 plus one half, always a double.
        for (int i = 0; i < 3000; ++i) {
            json += (i ? "," : "") + QByteArray("{\"id\":\"") + QByteArray::number(50000 + i) + "\",\"title\":\"第"
                    + QByteArray::number(i) + "期 " + QByteArray(i % 300, 'x') + "\",\"click\":" + QByteArray::number(i * 37)
                    + ",\"tag\":\"a\\n\\u00e9" + QByteArray::number(i % 7) + "\",\"score\":" + QByteArray::number(i % 10) + ".5}";
        }
        json += "]}";
        // readTree must take this document and agree with Qt's reader unit for unit.
        const std::optional<QVariant> direct = kit::json::readTree(json);
        QVERIFY(direct);
        QCOMPARE(shape(*direct), shape(*kit::json::readTreeWithQt(json)));
    }

    // The site's own replies and data files are read straight from their bytes, as Qt reads them.
    void siteDataReadsAsQtDoes()
    {
        int files = 0;
        // Walks every .json file under the site data directory, subdirectories included.
        QDirIterator it(QString::fromUtf8(KAVEL_SITE_DATA), {u"*.json"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QByteArray bytes = file.readAll();
            const std::optional<QVariant> direct = kit::json::readTree(bytes);
            // Each file must be taken by readTree; the path names the file that failed.
            QVERIFY2(direct, qPrintable(path));
            QCOMPARE(shape(*direct), shape(*kit::json::readTreeWithQt(bytes)));
            ++files;
        }
        // At least one file must be found, so an empty or wrong directory fails rather than
        // passing.
        QVERIFY(files > 0);
    }
};

KAVEL_TEST(JsonTest)
#include "tst_json.moc"

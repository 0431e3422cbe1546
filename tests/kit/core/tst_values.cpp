/*
 * Tests the kit helpers that read loosely typed QVariant values. intValue and doubleValue take the
 * leading number from text and return 0 for null, invalid and container values. describe formats
 * any value as text, and stringValue returns empty text for containers and null. valueAt,
 * valueAtPath, mapValue and listValue return an empty or invalid result on a wrong type or an
 * out-of-range index. parseJson keeps 64-bit integers and nulls, and toJson writes them back
 * without exponent form.
 */
#include "support/TestSupport.h"

#include "kit/core/Value.h"

#include <QTest>

using namespace Qt::StringLiterals;

class ValuesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void intValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("int") << QVariant(42) << qint64(42);
        // A double is truncated toward zero, not rounded: 3.9 gives 3.
        QTest::newRow("double truncates") << QVariant(3.9) << qint64(3);
        QTest::newRow("bool") << QVariant(true) << qint64(1);
        QTest::newRow("numeric text") << QVariant(u"12"_s) << qint64(12);
        QTest::newRow("leading digits") << QVariant(u"12x"_s) << qint64(12);
        // Leading spaces are skipped, the sign is read, and reading stops at the first non-digit:
        // "  -7b" gives -7.
        QTest::newRow("spaces and sign") << QVariant(u"  -7b"_s) << qint64(-7);
        QTest::newRow("letters") << QVariant(u"abc"_s) << qint64(0);
        QTest::newRow("empty text") << QVariant(QString()) << qint64(0);
        // 12345678901234567 is above 2^53, so reading it through a double would lose its last
        // digits.
        QTest::newRow("64-bit text") << QVariant(u"12345678901234567"_s) << qint64(12345678901234567LL);
        QTest::newRow("null") << QVariant::fromValue(nullptr) << qint64(0);
        QTest::newRow("invalid") << QVariant() << qint64(0);
        QTest::newRow("map") << QVariant(QVariantMap{{u"a"_s, 1}}) << qint64(0);
        QTest::newRow("list") << QVariant(QVariantList{1}) << qint64(0);
    }
    void intValue()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, expected);
        QCOMPARE(kit::intValue(value), expected);
    }

    void doubleValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("double") << QVariant(1.25) << 1.25;
        // "2.5kg" gives 2.5 from its leading number, while "x1" has no leading number and gives 0.
        QTest::newRow("text") << QVariant(u"2.5kg"_s) << 2.5;
        QTest::newRow("garbage") << QVariant(u"x1"_s) << 0.0;
        QTest::newRow("null") << QVariant::fromValue(nullptr) << 0.0;
    }
    void doubleValue()
    {
        QFETCH(QVariant, value);
        QFETCH(double, expected);
        QCOMPARE(kit::doubleValue(value), expected);
    }

    void describe_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << QVariant(u"视频"_s) << u"视频"_s;
        QTest::newRow("integer") << QVariant(qint64(12345678901234567LL)) << u"12345678901234567"_s;
        // A whole double is written without a decimal point, and true is written as 1.
        QTest::newRow("whole double") << QVariant(3.0) << u"3"_s;
        QTest::newRow("fraction") << QVariant(0.5) << u"0.5"_s;
        QTest::newRow("bool") << QVariant(true) << u"1"_s;
        // A null value and an invalid QVariant are described differently: "<null>" and "(null)".
        QTest::newRow("null") << QVariant::fromValue(nullptr) << u"<null>"_s;
        QTest::newRow("nothing") << QVariant() << u"(null)"_s;
    }
    void describe()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(kit::describe(value), expected);
    }

    void stringValueIgnoresContainers()
    {
        QCOMPARE(kit::stringValue(QVariantMap{{u"a"_s, 1}}), QString());
        QCOMPARE(kit::stringValue(QVariant::fromValue(nullptr)), QString());
        QCOMPARE(kit::stringValue(7), u"7"_s);
    }

    void accessOnWrongTypesYieldsEmpty()
    {
        const QVariant text = u"not a map"_s;
        QVERIFY(!kit::valueAt(text, u"data"_s).isValid());
        QVERIFY(!kit::valueAt(text, 0).isValid());
        QVERIFY(kit::mapValue(text).isEmpty());
        QVERIFY(kit::listValue(QVariantMap()).isEmpty());
        const QVariant list = QVariantList{1, 2};
        // Index 2 is one past the end and -1 is negative, so both give an invalid result.
        QVERIFY(!kit::valueAt(list, 2).isValid());
        QVERIFY(!kit::valueAt(list, -1).isValid());
        QCOMPARE(kit::valueAt(list, 1).toInt(), 2);
        const QVariant tree = QVariantMap{{u"a"_s, QVariantMap{{u"b"_s, 5}}}};
        QCOMPARE(kit::valueAtPath(tree, {u"a"_s, u"b"_s}).toInt(), 5);
        // A path that goes on past a leaf value gives an invalid result.
        QVERIFY(!kit::valueAtPath(tree, {u"a"_s, u"b"_s, u"c"_s}).isValid());
    }

    void jsonKeepsIntegersAndNulls()
    {
        const auto value = kit::parseJson(R"({"id":12345678901234567,"f":1.5,"n":null,"s":"视频"})");
        QVERIFY(value);
        // Because the id is above 2^53, it must be parsed as a LongLong rather than a double to
        // keep every digit.
        QCOMPARE(kit::valueAt(*value, u"id"_s).typeId(), int(QMetaType::LongLong));
        QCOMPARE(kit::intValue(kit::valueAt(*value, u"id"_s)), 12345678901234567LL);
        QVERIFY(kit::isNull(kit::valueAt(*value, u"n"_s)));
        QCOMPARE(kit::describe(kit::valueAt(*value, u"n"_s)), u"<null>"_s);
        const QByteArray written = kit::toJson(*value);
        QVERIFY2(written.contains("12345678901234567"), written);
        // The written JSON must not use exponent form, which would lose the integer's exact
        // digits.
        QVERIFY(!written.contains("e+"));
    }

    void jsonErrorsAreReported()
    {
        QString error;
        QVERIFY(!kit::parseJson("{\"a\":", &error));
        QVERIFY(!error.isEmpty());
        // A bare scalar is accepted as a top-level JSON value.
        QCOMPARE(kit::toJson(QVariant(7)), QByteArray("7"));
    }
};

KAVEL_TEST(ValuesTest)
#include "tst_values.moc"

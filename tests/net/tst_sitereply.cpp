/*
 * Tests how SiteReply reads a parsed reply. ok() is true only when the code is zero. code() comes
 * from integers, whole-number doubles or trimmed signed decimal text, and is empty for anything
 * else. message() turns msg into text, and codeText() renders the code or its absence.
 */
#include "support/TestSupport.h"

#include "kit/core/Value.h"
#include "net/SiteReply.h"

#include <QTest>

using namespace Qt::StringLiterals;

class SiteReplyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsCodeAndMessage_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("hasCode");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("message");

        QTest::newRow("code 0") << R"({"code":0,"msg":"登录成功"})"_ba << true << true << qint64(0) << u"登录成功"_s;
        // A whole-number double counts as its integer.
        QTest::newRow("code 0.0") << R"({"code":0.0})"_ba << true << true << qint64(0) << QString();
        QTest::newRow("code \"0\"") << R"({"code":"0"})"_ba << true << true << qint64(0) << QString();
        // Surrounding spaces are trimmed, and a leading plus sign is accepted.
        QTest::newRow("code \" 0 \"") << R"({"code":" 0 "})"_ba << true << true << qint64(0) << QString();
        QTest::newRow("code \"+0\"") << R"({"code":"+0"})"_ba << true << true << qint64(0) << QString();
        QTest::newRow("code 12") << R"({"code":12,"hasReg":1})"_ba << false << true << qint64(12) << QString();
        QTest::newRow("code -1") << R"({"code":-1})"_ba << false << true << qint64(-1) << QString();
        QTest::newRow("code \"-2\"") << R"({"code":"-2","msg":"已兑换过"})"_ba << false << true << qint64(-2)
                                     << u"已兑换过"_s;
        QTest::newRow("code 8401.0") << R"({"code":8401.0})"_ba << false << true << qint64(8401) << QString();
        // The value is above 2^53, so it must come back exactly, with no rounding through a
        // double.
        QTest::newRow("a large code") << R"({"code":9007199254740993})"_ba << false << true
                                      << qint64(9007199254740993) << QString();
        // Without a code the reply is not ok, whatever its message says.
        QTest::newRow("no code") << R"({"msg":"ok"})"_ba << false << false << qint64(0) << u"ok"_s;
        QTest::newRow("empty object") << "{}"_ba << false << false << qint64(0) << QString();
        QTest::newRow("null code") << R"({"code":null})"_ba << false << false << qint64(0) << QString();
        QTest::newRow("code not a number") << R"({"code":"abc"})"_ba << false << false << qint64(0) << QString();
        QTest::newRow("code empty text") << R"({"code":""})"_ba << false << false << qint64(0) << QString();
        // Text with anything after the digits gives no code, and "0.0" as text is refused, though
        // 0.0 as a number is taken.
        QTest::newRow("code \"0abc\"") << R"({"code":"0abc"})"_ba << false << false << qint64(0) << QString();
        QTest::newRow("code \"12x\"") << R"({"code":"12x"})"_ba << false << false << qint64(0) << QString();
        QTest::newRow("code \"0.0\"") << R"({"code":"0.0"})"_ba << false << false << qint64(0) << QString();
        // Fractions and numbers outside qint64 give no code.
        QTest::newRow("code 0.5") << R"({"code":0.5})"_ba << false << false << qint64(0) << QString();
        QTest::newRow("code 1e300") << R"({"code":1e300})"_ba << false << false << qint64(0) << QString();
        // Booleans are not read as 0 or 1.
        QTest::newRow("code false") << R"({"code":false})"_ba << false << false << qint64(0) << QString();
        QTest::newRow("code true") << R"({"code":true})"_ba << false << false << qint64(0) << QString();
        QTest::newRow("code a list") << R"({"code":[0]})"_ba << false << false << qint64(0) << QString();
        QTest::newRow("code an object") << R"({"code":{"code":0}})"_ba << false << false << qint64(0) << QString();
        // A top-level array gives nothing, even when its first element carries a code.
        QTest::newRow("array reply") << R"([{"code":0}])"_ba << false << false << qint64(0) << QString();
        // A numeric msg is turned into its decimal text, while an object or null gives an empty
        // message.
        QTest::newRow("msg a number") << R"({"code":7500,"msg":7500})"_ba << false << true << qint64(7500)
                                      << u"7500"_s;
        QTest::newRow("msg an object") << R"({"code":1,"msg":{"a":1}})"_ba << false << true << qint64(1)
                                       << QString();
        QTest::newRow("msg null") << R"({"code":1,"msg":null})"_ba << false << true << qint64(1) << QString();
    }

    void readsCodeAndMessage()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        QFETCH(bool, hasCode);
        QFETCH(qint64, code);
        QFETCH(QString, message);
        // .value() assumes every row parses, since parsing is not under test.
        const SiteReply read(kit::parseJson(reply).value());
        QCOMPARE(read.ok(), ok);
        QCOMPARE(read.code().has_value(), hasCode);
        if (hasCode)
            QCOMPARE(*read.code(), code);
        QCOMPARE(read.message(), message);
    }

    // A reply handed over as raw bytes before it was parsed, a bare text, or nothing at all.
    void aCodeInBytesAndRepliesThatAreNoObject()
    {
        // Byte arrays are read as text too: " 0" gives code 0 after trimming, and the message
        // bytes come out as UTF-8 text.
        const SiteReply bytes(QVariantMap{{u"code"_s, QByteArray(" 0")}, {u"msg"_s, QByteArray("好")}});
        QVERIFY(bytes.ok());
        QCOMPARE(bytes.message(), u"好"_s);
        // A bare text is not an object, so even "0" gives no code.
        QVERIFY(!SiteReply(QVariant(u"0"_s)).code());
        const SiteReply nothing{QVariant()};
        QVERIFY(!nothing.ok());
        QVERIFY(!nothing.code());
        // codeText() gives "none" when there is no code, and the code in decimal otherwise.
        QCOMPARE(nothing.codeText(), u"none"_s);
        QCOMPARE(SiteReply(QVariantMap{{u"code"_s, -2}}).codeText(), u"-2"_s);
    }
};

KAVEL_TEST(SiteReplyTest)
#include "tst_sitereply.moc"

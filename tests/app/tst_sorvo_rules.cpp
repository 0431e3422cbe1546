/*
 * Checks the update-prompt rules in Sorvo as plain functions: how versions are ordered, when a
 * skipped version is offered again, and what each alert type holds. Each _data slot fills rows
 * that QFETCH hands to the test slot of the same name. No window or network is involved.
 */
#include "support/TestSupport.h"

#include "app/Sorvo.h"

#include <QTest>

using namespace Qt::StringLiterals;

class SorvoRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row is also checked with its arguments swapped, so one row pins down both orders.
    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("1.9 < 1.10") << u"1.9"_s << u"1.10"_s << -1;
        QTest::newRow("1.10 > 1.9") << u"1.10"_s << u"1.9"_s << 1;
        QTest::newRow("equal") << u"2.3.1"_s << u"2.3.1"_s << 0;
        QTest::newRow("2 < 10") << u"2"_s << u"10"_s << -1;
        // 1.01 equals 1.1, so parts are compared as numbers, not as text.
        QTest::newRow("leading zeros") << u"1.01"_s << u"1.1"_s << 0;
        // A longer version with the same start is the newer one.
        QTest::newRow("1.2 < 1.2.0") << u"1.2"_s << u"1.2.0"_s << -1;
        // Letters within a part still order: b comes before c.
        QTest::newRow("letters") << u"1.0b"_s << u"1.0c"_s << -1;
        // Both runs are longer than any 64-bit integer can hold (21 digits against 20), so the
        // order must come from the digits themselves: 100000000000000000000 is the larger.
        QTest::newRow("long digit run") << u"1.99999999999999999999"_s << u"1.100000000000000000000"_s << -1;
        // A null version sorts before any real one.
        QTest::newRow("empty") << QString() << u"1"_s << -1;
    }

    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(Sorvo::compareVersions(a, b), order);
        // Swapping the arguments must negate the result, so 0 stays 0.
        QCOMPARE(Sorvo::compareVersions(b, a), -order);
    }

    void skipRule_data()
    {
        QTest::addColumn<bool>("skipChosen");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<bool>("shown");
        // Store version is always "2.0".
        QTest::newRow("never skipped") << false << false << u"2.0"_s << true;
        // The alert is hidden only when skipping was chosen, the call is not forced and the
        // recorded version equals the store version "2.0".
        QTest::newRow("skipped this one") << true << false << u"2.0"_s << false;
        QTest::newRow("skipped, forced") << true << true << u"2.0"_s << true;
        // An older recorded skip (1.5) does not hide the newer store version.
        QTest::newRow("skipped an older one") << true << false << u"1.5"_s << true;
        QTest::newRow("skipped, nothing recorded") << true << false << QString() << true;
    }

    void skipRule()
    {
        QFETCH(bool, skipChosen);
        QFETCH(bool, force);
        QFETCH(QString, recorded);
        QFETCH(bool, shown);
        QCOMPARE(Sorvo::shouldShowAlert(skipChosen, force, recorded, u"2.0"_s), shown);
    }

    void alertTypes_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("buttons");
        // The bundle's string table gives the button titles.
        const QString skip = u"跳过此版本"_s;
        const QString update = u"立即更新"_s;
        const QString next = u"下次再说"_s;
        // Type 0 shows the notes alone with one button; types 1 and 2 put a heading line before
        // the notes and add buttons, with type 2 leading with the skip button.
        QTest::newRow("0") << 0u << u"修复若干问题"_s << QStringList{update};
        QTest::newRow("1") << 1u << u"更新说明:\n修复若干问题"_s << QStringList{next, update};
        QTest::newRow("2") << 2u << u"更新说明:\n修复若干问题"_s << QStringList{skip, update, next};
    }

    void alertTypes()
    {
        QFETCH(uint, type);
        QFETCH(QString, message);
        QFETCH(QStringList, buttons);
        const auto alert = Sorvo::alertFor(type, u"2.0"_s, u"修复若干问题"_s);
        QVERIFY(alert);
        // The title is the same for every type and puts a "v" before the version.
        QCOMPARE(alert->title, u"发现新版本: v2.0"_s);
        QCOMPARE(alert->message, message);
        QCOMPARE(alert->buttons, buttons);
    }

    void otherAlertTypesShowNothing()
    {
        // Types past 2 give an empty result, so no alert is built.
        QVERIFY(!Sorvo::alertFor(3, u"2.0"_s, u"x"_s));
    }

    void buttonTextsFallBackToTheirKeys()
    {
        // A key missing from the string table comes back as the key itself.
        QCOMPARE(Sorvo::localizedString(u"No such key"_s), u"No such key"_s);
    }
};

KAVEL_TEST(SorvoRulesTest)
#include "tst_sorvo_rules.moc"

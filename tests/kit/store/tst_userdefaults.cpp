/*
 * Checks the key-value defaults store. The typed readers must convert stored values leniently,
 * falling back to zero, empty or invalid values when the stored type doesn't fit. Every value
 * type, including dates with milliseconds and maps holding nulls, must survive into a later
 * kit::Context. Removal in both forms must persist, and each test::FreshStart gets its own
 * defaults. A failed write must keep the value in memory and succeed once the obstacle is gone.
 */
#include "support/TestSupport.h"

#include "kit/store/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

using kit::UserDefaults;

class UserDefaultsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typedReaders_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QVariant>("expected");
        // YES as text must read as true, and the integer 0 as false.
        QTest::newRow("bool from YES text") << QVariant(u"YES"_s) << u"bool"_s << QVariant(true);
        QTest::newRow("bool from zero") << QVariant(qint64(0)) << u"bool"_s << QVariant(false);
        // The text 12x read as an integer stops at the first non-digit and gives 12, while a map
        // gives 0.
        QTest::newRow("integer from leading digits") << QVariant(u"12x"_s) << u"integer"_s << QVariant(qint64(12));
        QTest::newRow("integer from a map") << QVariant(QVariantMap{{u"a"_s, 1}}) << u"integer"_s << QVariant(qint64(0));
        QTest::newRow("double from text") << QVariant(u"2.5"_s) << u"double"_s << QVariant(2.5);
        QTest::newRow("string from number") << QVariant(qint64(3)) << u"string"_s << QVariant(u"3"_s);
        // Containers don't turn into text or lists: a list read as a string gives a null string,
        // and text read as an array gives an empty list.
        QTest::newRow("string from a list") << QVariant(QVariantList{1}) << u"string"_s << QVariant(QString());
        QTest::newRow("array from text") << QVariant(u"x"_s) << u"array"_s << QVariant(QVariantList{});
        QTest::newRow("dictionary") << QVariant(QVariantMap{{u"k"_s, u"v"_s}}) << u"dictionary"_s
                                    << QVariant(QVariantMap{{u"k"_s, u"v"_s}});
        // Dates are not parsed from text, so this row expects an invalid QDateTime.
        QTest::newRow("date from text") << QVariant(u"2014-01-01"_s) << u"date"_s << QVariant(QDateTime());
    }
    void typedReaders()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, reader);
        QFETCH(QVariant, expected);
        test::FreshStart fresh;
        auto &defaults = UserDefaults::standard();
        defaults.setObject(stored, u"key"_s);
        QVariant read;
        // Any reader name not matched by the branches reaches dateForKey. Each result is wrapped
        // in a QVariant, so the expected column must carry the exact type, such as qint64 for
        // integers.
        if (reader == "bool"_L1)
            read = defaults.boolForKey(u"key"_s);
        else if (reader == "integer"_L1)
            read = defaults.integerForKey(u"key"_s);
        else if (reader == "double"_L1)
            read = defaults.doubleForKey(u"key"_s);
        else if (reader == "string"_L1)
            read = defaults.stringForKey(u"key"_s);
        else if (reader == "array"_L1)
            read = defaults.arrayForKey(u"key"_s);
        else if (reader == "dictionary"_L1)
            read = defaults.dictionaryForKey(u"key"_s);
        else
            read = defaults.dateForKey(u"key"_s);
        QCOMPARE(read, expected);
    }

    void valuesSurviveARestart()
    {
        test::TempHome home;
        // The 250 milliseconds require storage to keep sub-second precision.
        const QDateTime when(QDate(2014, 5, 1), QTime(8, 30, 0, 250), QTimeZone::utc());
        {
            kit::Context run;
            auto &defaults = UserDefaults::standard();
            defaults.setObject(u"someone@example.com"_s, u"account"_s);
            defaults.setBool(true, u"kavel.SupportPopupAD"_s);
            defaults.setInteger(3, u"kavel.NextShowAfterDays"_s);
            defaults.setDouble(0.5, u"ratio"_s);
            defaults.setObject(when, u"kavel.LastShowUpdatingDate"_s);
            // The list holds numeric-looking text that must come back as text, not numbers.
            defaults.setObject(QVariantList{u"1"_s, u"30"_s, u"x"_s}, u"kavel.VideoPlayLogicParams"_s);
            defaults.setObject(QVariantMap{{u"gone"_s, QVariant::fromValue(nullptr)}}, u"withNull"_s);
        }
        kit::Context restarted;
        auto &defaults = UserDefaults::standard();
        QCOMPARE(defaults.stringForKey(u"account"_s), u"someone@example.com"_s);
        QVERIFY(defaults.boolForKey(u"kavel.SupportPopupAD"_s));
        QCOMPARE(defaults.integerForKey(u"kavel.NextShowAfterDays"_s), qint64(3));
        QCOMPARE(defaults.doubleForKey(u"ratio"_s), 0.5);
        QCOMPARE(defaults.dateForKey(u"kavel.LastShowUpdatingDate"_s), when);
        QCOMPARE(defaults.arrayForKey(u"kavel.VideoPlayLogicParams"_s), (QVariantList{u"1"_s, u"30"_s, u"x"_s}));
        // The map's value is null, and its key must still be present after the round trip.
        QVERIFY(defaults.dictionaryForKey(u"withNull"_s).contains(u"gone"_s));
        // The file must sit directly in the home directory of this run.
        QVERIFY(QFileInfo(defaults.filePath()).absolutePath() == home.path());
    }

    void removingSurvivesARestart()
    {
        test::TempHome home;
        {
            kit::Context run;
            UserDefaults::standard().setObject(u"a"_s, u"one"_s);
            UserDefaults::standard().setObject(u"b"_s, u"two"_s);
            UserDefaults::standard().removeObjectForKey(u"one"_s);
            // Storing an invalid QVariant is the second way of deleting, and it must persist like
            // removeObjectForKey.
            UserDefaults::standard().setObject(QVariant(), u"two"_s);
        }
        kit::Context restarted;
        QVERIFY(!UserDefaults::standard().hasKey(u"one"_s));
        QVERIFY(!UserDefaults::standard().hasKey(u"two"_s));
    }

    void eachDataDirectoryHasItsOwnDefaults()
    {
        test::FreshStart first;
        UserDefaults::standard().setInteger(1, u"n"_s);
        {
            test::FreshStart second;
            // The inner FreshStart must not see n; after that scope ends, standard() must reach
            // the first one's value 1 again.
            QVERIFY(!UserDefaults::standard().hasKey(u"n"_s));
        }
        QCOMPARE(UserDefaults::standard().integerForKey(u"n"_s), qint64(1));
    }

    void failedWriteIsReportedAndRetried()
    {
        test::TempHome home;
        {
            kit::Context run;
            const QString blocker = QDir(home.path()).filePath(u"UserDefaults.plist"_s);
            QVERIFY(QDir().mkpath(blocker + u"/inside"_s)); // a folder where the file belongs
            auto &defaults = UserDefaults::standard();
            defaults.setObject(u"kept"_s, u"account"_s);
            // The value stays readable from memory even though the file cannot be written.
            QCOMPARE(defaults.stringForKey(u"account"_s), u"kept"_s);
            // The folder at the file's path makes the write fail, and synchronize must report it.
            QVERIFY(!defaults.synchronize());
            QVERIFY(QDir(blocker).removeRecursively());
            // With the folder gone a second synchronize succeeds, and the restarted context must
            // read the kept value.
            QVERIFY(defaults.synchronize());
        }
        kit::Context restarted;
        QCOMPARE(UserDefaults::standard().stringForKey(u"account"_s), u"kept"_s);
    }
};

KAVEL_TEST(UserDefaultsTest)
#include "tst_userdefaults.moc"

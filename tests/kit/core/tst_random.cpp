/*
 * Tests kit::Random::instance(). uniform(bound) stays below the bound and returns 0 for a bound of
 * 0, and unit() lies in [0, 1). setSource replaces the draw function for the current kit::Context
 * only. uuid() gives the uppercase version-4 form, and a constant source makes it repeatable.
 */
#include "support/TestSupport.h"

#include "kit/core/Random.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

using kit::Random;

class RandomTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drawsStayBelowTheBound()
    {
        auto &random = Random::instance();
        for (int i = 0; i < 1000; ++i) {
            // 1000 rounds each check one bounded draw and one unit draw.
            QVERIFY(random.uniform(100) < 100);
            const double unit = random.unit();
            QVERIFY(unit >= 0 && unit < 1);
        }
        QCOMPARE(random.uniform(0), 0u);
    }

    void injectedSourceDecidesTheDraws()
    {
        kit::Context context;
        auto &random = Random::instance();
        QList<quint32> bounds;
        random.setSource([&](quint32 bound) {
            bounds << bound;
            // The source returns 107 for a bound of 100, and the expected result 7 equals 107 mod
            // 100.
            return bound + 7; // out of range on purpose: still kept below the bound
        });
        QCOMPARE(random.uniform(100), 7u);
        QCOMPARE(bounds, QList<quint32>{100});
        {
            kit::Context another; // draws of its own
            Random::instance().uniform(5);
        }
        // The inner Context has its own Random, so its draw never reaches this lambda and bounds
        // keeps one entry.
        QCOMPARE(bounds.size(), 1);
    }

    void uuidsHaveThePlatformForm()
    {
        kit::Context context;
        auto &random = Random::instance();
        // The pattern requires 4 as the version digit and 8, 9, A or B as the variant digit.
        static const QRegularExpression form(u"^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"_s);
        const QString a = random.uuid();
        QVERIFY2(form.match(a).hasMatch(), qPrintable(a));
        QVERIFY(a != random.uuid());

        // With a constant source, two uuids are equal yet still match the form, so the version and
        // variant digits do not depend on the source.
        random.setSource([](quint32) { return 0xABu; });
        const QString fixed = random.uuid();
        QVERIFY2(form.match(fixed).hasMatch(), qPrintable(fixed));
        QCOMPARE(fixed, random.uuid());
    }
};

KAVEL_TEST(RandomTest)
#include "tst_random.moc"

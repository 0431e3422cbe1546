#include "support/TestSupport.h"

#include "kit/core/Value.h"
#include "kit/store/ObjectCache.h"
#include "video/api/WatchHistory.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QVariantMap detail(const QVariant &id, const QString &title = {})
{
    return {{u"id"_s, id}, {u"title"_s, title}};
}

QStringList ids()
{
    QStringList out;
    for (const QVariant &entry : WatchHistory::entries())
        out << kit::describe(kit::valueAt(entry, u"id"_s));
    return out;
}

} // namespace

class WatchHistoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { kit::ObjectCache::reset(); }

    void reopeningMovesAVideoToTheEnd()
    {
        test::TempHome home;
        for (const char *id : {"A", "B", "C", "A"})
            WatchHistory::append(detail(QString::fromLatin1(id)));
        QCOMPARE(ids(), (QStringList{u"B"_s, u"C"_s, u"A"_s}));
    }

    // Ids compare as text: a number and the same digits as text are one video; of two stored
    // duplicates only the first goes.
    void idsCompareAsText()
    {
        test::TempHome home;
        kit::ObjectCache::shared().setObject(QVariantList{detail(5, u"old"_s), detail(7), detail(u"5"_s, u"twin"_s)},
                                             u"VideoList"_s);
        WatchHistory::append(detail(u"5"_s, u"new"_s));
        QCOMPARE(ids(), (QStringList{u"7"_s, u"5"_s, u"5"_s}));
        QCOMPARE(kit::stringValue(kit::valueAt(WatchHistory::entries().last(), u"title"_s)), u"new"_s);
    }

    void aStoredValueOfAnotherShapeIsAnEmptyHistory()
    {
        test::TempHome home;
        kit::ObjectCache::shared().setObject(u"corrupt"_s, u"VideoList"_s);
        QVERIFY(WatchHistory::entries().isEmpty());
        WatchHistory::append(detail(u"1"_s));
        QCOMPARE(ids(), QStringList{u"1"_s});
        WatchHistory::clear();
        QVERIFY(WatchHistory::entries().isEmpty());
    }
};

KAVEL_TEST(WatchHistoryTest)
#include "tst_watch_history.moc"

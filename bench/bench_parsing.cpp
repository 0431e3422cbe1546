#include "BenchMain.h"

#include "kit/core/Plist.h"
#include "kit/core/Value.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// A list reply the size of a long scrolled list: records shaped like the site's videos, with
// Chinese texts and numbers both as numbers and as texts, as the site mixes them.
QByteArray largeListReply(int count)
{
    QByteArray json = "{\"code\": 0, \"page\": 1, \"list\": [";
    for (int i = 0; i < count; ++i) {
        if (i)
            json += ',';
        const QByteArray id = QByteArray::number(50000 + i);
        json += "{\"id\": \"" + id + "\", \"title\": \"深渊远征全流程解说：第" + QByteArray::number(i)
                + "章 冰封王座\", \"nickname\": \"星火解说·小鱼\", \"saveTime\": " + QByteArray::number(1404806400 + i)
                + ", \"adwords\": \"新版本深渊第一章的打法思路，手把手带你过冰龙。\", \"userPic\": "
                  "\"http://127.0.0.1:8080/static/avatar/30001.png\", \"userType\": 3, \"big\": "
                  "\"http://127.0.0.1:8080/static/thumb/" + id + ".jpg\", \"click\": " + QByteArray::number(i * 37)
                + ", \"flower\": \"" + QByteArray::number(i % 977) + "\", \"gameid\": \"1\", \"club\": null, "
                  "\"tags\": [\"jieshuo\", \"hot\"], \"score\": 4.5}";
    }
    json += "]}";
    return json;
}

// What a list screen reads of every record.
qint64 readRecords(const QVariant &reply)
{
    qint64 sum = 0;
    const QVariantList list = kit::listValue(kit::valueAt(reply, u"list"_s));
    for (const QVariant &record : list) {
        sum += kit::stringValue(kit::valueAt(record, u"title"_s)).size();
        sum += kit::stringValue(kit::valueAt(record, u"nickname"_s)).size();
        sum += kit::intValue(kit::valueAt(record, u"id"_s));
        sum += kit::intValue(kit::valueAt(record, u"click"_s));
        sum += kit::intValue(kit::valueAt(record, u"flower"_s));
        sum += kit::describe(kit::valueAt(record, u"saveTime"_s)).size();
        sum += kit::isNull(kit::valueAt(record, u"club"_s));
        sum += qint64(kit::doubleValue(kit::valueAt(record, u"score"_s)));
        sum += kit::stringValue(kit::valueAt(kit::valueAt(record, u"tags"_s), 0)).size();
    }
    return sum;
}

} // namespace

class ParsingBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        bench::drainEvents();
        bench::resetPeakMemory();
    }
    void cleanup() { bench::recordPeakMemory(); }

    void parseInitDocument()
    {
        const QByteArray bytes = readFile(QDir(QString::fromUtf8(KAVEL_BENCH_SITE_DATA)).filePath(u"init/appInit.json"_s));
        QBENCHMARK {
            const auto value = kit::parseJson(bytes);
            QVERIFY(value && kit::isMap(*value));
        }
    }

    void parseListReply_data()
    {
        QTest::addColumn<int>("records");
        QTest::newRow("100") << 100;
        QTest::newRow("1000") << 1000;
        QTest::newRow("10000") << 10000;
    }

    void parseListReply()
    {
        QFETCH(int, records);
        const QByteArray bytes = largeListReply(records);
        if (records == 10000)
            qInfo("list reply of %d records: %lld bytes", records, static_cast<long long>(bytes.size()));
        QBENCHMARK {
            const auto value = kit::parseJson(bytes);
            QCOMPARE(kit::listValue(kit::valueAt(*value, u"list"_s)).size(), records);
        }
    }

    void writeListReply()
    {
        const QVariant tree = *kit::parseJson(largeListReply(10000));
        QBENCHMARK {
            QVERIFY(!kit::toJson(tree).isEmpty());
        }
    }

    void readListRecords()
    {
        const QVariant tree = *kit::parseJson(largeListReply(10000));
        QBENCHMARK {
            QVERIFY(readRecords(tree) > 0);
        }
    }

    void parseBundlePlist_data()
    {
        QTest::addColumn<QString>("name");
        const QDir bundle(QString::fromUtf8(KAVEL_BENCH_BUNDLE));
        for (const QString &name : bundle.entryList({u"*.plist"_s}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(name)) << bundle.filePath(name);
    }

    void parseBundlePlist()
    {
        QFETCH(QString, name);
        const QByteArray bytes = readFile(name);
        QBENCHMARK {
            QVERIFY(kit::parsePlist(bytes).has_value());
        }
    }

    // The object cache and defaults keep server trees as plists: a large one both ways.
    void plistRoundTripOfListReply()
    {
        const QVariant tree = *kit::parseJson(largeListReply(1000));
        const QByteArray written = kit::writePlist(tree);
        qInfo("plist of 1000 records: %lld bytes", static_cast<long long>(written.size()));
        QBENCHMARK {
            QVERIFY(kit::parsePlist(kit::writePlist(tree)).has_value());
        }
    }
};

KAVEL_BENCH_MAIN(ParsingBenchmark)
#include "bench_parsing.moc"

/*
 * Times kit's JSON and plist readers and writers on server-shaped data, some of it against Qt's
 * own QJsonDocument. Inputs come from the site's init file, from the bundle's plists, and from two
 * generators: a list reply of a chosen record count and a feed page grown to a byte size. The
 * QBENCHMARK slots time one step each. feedReplyAgainstQt instead runs seven ways of reading in
 * rotating order, then prints each way's median and per-round ratios against Qt. init and cleanup
 * bracket every slot, resetting and then recording peak memory.
 */
#include "BenchFigures.h"
#include "BenchMain.h"

#include "kit/core/Plist.h"
#include "kit/core/Value.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened ends the whole run through qFatal, so no benchmark ever times an
// empty input.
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
        // The id is sent as text while click is a number and flower is a number in text, so the
        // readers must convert both forms. For i = 3 this gives id "50003", saveTime 1404806403,
        // click 111 and flower "3".
        const QByteArray id = QByteArray::number(50000 + i);
        json += "{\"id\": \"" + id + "\", \"title\": \"深渊远征全流程解说：第" + QByteArray::number(i)
                + "章 冰封王座\", \"nickname\": \"星火解说·小鱼\", \"saveTime\": " + QByteArray::number(1404806400 + i)
                + ", \"adwords\": \"新版本深渊第一章的打法思路，手把手带你过冰龙。\", \"userPic\": "
                  "\"http://127.0.0.1:8080/static/avatar/30001.png\", \"userType\": 3, \"big\": "
                  "\"http://127.0.0.1:8080/static/thumb/" + id + ".jpg\", \"click\": " + QByteArray::number(i * 37)
                + ", \"flower\": \"" + QByteArray::number(i % 977) + "\", \"gameid\": \"1\", \"club\": null, "
                  "\"tags\": [\"jieshuo\", \"hot\"], \"score\": 4.5}";
    }
    // With count 0 the result is still valid JSON, with an empty "list" array.
    json += "]}";
    return json;
}

// What a list screen reads of every record.
qint64 readRecords(const QVariant &reply)
{
    qint64 sum = 0;
    // Every read value is folded into the sum, so the result depends on each access made.
    const QVariantList list = kit::listValue(kit::valueAt(reply, u"list"_s));
    for (const QVariant &record : list) {
        sum += kit::stringValue(kit::valueAt(record, u"title"_s)).size();
        sum += kit::stringValue(kit::valueAt(record, u"nickname"_s)).size();
        sum += kit::intValue(kit::valueAt(record, u"id"_s));
        sum += kit::intValue(kit::valueAt(record, u"click"_s));
        sum += kit::intValue(kit::valueAt(record, u"flower"_s));
        sum += kit::describe(kit::valueAt(record, u"saveTime"_s)).size();
        // The bool from isNull adds 0 or 1.
        sum += kit::isNull(kit::valueAt(record, u"club"_s));
        sum += qint64(kit::doubleValue(kit::valueAt(record, u"score"_s)));
        // This reads the first element of the nested tags array by index rather than by key.
        sum += kit::stringValue(kit::valueAt(kit::valueAt(record, u"tags"_s), 0)).size();
    }
    return sum;
}

// A page of the home feed as the site sends it, grown to at least minBytes with distinct videos:
// every title, name, count and address differs from the others, as in a long scrolled feed.
QByteArray distinctFeedReply(qsizetype minBytes)
{
    static const char *const games[] = {"星火远征", "暗影竞技场", "方块世界", "疾风跑酷", "英雄联赛", "红色警戒"};
    static const char *const names[] = {"星火解说", "暴走萌新", "老K攻略组", "夜猫子实况", "方块建筑师", "跑酷少女", "机甲大叔", "指挥官"};
    static const char *const words[] = {"全流程解说", "打野教学", "速通纪录", "新手开荒", "装备强化", "团本首通", "终章预告", "版本更新"};
    QByteArray json = "{\"code\":0,\"msg\":\"\",\"focus\":[{\"info\":\"51020\",\"name\":\"深渊远征第三章：风暴之眼全BOSS\",\"pic\":\"http://127.0.0.1:8421/static/focus/1.jpg\",\"title\":\"\",\"type\":3}],\"video\":[";
    // The size is checked before each record is added, so the result can pass minBytes by up to
    // one record. If minBytes is no larger than the header, no videos are added.
    for (int i = 0; json.size() < minBytes; ++i) {
        if (i)
            json += ',';
        const QByteArray id = QByteArray::number(50000 + i);
        // The multiplier scatters the bids: i = 1 gives 37919 and i = 13 gives 32947, wrapping
        // within 30000 to 129999.
        const QByteArray bid = QByteArray::number(30000 + (i * 7919) % 100000);
        // The LL constants keep the products in 64 bits. duration is "m:ss"-like text: i = 0 gives
        // "1:10" and i = 70 gives "12:30".
        json += "{\"bid\":\"" + bid + "\",\"big\":\"http://127.0.0.1:8421/static/thumb/" + id + ".jpg\",\"click\":"
                + QByteArray::number((i * 104729LL) % 2000000) + ",\"duration\":\"" + QByteArray::number(1 + i % 59) + ':'
                + QByteArray::number(10 + i % 50) + "\",\"fansCount\":" + QByteArray::number((i * 15485863LL) % 500000)
                + ",\"flv\":\"http://127.0.0.1:8421/media/hc/" + id + ".mp4\",\"game\":\"" + games[i % 6]
                + "\",\"gameid\":\"" + QByteArray::number(1 + i % 900) + "\",\"id\":\"" + id + "\",\"nickname\":\""
                + names[i % 8] + "·" + QByteArray::number(i) + "\",\"title\":\"" + games[(i / 6) % 6] + "：" + words[i % 8]
                + "第" + QByteArray::number(i) + "期 " + words[(i / 8) % 8] + "\",\"userPic\":\"http://127.0.0.1:8421/static/avatar/"
                + bid + ".png\"}";
    }
    json += "]}";
    return json;
}

// What the home grid reads of every card, from the value tree.
qint64 readCards(const QVariant &reply)
{
    qint64 sum = 0;
    const QVariantList list = kit::listValue(kit::valueAt(reply, u"video"_s));
    for (const QVariant &card : list) {
        // Text fields count by length. id is text and click and fansCount are numbers, so intValue
        // sees both forms.
        for (const QString &key : {u"title"_s, u"nickname"_s, u"game"_s, u"big"_s, u"userPic"_s, u"duration"_s})
            sum += kit::stringValue(kit::valueAt(card, key)).size();
        for (const QString &key : {u"id"_s, u"click"_s, u"fansCount"_s})
            sum += kit::intValue(kit::valueAt(card, key));
    }
    return sum;
}

// The same, from Qt's document, each value read by the same readers.
qint64 readCards(const QJsonDocument &reply)
{
    qint64 sum = 0;
    // Each QJsonValue is turned into a QVariant, so the timing includes that conversion as well as
    // the kit readers.
    const QJsonArray list = reply.object().value(u"video"_s).toArray();
    for (const QJsonValue &value : list) {
        const QJsonObject card = value.toObject();
        for (const QString &key : {u"title"_s, u"nickname"_s, u"game"_s, u"big"_s, u"userPic"_s, u"duration"_s})
            sum += kit::stringValue(card.value(key).toVariant()).size();
        for (const QString &key : {u"id"_s, u"click"_s, u"fansCount"_s})
            sum += kit::intValue(card.value(key).toVariant());
    }
    return sum;
}

} // namespace

class ParsingBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Pending events are processed before peak memory is reset, so their work is not charged to
    // the next slot.
    void init()
    {
        bench::drainEvents();
        bench::resetPeakMemory();
    }
    void cleanup() { bench::recordPeakMemory(); }

    void parseInitDocument()
    {
        // The data directory comes from the compile-time KAVEL_BENCH_SITE_DATA string.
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
        // The byte size is logged only for the largest row.
        if (records == 10000)
            qInfo("list reply of %d records: %lld bytes", records, static_cast<long long>(bytes.size()));
        QBENCHMARK {
            const auto value = kit::parseJson(bytes);
            QCOMPARE(kit::listValue(kit::valueAt(*value, u"list"_s)).size(), records);
        }
    }

    // Qt's own reader beside ours, in turn (which goes first turns round) in one process, on a
    // feed page of about 1 MB: the reading alone (what was read before is dropped untimed), the
    // reading followed by what the home grid reads of every card, and the reading and dropping of
    // what was read.
    void feedReplyAgainstQt()
    {
        const QByteArray bytes = distinctFeedReply(1024 * 1024);
        // KAVEL_BENCH_ROUNDS, when set, replaces the default of 201 timed rounds.
        const int rounds = qEnvironmentVariableIsSet("KAVEL_BENCH_ROUNDS") ? qEnvironmentVariableIntValue("KAVEL_BENCH_ROUNDS") : 201;
        const QByteArray loadBefore = bench::loadAverage();

        struct Way {
            const char *name;
            // Each reader stores its result in doc or tree, which live outside the lambdas.
            // Freeing the previous result happens in run before the timer starts.
            std::function<bool()> read; // keeps what it read until the next call
            QList<double> times; // ms
        };
        // These hold the result of the last timed read, so its destruction is not timed.
        std::optional<QJsonDocument> doc;
        std::optional<QVariant> tree;
        std::vector<Way> ways;
        ways.push_back({"QJsonDocument::fromJson alone", [&] {
                            QJsonParseError error;
                            doc = QJsonDocument::fromJson(bytes, &error);
                            return error.error == QJsonParseError::NoError;
                        }, {}});
        ways.push_back({"kit::parseJson, the value tree", [&] {
                            tree = kit::parseJson(bytes);
                            return tree.has_value();
                        }, {}});
        ways.push_back({"QJsonDocument::fromJson, cards read", [&] {
                            doc = QJsonDocument::fromJson(bytes);
                            return readCards(*doc) > 0;
                        }, {}});
        ways.push_back({"kit::parseJson, cards read", [&] {
                            tree = kit::parseJson(bytes);
                            return tree && readCards(*tree) > 0;
                        }, {}});
        ways.push_back({"QJsonDocument::fromJson, then dropped", [&] {
                            return !QJsonDocument::fromJson(bytes).isNull();
                        }, {}});
        ways.push_back({"kit::parseJson, then dropped", [&] {
                            return kit::parseJson(bytes).has_value();
                        }, {}});
        ways.push_back({"QJsonDocument then toVariant (before)", [&] {
                            tree = QJsonDocument::fromJson(bytes).toVariant();
                            return kit::isMap(*tree);
                        }, {}});
        // run clears the previous results, forces the allocator's pending work with a 64 KiB
        // request, and only then starts the timer. A failed read ends the process.
        const auto run = [&](Way &way) {
            doc.reset();
            tree.reset();
            // The allocator gathers what was freed at the next large request: not the reader's cost.
            std::free(std::malloc(64 * 1024));
            QElapsedTimer timer;
            timer.start();
            const bool ok = way.read();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (!ok)
                qFatal("%s failed", way.name);
            return ms;
        };
        // Three untimed passes over every way warm caches and the allocator before any time is
        // kept.
        for (int warm = 0; warm < 3; ++warm)
            for (Way &way : ways)
                run(way);
        for (int round = 0; round < rounds; ++round) {
            for (size_t i = 0; i < ways.size(); ++i) {
                // The starting way shifts by one each round. Round 0 starts with way 0 and round 1
                // with way 1, and with seven ways round 8 starts with way 1 again. Each way still
                // gets exactly one time per round, so the times lists stay aligned by round index.
                Way &way = ways[(i + size_t(round)) % ways.size()];
                way.times.append(run(way));
            }
        }
        // The baseline is the first way pushed, Qt's reader alone.
        const double qt = bench::median(ways.front().times);
        std::printf("FEED REPLY OF %lld BYTES, %d rounds in turn; load average before: %s, after: %s\n",
                    static_cast<long long>(bytes.size()), rounds, loadBefore.constData(), bench::loadAverage().constData());
        for (const Way &way : ways)
            std::printf("  %-40s median %7.3f ms  %.2f x Qt's reader alone\n", way.name, bench::median(way.times),
                        bench::median(way.times) / qt);
        // Each round's own ratio, so that a change of load between rounds weighs on both sides.
        const auto roundRatio = [&](size_t ours, size_t theirs) {
            QList<double> ratios;
            // The indexes passed below rely on the push order, pairing each kit way with the Qt
            // way just before it: 1 with 0, 3 with 2, 5 with 4.
            for (qsizetype r = 0; r < ways[ours].times.size(); ++r)
                ratios.append(ways[ours].times[r] / ways[theirs].times[r]);
            return bench::median(ratios);
        };
        std::printf("  median of the rounds' ratios, ours / Qt's: value tree %.2f x; cards read %.2f x; read and dropped %.2f x\n",
                    roundRatio(1, 0), roundRatio(3, 2), roundRatio(5, 4));
    }

    void writeListReply()
    {
        // Parsing happens once outside the timed block, so only toJson is measured.
        const QVariant tree = *kit::parseJson(largeListReply(10000));
        QBENCHMARK {
            QVERIFY(!kit::toJson(tree).isEmpty());
        }
    }

    void readListRecords()
    {
        // The tree is built untimed, so only the reads in readRecords are measured.
        const QVariant tree = *kit::parseJson(largeListReply(10000));
        QBENCHMARK {
            QVERIFY(readRecords(tree) > 0);
        }
    }

    void parseBundlePlist_data()
    {
        QTest::addColumn<QString>("name");
        const QDir bundle(QString::fromUtf8(KAVEL_BENCH_BUNDLE));
        // There is one row per .plist file in the bundle directory, sorted by name. The row tag is
        // the file name and the data is its full path.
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
        // The plist is written once untimed, only to log its size. The timed block then repeats
        // both writing and parsing.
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

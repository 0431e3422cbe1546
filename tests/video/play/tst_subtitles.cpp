/*
 * Exercises the subtitle path of the play screen: unescaping of %XX and %uXXXX sequences,
 * stripping of tags, decoding of HTML references, parsing of the XML subtitle file, matching a
 * play time to an entry, and the queue that runs matches on workers and hands the results back.
 * The helpers in the anonymous namespace turn results into plain strings so rows can compare text:
 * shown maps a missing text to "none", and describe names a match's kind. Each data-driven test
 * pairs a _data method, which adds columns and rows, with the method of the same name, which
 * QtTest runs once per row. The queue tests call waitForDone and then
 * QCoreApplication::sendPostedEvents before checking, so results posted back to the main thread
 * are delivered first.
 */
#include "support/TestSupport.h"

#include "video/play/HTMLEntities.h"
#include "video/play/StripHTMLTags.h"
#include "video/play/SubtitleInfoFile.h"
#include "video/play/SubtitleMatcher.h"

#include <QCoreApplication>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "none" for nothing, else the text.
QString shown(const std::optional<QString> &text)
{
    // A present but empty text gives the empty string, not "none", so the two cases stay apart in
    // comparisons.
    return text ? *text : u"none"_s;
}

QString describe(const SubtitleMatch &match)
{
    switch (match.kind) {
    case SubtitleMatch::Kind::Nothing:
        return u"nothing"_s;
    case SubtitleMatch::Kind::Clear:
        return u"clear"_s;
    case SubtitleMatch::Kind::Show:
        // A null text reads "show (no text)", which anEntryWithoutTextShowsEmpty expects; a
        // non-null empty text would read "show " instead.
        return match.text.isNull() ? u"show (no text)"_s : u"show "_s + match.text;
    }
    // Reached only if kind holds a value outside the three enumerators.
    return {};
}

// The entry runs stay seconds from start: entry(u"一", 1, 2) covers 1 to 3 s. The raw time and stay
// strings are not set here.
SubtitleEntry entry(const QString &text, double start, double stay)
{
    SubtitleEntry e;
    e.text = text;
    e.start = start;
    e.end = start + stay;
    return e;
}

QByteArray file(const QByteArray &subs)
{
    // Wraps the given elements in an XML declaration and a subtitles root, so each test writes
    // only its sub elements.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<subtitles>" + subs + "</subtitles>";
}

} // namespace

class SubtitlesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unEscape_data()
    {
        // Rules shown by the rows: only upper-case hex escapes; %XX gives a Latin-1 code and
        // %uXXXX a UTF-16 unit; an escape short of digits or not hex stays as text; '+' and spaces
        // stay; adjacent surrogates pair, a lone one becomes U+FFFD; NUL units are dropped.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("both forms") << u"%41%u0042"_s << u"AB"_s;
        QTest::newRow("chinese") << u"%u4F60%u597D%21"_s << u"你好!"_s;
        QTest::newRow("plain") << u"a+b c"_s << u"a+b c"_s;
        QTest::newRow("empty") << u""_s << u""_s;
        QTest::newRow("lower-case hex is text") << u"%4a%u4f60"_s << u"%4a%u4f60"_s;
        QTest::newRow("lone percent at the end") << u"abc%"_s << u"abc%"_s;
        QTest::newRow("one digit at the end") << u"%4"_s << u"%4"_s;
        QTest::newRow("short unicode escape") << u"%u12"_s << u"%u12"_s;
        QTest::newRow("not hex") << u"%ZZ%uXYZW"_s << u"%ZZ%uXYZW"_s;
        QTest::newRow("a pair of surrogates") << u"%uD83D%uDE00"_s << u"😀"_s;
        QTest::newRow("lone high surrogate") << u"a%uD83Db"_s << u"a\uFFFDb"_s;
        QTest::newRow("lone low surrogate") << u"%uDE00"_s << u"\uFFFD"_s;
        QTest::newRow("nul") << u"a%00b%u0000c"_s << u"abc"_s;
        QTest::newRow("latin-1 code") << u"%E9"_s << u"é"_s;
    }

    void unEscape()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        const std::optional<QString> result = SubtitleInfoFile::unEscape(input);
        QVERIFY(result);
        QCOMPARE(*result, output);
        // An empty input must give an empty but non-null string, so a present empty text stays
        // apart from a missing one.
        QVERIFY(!result->isNull());
    }

    void unEscapeRefusesTextOutsideAscii()
    {
        // Any character outside ASCII in the raw input makes the whole result nullopt, even after
        // a valid escape as in the second case.
        QCOMPARE(SubtitleInfoFile::unEscape(u"你好"_s), std::nullopt);
        QCOMPARE(SubtitleInfoFile::unEscape(u"%41é"_s), std::nullopt);
    }

    void stripHTMLTags_data()
    {
        // A tag runs from a '<' to the first '>' after it, any inner '<' included: "<<a>b>" loses
        // "<<a>" and keeps "b>". Empty brackets "<>" are text, and a '<' with no later '>' stays.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("a pair") << u"<b>x</b>"_s << u"x"_s;
        QTest::newRow("attributes") << u"<font color=\"red\">红</font>字"_s << u"红字"_s;
        QTest::newRow("lone opening bracket") << u"a < b"_s << u"a < b"_s;
        QTest::newRow("two openings, one closing") << u"<<a>b>"_s << u"b>"_s;
        QTest::newRow("an opening inside") << u"<a<b>>"_s << u">"_s;
        QTest::newRow("empty brackets") << u"<>"_s << u"<>"_s;
        QTest::newRow("empty brackets then a tag") << u"<><i>x</i>"_s << u"<>x"_s;
        QTest::newRow("empty") << u""_s << u""_s;
        QTest::newRow("no closing at all") << u"x<y"_s << u"x<y"_s;
        QTest::newRow("chinese around tags") << u"今天<b>深渊</b>远征"_s << u"今天深渊远征"_s;
    }

    void stripHTMLTags()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QCOMPARE(::stripHTMLTags(input), output);
    }

    void decodeHTMLEntities_data()
    {
        // Rows show the rules: XML and HTML names and decimal or hex numbers decode; a reference
        // needs its ';' and an exact-case name; zero, a surrogate or a code above U+10FFFF stay as
        // written; one pass only, so "&amp;lt;" gives "&lt;".
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("xml five") << u"&lt;&gt;&amp;&quot;&apos;"_s << u"<>&\"'"_s;
        QTest::newRow("html named") << u"&copy;&nbsp;&hellip;&euro;&thetasym;"_s << u"©\u00A0…€ϑ"_s;
        QTest::newRow("numbers") << u"&#20320;&#x597D;&#X21;"_s << u"你好!"_s;
        QTest::newRow("decoded once") << u"&amp;lt;"_s << u"&lt;"_s;
        QTest::newRow("unknown name") << u"&nosuch;"_s << u"&nosuch;"_s;
        QTest::newRow("no semicolon") << u"AT&T &lt"_s << u"AT&T &lt"_s;
        QTest::newRow("zero") << u"&#0;"_s << u"&#0;"_s;
        QTest::newRow("surrogate") << u"&#xD800;"_s << u"&#xD800;"_s;
        QTest::newRow("past unicode") << u"&#x110000;"_s << u"&#x110000;"_s;
        QTest::newRow("case matters") << u"&LT;"_s << u"&LT;"_s;
    }

    void decodeHTMLEntities()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QCOMPARE(::decodeHTMLEntities(input), output);
    }

    // Decoding stops once the text holds as many units as asked; a pair of units is never split.
    void decodedTextIsBounded_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("output");
        // Ten "&amp;" with a bound of 3 give three '&'; decoding stops there.
        QTest::newRow("references") << u"&amp;"_s.repeated(10) << 3 << u"&&&"_s;
        QTest::newRow("plain") << u"abcd"_s << 3 << u"abc"_s;
        QTest::newRow("room enough") << u"a&lt;c"_s << 3 << u"a<c"_s;
        // The emoji is two UTF-16 units: after "ab" it would make four, over the bound of 3, so
        // decoding ends before it and "c" is not reached either.
        QTest::newRow("a pair at the bound") << u"ab😀c"_s << 3 << u"ab"_s;
        QTest::newRow("a reference to a pair at the bound") << u"ab&#x1F600;c"_s << 3 << u"ab"_s;
        // "a" and the pair make exactly three units, so the pair fits and only "c" is left out.
        QTest::newRow("a pair within the bound") << u"a😀c"_s << 3 << u"a😀"_s;
    }

    void decodedTextIsBounded()
    {
        QFETCH(QString, input);
        QFETCH(int, maxLength);
        QFETCH(QString, output);
        QCOMPARE(::decodeHTMLEntities(input, maxLength), output);
    }

    // Each "&" looks for its ";" only as far as a reference reaches: a text of millions of "&"
    // is read once.
    void manyAmpersandsAreReadOnce()
    {
        // Four million lone '&' before one reference: the last reference must still decode, and a
        // scan to the end of the text for each '&' would grow with the square of its length.
        QCOMPARE(::decodeHTMLEntities(QString(4000000, u'&') + u"&lt;"_s), QString(4000000, u'&') + u"<"_s);
    }

    // Tags go before references are decoded, so an escaped bracket survives as a bracket.
    void decodeText_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("text");
        // Traced: "%u51B0%26lt%3B%u9F99%26gt%3B" unescapes to "冰&lt;龙&gt;", holds no tag, then
        // decodes to "冰<龙>". A raw non-ASCII attribute fails unEscape, so the whole text is none.
        QTest::newRow("escaped tags") << u"%3Cb%3Ex%3C/b%3E"_s << u"x"_s;
        QTest::newRow("references after tags") << u"&lt;b&gt;"_s << u"<b>"_s;
        QTest::newRow("escaped references") << u"%u51B0%26lt%3B%u9F99%26gt%3B"_s << u"冰<龙>"_s;
        QTest::newRow("not ascii") << u"冰龙"_s << u"none"_s;
    }

    void decodeText()
    {
        QFETCH(QString, attribute);
        QFETCH(QString, text);
        QCOMPARE(shown(SubtitleInfoFile::decodeText(attribute)), text);
    }

    void parsingAFile()
    {
        // Six elements give five entries: sub matches by local name whatever its prefix or its
        // nesting in group, other is skipped, only the text attribute is read and never the
        // element's content, a sub without time and stay is kept, and one whose text fails
        // unEscape is kept with no text.
        const auto list = SubtitleInfoFile::parse(file(
            "<sub time=\"0.5\" stay=\"1.5\" text=\"%u5927%u5BB6%u597D\"/>"
            "<group><sub time=\"2.5\" stay=\"1\" text=\"%3Ci%3E%u6DF1%u6E0A%3C/i%3E%26amp%3B\">ignored text</sub></group>"
            "<p:sub xmlns:p=\"urn:kavel\" time=\"4\" stay=\"2\" text=\"%41\"/>"
            "<other time=\"9\" stay=\"9\" text=\"%42\"/>"
            "<sub text=\"%u51B0\"/>"
            "<sub time=\"7\" stay=\"1\" text=\"\u51B0\"/>"));
        QVERIFY(list);
        QCOMPARE(list->size(), 5);
        QStringList texts;
        for (const SubtitleEntry &e : *list)
            texts << shown(e.text);
        QCOMPARE(texts, (QStringList{u"大家好"_s, u"深渊&"_s, u"A"_s, u"冰"_s, u"none"_s}));
        QCOMPARE(list->at(0).start, 0.5);
        // end is start plus stay: 0.5 + 1.5 = 2.0.
        QCOMPARE(list->at(0).end, 2.0);
        // The raw attribute strings are kept beside the parsed numbers.
        QCOMPARE(list->at(0).time, std::optional<QString>(u"0.5"_s));
        QCOMPARE(list->at(0).stay, std::optional<QString>(u"1.5"_s));
        QCOMPARE(list->at(2).end, 6.0);
        // Without "time" and "stay" both read 0.
        QCOMPARE(list->at(3).time, std::nullopt);
        QCOMPARE(list->at(3).start, 0.0);
        QCOMPARE(list->at(3).end, 0.0);
    }

    void filesWithoutSubtitles_data()
    {
        // Rows that give no entry at all: empty, no sub element, not XML, or broken before the
        // first sub closes; each gives nullopt rather than an empty list.
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no sub") << file("<title>none</title>");
        QTest::newRow("not xml") << QByteArray("{\"code\":1}");
        QTest::newRow("broken before the first sub") << QByteArray("<subtitles><sub time=\"1\" ");
    }

    void filesWithoutSubtitles()
    {
        QFETCH(QByteArray, xml);
        QCOMPARE(SubtitleInfoFile::parse(xml).has_value(), false);
    }

    // What ended before the fault stays.
    void aBrokenFileKeepsWhatCameBefore()
    {
        // The second sub never closes before </subtitles>, so reading fails there; the complete
        // first entry is still returned.
        const auto list = SubtitleInfoFile::parse(
            "<subtitles><sub time=\"1\" stay=\"1\" text=\"%41\"/><sub time=\"2\" stay=\"1\" text=\"%42\"></subtitles>");
        QVERIFY(list);
        QCOMPARE(list->size(), 1);
        QCOMPARE(list->first().text, std::optional<QString>(u"A"_s));
    }

    void anExternalEntityIsNeverRead()
    {
        QTemporaryFile secret;
        QVERIFY(secret.open());
        secret.write("SECRET-CONTENT");
        secret.flush();
        // x is declared as an external entity naming the temporary file; its content must reach
        // neither the attribute's text nor the element's.
        const QByteArray xml = "<!DOCTYPE s [<!ENTITY x SYSTEM \"file://" + secret.fileName().toUtf8()
            + "\">]><s><sub time=\"1\" stay=\"1\" text=\"a&x;b\"/><sub time=\"2\" stay=\"1\">&x;</sub></s>";
        const auto list = SubtitleInfoFile::parse(xml);
        // The file may parse to no list at all, which also passes.
        for (const SubtitleEntry &e : list.value_or(SubtitleList()))
            QVERIFY(!e.text.value_or(QString()).contains(u"SECRET"_s));
    }

    void entityExpansionIsBounded()
    {
        // Worked: a holds 64 characters and each of b to h holds eight references to the one
        // before, so h would expand to 64 × 8^7 = 134,217,728 characters; each kept text must stay
        // within kEntityExpansionLimit.
        QByteArray xml = "<!DOCTYPE s [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
        QByteArray previous = "a";
        for (char name = 'b'; name <= 'h'; ++name) {
            xml += "<!ENTITY " + QByteArray(1, name) + " \"" + ("&" + previous + ";").repeated(8) + "\">";
            previous = QByteArray(1, name);
        }
        xml += "]><s><sub time=\"1\" stay=\"1\" text=\"&h;\"/></s>";
        const auto list = SubtitleInfoFile::parse(xml);
        for (const SubtitleEntry &e : list.value_or(SubtitleList()))
            QVERIFY(e.text.value_or(QString()).size() <= SubtitleInfoFile::kEntityExpansionLimit);
    }

    void entriesAreBounded()
    {
        QByteArray subs;
        // kMaxEntries + 5 entries, entry i starting at i seconds; only the first kMaxEntries are
        // kept, so the last kept starts at kMaxEntries - 1.
        for (int i = 0; i < SubtitleInfoFile::kMaxEntries + 5; ++i)
            subs += "<sub time=\"" + QByteArray::number(i) + "\" stay=\"1\" text=\"%41\"/>";
        const auto list = SubtitleInfoFile::parse(file(subs));
        QVERIFY(list);
        QCOMPARE(list->size(), SubtitleInfoFile::kMaxEntries);
        QCOMPARE(list->last().start, double(SubtitleInfoFile::kMaxEntries - 1));
    }

    // A subtitle's text is bounded, however long the attribute and whatever it decodes to; the
    // file goes on after it.
    void aHugeSubtitleIsCut_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("shown");
        // Each row decodes to far more than 1000 units; the kept text is its first 1000 followed
        // by "…". In the document row the XML reader turns each "&amp;" into '&' first, and the
        // last row strips the outer tag before each "&lt;" becomes '<'.
        QTest::newRow("escaped ampersands") << QByteArray("%26").repeated(1300000) << QString(1000, u'&') + u"…"_s;
        QTest::newRow("ampersands of the document") << QByteArray("&amp;").repeated(800000) << QString(1000, u'&') + u"…"_s;
        QTest::newRow("escaped letters") << QByteArray("%41").repeated(1300000) << QString(1000, u'A') + u"…"_s;
        QTest::newRow("escaped Chinese") << QByteArray("%u5927").repeated(600000) << QString(1000, u'大') + u"…"_s;
        QTest::newRow("a tag around it") << "%3Cb%3E" + QByteArray("%26lt%3B").repeated(400000) + "%3C/b%3E"
                                         << QString(1000, u'<') + u"…"_s;
    }

    void aHugeSubtitleIsCut()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, shown);
        const auto list = SubtitleInfoFile::parse(
            file("<sub time=\"1\" stay=\"1\" text=\"" + text + "\"/><sub time=\"2\" stay=\"1\" text=\"%42\"/>"));
        QVERIFY(list);
        QCOMPARE(list->size(), 2);
        QCOMPARE(list->at(0).text, std::optional<QString>(shown));
        QCOMPARE(list->at(1).text, std::optional<QString>(u"B"_s));
    }

    // Subtitles at 1 to 3 s and 5 to 6 s: shown from start to end, both included; cleared between.
    void matchingOverTime_data()
    {
        QTest::addColumn<QList<double>>("times");
        QTest::addColumn<QStringList>("steps");
        // A time equal to the last one matched gives "nothing"; any other time reports show or
        // clear, even a first clear at 0.5 with nothing shown before.
        QTest::newRow("through the file") << QList<double>{0.5, 1, 3, 4, 6, 7}
                                          << QStringList{u"clear"_s, u"show 一"_s, u"show 一"_s, u"clear"_s,
                                                         u"show 二"_s, u"clear"_s};
        QTest::newRow("the same time twice") << QList<double>{1, 1, 5.5}
                                             << QStringList{u"show 一"_s, u"nothing"_s, u"show 二"_s};
        // A fresh matcher's last time is 0, so a first call at 0 gives "nothing".
        QTest::newRow("0 first, as last time starts") << QList<double>{0, 2} << QStringList{u"nothing"_s, u"show 一"_s};
        // Times may go backwards; each is matched afresh.
        QTest::newRow("backwards") << QList<double>{6, 2.5} << QStringList{u"show 二"_s, u"show 一"_s};
    }

    void matchingOverTime()
    {
        QFETCH(QList<double>, times);
        QFETCH(QStringList, steps);
        const SubtitleList list{entry(u"一"_s, 1, 2), entry(u"二"_s, 5, 1)};
        SubtitleMatcher matcher;
        QStringList seen;
        for (double t : times)
            seen << describe(matcher.match(&list, t));
        QCOMPARE(seen, steps);
    }

    void overlappingSubtitlesShowTheFirst()
    {
        const SubtitleList list{entry(u"先"_s, 1, 5), entry(u"后"_s, 2, 2)};
        SubtitleMatcher matcher;
        // At 3 s both entries cover the time; the one earlier in the list wins.
        QCOMPARE(describe(matcher.match(&list, 3)), u"show 先"_s);
    }

    void withoutAListEveryReportClears()
    {
        SubtitleMatcher matcher;
        const SubtitleList empty;
        // With no list every call clears, even at a repeated time, where a list would give
        // "nothing".
        QCOMPARE(describe(matcher.match(nullptr, 1)), u"clear"_s);
        QCOMPARE(describe(matcher.match(nullptr, 1)), u"clear"_s);
        QCOMPARE(describe(matcher.match(&empty, 2)), u"clear"_s);
    }

    void anEntryWithoutTextShowsEmpty()
    {
        // No text is set, so match.text is null and describe tells it apart from an empty text.
        SubtitleEntry silent;
        silent.start = 1;
        silent.end = 2;
        const SubtitleList list{silent};
        SubtitleMatcher matcher;
        QCOMPARE(describe(matcher.match(&list, 1.5)), u"show (no text)"_s);
    }

    // Results come back in order; those of a list replaced since never do.
    void theQueueDropsStaleResults()
    {
        QStringList applied;
        SubtitleMatchQueue queue([&applied](const SubtitleMatch &match) { applied << describe(match); });
        queue.publish(SubtitleList{entry(u"旧"_s, 0, 10)});
        // Two posts against one list both apply, in order.
        queue.post(1);
        queue.post(2);
        queue.waitForDone();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(applied, (QStringList{u"show 旧"_s, u"show 旧"_s}));

        applied.clear();
        // post(3) runs against 旧, but its result is still undelivered when 新 is published, so it
        // is dropped and only post(4)'s result applies.
        queue.post(3);
        queue.waitForDone();
        queue.publish(SubtitleList{entry(u"新"_s, 0, 10)});
        queue.post(4);
        queue.waitForDone();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(applied, QStringList{u"show 新"_s});

        applied.clear();
        queue.post(5);
        queue.waitForDone();
        // invalidate drops the pending result of post(5) before it is delivered.
        queue.invalidate();
        QCoreApplication::sendPostedEvents();
        QVERIFY(applied.isEmpty());
    }

    // A file is read on a worker and its list published on the main thread, unless a list was
    // published since (the next video's, or none).
    void aFileIsReadAwayFromTheMainThread_data()
    {
        QTest::addColumn<bool>("publishedSince");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the file's") << false << u"show A"_s;
        QTest::newRow("published since") << true << u"show 新"_s;
    }

    void aFileIsReadAwayFromTheMainThread()
    {
        QFETCH(bool, publishedSince);
        QFETCH(QString, shown);
        QStringList applied;
        SubtitleMatchQueue queue([&applied](const SubtitleMatch &match) { applied << describe(match); });
        // publishFile parses on a worker; list() stays null until the parsed list is published on
        // the main thread.
        queue.publishFile(file("<sub time=\"0\" stay=\"10\" text=\"%41\"/>"));
        QCOMPARE(queue.list(), nullptr);
        // A list published after publishFile wins: the file's list, coming back later, is dropped.
        if (publishedSince)
            queue.publish(SubtitleList{entry(u"新"_s, 0, 10)});
        // The parse runs on the global pool, so waiting on it and then delivering posted events
        // completes the publish.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QVERIFY(queue.list());
        queue.post(1);
        queue.waitForDone();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(applied, QStringList{shown});
    }

    void aQueueThatIsGoneHandsNothingOn()
    {
        QStringList applied;
        auto *queue = new SubtitleMatchQueue([&applied](const SubtitleMatch &match) { applied << describe(match); });
        queue->post(1);
        queue->waitForDone();
        // The queue is deleted after its worker finished but before posted events run; the
        // callback must not run afterwards.
        delete queue;
        QCoreApplication::sendPostedEvents();
        QVERIFY(applied.isEmpty());
    }
};

KAVEL_TEST(SubtitlesTest)
#include "tst_subtitles.moc"

/*
 * Drives kit::NavigationHops through scripted event lists and checks the redirect sources it
 * reports for the main frame and for frames. play() turns each "kind URL" string into a record()
 * or committed() call, in order, and sources() flattens redirectSources() into one string that can
 * be compared. Each data row gives the events and the two expected strings, and an empty QString
 * means that no sources are kept.
 */
#include "support/TestSupport.h"

#include "kit/web/NavigationHops.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "main URL", "frame URL" (sent there) and "shown URL" (the main frame shows it), in turn.
void play(kit::NavigationHops &hops, const QStringList &events)
{
    for (const QString &event : events) {
        // Everything after the first space is the URL. "main" and "frame" both go to record(),
        // which is told whether the main frame sent it, while "shown" reports a document the main
        // frame committed.
        const QString kind = event.section(u' ', 0, 0);
        const QUrl url(event.section(u' ', 1));
        if (kind == u"shown"_s)
            hops.committed(url);
        else
            hops.record(url, kind == u"main"_s);
    }
}

// A long list as its first two, "…" and its last.
QString sources(const kit::NavigationHops &hops, bool isMainFrame)
{
    QStringList shown;
    // An empty URL in the list stands for entries dropped past the limit, and it prints as
    // "(more)".
    for (const QUrl &url : hops.redirectSources(isMainFrame))
        shown << (url.isEmpty() ? u"(more)"_s : url.toString());
    // A list of six entries, say, prints as the first two, "…" and the sixth, which keeps long
    // expected strings short.
    if (shown.size() > 4)
        shown = QStringList{shown.at(0), shown.at(1), u"…"_s, shown.last()};
    return shown.join(u", "_s);
}

} // namespace

class NavigationHopsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keepsWhatARedirectMayComeFrom_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("frames");

        QTest::newRow("a chain under way") << QStringList{u"main http://a.test/1"_s, u"main http://b.test/go"_s}
                                           << u"http://a.test/1, http://b.test/go"_s << QString();
        QTest::newRow("a new document ends its chain")
            << QStringList{u"main http://a.test/1"_s, u"main http://b.test/go"_s, u"main http://a.test/2"_s,
                           u"shown http://a.test/2"_s}
            << QString() << QString();
        // The engine tells of the new document a little late: what that document did meanwhile stays.
        QTest::newRow("told late")
            << QStringList{u"main http://a.test/1"_s, u"main http://b.test/go"_s, u"shown http://a.test/1"_s}
            << u"http://b.test/go"_s << QString();
        QTest::newRow("frames of a replaced document go")
            << QStringList{u"frame http://c.test/ad"_s, u"main http://a.test/2"_s, u"frame http://d.test/x"_s,
                           u"shown http://a.test/2"_s}
            << QString() << u"http://d.test"_s;
        QTest::newRow("a move within the document")
            << QStringList{u"main http://a.test/1"_s, u"frame http://c.test/ad"_s, u"shown http://a.test/1#top"_s}
            << u"http://a.test/1"_s << u"http://c.test"_s;
        // Frame sources keep only scheme, host and port, one entry per origin. c.test seen again
        // moves behind c.test:8080 instead of appearing twice.
        QTest::newRow("one entry a frame host")
            << QStringList{u"frame http://c.test/1?x=1"_s, u"frame http://c.test:8080/2"_s, u"frame http://c.test/3"_s}
            << QString() << u"http://c.test:8080, http://c.test"_s;
        // A repeated address goes only when everything before its last visit has gone.
        QTest::newRow("an address visited again")
            << QStringList{u"main http://a.test/1"_s, u"main http://b.test/go"_s, u"main http://a.test/1"_s,
                           u"shown http://b.test/go"_s}
            << u"http://a.test/1"_s << QString();

        QStringList many;
        // There are kLimit + 3 distinct frame hosts, h0 up to h66. The expected string fixes
        // kLimit at 64: h0 to h2 are dropped, and one empty entry marks them.
        for (int i = 0; i < kit::NavigationHops::kLimit + 3; ++i)
            many << u"frame http://h%1.test/"_s.arg(i);
        QTest::newRow("past the limit") << many << QString() << u"(more), http://h3.test, …, http://h66.test"_s;
        // Committing a new main-frame document then clears every frame source, the dropped-entry
        // marker included.
        many << u"main http://a.test/1"_s << u"shown http://a.test/1"_s;
        QTest::newRow("past the limit, then a new document") << many << QString() << QString();
        QStringList chain;
        for (int i = 0; i < kit::NavigationHops::kLimit + 3; ++i)
            chain << u"main http://a.test/%1"_s.arg(i);
        QTest::newRow("a main frame past the limit") << chain << u"(more), http://a.test/3, …, http://a.test/66"_s
                                                     << QString();
        // Showing the chain's last address ends it, so nothing is left even of the main-frame list
        // that overflowed.
        chain << u"shown http://a.test/66"_s;
        QTest::newRow("a main frame past the limit, then shown") << chain << QString() << QString();
    }

    void keepsWhatARedirectMayComeFrom()
    {
        QFETCH(QStringList, events);
        QFETCH(QString, main);
        QFETCH(QString, frames);
        kit::NavigationHops hops;
        play(hops, events);
        QCOMPARE(sources(hops, true), main);
        QCOMPARE(sources(hops, false), frames);
    }
};

KAVEL_TEST(NavigationHopsTest)
#include "tst_navigationhops.moc"

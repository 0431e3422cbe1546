#include "JourneyFixture.h"

using namespace journey;

namespace {

// The keywords of the search screen's history block, as shown: newest first, in reading order.
QStringList rememberedKeywords(App &app)
{
    QWidget *heading = app.showing(u"搜索历史"_s);
    QWidget *hot = app.showing(u"热门搜索"_s);
    if (!heading)
        return {};
    const int top = middleOf(heading).y();
    const int bottom = hot ? middleOf(hot).y() : app.window().height();
    QList<QWidget *> buttons;
    for (QWidget *widget : app.shownWidgets()) {
        const int y = middleOf(widget).y();
        if (qobject_cast<kit::Button *>(widget) && y > top + 10 && y < bottom && textOf(widget) != u"清空记录"_s)
            buttons << widget;
    }
    std::sort(buttons.begin(), buttons.end(), [](QWidget *a, QWidget *b) {
        const QPoint pa = middleOf(a), pb = middleOf(b);
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList keywords;
    for (QWidget *button : buttons)
        keywords << textOf(button);
    return keywords;
}

// The titles of the video cards shown, in reading order.
QStringList cardTitles(App &app, const QStringList &candidates)
{
    QStringList titles;
    for (QWidget *card : app.cardsInReadingOrder())
        for (const QString &title : candidates)
            if (app.cardShows(card, title))
                titles << title;
    return titles;
}

} // namespace

// A user searches from the home tab: a hot keyword lists its videos with their count, one of them
// plays, the keyword is remembered first; a typed Chinese keyword finds its one video, a typed
// keyword with "&" finds its own; the videos watched are listed and cleared.
class SearchJourneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void searchFindsPlaysAndRemembers()
    {
        App app(u"3-search"_s);
        app.launch();
        QVERIFY(app.waitFor(kSecondHomeCard));

        // A hot keyword.
        QVERIFY(app.tapImage(u"search.png"_s));
        QVERIFY(app.sees(u"视频搜索"_s));
        QWidget *hot = app.waitFor(u"深渊远征"_s);
        QVERIFY2(hot, "no hot keywords");
        app.settle(1);
        app.tap(hot);
        app.settle(1);
        QVERIFY(app.sees(u"搜索结果"_s));
        QVERIFY(app.waitFor(u"共搜索到6个作品"_s));
        app.settle(1);
        // The most played first.
        QCOMPARE(cardTitles(app, {u"深渊远征终章预告解析"_s, u"深渊远征：全职业输出排行"_s}),
                 (QStringList{u"深渊远征终章预告解析"_s, u"深渊远征：全职业输出排行"_s}));

        // One of them plays.
        QVERIFY(app.tap(u"深渊远征终章预告解析"_s));
        app.settle(1);
        QVERIFY2(app.waitUntil([&] { return app.matching(QRegularExpression(u"^人气:"_s)).size() == 1; }),
                 "the hit opens no play screen");
        QVERIFY(app.sees(u"星火解说·小鱼"_s));
        QVERIFY2(app.waitUntil([&] { return app.playClock() >= 1; }), "the video does not play");
        const int queries = app.site.requestCount(u"/api/search_key-深渊远征_appver-i1.0_page-1.html"_s);
        QVERIFY(app.tapImage(u"back"_s));
        // Back on the results, which ask the site again.
        QVERIFY(app.waitUntil(
            [&] { return app.site.requestCount(u"/api/search_key-深渊远征_appver-i1.0_page-1.html"_s) == queries + 1; }));
        QVERIFY(app.waitFor(u"共搜索到6个作品"_s));

        // The keyword is remembered, first.
        QVERIFY(app.tapImage(u"back"_s));
        QVERIFY(app.sees(u"视频搜索"_s));
        QCOMPARE(rememberedKeywords(app).value(0), u"深渊远征"_s);

        // A typed Chinese keyword finds its one video.
        kit::TextField *box = app.fieldBeside(app.showing(u"搜索"_s));
        QVERIFY(box);
        // The box still holds the keyword last searched.
        QCOMPARE(textOf(box), u"深渊远征"_s);
        app.clear(box);
        app.type(box, u"五杀"_s);
        app.pressReturn();
        app.settle(1);
        QVERIFY(app.sees(u"搜索结果"_s));
        QVERIFY(app.waitFor(u"共搜索到1个作品"_s));
        app.settle(1);
        QVERIFY(app.sees(u"小明的第一次五杀"_s));
        QCOMPARE(app.cardsInReadingOrder().size(), 1);

        // Searching again in place, for a keyword with "&": its own video only.
        box = app.fieldBeside(app.showing(u"搜索"_s));
        QVERIFY(box);
        app.clear(box);
        app.type(box, u"R&B"_s);
        QVERIFY(app.tap(u"搜索"_s));
        QVERIFY(app.waitFor(u"共搜索到1个作品"_s));
        QVERIFY(app.waitFor(u"R&B 风格战歌合集：红警经典配乐"_s));
        app.settle(1);
        QCOMPARE(app.cardsInReadingOrder().size(), 1);

        QVERIFY(app.tapImage(u"back"_s));
        QCOMPARE(rememberedKeywords(app), (QStringList{u"R&B"_s, u"五杀"_s, u"深渊远征"_s}));

        // Home again: the history lists the video watched; clearing it asks first.
        QVERIFY(app.tapImage(u"back"_s));
        QVERIFY(app.tapImage(u"history"_s));
        QVERIFY(app.sees(u"观看历史"_s));
        QCOMPARE(app.cardsInReadingOrder().size(), 1);
        QVERIFY(app.sees(u"深渊远征终章预告解析"_s));
        QVERIFY(app.tapImage(u"remove"_s));
        QVERIFY(app.sees(u"确定清空全部观看历史吗？"_s));
        QVERIFY(app.tap(u"清空"_s));
        app.settle(1);
        QVERIFY(app.cardsInReadingOrder().isEmpty());
        kit::Button *remove = app.buttonWithImage(u"remove"_s);
        QVERIFY(remove && !remove->isEnabled());
    }
};

KAVEL_TEST(SearchJourneyTest)
#include "tst_journey_search.moc"

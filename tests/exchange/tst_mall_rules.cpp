/*
 * Tests the mall rules: the markup built for result and confirm messages, how an exchange reply
 * maps to an outcome (panel, markup, cancel hook, refresh, refusal), how fetched pages merge into
 * a list and which page index to ask for next, the titles of network errors, and which typed texts
 * become links. Each data-driven slot pairs a _data table with a slot that fetches its columns by
 * name, so the column names and types in both must match. Replies go in as JSON text through
 * json().
 */
#include "support/TestSupport.h"

#include "exchange/MallRules.h"
#include "kit/core/Value.h"
#include "kit/text/Markup.h"

#include <QTest>

using namespace Qt::StringLiterals;
using MallRules::Copy;
using Panel = MallRules::ExchangeOutcome::Panel;

// Registers Copy as a metatype so it can be a QTest column and be fetched with QFETCH.
Q_DECLARE_METATYPE(MallRules::Copy)

namespace {

// Text that does not parse gives an invalid QVariant instead of failing, so rows can feed
// malformed replies to the rules.
QVariant json(const QByteArray &text)
{
    return kit::parseJson(text).value_or(QVariant());
}

// Gives maps whose ids count up from first as strings; for example, items(3, 5) has the ids "5",
// "6" and "7".
QVariantList items(int count, int first = 0)
{
    QVariantList out;
    for (int i = 0; i < count; ++i)
        out << QVariantMap{{u"id"_s, QString::number(first + i)}};
    return out;
}

// An item with no "id" gives an empty string, so the list keeps one entry per item.
QStringList ids(const QVariantList &list)
{
    QStringList out;
    for (const QVariant &item : list)
        out << item.toMap().value(u"id"_s).toString();
    return out;
}

} // namespace

class MallRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Exact strings pin the colours, the font sizes and the "\n\n" between title and body. The
    // notEnoughMessage checks compare only plain text, where Copy picks between points wording and
    // beans wording.
    void markups()
    {
        QCOMPARE(MallRules::redMessage(u"兑换失败!"_s, u"库存不足"_s),
                 u"<font color='#555555'><p align=center><b><font size=20 color='#FF0000'>兑换失败!\n\n</font></b>"
                 "库存不足</p></font>"_s);
        QCOMPARE(MallRules::greenMessage(u"兑换成功!"_s, u"好"_s),
                 u"<font color='#555555'><p align=center><b><font size=20 color='#00FF00'>兑换成功!\n\n</font></b>"
                 "好</p></font>"_s);
        QCOMPARE(MallRules::confirmMessage({{u"description"_s, u"十个币"_s}, {u"points"_s, 10}, {u"name"_s, u"卡维尔币"_s}}),
                 u"<font color='#555555'><p align=center><font size=18>十个币\n\n</font>使用<font color='#FF0000'>10积分"
                 "</font>,兑换<font color='#FF0000'>卡维尔币</font></p></font>"_s);
        QCOMPARE(MallRules::balanceMarkup(120),
                 u"<b><font size=24 color='#FF0000'>120</font><font size=24>积分</font></b>"_s);
        QCOMPARE(kit::markupPlainText(MallRules::notEnoughMessage(Copy::MallScreen)), u"积分不足!\n\n请先去赚取足够积分吧:)"_s);
        QCOMPARE(kit::markupPlainText(MallRules::notEnoughMessage(Copy::Hub)), u"豆豆不足!\n\n请先去赚取足够豆豆吧:)"_s);
    }

    // Tags in server fields must survive markupPlainText as literal characters, so only the rules'
    // own wrapper is markup. The points field may also be a string rather than a number.
    void serverTextsNeverBecomeMarkup()
    {
        const QString confirm = MallRules::confirmMessage(
            {{u"description"_s, u"</p><font size=90>大</font>"_s}, {u"points"_s, u"5<b>"_s}, {u"name"_s, u"A&B"_s}});
        QCOMPARE(kit::markupPlainText(confirm), u"</p><font size=90>大</font>\n\n使用5<b>积分,兑换A&B"_s);
        QCOMPARE(kit::markupPlainText(MallRules::redMessage(u"十分遗憾"_s, u"<br>x"_s)), u"十分遗憾\n\n<br>x"_s);
    }

    // card means a card panel is expected, and then text and titleColor go unchecked. The same
    // code can mean opposite things per Copy: -2 is a failure on the mall screen but a success on
    // the hub, with the cancel hook connected.
    void exchangeOutcomes_data()
    {
        QTest::addColumn<Copy>("copy");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("card");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("titleColor");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("refresh");
        // Card fields spliced into replies. Only under "data" do they make a hub card; a top-level
        // pass alone does not.
        const QByteArray card = R"("data": {"name": "黄金礼包", "key": "KV1", "pass": "P1", "tip": "t", "url": "u", "canClick": 1})";
        QTest::newRow("mall -2") << Copy::MallScreen << QByteArray(R"({"code": -2, "msg": "已兑换过"})") << false
                                 << u"兑换失败!\n\n已兑换过"_s << u"#FF0000"_s << false << false;
        QTest::newRow("mall 23004") << Copy::MallScreen << QByteArray(R"({"code": 23004, "msg": "余额不足"})") << false
                                    << u"兑换失败!\n\n余额不足"_s << u"#FF0000"_s << false << false;
        QTest::newRow("mall other") << Copy::MallScreen << QByteArray(R"({"code": 23005, "msg": "已兑完"})") << false
                                    << u"兑换失败!\n\n已兑完"_s << u"#FF0000"_s << false << false;
        QTest::newRow("mall 0 without pass") << Copy::MallScreen << QByteArray(R"({"code": 0, "msg": "成功"})") << false
                                             << u"兑换成功!\n\n成功"_s << u"#00FF00"_s << false << true;
        QTest::newRow("mall 0 with pass: a success text")
            << Copy::MallScreen << QByteArray(R"({"code": 0, "msg": "成功", "pass": "P1", )" + card + "}") << false
            << u"兑换成功!\n\n成功"_s << u"#00FF00"_s << false << true;
        // The code here is the string "-2", so the rules must read numeric strings as codes.
        QTest::newRow("hub -2") << Copy::Hub << QByteArray(R"({"code": "-2", "msg": "已兑换过"})") << false
                                << u"兑换成功!\n\n已兑换过"_s << u"#00FF00"_s << true << true;
        QTest::newRow("hub 23004") << Copy::Hub << QByteArray(R"({"code": 23004, "msg": "余额不足"})") << false
                                   << u"豆豆不足\n\n余额不足"_s << u"#FF0000"_s << false << false;
        QTest::newRow("hub other") << Copy::Hub << QByteArray(R"({"code": 1, "msg": "不存在"})") << false
                                   << u"十分遗憾\n\n不存在"_s << u"#FF0000"_s << false << false;
        QTest::newRow("hub 0 without pass") << Copy::Hub << QByteArray(R"({"code": 0, "msg": "成功", "data": {"pass": ""}})")
                                            << false << u"兑换成功!\n\n成功"_s << u"#00FF00"_s << true << true;
        QTest::newRow("hub 0 with a card") << Copy::Hub << QByteArray(R"({"code": 0, "msg": "成功", )" + card + "}")
                                           << true << QString() << QString() << true << true;
        QTest::newRow("hub: a pass at the top only is no card")
            << Copy::Hub << QByteArray(R"({"code": 0, "msg": "成功", "pass": "P1"})") << false << u"兑换成功!\n\n成功"_s
            << u"#00FF00"_s << true << true;
        // These last rows pin the fallbacks. A missing code, a non-numeric code, a fractional code
        // or a non-object reply is never success, and the hub then titles it 十分遗憾 with the
        // message, possibly empty.
        QTest::newRow("mall: no code is no success") << Copy::MallScreen << QByteArray(R"({"msg": "维护中"})") << false
                                                     << u"兑换失败!\n\n维护中"_s << u"#FF0000"_s << false << false;
        QTest::newRow("mall: a code that is no number is no success")
            << Copy::MallScreen << QByteArray(R"({"code": "abc", "msg": "维护中"})") << false << u"兑换失败!\n\n维护中"_s
            << u"#FF0000"_s << false << false;
        QTest::newRow("hub: a fraction is no code") << Copy::Hub << QByteArray(R"({"code": 0.5, "msg": "维护中"})") << false
                                                    << u"十分遗憾\n\n维护中"_s << u"#FF0000"_s << false << false;
        QTest::newRow("hub: no code is no success") << Copy::Hub << QByteArray(R"([1, 2])") << false
                                                    << u"十分遗憾\n\n"_s << u"#FF0000"_s << false << false;
    }

    void exchangeOutcomes()
    {
        QFETCH(Copy, copy);
        QFETCH(QByteArray, reply);
        QFETCH(bool, card);
        QFETCH(QString, text);
        QFETCH(QString, titleColor);
        QFETCH(bool, cancel);
        QFETCH(bool, refresh);
        // Each reply is parsed the same way the app would receive it, and then judged by the given
        // Copy.
        const MallRules::ExchangeOutcome outcome = MallRules::exchangeOutcome(copy, json(reply));
        QCOMPARE(outcome.panel == Panel::Card, card);
        QCOMPARE(outcome.connectCancel, cancel);
        QCOMPARE(outcome.refresh, refresh);
        // What brings no refresh is a refusal, and that is logged.
        QCOMPARE(outcome.refused, !refresh);
        // A card row checks only the card's fields, because a card panel shows no markup.
        if (card) {
            QCOMPARE(outcome.card.value(u"name"_s).toString(), u"黄金礼包"_s);
            QCOMPARE(outcome.card.value(u"pass"_s).toString(), u"P1"_s);
            return;
        }
        QCOMPARE(kit::markupPlainText(outcome.markup), text);
        // The title colour is found as a substring of the markup, since markupPlainText drops the
        // colours.
        QVERIFY(outcome.markup.contains(u"color='%1'>"_s.arg(titleColor)));
    }

    // Pages hold 30 items, and page n lands at index n*30. For example, with 30 items held, page 1
    // with 12 items gives 30 + 12 = 42 and is last because it is short. Asking for page 1 again
    // with 42 held replaces items 30 to 41, so the list stays at 42. Page 0 replaces everything,
    // and an empty page 0 is not counted as last.
    void pagesTakeTheirPlace_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("pageIndex");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("last");
        QTest::newRow("page 0 with 12") << 0 << 0 << 12 << QStringList{u"p0"_s} << 12 << false;
        QTest::newRow("page 0 replaces") << 42 << 0 << 30 << QStringList{u"p0"_s} << 30 << false;
        QTest::newRow("page 0 empty") << 30 << 0 << 0 << QStringList{} << 0 << false;
        QTest::newRow("full page 1") << 30 << 1 << 30 << QStringList{u"0"_s} << 60 << false;
        QTest::newRow("short last page is shown") << 30 << 1 << 12 << QStringList{u"0"_s} << 42 << true;
        QTest::newRow("empty last page") << 42 << 2 << 0 << QStringList{u"0"_s} << 42 << true;
        QTest::newRow("last page asked again replaces itself") << 42 << 1 << 12 << QStringList{u"0"_s} << 42 << true;
        QTest::newRow("a page after a short page 0") << 12 << 1 << 0 << QStringList{u"0"_s} << 12 << true;
    }

    void pagesTakeTheirPlace()
    {
        QFETCH(int, before);
        QFETCH(int, pageIndex);
        QFETCH(int, count);
        QFETCH(QStringList, first);
        QFETCH(int, after);
        QFETCH(bool, last);
        // Page items are named "p0", "p1" and so on, so they can be told apart from the held
        // items' numeric ids.
        QVariantList data;
        for (int i = 0; i < count; ++i)
            data << QVariantMap{{u"id"_s, u"p%1"_s.arg(i)}};
        const QVariantList merged = MallRules::mergePage(items(before), pageIndex, data);
        QCOMPARE(merged.size(), after);
        QCOMPARE(ids(merged).mid(0, first.size()), first);
        // Only a non-empty page has a first item to find; for page 1 it must sit at index 30.
        if (count > 0)
            QCOMPARE(ids(merged).at(pageIndex * 30), u"p0"_s);
        QCOMPARE(MallRules::isLastPage(pageIndex, data), last);
    }

    // The rows fit loadMore as items/30 rounded up and refresh as items/30 rounded down. For
    // example, 42 items give load-more page 2 and refresh page 1.
    void pageIndexes_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("loadMore");
        QTest::addColumn<int>("refresh");
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("12") << 12 << 1 << 0;
        QTest::newRow("30") << 30 << 1 << 1;
        QTest::newRow("42") << 42 << 2 << 1;
        QTest::newRow("60") << 60 << 2 << 2;
    }

    void pageIndexes()
    {
        QFETCH(int, items);
        QFETCH(int, loadMore);
        QFETCH(int, refresh);
        QCOMPARE(MallRules::loadMorePageIndex(items), loadMore);
        QCOMPARE(MallRules::refreshPageIndex(items), refresh);
    }

    // -1009 and -1004 share one title and -1001 has its own. Any other code gets the fallback text
    // that is passed in. The leading spaces are part of the expected titles.
    void exchangeErrors_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("title");
        QTest::newRow("offline") << -1009 << u"  网络连接异常"_s;
        QTest::newRow("cannot connect") << -1004 << u"  网络连接异常"_s;
        QTest::newRow("timed out") << -1001 << u"     请求超时"_s;
        QTest::newRow("other") << -1011 << u"服务器出错"_s;
    }

    void exchangeErrors()
    {
        QFETCH(int, code);
        QFETCH(QString, title);
        QCOMPARE(MallRules::exchangeErrorTitle(code, u"服务器出错"_s), title);
    }

    void links_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::newRow("host and path") << u"www.kavel.test/gift"_s << u"http://www.kavel.test/gift"_s;
        QTest::newRow("host and port") << u"127.0.0.1:8421/mobile/apps/gift_help.html"_s
                                       << u"http://127.0.0.1:8421/mobile/apps/gift_help.html"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("a script") << u"javascript:alert(1)"_s << QString();
        QTest::newRow("a space") << u"a b.test"_s << QString();
        QTest::newRow("no host") << u"/x"_s << QString();
    }

    void links()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        const std::optional<QUrl> link = MallRules::linkURL(text);
        // No link compares as an empty string, matching the empty expected url.
        QCOMPARE(link ? link->toString() : QString(), url);
    }
};

KAVEL_TEST(MallRulesTest)
#include "tst_mall_rules.moc"

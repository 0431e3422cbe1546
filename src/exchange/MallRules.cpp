/*
 * Holds the points mall's screen-free rules: markup builders for its messages, the paging
 * arithmetic, the reading of an exchange reply into what the message pop-up shows, and the checks
 * on links the server sends. The two copies differ in wording and in how the hub reads its reply
 * codes.
 */
#include "exchange/MallRules.h"

#include "kit/core/Value.h"
#include "kit/http/Error.h"
#include "kit/text/Markup.h"
#include "net/SiteReply.h"

#include <QtMath>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace MallRules {

namespace {

// %1 is filled with the title colour by QString::arg, which leaves the two %@ slots for
// formatMarkup to fill with the title and the body.
const QString kMessage =
    u"<font color='#555555'><p align=center><b><font size=20 color='%1'>%@\n\n</font></b>%@</p></font>"_s;

constexpr int kNotEnoughPoints = 23004;
constexpr int kHubSuccessToo = -2;

} // namespace

QString redMessage(const QString &title, const QString &body)
{
    return kit::formatMarkup(kMessage.arg(u"#FF0000"_s), {title, body});
}

QString greenMessage(const QString &title, const QString &body)
{
    return kit::formatMarkup(kMessage.arg(u"#00FF00"_s), {title, body});
}

QString confirmMessage(const QVariantMap &item)
{
    // The three slots take the item's description, points and name, in that order.
    return kit::formatMarkup(u"<font color='#555555'><p align=center><font size=18>%@\n\n</font>使用<font "
                             "color='#FF0000'>%@积分</font>,兑换<font color='#FF0000'>%@</font></p></font>"_s,
                             {kit::stringValue(item.value(u"description"_s)),
                              kit::stringValue(item.value(u"points"_s)), kit::stringValue(item.value(u"name"_s))});
}

QString balanceMarkup(int points)
{
    return kit::formatMarkup(u"<b><font size=24 color='#FF0000'>%d</font><font size=24>积分</font></b>"_s,
                             {QString::number(points)});
}

QString notEnoughMessage(Copy copy)
{
    // Only the mall screen gets the 积分 wording; any other copy gets 豆豆.
    if (copy == Copy::MallScreen)
        return redMessage(u"积分不足!"_s, u"请先去赚取足够积分吧:)"_s);
    return redMessage(u"豆豆不足!"_s, u"请先去赚取足够豆豆吧:)"_s);
}

int loadMorePageIndex(int itemCount)
{
    // Example: 45 items give ceil(1.5) = 2, 60 give 2, and 0 gives 0.
    return int(qCeil(double(itemCount) / itemsInPage));
}

int refreshPageIndex(int itemCount)
{
    // Example: 45 items give floor(1.5) = 1, so the partly filled page is asked again; 60 give 2.
    return int(qFloor(double(itemCount) / itemsInPage));
}

QVariantList mergePage(const QVariantList &items, int pageIndex, const QVariantList &data)
{
    // kept is capped at the list's size, so a page past the end just appends. For example, 45
    // items and page 1 keep 30, page 3 keeps 45, and a negative index keeps none.
    const qsizetype kept = std::min<qsizetype>(items.size(), qsizetype(std::max(0, pageIndex)) * itemsInPage);
    return items.mid(0, kept) + data;
}

bool isLastPage(int pageIndex, const QVariantList &data)
{
    // Page 0 is never the last page, even when it is short.
    return pageIndex > 0 && data.size() < itemsInPage;
}

QString lastPageBannerTitle()
{
    return u"          已滚动到底部"_s;
}

ExchangeOutcome exchangeOutcome(Copy copy, const QVariant &reply)
{
    ExchangeOutcome outcome;
    const SiteReply read(reply);
    const std::optional<qint64> code = read.code();
    const QString msg = read.message();

    // The mall screen goes only by ok(): refused with the site's message, or a success that
    // refreshes.
    if (copy == Copy::MallScreen) {
        if (!read.ok()) {
            outcome.markup = redMessage(u"兑换失败!"_s, msg);
            outcome.refused = true;
            return outcome;
        }
        outcome.markup = greenMessage(u"兑换成功!"_s, msg);
        outcome.refresh = true;
        return outcome;
    }

    // In the hub, the not-enough code is refused with its own title before the general failure
    // test.
    if (code == kNotEnoughPoints) {
        outcome.markup = redMessage(u"豆豆不足"_s, msg);
        outcome.refused = true;
        return outcome;
    }
    // A reply that is not ok but carries kHubSuccessToo goes on as a success.
    if (!read.ok() && code != kHubSuccessToo) {
        outcome.markup = redMessage(u"十分遗憾"_s, msg);
        outcome.refused = true;
        return outcome;
    }
    // From here the hub reply counts as exchanged: the card's close button confirms too, and the
    // balance and last page are asked again.
    outcome.connectCancel = true;
    outcome.refresh = true;
    const QVariant data = kit::valueAt(reply, u"data"_s);
    // The card panel is chosen only for an ok reply whose data has a non-empty "pass", so a
    // kHubSuccessToo reply always gets the text panel.
    if (read.ok() && !kit::stringValue(kit::valueAt(data, u"pass"_s)).isEmpty()) {
        outcome.panel = ExchangeOutcome::Panel::Card;
        outcome.card = kit::mapValue(data);
        return outcome;
    }
    outcome.markup = greenMessage(u"兑换成功!"_s, msg);
    return outcome;
}

QString exchangeErrorTitle(int code, const QString &description)
{
    // Connection and timeout errors get fixed titles, and any other error shows its own
    // description.
    switch (code) {
    case kit::http::NotConnectedToInternet:
    case kit::http::CannotConnectToHost:
        return u"  网络连接异常"_s;
    case kit::http::TimedOut:
        return u"     请求超时"_s;
    default:
        return description;
    }
}

std::optional<QUrl> linkURL(const QString &text)
{
    const QUrl url(u"http://"_s + text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace MallRules

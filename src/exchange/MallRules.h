#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The rules of the points mall that do not need a screen: its texts, its paging and what an
// exchange reply shows. The mall runs in two places, the mall screen and the offer-wall hub's mall
// page; where they differ the copy is named.
namespace MallRules {

enum class Copy {
    MallScreen, // names the points 积分
    Hub,        // names them 豆豆
};

constexpr int itemsInPage = 30;

// The message pop-up's markups: a bold title at size 20 (red or green), an empty line and the
// body, all centred in grey. Title and body are shown as written, never read as markup.
QString redMessage(const QString &title, const QString &body);
QString greenMessage(const QString &title, const QString &body);
// The confirm dialog's markup: the item's description, then "使用<price>积分,兑换<name>".
QString confirmMessage(const QVariantMap &item);
// The balance in the mall screen's header: the number in red and "积分", bold, at size 24.
QString balanceMarkup(int points);
// The not-enough-points message of the copy.
QString notEnoughMessage(Copy copy);

// The zero-based page the load-more control asks: ceil(items / 30).
int loadMorePageIndex(int itemCount);
// The page asked again after an exchange: floor(items / 30).
int refreshPageIndex(int itemCount);

// A page reply put in place: the list keeps the items of the pages before pageIndex and takes the
// reply's items after them, so page 0 replaces the list and a page asked again replaces itself.
// A later page of fewer than 30 items is the last one; it is shown too.
QVariantList mergePage(const QVariantList &items, int pageIndex, const QVariantList &data);
// Whether a page reply tells that the list has reached its end (a later page of fewer than 30).
bool isLastPage(int pageIndex, const QVariantList &data);
// The success banner of the last page.
QString lastPageBannerTitle();

// What the message pop-up shows after an exchange reply.
struct ExchangeOutcome {
    enum class Panel { Text, Card };
    Panel panel = Panel::Text;
    QString markup;      // the text panel's markup
    QVariantMap card;    // the card panel's "data": name, key, pass, tip, url, canClick
    bool connectCancel = false; // the card's close button confirms too
    bool refresh = false;       // the balance and the last page are asked again
    bool refused = false;       // the site did not exchange (its code and message are logged)
};
ExchangeOutcome exchangeOutcome(Copy copy, const QVariant &reply);

// The exchange's failure banner: no connection, timed out, else the error's own text.
QString exchangeErrorTitle(int code, const QString &description);

// A card or gift link: "http://" put in front of the text the server gave, opened only when the
// result is a well-formed http URL with a host.
std::optional<QUrl> linkURL(const QString &text);

} // namespace MallRules

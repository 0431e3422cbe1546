#pragma once

#include "kit/controls/Button.h"
#include "kit/http/Client.h"
#include "kit/lists/TableView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/screens/ViewController.h"
#include "kit/view/View.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>

// The user's gifts in the table tagged 601: the gifts waiting for their card first, the user's own
// after them. A tap expands a row (one at a time) to its card; a second tap collapses it. The
// offer-wall hub shows it as its gift page; the gift-progress screen shows it in claim mode, where
// expanding a gift that waits for its card claims that card.
//
// A claimed card belongs to its gift: it is kept by gift id and shown only in that gift's row.
// A gift's card is claimed at most once while a claim for it is on its way or after one succeeded,
// and whether to claim is read from the gift's entry, so a row scrolled out of sight claims as well.
class HubGiftPage : public QObject, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    enum class Mode { Hub, Claims };
    static constexpr int giftTableTag = 601;
    static constexpr int noRowExpanded = 9999999; // at load
    static constexpr int collapsedRow = 99999;    // after a collapse

    explicit HubGiftPage(kit::ViewController *host, Mode mode = Mode::Hub);
    ~HubGiftPage() override;

    // The page (the hub's thirdView); made on first use.
    kit::View *view();
    kit::TableView *thirdTableView();
    kit::View *noGiftTitle();
    void setHUD(kit::ProgressHUD *hud) { m_HUD = hud; }
    // The edition's colours; without them the rows take the default ones.
    void setColorDic(const QVariantMap &colors) { m_colorDic = colors; }

    QVariantList waitExchangeArr() const { return m_waitExchangeArr; }
    int selectIndex() const { return m_selectIndex; }
    bool isLoading() const;

    // getMyItems: the rows.
    void requestGift();
    // Expands the row.
    void showDetailView(const kit::IndexPath &indexPath);
    // A row's link: "http://" and the button's title, in the system browser.
    void openToWeb(kit::Button *sender);

    // Claim mode: the card of the gift ExchangeArrID(), and the cards claimed so far by gift id.
    void exchangeRequest();
    QString ExchangeArrID() const { return m_ExchangeArrID; }
    QVariantMap claimedCard(const QString &giftId) const { return m_cards.value(giftId); }

    // How long a gift stays valid, from its "expire" (Unix seconds): the first non-zero calendar
    // unit from year down to minute, "%d年内有效" … "%d分钟内有效" ahead and "%d年前" … "%d分钟前"
    // past, "刚刚" under a minute either way.
    static QString stringFrom1970TimeInterval(const QVariant &seconds);
    static QString stringFrom1970TimeInterval(const QVariant &seconds, const QDateTime &now);

    int numberOfRowsInSection(kit::TableView *tableView, int section) override;
    kit::TableViewCell *cellForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;

private:
    QColor color(const QString &key) const;
    void track(const kit::http::RequestHandle &handle);
    void claimDidFinish(const QString &giftId, const QVariant &reply);

    QPointer<kit::ViewController> m_host;
    Mode m_mode;
    QPointer<kit::View> m_view;
    QPointer<kit::TableView> m_tableView;
    QPointer<kit::View> m_noGiftTitle;
    QPointer<kit::ProgressHUD> m_HUD;
    QVariantMap m_colorDic;
    QVariantList m_waitExchangeArr;
    int m_selectIndex = noRowExpanded;
    QString m_ExchangeArrID;
    QHash<QString, QVariantMap> m_cards; // gift id -> the claimed card
    QSet<QString> m_claiming;            // gift ids whose claim is on its way
    kit::http::RequestGroup m_requests;
};

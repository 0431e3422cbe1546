#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace kit {

// One offer of the "cocounion" wall.
struct CocounionOffer {
    QString offerId;
    QString title;
    QString coins;   // the coin amount as the SDK hands it out
    QString iconURL;
    QString content;
};

struct CocounionTask {
    QString name;
    QString content;
};

struct CocounionOfferDetail {
    QList<CocounionTask> tasks;
};

// Hears the offer list of the SDK's shared offer-data object.
class CocounionOfferDataDelegate {
public:
    virtual ~CocounionOfferDataDelegate() = default;
    virtual void offerListDidLoad(const QList<CocounionOffer> &offers) = 0;
    virtual void offerListDidFail(const QString &errorDescription) = 0;
};

// Stand-in for the "cocounion" offer-wall SDK, whose offers the app draws itself. Its answers come
// on the main queue in a later turn, from sample offers unless a test set its own. Calls are
// recorded in ServiceLog under "cocounion".
class CocounionSDK {
public:
    using DetailCompletion = std::function<void(const CocounionOfferDetail &detail, const QString &errorDescription)>;

    static void start(const QString &appId);
    static void setUserInfo(const QString &userInfo);

    // Held weakly: a delegate that is also a QObject is dropped when it is destroyed.
    static void setOfferDataDelegate(CocounionOfferDataDelegate *delegate);
    static CocounionOfferDataDelegate *offerDataDelegate();
    static void requestOfferList();
    // The completion gets the detail, or an empty detail and an error text.
    static void requestOfferDetail(const CocounionOffer &offer, DetailCompletion completion);
    // Opens the task for the user (a plain wall screen over the topmost screen here).
    static void clickAndOpen(const CocounionTask &task);

    // Tests: what the SDK's server answers in their context. An error text makes the request fail.
    static void setOffersForTesting(const QList<CocounionOffer> &offers, const QString &listError = {});
    static void setDetailForTesting(const QString &offerId, const CocounionOfferDetail &detail,
                                    const QString &detailError = {});
};

} // namespace kit

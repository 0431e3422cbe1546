/*
 * Answers offer-list and offer-detail requests from canned data kept per Context, and records each
 * call in ServiceLog under "cocounion". Requests copy their answer at call time and deliver it in
 * a later turn through mainAsync: the list goes to the delegate and the detail goes to a
 * completion. The testing setters replace the canned answers, and each later request reads the
 * values that are current when it is made.
 */
#include "kit/services/CocounionSDK.h"

#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/services/OfferWallScreen.h"
#include "kit/services/ServiceLog.h"
#include "kit/services/WeakDelegate.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

const QString kService = u"cocounion"_s;

// The SDK in the current context: its delegate, and what its server answers.
struct State {
    State();
    // Held weakly, so a destroyed delegate reads as null and is skipped at delivery.
    WeakDelegate<CocounionOfferDataDelegate> delegate;
    QList<CocounionOffer> offers;
    QString listError;
    QHash<QString, CocounionOfferDetail> details;
    QHash<QString, QString> detailErrors;
};

QList<CocounionOffer> sampleOffers()
{
    return {
        {u"c1"_s, u"竹林探险"_s, u"30"_s, {}, u"下载后注册账号并进入游戏"_s},
        {u"c2"_s, u"天气早知道"_s, u"12"_s, {}, u"安装并打开，允许通知"_s},
        {u"c3"_s, u"口袋词典"_s, u"8"_s, {}, u"安装后查询任意一个单词"_s},
    };
}

// A new context starts with the three sample offers and no errors.
State::State() : offers(sampleOffers()) {}

State &state()
{
    return Context::current().service<State>();
}

} // namespace

void CocounionSDK::start(const QString &appId)
{
    ServiceLog::shared().record(kService, u"start"_s, {{u"appId"_s, appId}});
}

void CocounionSDK::setUserInfo(const QString &userInfo)
{
    ServiceLog::shared().record(kService, u"setUserInfo"_s, {{u"userInfo"_s, userInfo}});
}

void CocounionSDK::setOfferDataDelegate(CocounionOfferDataDelegate *delegate)
{
    state().delegate.set(delegate);
}

CocounionOfferDataDelegate *CocounionSDK::offerDataDelegate()
{
    return state().delegate.get();
}

void CocounionSDK::requestOfferList()
{
    ServiceLog::shared().record(kService, u"requestOfferList"_s);
    // Copied now, so a later setOffersForTesting does not change an answer that is already on its
    // way.
    const QList<CocounionOffer> offers = state().offers;
    const QString error = state().listError;
    mainAsync([offers, error] {
        // The delegate is read at delivery time, so one cleared or destroyed in the meantime gets
        // nothing.
        CocounionOfferDataDelegate *delegate = offerDataDelegate();
        if (!delegate)
            return;
        if (error.isEmpty())
            delegate->offerListDidLoad(offers);
        else
            delegate->offerListDidFail(error);
    });
}

void CocounionSDK::requestOfferDetail(const CocounionOffer &offer, DetailCompletion completion)
{
    ServiceLog::shared().record(kService, u"requestOfferDetail"_s, {{u"offerId"_s, offer.offerId}});
    const State &s = state();
    CocounionOfferDetail detail;
    // Without a detail set for this offer, the answer is a single task built from the offer's
    // title and content.
    if (s.details.contains(offer.offerId))
        detail = s.details.value(offer.offerId);
    else
        detail.tasks = {{u"完成「%1」"_s.arg(offer.title), offer.content}};
    const QString error = s.detailErrors.value(offer.offerId);
    mainAsync([completion = std::move(completion), detail, error] {
        if (completion)
            completion(error.isEmpty() ? detail : CocounionOfferDetail{}, error);
    });
}

void CocounionSDK::clickAndOpen(const CocounionTask &task)
{
    ServiceLog::shared().record(kService, u"clickAndOpen"_s, {{u"task"_s, task.name}});
    // Opens the offer wall screen named after the task, with no screen given to present it from.
    OfferWallScreen::present(task.name, nullptr);
}

void CocounionSDK::setOffersForTesting(const QList<CocounionOffer> &offers, const QString &listError)
{
    state().offers = offers;
    state().listError = listError;
}

void CocounionSDK::setDetailForTesting(const QString &offerId, const CocounionOfferDetail &detail,
                                       const QString &detailError)
{
    // Insert replaces any earlier answer for the offer. An empty detailError makes later requests
    // succeed.
    state().details.insert(offerId, detail);
    state().detailErrors.insert(offerId, detailError);
}

} // namespace kit

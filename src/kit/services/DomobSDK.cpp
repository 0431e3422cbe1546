/*
 * Serves the domob ad lists for each Context and logs what the app reports back. Each Context
 * holds an Answers service seeded with sampleAds, which setAdsForTesting overwrites. requestAdList
 * copies the current answer and delivers it to the delegate in a later main-queue turn bound to
 * the manager. The report calls only log, except reportClick, which also presents a wall over the
 * root screen.
 */
#include "kit/services/DomobSDK.h"

#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/screens/ViewController.h"
#include "kit/services/OfferWallScreen.h"
#include "kit/services/ServiceLog.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

const QString kService = u"domob"_s;

// What the SDK's server answers in a context: the sample ads unless a test set its own.
struct Ads {
    QList<DomobAd> list;
    QList<DomobAd> bareList;
    QList<DomobExtendedInfo> extendedInfo;
};

struct Answers {
    Answers();
    Ads ads;
};

// The sample answer has three ads in list, one in bareList, and one extended info of kind
// FloatingAd whose floatingAd fields stay empty.
Ads sampleAds()
{
    Ads ads;
    ads.list = {
        {u"d1"_s, u"海风跑酷"_s, u"20"_s, {u"下载安装并试玩 3 分钟"_s, u"首次安装有效"_s}, {}},
        {u"d2"_s, u"记账小本"_s, u"10"_s, {u"注册并记一笔账"_s}, {}},
        {u"d3"_s, u"每日一句"_s, u"5"_s, {}, {}},
    };
    ads.bareList = {{u"d9"_s, u"轻阅读"_s, u"6"_s, {u"打开阅读任意一篇文章"_s}, {}}};
    DomobExtendedInfo floating;
    floating.kind = DomobExtendedInfo::Kind::FloatingAd;
    ads.extendedInfo = {floating};
    return ads;
}

// Each new Answers is seeded with the sample ads, so they are what requestAdList hands out until
// setAdsForTesting replaces them.
Answers::Answers() : ads(sampleAds()) {}

Ads &ads()
{
    return Context::current().service<Answers>().ads;
}

// Reduces ads to their names for the log, keeping order and duplicates.
QStringList names(const QList<DomobAd> &list)
{
    QStringList out;
    for (const DomobAd &ad : list)
        out << ad.name;
    return out;
}

} // namespace

DomobManager::DomobManager(const QString &publisherId, const QString &userId, QObject *parent) : QObject(parent)
{
    // The publisher and user ids are only logged; the manager keeps neither.
    ServiceLog::shared().record(kService, u"manager"_s, {{u"publisherId"_s, publisherId}, {u"userId"_s, userId}});
}

void DomobManager::setDelegate(DomobManagerDelegate *delegate)
{
    m_delegate.set(delegate);
}

DomobManagerDelegate *DomobManager::delegate() const
{
    return m_delegate.get();
}

void DomobManager::setRootViewController(ViewController *controller)
{
    m_root = controller;
}

void DomobManager::requestAdList()
{
    ServiceLog::shared().record(kService, u"requestAdList"_s);
    // The answer is copied now, in the caller's context, so ads a test sets after the request do
    // not change it.
    const Ads answer = ads();
    // The delegate is read when the turn runs, not now, so a delegate set after requestAdList
    // still hears the answer.
    mainAsync(this, [this, answer] {
        // With no delegate by then, the answer is dropped, including noMoreAds.
        DomobManagerDelegate *d = delegate();
        if (!d)
            return;
        // noMoreAds comes only when both lists are empty. For example, an empty list with one bare
        // ad still calls adListDidLoad with the empty list. Extended info is not delivered in the
        // noMoreAds case.
        if (answer.list.isEmpty() && answer.bareList.isEmpty()) {
            d->noMoreAds();
            return;
        }
        // extendedInfoDidLoad follows in the same turn only when the extended info is non-empty
        // and a delegate is still set.
        d->adListDidLoad(answer.list, answer.bareList);
        // The delegate may have let the manager go.
        if (DomobManagerDelegate *still = delegate(); still && !answer.extendedInfo.isEmpty())
            still->extendedInfoDidLoad(answer.extendedInfo);
    });
}

void DomobManager::reportPresence()
{
    ServiceLog::shared().record(kService, u"reportPresence"_s);
}

void DomobManager::reportImpression(const QList<DomobAd> &list)
{
    ServiceLog::shared().record(kService, u"reportImpression"_s, {{u"ads"_s, names(list)}});
}

void DomobManager::reportImpression(const DomobFloatingAd &ad)
{
    ServiceLog::shared().record(kService, u"reportFloatingImpression"_s, {{u"logoURL"_s, ad.logoURL}});
}

void DomobManager::reportClick(const DomobAd &ad)
{
    ServiceLog::shared().record(kService, u"reportClick"_s, {{u"ad"_s, ad.name}});
    // m_root is a QPointer, so a destroyed root reads as null and present falls back to the key
    // window's topmost screen; if there is none, nothing opens.
    OfferWallScreen::present(ad.name, m_root);
}

void DomobManager::reportClose(double durationMilliseconds)
{
    ServiceLog::shared().record(kService, u"reportClose"_s, {{u"duration"_s, durationMilliseconds}});
}

// Paints a new 30×30 transparent pixmap on each call: a translucent black disc inset 1 px, 28 px
// across, and a white 3 px round-capped X from (10,10) to (20,20).
QPixmap DomobManager::closeButtonImage()
{
    QPixmap image(30, 30);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 0, 0, 90));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(1, 1, 28, 28));
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 10), QPointF(20, 20));
    painter.drawLine(QPointF(20, 10), QPointF(10, 20));
    return image;
}

void DomobManager::setAdsForTesting(const QList<DomobAd> &list, const QList<DomobAd> &bareList,
                                    const QList<DomobExtendedInfo> &extendedInfo)
{
    // Replaces all three lists for the current context only; requests already made keep the copy
    // they took.
    ads() = {list, bareList, extendedInfo};
}

} // namespace kit

#include "kit/services/WapsSDK.h"

#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Paths.h"
#include "kit/core/Random.h"
#include "kit/services/OfferWallScreen.h"
#include "kit/services/ServiceLog.h"
#include "kit/text/Label.h"
#include "kit/view/Fonts.h"
#include "kit/view/View.h"

#include <QFile>
#include <QPointer>
#include <QUuid>

#include <map>

using namespace Qt::StringLiterals;

namespace kit {

namespace {
const QString kService = u"waps"_s;

// The SDK in the current context: the points its server answers with, the banner it shows, and
// the advertising ids made in this run (one per data directory).
struct Waps {
    int points = 0;
    QPointer<View> banner;
    std::map<QString, QString> madeIds;
};

Waps &waps()
{
    return Context::current().service<Waps>();
}

QString identifierFile()
{
    return dataDirectory() + u"/services/waps-advertising-id"_s;
}

bool isIdentifier(const QString &text)
{
    return !QUuid::fromString(text).isNull();
}

QPointer<View> &shownBanner()
{
    return waps().banner;
}
} // namespace

QString WapsSDK::connectSuccessNotification()
{
    return u"WapsConnectSuccessNotification"_s;
}

void WapsSDK::connect(const QString &appId, const QString &publisherId, const QString &userId)
{
    ServiceLog::shared().record(kService, u"connect"_s,
        {{u"appId"_s, appId}, {u"publisherId"_s, publisherId}, {u"userId"_s, userId}});
    // Without an app id the real SDK is refused by its server and stays silent.
    if (!appId.isEmpty())
        mainAsync([] { postConnectSuccess(); });
}

QString WapsSDK::advertisingIdentifier()
{
    // An id made in this run stays the same for the whole run, whether its file is written yet,
    // or could not be written at all.
    std::map<QString, QString> &made = waps().madeIds;
    const QString path = identifierFile();
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
        const QString stored = QString::fromLatin1(in.readAll()).trimmed();
        if (isIdentifier(stored))
            return stored;
    }
    if (auto it = made.find(path); it != made.end())
        return it->second;

    const QString id = Random::instance().uuid();
    made[path] = id;
    // Kept as durably as before, but the sync to the disk waits on a worker, not the first launch.
    globalAsync([path, bytes = id.toLatin1()] { writeFileAtomically(path, bytes); });
    return id;
}

QString WapsSDK::macAddress()
{
    return u"02:00:00:00:00:00"_s;
}

void WapsSDK::showOffers(ViewController *presenter)
{
    ServiceLog::shared().record(kService, u"showOffers"_s,
                                {{u"presenter"_s, QVariant::fromValue(static_cast<QObject *>(presenter))}});
    OfferWallScreen::present(u"waps 任务墙"_s, presenter);
}

QString WapsSDK::pointsNotification()
{
    return u"WAPS_GET_POINTS_SUCCESS"_s;
}

void WapsSDK::getPoints()
{
    ServiceLog::shared().record(kService, u"getPoints"_s);
    mainAsync([points = waps().points] {
        NotificationCenter::defaultCenter().post(pointsNotification(), nullptr, {{u"points"_s, points}});
    });
}

void WapsSDK::setPointsForTesting(int points)
{
    waps().points = points;
}

void WapsSDK::postConnectSuccess()
{
    NotificationCenter::defaultCenter().post(connectSuccessNotification());
}

void WapsSDK::showBanner(QWidget *screenView, const QPointF &origin)
{
    ServiceLog::shared().record(kService, u"showBanner"_s, {{u"x"_s, origin.x()}, {u"y"_s, origin.y()}});
    if (!screenView)
        return;
    closeBanner();
    auto *banner = new View(QRectF(origin, QSizeF(bannerWidth, bannerHeight)), screenView);
    banner->setObjectName(u"waps.banner"_s);
    banner->setBackgroundColor(QColor(0xFF, 0xF4, 0xD6));
    auto *text = new Label(QRectF(10, 0, bannerWidth - 50, bannerHeight), banner);
    text->setFont(systemFont(13));
    text->setTextColor(QColor(0x8A, 0x5A, 0x00));
    text->setText(u"推荐应用 · 广告"_s);
    banner->raise();
    banner->show();
    shownBanner() = banner;
}

void WapsSDK::closeBanner()
{
    ServiceLog::shared().record(kService, u"closeBanner"_s);
    if (View *banner = shownBanner()) {
        banner->hide();
        banner->deleteLater();
    }
    shownBanner() = nullptr;
}

QWidget *WapsSDK::currentBanner()
{
    return shownBanner();
}

} // namespace kit

#include "kit/services/WapsSDK.h"

#include "kit/core/Clock.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Paths.h"
#include "kit/core/Random.h"
#include "kit/services/OfferWallScreen.h"
#include "kit/services/ServiceLog.h"

#include <QFile>
#include <QUuid>

#include <map>

using namespace Qt::StringLiterals;

namespace kit {

namespace {
const QString kService = u"waps"_s;

QString identifierFile()
{
    return dataDirectory() + u"/services/waps-advertising-id"_s;
}

bool isIdentifier(const QString &text)
{
    return !QUuid::fromString(text).isNull();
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
    // Ids whose file could not be written still stay the same for the whole run.
    static std::map<QString, QString> unsaved;
    const QString path = identifierFile();
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
        const QString stored = QString::fromLatin1(in.readAll()).trimmed();
        if (isIdentifier(stored))
            return stored;
    }
    if (auto it = unsaved.find(path); it != unsaved.end())
        return it->second;

    const QString made = Random::instance().uuid();
    if (!writeFileAtomically(path, made.toLatin1()))
        unsaved[path] = made;
    return made;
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

void WapsSDK::postConnectSuccess()
{
    NotificationCenter::defaultCenter().post(connectSuccessNotification());
}

} // namespace kit

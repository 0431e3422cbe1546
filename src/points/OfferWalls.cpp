/*
 * Holds what the offer-wall screens share. Per-edition lookups read two bundle plists, and the
 * edition number comes from Share. Each wall has a small adapter that opens it over a host screen,
 * through its SDK or a presented screen. DianruAnswers gives the Dianru SDK its key and the device
 * id, and only logs the score results.
 */
#include "points/OfferWalls.h"

#include "config/Edition.h"
#include "config/Share.h"
#include "kit/core/Bundle.h"
#include "kit/core/Value.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/Window.h"
#include "kit/services/DianjoySDK.h"
#include "kit/services/DianruSDK.h"
#include "kit/services/MiidiSDK.h"
#include "kit/services/WapsSDK.h"
#include "kit/services/YijifenSDK.h"
#include "net/KXADSupport.h"
#include "net/PointsAPI.h"
#include "points/DuoMengViewController.h"
#include "points/YM_Config.h"
#include "shell/CustomNavViewController.h"
#include "shell/Scenes.h"

using namespace Qt::StringLiterals;

namespace OfferWalls {

// This order differs from WallIndex, so a position in this list is not a WallIndex value.
const QStringList networkKeys{u"waps"_s,  u"youmi"_s,     u"yijifen"_s, u"dianjoy"_s,
                              u"miidi"_s, u"cocounion"_s, u"dianru"_s,  u"domob"_s};

// The lookup path is table[index][gameKey]["KeySecret"]. An edition with no game key returns empty
// without reading the plist.
QString keySecret(WallIndex index, int edition)
{
    const QString game = Edition::gameKey(edition);
    if (game.isEmpty())
        return {};
    const QVariant table = kit::Bundle::mainBundle().plist(u"JFQ_NewNeed"_s);
    return kit::stringValue(kit::valueAt(kit::valueAt(kit::valueAt(table, index), game), u"KeySecret"_s));
}

QVariantMap colorDictionary(int edition)
{
    const int index = Edition::colourIndex(edition);
    // A negative colour index marks an edition with no colours: the result is an empty map.
    if (index < 0)
        return {};
    return kit::mapValue(kit::valueAt(kit::Bundle::mainBundle().plist(u"JFQ_NewColor"_s), index));
}

int currentEdition()
{
    return int(kit::intValue(Share::sharedShare().appID_new()));
}

void showWaps(kit::ViewController *host)
{
    kit::WapsSDK::showOffers(host);
}

void showYoumi(std::function<void()> onReturn)
{
    YM_Config::showWall(std::move(onReturn));
}

void showDomob(kit::ViewController *host)
{
    // Domob and Cocounion walls are wrapped in the app's navigation controller before they are
    // presented.
    host->presentViewController(new CustomNavViewController(new DuoMengViewController), true);
}

void showDianjoy(kit::ViewController *host)
{
    kit::DianjoySDK::showOfferWall(host);
}

void showMiidi(kit::ViewController *host)
{
    kit::MiidiSDK::showAppOffers(host, nullptr);
}

void showYijifen(kit::ViewController *host)
{
    host->presentViewController(new kit::YijifenWallViewController, true);
}

void showDianru(kit::ViewController *host)
{
    kit::Window *window = kit::Window::keyWindow();
    // The status bar is shown both before and after the SDK call; without a key window both steps
    // are skipped.
    if (window)
        window->setStatusBarHidden(false);
    kit::DianruSDK::showOfferWall(host);
    if (window)
        window->setStatusBarHidden(false);
}

void showCocounion(kit::ViewController *host)
{
    kit::ViewController *wall =
        kit::Storyboard::main().instantiateViewController(scenes::ChuKong_ViewController);
    host->presentViewController(new CustomNavViewController(wall), true);
}

QString DianruAnswers::applicationKey()
{
    // m_AppKSDR is protected and set by the subclassing screen; it is empty until then.
    return m_AppKSDR;
}

QString DianruAnswers::dianruUserId()
{
    return KXADSupport::shareADSupport().udid();
}

void DianruAnswers::didReceiveSpendScoreResult(int result)
{
    Q_UNUSED(result)
    qCInfo(lcPoints) << "didReceiveSpendScoreResult";
}

void DianruAnswers::didReceiveGetScoreResult(int score)
{
    Q_UNUSED(score)
    qCInfo(lcPoints) << "didReceiveGetScoreResult";
}

} // namespace OfferWalls

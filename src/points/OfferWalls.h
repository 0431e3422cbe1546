#pragma once

#include "kit/services/DianruSDK.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace kit {
class ViewController;
}

// What the offer-wall screens share: the networks, their keys and colours by edition, and the
// adapters that open each network's wall.
namespace OfferWalls {

// The network keys, in the order the counts reply is read.
extern const QStringList networkKeys; // "waps", "youmi", "yijifen", "dianjoy", "miidi", "cocounion", "dianru", "domob"

// Elements of "JFQ_NewNeed.plist".
enum WallIndex { Yijifen = 0, Youmi = 1, Domob = 2, Dianjoy = 3, Miidi = 4, Dianru = 5, Waps = 6, Cocounion = 7 };

// "KeySecret" of the edition's game key in the element; empty for an edition outside the five.
QString keySecret(WallIndex index, int edition);
// The edition's dictionary of "JFQ_NewColor.plist"; empty for an edition outside the five.
QVariantMap colorDictionary(int edition);
// The edition of Share (appID_new) as a number.
int currentEdition();

// The adapters. Each opens its network's wall over the host screen.
void showWaps(kit::ViewController *host);
// onReturn runs when the user is back from the wall.
void showYoumi(std::function<void()> onReturn);
void showDomob(kit::ViewController *host);
void showDianjoy(kit::ViewController *host);
void showMiidi(kit::ViewController *host);
void showYijifen(kit::ViewController *host);
void showDianru(kit::ViewController *host);
void showCocounion(kit::ViewController *host);

// What a screen that opens the "dianru" wall answers the SDK, which holds it as its delegate:
// the edition's application key (AppKSDR) and the device id; results are only logged.
class DianruAnswers : public kit::DianruDelegate {
public:
    QString AppKSDR() const { return m_AppKSDR; }

    QString applicationKey() override;
    QString dianruUserId() override;
    void dianruWallDidClose() override {}
    void didReceiveSpendScoreResult(int result) override;
    void didReceiveGetScoreResult(int score) override;

protected:
    QString m_AppKSDR;
};

} // namespace OfferWalls

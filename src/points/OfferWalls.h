#pragma once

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

} // namespace OfferWalls

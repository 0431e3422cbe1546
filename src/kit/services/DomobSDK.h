#pragma once

#include <QList>
#include "kit/services/WeakDelegate.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace kit {

class ViewController;

// One ad of the "domob" wall.
struct DomobAd {
    QString adId;
    QString name;
    QString point;        // the point amount as the SDK hands it out
    QStringList textLines; // none, one or more
    QString logoURL;
};

// The SDK's floating ad, one kind of its extended info.
struct DomobFloatingAd {
    QString logoURL;
    QString targetURL;
};

struct DomobExtendedInfo {
    enum class Kind { FloatingAd, Other };
    Kind kind = Kind::Other;
    DomobFloatingAd floatingAd;
};

// What the SDK's manager reports, on the main queue.
class DomobManagerDelegate {
public:
    virtual ~DomobManagerDelegate() = default;
    // The two lists come at once; the second ("bare") one is for reports only.
    virtual void adListDidLoad(const QList<DomobAd> &list, const QList<DomobAd> &bareList) = 0;
    virtual void extendedInfoDidLoad(const QList<DomobExtendedInfo> &info) { Q_UNUSED(info) }
    virtual void noMoreAds() {}
};

// Stand-in for the "domob" offer-wall SDK's manager: the app draws the ads itself and reports what
// it showed. Answers come in a later turn, from sample ads unless a test set its own (for its
// context); nothing
// arrives once the manager is gone. Calls are recorded in ServiceLog under "domob".
class DomobManager : public QObject {
    Q_OBJECT
public:
    DomobManager(const QString &publisherId, const QString &userId, QObject *parent = nullptr);

    // Held weakly when it is a QObject, like the root screen.
    void setDelegate(DomobManagerDelegate *delegate);
    void setRootViewController(ViewController *controller);

    // Answers with adListDidLoad and extendedInfoDidLoad, or noMoreAds when both lists are empty.
    void requestAdList();
    void reportPresence();
    void reportImpression(const QList<DomobAd> &ads);
    void reportImpression(const DomobFloatingAd &ad);
    // The SDK opens the ad (a plain wall screen over the root screen here).
    void reportClick(const DomobAd &ad);
    void reportClose(double durationMilliseconds);

    // A picture of the SDK's resources, a close button.
    static QPixmap closeButtonImage();

    static void setAdsForTesting(const QList<DomobAd> &list, const QList<DomobAd> &bareList,
                                 const QList<DomobExtendedInfo> &extendedInfo = {});

private:
    DomobManagerDelegate *delegate() const;

    WeakDelegate<DomobManagerDelegate> m_delegate;
    QPointer<ViewController> m_root;
};

} // namespace kit

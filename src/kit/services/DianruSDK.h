#pragma once

#include <QString>

namespace kit {

class ViewController;

// What the "dianru" SDK asks of and reports to the app.
class DianruDelegate {
public:
    virtual ~DianruDelegate() = default;
    virtual QString applicationKey() = 0;
    virtual QString dianruUserId() = 0;
    virtual void dianruWallDidClose() {}
    virtual void didReceiveSpendScoreResult(int result) { Q_UNUSED(result) }
    virtual void didReceiveGetScoreResult(int score) { Q_UNUSED(score) }
};

// Stand-in for the "dianru" offer-wall SDK. Calls are recorded in ServiceLog under "dianru".
class DianruSDK {
public:
    // Held weakly: a delegate that is also a QObject is dropped when it is destroyed; any other must
    // clear itself before it goes.
    static void setDelegate(DianruDelegate *delegate);
    static DianruDelegate *delegate();
    // Asks the delegate for the application key and the user id, then presents the wall over the
    // screen (a plain wall screen here); the delegate hears when it has closed.
    static void showOfferWall(ViewController *presenter);
};

} // namespace kit

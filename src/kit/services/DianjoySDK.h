#pragma once

#include <QString>

namespace kit {

// Stand-in for the "dianjoy" offer-wall SDK (start-up part). Calls are recorded in ServiceLog
// under "dianjoy".
class DianjoySDK {
public:
    static void start(const QString &appKey, const QString &userId);
};

} // namespace kit

#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace kit {

class Context;

// Whether the network can be reached: none, cellular or Wi-Fi. On a desktop any working network
// counts as Wi-Fi; only a system that positively reports no connection gives None. A change posts
// "kReachabilityChangedNotification" (object: this, userInfo "status": the new Status as int).
// The system's backend (D-Bus, GLib or NetworkManager plugins) takes longer to load than the app
// takes to start, so it is loaded a second after the first use; until it answers, the status is
// Wi-Fi. A service of the current context.
class Reachability : public QObject {
    Q_OBJECT
public:
    enum class Status { None = 0, Cellular = 1, WiFi = 2 };
    Q_ENUM(Status)

    static const QString changedNotification;

    static Reachability &instance();

    Status status() const;
    bool isReachable() const { return status() != Status::None; }
    bool isReachableViaWiFi() const { return status() == Status::WiFi; }

    // Tests pin the status (and post the change as the system would) for their context's life.
    void setStatusForTesting(Status status);

Q_SIGNALS:
    void statusChanged(kit::Reachability::Status status);

private:
    friend class Context;
    Reachability();
    void watchSystem();
    Status systemStatus() const;
    void update();

    std::optional<Status> m_forced;
    Status m_last = Status::WiFi;
    bool m_watching = false;
};

} // namespace kit

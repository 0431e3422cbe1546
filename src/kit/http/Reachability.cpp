/*
 * Tracks the network's status for one context. The constructor defers loading the system backend
 * by a second; watchSystem() then connects the backend's change signals to update(), which
 * recomputes the status and signals and posts only when it differs. A status pinned by
 * setStatusForTesting() takes precedence over the system's, so system changes made while pinned
 * are noted in m_last but announced to no one.
 */
#include "kit/http/Reachability.h"

#include "kit/core/Context.h"
#include "kit/core/NotificationCenter.h"
#include "kit/http/HttpLog.h"

#include <QNetworkInformation>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace kit {

const QString Reachability::changedNotification = u"kReachabilityChangedNotification"_s;

Reachability &Reachability::instance()
{
    return Context::current().service<Reachability>();
}

namespace {
constexpr int kBackendDelayMs = 1000;
}

Reachability::Reachability()
{
    // The timer is tied to this object, so it does not fire once the service is destroyed.
    QTimer::singleShot(kBackendDelayMs, this, [this] { watchSystem(); });
}

void Reachability::watchSystem()
{
    // Without a backend (no NetworkManager, no GLib monitor) we cannot tell, and assume a network.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        if (auto *info = QNetworkInformation::instance()) {
            m_watching = true;
            connect(info, &QNetworkInformation::reachabilityChanged, this, [this] { update(); });
            connect(info, &QNetworkInformation::isBehindCaptivePortalChanged, this, [this] { update(); });
            qCDebug(lcHttp) << "reachability backend" << info->backendName();
        }
    }
    // This runs even without a backend: systemStatus() then answers WiFi, the starting value, so
    // nothing is posted.
    update();
}

Reachability::Status Reachability::systemStatus() const
{
    auto *info = m_watching ? QNetworkInformation::instance() : nullptr;
    if (!info)
        return Status::WiFi;
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
        return Status::None;
    // Ethernet and any other medium fall through to WiFi.
    if (info->transportMedium() == QNetworkInformation::TransportMedium::Cellular)
        return Status::Cellular;
    return Status::WiFi;
}

Reachability::Status Reachability::status() const
{
    return m_forced ? *m_forced : m_last;
}

void Reachability::update()
{
    const Status before = status();
    m_last = systemStatus();
    const Status now = status();
    if (now == before)
        return;
    Q_EMIT statusChanged(now);
    NotificationCenter::defaultCenter().post(changedNotification, this, {{u"status"_s, int(now)}});
}

void Reachability::setStatusForTesting(Status status)
{
    const Status before = this->status();
    m_forced = status;
    if (status == before)
        return;
    Q_EMIT statusChanged(status);
    NotificationCenter::defaultCenter().post(changedNotification, this, {{u"status"_s, int(status)}});
}

} // namespace kit

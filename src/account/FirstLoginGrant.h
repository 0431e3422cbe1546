#pragma once

#include "kit/core/Clock.h"
#include "kit/http/Client.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace kit {
class Context;
class ViewController;
}

// The points server's one-time grant after the first native login of an install ("buChang").
// It lives for the run (a service of the current context), so closing the login screen does not
// drop the request: a transport
// failure sends it again a few times, after growing pauses, and shows the shared error banner in
// the login screen only while that screen is still on screen. The install counts as served once
// the server has answered (any code); when every attempt fails on the way, the next login asks
// again.
class FirstLoginGrant : public QObject {
    Q_OBJECT
public:
    static const QString grantedKey; // "change_jifen_for_newApp_1"
    static const QString secondKey;  // "change_jifen_for_newApp_2", removed at every native login
    static constexpr int kMaxAttempts = 4;
    static constexpr double kTimeout = 12.0;

    static FirstLoginGrant &shared();

    // The pause before the next attempt after that many transport failures: 2 s, 4 s, 8 s.
    static double retryDelay(int failures);

    // Asks for the grant unless this install was served or a request is already on its way.
    // Nothing is sent without a device id, a user id of 1 or more and an edition.
    void requestIfNeeded(kit::ViewController *screen);
    bool isRequesting() const { return m_active; }

private:
    friend class kit::Context;
    FirstLoginGrant() = default;
    ~FirstLoginGrant() override;
    void send();
    void failed(const kit::http::Error &error);

    bool m_active = false;
    int m_failures = 0;
    QPointer<kit::ViewController> m_screen;
    kit::http::RequestHandle m_request;
    kit::TimerHandle m_retry;
};

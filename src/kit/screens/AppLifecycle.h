#pragma once

#include "kit/core/Clock.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace kit {

// The phone's application states, derived from what a desktop reports about the app's window.
// An X11 session reports only active and inactive for the application, so going to the
// background is read from the window: minimised or hidden, or inactive (another program's window
// in front) for kInactiveToBackground seconds. Coming back (restored, shown or activated again)
// posts the foreground notification before the app becomes active. Platforms that do report a
// hidden or suspended application count too. Nothing is posted before the window is first shown.
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    static const QString didEnterBackgroundNotification; // "UIApplicationDidEnterBackgroundNotification"
    static const QString willEnterForegroundNotification; // "UIApplicationWillEnterForegroundNotification"
    static constexpr double kInactiveToBackground = 60;

    enum class State { NotRunning, Active, Inactive, Background };

    explicit AppLifecycle(QWidget *window, QObject *parent = nullptr);
    ~AppLifecycle() override;

    State state() const { return m_state; }

Q_SIGNALS:
    // In the platform's order: resign active, enter background; enter foreground, become active.
    void willResignActive();
    void didEnterBackground();
    void willEnterForeground();
    void didBecomeActive();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();
    void moveTo(State next);

    QPointer<QWidget> m_window;
    State m_state = State::NotRunning;
    bool m_inactiveLong = false;
    TimerHandle m_inactiveTimer;
};

} // namespace kit

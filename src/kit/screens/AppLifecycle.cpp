/*
 * Tracks one window's life as a phone-style state machine with four states: NotRunning, Active,
 * Inactive and Background. Application state changes, focus-window changes and the window's show,
 * hide, state and activation events all call update(). update() picks the target state from
 * visibility, the reported application state and whether the window's handle is active. moveTo()
 * then emits the transition signals and posts the background and foreground notifications to the
 * default NotificationCenter. A window that stays visible but inactive for kInactiveToBackground
 * is treated as in the background.
 */
#include "kit/screens/AppLifecycle.h"

#include "kit/core/NotificationCenter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace kit {

const QString AppLifecycle::didEnterBackgroundNotification = u"UIApplicationDidEnterBackgroundNotification"_s;
const QString AppLifecycle::willEnterForegroundNotification = u"UIApplicationWillEnterForegroundNotification"_s;

AppLifecycle::AppLifecycle(QWidget *window, QObject *parent) : QObject(parent), m_window(window)
{
    Q_ASSERT(window);
    window->installEventFilter(this);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this] { update(); });
        connect(app, &QGuiApplication::focusWindowChanged, this, [this] { update(); });
    }
    // This first evaluation leaves the state at NotRunning until the window is shown.
    update();
}

AppLifecycle::~AppLifecycle()
{
    m_inactiveTimer.cancel();
    if (m_window)
        m_window->removeEventFilter(this);
}

bool AppLifecycle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
        case QEvent::ActivationChange:
            update();
            break;
        default:
            break;
        }
    }
    // Events are only observed, never swallowed.
    return QObject::eventFilter(watched, event);
}

void AppLifecycle::update()
{
    if (!m_window)
        return;
    const bool shown = m_window->isVisible() && !m_window->isMinimized();
    // Nothing is reported until the window has been shown once.
    if (m_state == State::NotRunning && !shown)
        return;
    const Qt::ApplicationState reported = QGuiApplication::applicationState();
    const bool appHidden = reported == Qt::ApplicationHidden || reported == Qt::ApplicationSuspended;
    const QWindow *handle = m_window->windowHandle();
    const bool active = shown && reported == Qt::ApplicationActive && handle && handle->isActive();

    // Becoming active or hidden cancels a pending inactivity timer and clears the long-absence
    // flag.
    if (active || !shown) {
        m_inactiveTimer.cancel();
        m_inactiveLong = false;
    } else if (!m_inactiveTimer.isActive() && !m_inactiveLong) {
        // The user may only glance at another window: only a long absence is a trip to the background.
        m_inactiveTimer = Clock::instance().after(this, kInactiveToBackground, [this] {
            m_inactiveLong = true;
            update();
        });
    }

    // A visible but inactive window is Inactive until the timer fires, and only then becomes
    // Background.
    if (!shown || appHidden || m_inactiveLong)
        moveTo(State::Background);
    else
        moveTo(active ? State::Active : State::Inactive);
}

void AppLifecycle::moveTo(State next)
{
    if (next == m_state)
        return;
    // A slot may delete the object, so self is checked after the emits.
    QPointer<AppLifecycle> self(this);
    auto &center = NotificationCenter::defaultCenter();
    const State from = m_state;
    // The state is stored before any emit, so slots already read the new state.
    m_state = next;
    // Leaving NotRunning emits only didBecomeActive, and only when the target is Active; starting
    // out Inactive or Background emits nothing.
    if (from == State::NotRunning) {
        if (next == State::Active)
            Q_EMIT didBecomeActive();
        return;
    }
    if (from == State::Active)
        Q_EMIT willResignActive();
    if (!self)
        return;
    // Going from Active to Background gives willResignActive, then didEnterBackground, then the
    // notification.
    if (next == State::Background) {
        Q_EMIT didEnterBackground();
        center.post(didEnterBackgroundNotification, this);
        return;
    }
    // Going from Background to Active gives willEnterForeground, the notification, then
    // didBecomeActive.
    if (from == State::Background) {
        Q_EMIT willEnterForeground();
        center.post(willEnterForegroundNotification, this);
        if (!self)
            return;
    }
    if (next == State::Active)
        Q_EMIT didBecomeActive();
}

} // namespace kit

#include "app/Application.h"

#include "app/AppScenes.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/ViewController.h"
#include "kit/services/SystemBrowser.h"
#include "kit/store/LocalNotifications.h"
#include "kit/store/UserDefaults.h"
#include "kit/text/AttributedLabel.h"
#include "shell/MMCustomViewController.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// For whole-process start-up benchmarks only (KAVEL_BENCH_QUIT_AT_SHELL=1): the process ends right
// after the window has painted its first frame with the shell as its root, once what the app
// stores is written, so that timing the process from outside times the start.
class StopAtShellFrame : public QObject {
public:
    explicit StopAtShellFrame(kit::Window *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle())
            m_window->windowHandle()->installEventFilter(this);
        const bool frame = event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose;
        if (!frame || !qobject_cast<MMCustomViewController *>(m_window->rootViewController()))
            return false;
        m_window->removeEventFilter(this);
        if (m_window->windowHandle())
            m_window->windowHandle()->removeEventFilter(this);
        watched->event(event); // paints the frame and hands it to the screen
        kit::UserDefaults::standard().synchronize();
        kit::LocalNotifications::shared().synchronize();
        std::_Exit(0);
    }

private:
    kit::Window *m_window;
};

} // namespace

LaunchedApp::LaunchedApp(const QVariantMap &launchOptions) : m_lifecycle(&m_window)
{
    registerAppScenes();
    kit::AttributedLabel::setLinkOpener([](const QUrl &url) { kit::SystemBrowser::openURL(url); });

    m_window.setWindowTitle(u"Kavel"_s);
    m_delegate.setWindow(&m_window);

    // The lifecycle posts the foreground and background notifications to every observer itself.
    QObject::connect(&m_lifecycle, &kit::AppLifecycle::willResignActive, &m_delegate,
                     &AppDelegate::applicationWillResignActive);
    QObject::connect(&m_lifecycle, &kit::AppLifecycle::didEnterBackground, &m_delegate,
                     &AppDelegate::applicationDidEnterBackground);
    QObject::connect(&m_lifecycle, &kit::AppLifecycle::willEnterForeground, &m_delegate,
                     &AppDelegate::applicationWillEnterForeground);
    QObject::connect(&m_lifecycle, &kit::AppLifecycle::didBecomeActive, &m_delegate,
                     &AppDelegate::applicationDidBecomeActive);

    if (qEnvironmentVariableIntValue("KAVEL_BENCH_QUIT_AT_SHELL") == 1)
        new StopAtShellFrame(&m_window);

    m_delegate.didFinishLaunchingWithOptions(launchOptions);
    m_window.setRootViewController(kit::Storyboard::main().instantiateInitialViewController());
    m_window.makeKeyAndVisible();
}

int runApplication(QApplication &app, const QVariantMap &launchOptions)
{
    LaunchedApp launched(launchOptions);
    AppDelegate &delegate = launched.delegate();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&delegate] { delegate.applicationWillTerminate(); });
    return app.exec();
}

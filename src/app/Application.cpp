#include "app/Application.h"

#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "kit/core/NotificationCenter.h"
#include "kit/services/SystemBrowser.h"
#include "kit/text/AttributedLabel.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/ViewController.h"
#include "kit/screens/Window.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int runApplication(QApplication &app, const QVariantMap &launchOptions)
{
    registerAppScenes();
    kit::AttributedLabel::setLinkOpener([](const QUrl &url) { kit::SystemBrowser::openURL(url); });

    kit::Window window;
    window.setWindowTitle(u"Kavel"_s);
    AppDelegate delegate;
    delegate.setWindow(&window);

    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &delegate,
                     [&delegate, previous = Qt::ApplicationInactive](Qt::ApplicationState state) mutable {
                         if (state == Qt::ApplicationActive)
                             delegate.applicationDidBecomeActive();
                         else if (previous == Qt::ApplicationActive)
                             delegate.applicationWillResignActive();
                         if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
                             delegate.applicationDidEnterBackground();
                         else if (previous == Qt::ApplicationHidden || previous == Qt::ApplicationSuspended) {
                             // The platform tells both the delegate and every observer.
                             kit::NotificationCenter::defaultCenter().post(
                                 u"UIApplicationWillEnterForegroundNotification"_s);
                             delegate.applicationWillEnterForeground();
                         }
                         previous = state;
                     });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&delegate] { delegate.applicationWillTerminate(); });

    delegate.didFinishLaunchingWithOptions(launchOptions);
    window.setRootViewController(kit::Storyboard::main().instantiateInitialViewController());
    window.makeKeyAndVisible();
    return app.exec();
}

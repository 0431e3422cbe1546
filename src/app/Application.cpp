#include "app/Application.h"

#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "kit/services/SystemBrowser.h"
#include "kit/screens/AppLifecycle.h"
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

    // The lifecycle posts the foreground and background notifications to every observer itself.
    kit::AppLifecycle lifecycle(&window);
    QObject::connect(&lifecycle, &kit::AppLifecycle::willResignActive, &delegate,
                     &AppDelegate::applicationWillResignActive);
    QObject::connect(&lifecycle, &kit::AppLifecycle::didEnterBackground, &delegate,
                     &AppDelegate::applicationDidEnterBackground);
    QObject::connect(&lifecycle, &kit::AppLifecycle::willEnterForeground, &delegate,
                     &AppDelegate::applicationWillEnterForeground);
    QObject::connect(&lifecycle, &kit::AppLifecycle::didBecomeActive, &delegate,
                     &AppDelegate::applicationDidBecomeActive);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&delegate] { delegate.applicationWillTerminate(); });

    delegate.didFinishLaunchingWithOptions(launchOptions);
    window.setRootViewController(kit::Storyboard::main().instantiateInitialViewController());
    window.makeKeyAndVisible();
    return app.exec();
}

#include "BenchMain.h"

#include "support/TestSite.h"

#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "app/WelcomeViewController.h"
#include "kit/core/Settings.h"
#include "kit/overlays/Banner.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/ViewController.h"
#include "kit/screens/Window.h"
#include "shell/MMCustomViewController.h"

#include <QLoggingCategory>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What runApplication does up to the run loop, then waits for the window's first frame.
struct Launch {
    Launch()
    {
        registerAppScenes();
        delegate.setWindow(&window);
        delegate.didFinishLaunchingWithOptions({});
        window.setRootViewController(kit::Storyboard::main().instantiateInitialViewController());
        window.makeKeyAndVisible();
    }

    bool firstFrame()
    {
        return QTest::qWaitForWindowExposed(&window) && !window.snapshotImage().isNull();
    }

    kit::Window window;
    AppDelegate delegate;
};

bool showsWelcome(const Launch &launch)
{
    return qobject_cast<WelcomeViewController *>(launch.window.rootViewController());
}

bool showsShell(const Launch &launch)
{
    return qobject_cast<MMCustomViewController *>(launch.window.rootViewController());
}

} // namespace

class StartupBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The failed fetches of the closed port would bury the results.
    void initTestCase() { QLoggingCategory::setFilterRules(u"kavel.*.debug=false"_s); }

    void init()
    {
        bench::resetPeakMemory();
        // Nothing listens there: no launch here reaches a network, unless a function starts the site.
        kit::Settings::instance().pointHostsAt(u"http://127.0.0.1:1"_s);
    }

    void cleanup()
    {
        bench::recordPeakMemory();
        kit::Banner::reset();
        kit::Settings::instance().reload();
    }

    // The first launch of the process: fonts, bundle plists and images are read for the first time.
    // Runs first, so nothing before it has warmed the caches.
    void coldLaunchToWelcome()
    {
        QBENCHMARK_ONCE {
            Launch launch;
            QVERIFY(launch.firstFrame());
            QVERIFY(showsWelcome(launch));
        }
    }

    void launchToWelcome()
    {
        QBENCHMARK {
            Launch launch;
            QVERIFY(launch.firstFrame());
            QVERIFY(showsWelcome(launch));
        }
    }

    // Against the sample site in-process: the init document over HTTP on 127.0.0.1, then the drawer
    // and tab-bar shell built and painted.
    void launchToShell()
    {
        test::TestSite site;
        site.pointSettingsHere();
        QBENCHMARK {
            Launch launch;
            QTRY_VERIFY_WITH_TIMEOUT(showsShell(launch), 10000);
            QVERIFY(launch.firstFrame());
        }
    }
};

KAVEL_BENCH_MAIN(StartupBenchmark)
#include "bench_startup.moc"

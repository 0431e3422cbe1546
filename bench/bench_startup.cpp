#include "BenchMain.h"

#include "support/TestSite.h"

#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "app/WelcomeViewController.h"
#include "kit/core/Settings.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/ViewController.h"
#include "kit/screens/Window.h"
#include "shell/MMCustomViewController.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Launches per measured function; KAVEL_BENCH_LAUNCHES sets another count.
constexpr int kDefaultLaunches = 20;

// What runApplication does up to the run loop.
struct Launch {
    Launch()
    {
        registerAppScenes();
        delegate.setWindow(&window);
        delegate.didFinishLaunchingWithOptions({});
        window.setRootViewController(kit::Storyboard::main().instantiateInitialViewController());
        window.makeKeyAndVisible();
    }

    // The window's frame, painted now.
    bool firstFrame() { return !window.snapshotImage().isNull(); }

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

int launchCount()
{
    const int asked = qEnvironmentVariableIntValue("KAVEL_BENCH_LAUNCHES");
    return asked > 0 ? asked : kDefaultLaunches;
}

// Times each whole launch on its own and reports the median launch, with the spread beside it.
// (QtTest runs a benchmark function once more first, to warm up, and reports the second run.)
void measureLaunches(const std::function<void()> &launch)
{
    QList<double> ms;
    for (int i = 0, n = launchCount(); i < n; ++i) {
        bench::drainEvents();
        QElapsedTimer timer;
        timer.start();
        launch();
        ms << timer.nsecsElapsed() / 1e6;
        if (QTest::currentTestFailed())
            return;
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
    qInfo("%lld launches: min %.2f ms, median %.2f ms, max %.2f ms", qlonglong(ms.size()), ms.first(), median, ms.last());
    QTest::setBenchmarkResult(median * 1e6, QTest::WalltimeNanoseconds);
}

} // namespace

class StartupBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The failed fetches of the closed port would bury the results.
    void initTestCase() { QLoggingCategory::setFilterRules(u"kavel.*.debug=false"_s); }

    void init()
    {
        bench::drainEvents();
        bench::resetPeakMemory();
        // Nothing listens there: no launch here reaches a network, unless a function starts the site.
        kit::Settings::instance().pointHostsAt(u"http://127.0.0.1:1"_s);
    }

    void cleanup() { bench::recordPeakMemory(); }

    // The first launch of the process: fonts, bundle plists and images are read for the first time.
    // Runs first, so nothing before it has warmed the caches; one launch, timed whole.
    void coldLaunchToWelcome()
    {
        QElapsedTimer timer;
        timer.start();
        {
            Launch launch;
            QVERIFY(showsWelcome(launch));
            QVERIFY(launch.firstFrame());
        }
        QTest::setBenchmarkResult(timer.nsecsElapsed(), QTest::WalltimeNanoseconds);
    }

    void launchToWelcome()
    {
        measureLaunches([] {
            Launch launch;
            QVERIFY(showsWelcome(launch));
            QVERIFY(launch.firstFrame());
        });
    }

    // Against the sample site in-process: the init document over HTTP on 127.0.0.1, then the drawer
    // and tab-bar shell built and painted.
    void launchToShell()
    {
        test::TestSite site;
        site.pointSettingsHere();
        measureLaunches([] {
            Launch launch;
            QVERIFY(bench::waitUntil([&launch] { return showsShell(launch); }, 10000));
            QVERIFY(launch.firstFrame());
        });
    }
};

KAVEL_BENCH_MAIN(StartupBenchmark)
#include "bench_startup.moc"

#include "support/TestSupport.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>

#include <csignal>
#include <map>

namespace test {

namespace {
std::map<QByteArray, std::function<std::unique_ptr<QObject>()>> &registry()
{
    static std::map<QByteArray, std::function<std::unique_ptr<QObject>()>> tests;
    return tests;
}
} // namespace

bool registerTest(const char *name, std::function<std::unique_ptr<QObject>()> factory)
{
    registry().emplace(name, std::move(factory));
    return true;
}

} // namespace test

// Runs every registered test class, or only those named first on the command line
// ("tst_kit_core ClockTest -v2"); the remaining arguments go to QTest.
int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's other media backend fails on these machines; it is chosen before the application exists.
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // Web views load their engine later, and it shares OpenGL contexts, which is set before the app exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QTemporaryDir home;
    qputenv("KAVEL_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // The application object starts reading the system's fonts on a worker, and fontconfig reads
    // the environment while it does: tests that change a variable must not race it (a change moves
    // the environment and the reader crashes on the old copy).
    QThreadPool::globalInstance()->waitForDone();

    QStringList args = app.arguments();
    const QString program = args.takeFirst();
    QStringList only;
    while (!args.isEmpty() && test::registry().count(args.first().toUtf8()))
        only << args.takeFirst();

    int failed = 0;
    for (auto &[name, factory] : test::registry()) {
        if (!only.isEmpty() && !only.contains(QString::fromUtf8(name)))
            continue;
        // QTest's crash handler hands a crash on to the handler it found when it started; from a
        // second test class on that is its own, and a crash loops in it instead of ending the run.
        for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            std::signal(signal, SIG_DFL);
        // Each class starts afresh (a data directory and services of its own); what it changes ends
        // with it.
        test::FreshStart fresh;
        auto object = factory();
        failed += QTest::qExec(object.get(), QStringList{program} + args) != 0;
    }
    return failed ? 1 : 0;
}

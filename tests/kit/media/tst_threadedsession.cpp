#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "kit/media/ScriptedMediaEngine.h"
#include "kit/media/ThreadedMediaSession.h"

#include <QProcess>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kit::media;

namespace {

const QUrl kClip(u"http://127.0.0.1:8421/media/hc/50001.mp4"_s);
using S = MediaSession::Status;

// A scripted engine handed to a session on its own thread, with a way to run a report there, as
// the engine's player would make it.
struct OnItsThread {
    ScriptedMediaEngine engine{false};
    std::atomic<QObject *> context = nullptr;
    std::atomic<QThread *> thread = nullptr;
    QStringList heard;
    int heardOffTheUIThread = 0;

    ThreadedMediaSession::EngineSource source()
    {
        return [this] {
            thread = QThread::currentThread();
            auto *here = new QObject;
            QObject::connect(QThread::currentThread(), &QThread::finished, here, &QObject::deleteLater);
            context = here;
            return &engine;
        };
    }

    MediaSession::Hooks hooks()
    {
        const auto hear = [this](const QString &what) {
            heard << what;
            if (QThread::currentThread() != qApp->thread())
                ++heardOffTheUIThread;
        };
        return {
            [hear](S status) { hear(u"status %1"_s.arg(int(status))); },
            [hear](const QString &text) { hear(u"failed "_s + text); },
            [hear](qint64 ms) { hear(u"position %1"_s.arg(ms)); },
            [hear] { hear(u"frame"_s); },
        };
    }

    // Runs on the session's thread, and waits for it.
    void run(const std::function<void(ScriptedMediaSession &)> &report)
    {
        QObject *here = context;
        QVERIFY(here);
        QMetaObject::invokeMethod(here, [this, report] { report(*engine.lastSession()); }, Qt::BlockingQueuedConnection);
    }
};

// What a whole process does at its end while a media open is blocked (media_exit_probe).
struct Exit {
    int code = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QByteArray errors;
};

Exit exitWhileOpening(const test::TestSite &site, const QString &path, const QString &mode)
{
    QProcess probe;
    probe.setProgram(QStringLiteral(MEDIA_EXIT_PROBE));
    probe.setArguments({site.url(path), mode});
    probe.start();
    Exit exit;
    if (!probe.waitForStarted(10000))
        return exit;
    // Told to end once its open is waiting on the site.
    if (QTest::qWaitFor([&] { return site.requestCount(path) == 1; }, 20000))
        probe.write("quit\n");
    // A bound for a hang, not a measure.
    if (!probe.waitForFinished(30000))
        probe.kill();
    exit.code = probe.exitCode();
    exit.status = probe.exitStatus();
    exit.errors = probe.readAllStandardError();
    return exit;
}

} // namespace

class ThreadedSessionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QTRY_COMPARE_WITH_TIMEOUT(ThreadedMediaSession::runningCount(), 0, 10000); }

    // The engine session lives on the session's thread; its reports reach the hooks on the UI
    // thread, and the getters read what was last reported.
    void reportsComeBackToTheUIThread()
    {
        OnItsThread t;
        ThreadedMediaSession session(t.hooks(), t.source());
        session.setSource(kClip);
        QTRY_COMPARE_WITH_TIMEOUT(t.engine.sessionsMade(), 1, 5000);
        QTRY_VERIFY(t.context.load());
        QVERIFY(t.thread.load() != qApp->thread());

        t.run([](ScriptedMediaSession &s) {
            s.setDuration(6000);
            s.setVideoSize(QSize(320, 180));
            s.reportStatus(S::Loaded);
        });
        QTRY_COMPARE(t.heard, QStringList{u"status 2"_s});
        QCOMPARE(session.duration(), 6000);
        QCOMPARE(session.videoSize(), QSize(320, 180));

        session.play();
        session.pause();
        QTRY_COMPARE(t.engine.calls(), (QStringList{u"1 setSource "_s + kClip.toString(), u"1 play"_s, u"1 pause"_s}));

        t.heard.clear();
        t.run([](ScriptedMediaSession &s) {
            for (qint64 ms : {100, 200, 300})
                s.reportPosition(ms);
        });
        QTRY_COMPARE(session.position(), 300);
        QCOMPARE(t.heard.last(), u"position 300"_s);

        // A seek reads at once; a report made before the seek reached the engine moves nothing.
        t.heard.clear();
        t.run([](ScriptedMediaSession &s) { s.reportPosition(400); });
        session.setPosition(5000);
        QCOMPARE(session.position(), 5000);
        t.run([](ScriptedMediaSession &s) { s.reportPosition(5100); });
        QTRY_COMPARE(t.heard, QStringList{u"position 5100"_s});
        QCOMPARE(session.position(), 5100);

        QImage frame(16, 9, QImage::Format_RGB32);
        frame.fill(Qt::red);
        t.heard.clear();
        t.run([frame](ScriptedMediaSession &s) {
            s.reportFrame(frame);
            s.reportError(u"broken"_s);
        });
        QTRY_COMPARE(t.heard, (QStringList{u"frame"_s, u"failed broken"_s}));
        QCOMPARE(session.frameImage(), frame);
        QCOMPARE(session.errorString(), u"broken"_s);
        QCOMPARE(t.heardOffTheUIThread, 0);
    }

    // An open blocked in the engine holds no caller: the calls after it return at once, the session
    // goes at once, and its thread skips what was queued, lets go of the engine session and ends
    // when the open returns.
    void aBlockedOpenHoldsNoCaller()
    {
        OnItsThread t;
        t.engine.holdOpens(true);
        auto session = std::make_unique<ThreadedMediaSession>(t.hooks(), t.source());
        session->setSource(kClip);
        QTRY_COMPARE_WITH_TIMEOUT(t.engine.heldOpens(), 1, 5000);
        session->play();
        session->setPosition(2000);
        QCOMPARE(session->position(), 2000);
        session.reset();
        QCOMPARE(ThreadedMediaSession::runningCount(), 1);
        QCOMPARE(t.engine.sessionsDestroyed(), 0);

        t.engine.releaseOpens();
        QTRY_COMPARE_WITH_TIMEOUT(ThreadedMediaSession::runningCount(), 0, 5000);
        QCOMPARE(t.engine.sessionsDestroyed(), 1);
        QCOMPARE(t.engine.calls(), QStringList{u"1 setSource "_s + kClip.toString()});
        QCOMPARE(t.heard, QStringList());
    }

    // A session's thread serves a later session once its own let go of it; one still in a
    // blocking call does not.
    void aThreadServesTheNextSessionOnceFree()
    {
        OnItsThread t;
        const auto threadOf = [&t](ThreadedMediaSession &session) {
            t.thread = nullptr;
            session.setSource(kClip);
            return QTest::qWaitFor([&t] { return t.thread.load() != nullptr; }, 5000) ? t.thread.load() : nullptr;
        };
        auto first = std::make_unique<ThreadedMediaSession>(t.hooks(), t.source());
        QThread *free = threadOf(*first);
        QVERIFY(free);
        first.reset();
        QTRY_COMPARE(ThreadedMediaSession::runningCount(), 0);
        ThreadedMediaSession second(t.hooks(), t.source());
        QCOMPARE(threadOf(second), free);

        t.engine.holdOpens(true);
        auto held = std::make_unique<ThreadedMediaSession>(t.hooks(), t.source());
        QThread *busy = threadOf(*held);
        QTRY_COMPARE(t.engine.heldOpens(), 1);
        held.reset();
        t.engine.holdOpens(false);
        ThreadedMediaSession next(t.hooks(), t.source());
        QThread *other = threadOf(next);
        QVERIFY(other && other != busy && other != free);
        t.engine.releaseOpens();
        QTRY_COMPARE(ThreadedMediaSession::runningCount(), 2);
    }

    void withoutAnEngineTheSessionFails()
    {
        QStringList heard;
        ThreadedMediaSession failing({{}, [&](const QString &text) { heard << text; }, {}, {}}, [] { return nullptr; });
        failing.setSource(kClip);
        QTRY_COMPARE(heard, QStringList{u"no media engine"_s});
    }

    // The process ends normally while an open waits on a stalled server, whether the app let go of
    // the session or still holds it: the thread in the open is neither waited for nor destroyed.
    void theProcessEndsWhileAnOpenIsStalled_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("mode");
        QTest::newRow("let go, stalled before the headers") << u"/media/stalled/50001.mp4"_s << u"drop"_s;
        QTest::newRow("held, stalled before the headers") << u"/media/stalled/50001.mp4"_s << u"keep"_s;
        QTest::newRow("held, stalled after the headers") << u"/media/headers-only/50001.mp4"_s << u"keep"_s;
        QTest::newRow("let go, dripping") << u"/media/drip/50001.mp4"_s << u"drop"_s;
    }

    void theProcessEndsWhileAnOpenIsStalled()
    {
        QFETCH(QString, path);
        QFETCH(QString, mode);
        test::TestSite site;
        const Exit exit = exitWhileOpening(site, path, mode);
        QVERIFY2(exit.status == QProcess::NormalExit && exit.code == 0, exit.errors.constData());
        QVERIFY2(!exit.errors.contains("QThread"), exit.errors.constData());
        QVERIFY2(exit.errors.contains("left to end with the process"), exit.errors.constData());
    }
};

KAVEL_TEST(ThreadedSessionTest)
#include "tst_threadedsession.moc"

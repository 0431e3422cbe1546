/*
 * Scripted sessions and their engine share one Shared block through a shared_ptr, so the call log,
 * counters and the gate that holds opens last as long as either of them. Every read or write of
 * Shared, and of a session's own call list, is under Shared's mutex, since sessions may run on
 * media threads while a test reads from another. Reports set the session's state and call its
 * hooks at once, on the calling thread. When holdOpens is set, setSource waits on a condition
 * until releaseOpens raises a release count.
 */
#include "kit/media/ScriptedMediaEngine.h"

#include "kit/core/Context.h"

#include <QMutex>
#include <QUrl>
#include <QWaitCondition>

using namespace Qt::StringLiterals;

namespace kit::media {

struct ScriptedMediaSession::Shared {
    mutable QMutex mutex;
    QWaitCondition released;
    QList<ScriptedMediaSession *> sessions;
    QStringList calls;
    // Counts every session ever made and gives each its number, starting at 1.
    int made = 0;
    int destroyed = 0;
    bool holdOpens = false;
    // Rises by one at each release; a blocked open waits for it to move past the value it saw.
    quint64 releases = 0;
    // The number of setSource calls blocked right now.
    int held = 0;
};

ScriptedMediaSession::ScriptedMediaSession(std::shared_ptr<Shared> shared, Hooks hooks)
    : m_shared(std::move(shared)), m_hooks(std::move(hooks))
{
}

ScriptedMediaSession::~ScriptedMediaSession()
{
    QMutexLocker lock(&m_shared->mutex);
    // Removed under the mutex, so sessions() never lists a session that is being destroyed.
    m_shared->sessions.removeOne(this);
    ++m_shared->destroyed;
}

void ScriptedMediaSession::record(const QString &call)
{
    QMutexLocker lock(&m_shared->mutex);
    m_calls << call;
    // Example: session 2 asked to play logs "2 play" in the engine's list and "play" in its own.
    m_shared->calls << u"%1 %2"_s.arg(m_number).arg(call);
}

QStringList ScriptedMediaSession::calls() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_calls;
}

void ScriptedMediaSession::reportStatus(Status status)
{
    // Hooks may be empty; a set hook runs on the thread that made the report.
    if (m_hooks.statusChanged)
        m_hooks.statusChanged(status);
}

void ScriptedMediaSession::reportError(const QString &text)
{
    // The error is stored before the hook runs, so errorString() read inside the hook already
    // gives the new text.
    m_error = text;
    if (m_hooks.failed)
        m_hooks.failed(text);
}

void ScriptedMediaSession::reportPosition(qint64 ms)
{
    m_position = ms;
    if (m_hooks.positionChanged)
        m_hooks.positionChanged(ms);
}

void ScriptedMediaSession::reportFrame(const QImage &frame)
{
    m_frame = frame;
    if (m_hooks.frameChanged)
        m_hooks.frameChanged();
}

void ScriptedMediaSession::setDuration(qint64 ms)
{
    m_duration = ms;
}

void ScriptedMediaSession::setVideoSize(const QSize &size)
{
    m_videoSize = size;
}

void ScriptedMediaSession::setBufferedIntervals(const QList<std::pair<qint64, qint64>> &intervals)
{
    m_buffered = intervals;
}

void ScriptedMediaSession::setSource(const QUrl &url)
{
    // Recorded before it may block, so a test sees the open in calls() while it is held.
    record(u"setSource "_s + url.toString());
    QMutexLocker lock(&m_shared->mutex);
    if (!m_shared->holdOpens)
        return;
    ++m_shared->held;
    const quint64 seen = m_shared->releases;
    // The loop absorbs spurious wakeups, and wait() gives up the mutex while blocked. A release
    // made before this call cannot free it, because it compares against the count read here.
    while (m_shared->releases == seen)
        m_shared->released.wait(&m_shared->mutex);
    --m_shared->held;
}

void ScriptedMediaSession::play()
{
    record(u"play"_s);
}

void ScriptedMediaSession::pause()
{
    record(u"pause"_s);
}

void ScriptedMediaSession::stop()
{
    record(u"stop"_s);
    // Stop goes back to 0 without calling the position hook.
    m_position = 0;
}

void ScriptedMediaSession::setPosition(qint64 ms)
{
    record(u"setPosition %1"_s.arg(ms));
    m_position = ms;
}

qint64 ScriptedMediaSession::position() const
{
    return m_position;
}

qint64 ScriptedMediaSession::duration() const
{
    return m_duration;
}

QString ScriptedMediaSession::errorString() const
{
    return m_error;
}

QList<std::pair<qint64, qint64>> ScriptedMediaSession::bufferedIntervals() const
{
    return m_buffered;
}

QSize ScriptedMediaSession::videoSize() const
{
    return m_videoSize;
}

QImage ScriptedMediaSession::frameImage() const
{
    return m_frame;
}

ScriptedMediaEngine::ScriptedMediaEngine(bool install) : m_shared(std::make_shared<ScriptedMediaSession::Shared>())
{
    if (install) {
        MediaEngine::setForTesting(this);
        m_installed = true;
    }
}

ScriptedMediaEngine::~ScriptedMediaEngine()
{
    // Clears the testing engine only if the context is still there and this engine is still
    // installed.
    if (m_installed && Context::exists() && MediaEngine::forTesting() == this)
        MediaEngine::setForTesting(nullptr);
    // The hold is cleared first so a setSource arriving afterwards does not block, then waiting
    // opens are woken. Sessions keep Shared alive through their own shared_ptr.
    holdOpens(false);
    releaseOpens();
}

std::unique_ptr<MediaSession> ScriptedMediaEngine::createSession(MediaSession::Hooks hooks)
{
    // The constructor is private; the engine makes sessions as a friend.
    std::unique_ptr<ScriptedMediaSession> session(new ScriptedMediaSession(m_shared, std::move(hooks)));
    QMutexLocker lock(&m_shared->mutex);
    m_shared->sessions << session.get();
    session->m_number = ++m_shared->made;
    return session;
}

QList<ScriptedMediaSession *> ScriptedMediaEngine::sessions() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->sessions;
}

ScriptedMediaSession *ScriptedMediaEngine::lastSession() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->sessions.isEmpty() ? nullptr : m_shared->sessions.last();
}

int ScriptedMediaEngine::sessionsMade() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->made;
}

int ScriptedMediaEngine::sessionsDestroyed() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->destroyed;
}

QStringList ScriptedMediaEngine::calls() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->calls;
}

void ScriptedMediaEngine::holdOpens(bool hold)
{
    QMutexLocker lock(&m_shared->mutex);
    // Changing the hold wakes no one; only releaseOpens frees opens already blocked.
    m_shared->holdOpens = hold;
}

void ScriptedMediaEngine::releaseOpens()
{
    QMutexLocker lock(&m_shared->mutex);
    ++m_shared->releases;
    // wakeAll frees every blocked open at once, since each compares the count against its own
    // snapshot.
    m_shared->released.wakeAll();
}

int ScriptedMediaEngine::heldOpens() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->held;
}

} // namespace kit::media

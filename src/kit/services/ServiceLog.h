#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kit {

class Context;

// One call made to an outside service stand-in.
struct ServiceCall {
    QString service; // "analytics", "push", "updater", "browser", "rating", or a network key ("waps", …)
    QString call;    // the operation, e.g. "start", "event", "setUserId"
    QVariantMap args;

    QString name() const { return service + u'.' + call; }
};

// Every stand-in records its calls in the current context's log, in order, so tests can read what
// the app handed to the outside world. Arguments stay in memory only: they can hold network keys, so nothing here is
// logged beyond the call's name.
class ServiceLog {
public:
    static ServiceLog &shared();

    void record(const QString &service, const QString &call, const QVariantMap &args = {});
    // All calls, or those of one service, oldest first.
    QList<ServiceCall> calls(const QString &service = {}) const;
    // "service.call" of each call, oldest first.
    QStringList names(const QString &service = {}) const;
    // The latest call of that name, or an empty call.
    ServiceCall last(const QString &service, const QString &call) const;

private:
    friend class Context;
    ServiceLog() = default;
    mutable QMutex m_mutex;
    QList<ServiceCall> m_calls;
};

} // namespace kit

/*
 * Holds each Context's call log behind a mutex, capped at kMaxCalls, and filters it for readers.
 * Only the "service.call" name is printed, as a debug line of the kavel.services category.
 */
#include "kit/services/ServiceLog.h"

#include "kit/core/Context.h"

#include <QLoggingCategory>

// The category is enabled from QtInfoMsg, so the debug line in record stays off unless that level
// is turned on.
Q_LOGGING_CATEGORY(lcServices, "kavel.services", QtInfoMsg)

namespace kit {

namespace {
// A long session keeps calling analytics; the log only needs the recent past.
constexpr qsizetype kMaxCalls = 4000;
} // namespace

ServiceLog &ServiceLog::shared()
{
    return Context::current().service<ServiceLog>();
}

void ServiceLog::record(const QString &service, const QString &call, const QVariantMap &args)
{
    qCDebug(lcServices).noquote() << service + u'.' + call;
    QMutexLocker lock(&m_mutex);
    auto &list = m_calls;
    // Trims from the front so exactly kMaxCalls remain after the append: at 4000 entries it
    // removes the single oldest, and a longer list shrinks to 3999 first.
    if (list.size() >= kMaxCalls)
        list.remove(0, list.size() - kMaxCalls + 1);
    list.append(ServiceCall{service, call, args});
}

QList<ServiceCall> ServiceLog::calls(const QString &service) const
{
    QMutexLocker lock(&m_mutex);
    // An empty service means all calls, copied out under the lock.
    if (service.isEmpty())
        return m_calls;
    QList<ServiceCall> out;
    for (const auto &c : m_calls)
        if (c.service == service)
            out.append(c);
    return out;
}

QStringList ServiceLog::names(const QString &service) const
{
    QStringList out;
    // calls() takes and releases the lock itself, so names and last never hold it while they work.
    for (const auto &c : calls(service))
        out << c.name();
    return out;
}

ServiceCall ServiceLog::last(const QString &service, const QString &call) const
{
    const auto list = calls(service);
    // Scans newest first and returns a ServiceCall with empty fields when none matches.
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->call == call)
            return *it;
    return {};
}

} // namespace kit

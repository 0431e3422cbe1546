#include "kit/services/ServiceLog.h"

#include <QLoggingCategory>
#include <QMutex>

Q_LOGGING_CATEGORY(lcServices, "kavel.services", QtInfoMsg)

namespace kit {

namespace {
// A long session keeps calling analytics; the log only needs the recent past.
constexpr qsizetype kMaxCalls = 4000;

QMutex &logMutex()
{
    static QMutex mutex;
    return mutex;
}

QList<ServiceCall> &entries()
{
    static QList<ServiceCall> list;
    return list;
}
} // namespace

ServiceLog &ServiceLog::shared()
{
    static ServiceLog log;
    return log;
}

void ServiceLog::record(const QString &service, const QString &call, const QVariantMap &args)
{
    qCDebug(lcServices).noquote() << service + u'.' + call;
    QMutexLocker lock(&logMutex());
    auto &list = entries();
    if (list.size() >= kMaxCalls)
        list.remove(0, list.size() - kMaxCalls + 1);
    list.append(ServiceCall{service, call, args});
}

QList<ServiceCall> ServiceLog::calls(const QString &service) const
{
    QMutexLocker lock(&logMutex());
    if (service.isEmpty())
        return entries();
    QList<ServiceCall> out;
    for (const auto &c : entries())
        if (c.service == service)
            out.append(c);
    return out;
}

QStringList ServiceLog::names(const QString &service) const
{
    QStringList out;
    for (const auto &c : calls(service))
        out << c.name();
    return out;
}

ServiceCall ServiceLog::last(const QString &service, const QString &call) const
{
    const auto list = calls(service);
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->call == call)
            return *it;
    return {};
}

void ServiceLog::clear()
{
    QMutexLocker lock(&logMutex());
    entries().clear();
}

} // namespace kit

#include "Site.h"

#include "Routes.h"
#include "SiteHelpers.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <cmath>
#include <fstream>

using namespace Qt::StringLiterals;

namespace site {

namespace {

// Passwords (even hashed), session tokens and signatures (the registration "key" too) stay out of
// the log file.
bool isSecretName(const QString &name)
{
    // "at" and "key" must match exactly, while "password" and "token" may appear anywhere in any
    // case, so "newPassword" and "atoken" are both masked.
    return name == u"at"_s || name == u"key"_s || name.contains(u"password"_s, Qt::CaseInsensitive)
        || name.contains(u"token"_s, Qt::CaseInsensitive);
}

// The registration service carries its fields as JSON in "metadata": the same names are masked there.
QString loggedValue(const QString &name, const std::string &value)
{
    if (isSecretName(name))
        return u"***"_s;
    const QString text = QString::fromStdString(value);
    // Only the field named "metadata" is opened as JSON; every other value is logged as sent.
    if (name != u"metadata"_s)
        return text;
    QJsonObject metadata = QJsonDocument::fromJson(text.toUtf8()).object();
    // Text that is not a JSON object, or is an empty object, cannot be masked field by field, so
    // all of it becomes "***". For example "[1]" gives "***", while an empty value stays empty.
    if (metadata.isEmpty())
        return text.isEmpty() ? text : u"***"_s;
    // Only top-level keys are checked; secret names inside nested objects are logged as they are.
    for (auto it = metadata.begin(); it != metadata.end(); ++it)
        if (isSecretName(it.key()))
            it.value() = u"***"_s;
    return QString::fromUtf8(QJsonDocument(metadata).toJson(QJsonDocument::Compact));
}

// QJsonObject::insert replaces, so a key that appears twice is logged with its last value.
template <class Pairs>
QJsonObject pairsToJson(const Pairs &pairs)
{
    QJsonObject object;
    for (const auto &[key, value] : pairs) {
        const QString name = QString::fromStdString(key);
        object.insert(name, loggedValue(name, value));
    }
    return object;
}

} // namespace

RequestRecord recordOf(const httplib::Request &req)
{
    RequestRecord record;
    record.method = req.method;
    record.path = req.path;
    record.target = req.target;
    // The query is taken from the raw target after the first '?'; the path httplib gives has none.
    const auto mark = req.target.find('?');
    if (mark != std::string::npos)
        record.query = parseFormText(req.target.substr(mark + 1));
    // An rfind at position 0 is a prefix test, so "application/x-www-form-urlencoded;
    // charset=utf-8" still parses as a form; other bodies are kept only raw.
    if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
        record.form = parseFormText(req.body);
    record.cookies = requestCookies(req);
    for (const auto &[name, value] : req.headers)
        record.headers.emplace(name, value);
    record.body = req.body;
    return record;
}

Site::Site(SiteOptions options) : m_options(std::move(options))
{
    // Each idle keep-alive connection holds a worker, and tests park requests on purpose.
    m_server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    // Two seconds of idleness closes a kept-alive connection and frees its worker.
    m_server.set_keep_alive_timeout(2);
    // httplib sends the headers and the body in two writes; on a reused connection Nagle's rule
    // would hold the body back until the client's delayed acknowledgement, some 40 ms.
    m_server.set_tcp_nodelay(true);
    if (!m_options.keepAlive)
        m_server.set_keep_alive_max_count(1);
    const auto dispatch = [this](const httplib::Request &req, httplib::Response &res) { this->dispatch(req, res); };
    // httplib only ever sees ".*"; the real patterns live in m_routes, which registerAllRoutes
    // fills after this.
    m_server.Get(".*", dispatch);
    m_server.Post(".*", dispatch);
    registerAllRoutes(*this);
}

Site::~Site()
{
    stop();
}

void Site::get(const std::string &pattern, Handler handler)
{
    // Routes are tried in insertion order, so a broad pattern added earlier hides a narrower one
    // added later.
    m_routes.push_back({"GET", std::regex(pattern), std::move(handler)});
}

void Site::post(const std::string &pattern, Handler handler)
{
    m_routes.push_back({"POST", std::regex(pattern), std::move(handler)});
}

void Site::setFilter(Filter filter)
{
    m_filter = std::move(filter);
}

void Site::setObserver(Observer observer)
{
    m_observer = std::move(observer);
}

int Site::bind(int port)
{
    if (port == 0)
        m_port = m_server.bind_to_any_port("127.0.0.1");
    else
        m_port = m_server.bind_to_port("127.0.0.1", port) ? port : -1;
    return m_port;
}

bool Site::serve()
{
    // Blocks until stop(); bind() must have succeeded first.
    return m_server.listen_after_bind();
}

void Site::stop()
{
    {
        std::lock_guard lock(m_stopMutex);
        // The flag is set under the lock before notifying, so a waiter cannot check the predicate
        // and then miss the wake-up.
        m_stopping = true;
    }
    m_stopped.notify_all();
    m_server.stop();
}

bool Site::waitUnlessStopped(double seconds) const
{
    std::unique_lock lock(m_stopMutex);
    const auto stopping = [this] { return m_stopping; };
    // Infinity and NaN both wait only for stop() and then return false.
    if (!std::isfinite(seconds)) {
        m_stopped.wait(lock, stopping);
        return false;
    }
    // True means the whole time passed. A negative time becomes zero, and stop() gives false, e.g.
    // a 1.5 s wait stopped after 0.2 s returns false.
    return !m_stopped.wait_for(lock, std::chrono::duration<double>(std::max(0.0, seconds)), stopping);
}

bool Site::isRunning() const
{
    return m_server.is_running();
}

void Site::dispatch(const httplib::Request &req, httplib::Response &res)
{
    const RequestRecord record = recordOf(req);
    // The observer and the log see the request even when the filter answers alone or no route
    // matches.
    if (m_observer)
        m_observer(record);
    if (!m_options.logFile.empty())
        writeLog(record);
    if (m_filter)
        m_filter(req, res, [&] { route(req, res); });
    else
        route(req, res);
}

void Site::route(const httplib::Request &req, httplib::Response &res)
{
    // httplib matched its catch-all; the request object is ours to fill with the real route's groups.
    auto &matches = const_cast<httplib::Request &>(req).matches;
    for (const auto &r : m_routes) {
        // regex_match requires the whole path to match, not a part of it.
        if (r.method == req.method && std::regex_match(req.path, matches, r.pattern)) {
            r.handler(req, res);
            return;
        }
    }
    sendNotFound(res);
}

void Site::writeLog(const RequestRecord &record)
{
    // Only the method, path, query, form and cookies are logged; headers and the raw body are left
    // out.
    const QJsonObject line{
        {u"method"_s, QString::fromStdString(record.method)},
        {u"path"_s, QString::fromStdString(record.path)},
        {u"query"_s, pairsToJson(record.query)},
        {u"form"_s, pairsToJson(record.form)},
        {u"cookies"_s, pairsToJson(record.cookies)},
    };
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    // Pool threads append one at a time; the file is reopened for each line, and a failed open
    // writes nothing.
    std::lock_guard lock(m_logMutex);
    std::ofstream out(m_options.logFile, std::ios::app | std::ios::binary);
    out.write(text.constData(), text.size());
}

} // namespace site

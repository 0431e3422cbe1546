/*
 * Runs the sample site in-process on a background thread and lets tests watch and steer it. The
 * site's observer copies each request into a shared list, and its filter looks up a per-path
 * override table before the real route runs. Both the list and the table live in Private behind
 * one mutex: the test thread writes them and the site's thread reads them. Hold and delay
 * overrides park the site's thread on a condition variable, which releaseHeld() and the destructor
 * wake. The constructor returns only once the accept loop runs, and the destructor sets stopping
 * before stopping the server, so parked requests end with 503 instead of blocking the join.
 */
#include "support/TestSite.h"

#include "site/Site.h"

#include "kit/core/Settings.h"

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace test {

namespace {

// Keeps the pairs' order and any duplicates, so a key sent twice appears twice.
QList<std::pair<QString, QString>> toQt(const std::vector<std::pair<std::string, std::string>> &pairs)
{
    QList<std::pair<QString, QString>> out;
    for (const auto &[key, value] : pairs)
        out.append({QString::fromStdString(key), QString::fromStdString(value)});
    return out;
}

// Linear scan that returns the first pair with the key, so later values of a repeated key are
// never seen; a missing key yields a default-constructed QString.
QString valueOf(const QList<std::pair<QString, QString>> &pairs, const QString &key)
{
    for (const auto &[k, v] : pairs)
        if (k == key)
            return v;
    return {};
}

// Only Content-Type is taken from the headers; when the request has none, contentType stays empty.
// Cookies go into a QMap, where a repeated name keeps the last value inserted.
SiteRequest toQt(const site::RequestRecord &record)
{
    SiteRequest request;
    request.method = QString::fromStdString(record.method);
    request.path = QString::fromStdString(record.path);
    request.target = QString::fromStdString(record.target);
    request.query = toQt(record.query);
    request.form = toQt(record.form);
    for (const auto &[name, value] : record.cookies)
        request.cookies.insert(QString::fromStdString(name), QString::fromStdString(value));
    request.body = QByteArray::fromStdString(record.body);
    const auto type = record.headers.find("Content-Type");
    if (type != record.headers.end())
        request.contentType = QByteArray::fromStdString(type->second);
    return request;
}

void setContentTypeHeader(httplib::Response &res, const QByteArray &contentType)
{
    // The erase is needed because httplib's set_header adds an entry to a multimap rather than
    // replacing one; without it the response would carry both the route's type and the new one.
    res.headers.erase("Content-Type");
    res.set_header("Content-Type", contentType.toStdString());
}

} // namespace

QString SiteRequest::queryValue(const QString &key) const
{
    return valueOf(query, key);
}

QString SiteRequest::formValue(const QString &key) const
{
    return valueOf(form, key);
}

// One per-path rule. Only the fields its kind reads are set; the rest keep their defaults, which
// is why Respond needs no status of its own.
struct Override {
    enum Kind { Delay, Hold, Fail, Respond, ContentType, Custom, Wrap };
    explicit Override(Kind k = Respond) : kind(k) {}
    Kind kind;
    double seconds = 0;
    int remaining = -1; // Hold: how many more requests are held (-1: all)
    int status = 200;
    QByteArray body;
    QByteArray contentType;
    TestSite::Handler handler;
    TestSite::Wrapper wrapper;
};

struct TestSite::Private {
    std::unique_ptr<site::Site> site;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable wake;
    // Set once, by the destructor, under the mutex and never cleared; every wait checks it so no
    // request stays parked at shutdown.
    bool stopping = false;
    // Generation counter bumped by releaseHeld(). A held request waits until it differs from the
    // value seen on arrival, so one release frees every request held at that moment but none that
    // arrive later.
    quint64 releases = 0;
    // Keyed by the exact decoded path, compared with req.path, so a query string never affects the
    // match.
    std::map<std::string, Override> overrides;
    QList<SiteRequest> requests;

    void filter(const httplib::Request &req, httplib::Response &res, const std::function<void()> &next);
    // Replaces any earlier rule on the same path, so a path has at most one. For example,
    // setContentType after respond drops the canned body.
    void setOverride(const QString &path, Override override)
    {
        std::lock_guard lock(mutex);
        overrides[path.toStdString()] = std::move(override);
    }
};

// Runs on the site's thread for every request; next() runs the real route.
void TestSite::Private::filter(const httplib::Request &req, httplib::Response &res, const std::function<void()> &next)
{
    std::unique_lock lock(mutex);
    const auto it = overrides.find(req.path);
    if (it == overrides.end()) {
        lock.unlock();
        next();
        return;
    }
    // A copy, so the rule and its callbacks stay valid after the lock is released, even if the
    // test replaces or clears the overrides meanwhile.
    const Override o = it->second;
    // A Hold whose count is used up lets the request through untouched. With hold(path, 2), the
    // first two requests move remaining from 2 to 1 to 0 and are parked; the third sees 0 and goes
    // straight to next().
    if (o.kind == Override::Hold && o.remaining == 0) {
        lock.unlock();
        next();
        return;
    }
    // Decrements the map entry, not the copy, so the next request sees the new count. A remaining
    // of -1 is never decremented, so that path holds every request.
    if (o.kind == Override::Hold && o.remaining > 0)
        --it->second.remaining;
    switch (o.kind) {
    case Override::Delay:
        // wait_for releases the mutex while it sleeps, so the test and other requests go on; it
        // ends early only when stopping is set.
        wake.wait_for(lock, std::chrono::duration<double>(o.seconds), [this] { return stopping; });
        break;
    case Override::Hold: {
        // Snapshots the counter under the lock, so a releaseHeld() made before this request
        // arrived does not free it.
        const quint64 seen = releases;
        wake.wait(lock, [this, seen] { return stopping || releases != seen; });
        break;
    }
    default:
        break;
    }
    const bool stopped = stopping;
    lock.unlock();
    // A request cut short by shutdown gets 503 and never reaches the route or a custom handler.
    if (stopped) {
        res.status = 503;
        return;
    }
    // Everything from here on runs unlocked, so the route, handlers and wrappers may call back
    // into TestSite, such as requests(), without deadlocking on the non-recursive mutex.
    switch (o.kind) {
    case Override::Delay:
    case Override::Hold:
        next();
        break;
    case Override::Fail:
        res.status = o.status;
        res.set_content(o.body.toStdString(), o.contentType.constData());
        break;
    case Override::Respond:
        res.status = 200;
        res.set_content(o.body.toStdString(), o.contentType.constData());
        break;
    case Override::ContentType:
        // The route answers first, keeping its status and body; only its Content-Type is swapped
        // afterwards.
        next();
        setContentTypeHeader(res, o.contentType);
        break;
    case Override::Custom:
        o.handler(req, res);
        break;
    case Override::Wrap:
        o.wrapper(req, res, next);
        break;
    }
}

TestSite::TestSite() : d(std::make_unique<Private>())
{
    // The options come from the site's own type; the data folder is fixed at build time through
    // KAVEL_SITE_DATA_DIR.
    d->site = std::make_unique<site::Site>(site::SiteOptions{KAVEL_SITE_DATA_DIR, {}, false});
    // Converts to Qt types before taking the lock, so the lock is held only for the append.
    d->site->setObserver([p = d.get()](const site::RequestRecord &record) {
        const SiteRequest request = toQt(record);
        std::lock_guard lock(p->mutex);
        p->requests.append(request);
    });
    // Captures the raw Private pointer; it stays valid because the destructor joins the serving
    // thread before d is freed.
    d->site->setFilter([p = d.get()](const httplib::Request &req, httplib::Response &res, const std::function<void()> &next) {
        p->filter(req, res, next);
    });
    // Binding port 0 lets the system pick a free port, which port() reports afterwards.
    if (d->site->bind(0) <= 0)
        qFatal("TestSite: cannot bind 127.0.0.1");
    // serve() blocks in the accept loop until stop() is called from the destructor.
    d->thread = std::thread([site = d->site.get()] { site->serve(); });
    // stop() is a no-op until the accept loop runs, so wait for it before anyone can stop us.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!d->site->isRunning()) {
        if (std::chrono::steady_clock::now() > giveUp)
            qFatal("TestSite: the site's accept loop did not start");
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

// The order matters. Setting stopping and waking all waiters first lets parked requests return
// 503, so serve() can finish after stop(), and join() returns before d is destroyed.
TestSite::~TestSite()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_all();
    d->site->stop();
    d->thread.join();
}

int TestSite::port() const
{
    return d->site->port();
}

QString TestSite::baseUrl() const
{
    return u"http://127.0.0.1:"_s + QString::number(port());
}

QString TestSite::url(const QString &pathAndQuery) const
{
    return baseUrl() + pathAndQuery;
}

void TestSite::pointSettingsHere()
{
    kit::Settings::instance().pointHostsAt(baseUrl());
}

QList<SiteRequest> TestSite::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
}

// Filters a snapshot taken under one lock, so requests arriving meanwhile are not included.
QList<SiteRequest> TestSite::requests(const QString &path) const
{
    QList<SiteRequest> matching;
    for (const auto &request : requests())
        if (request.path == path)
            matching.append(request);
    return matching;
}

int TestSite::requestCount(const QString &path) const
{
    // An empty path counts every request; requests(path) would match only requests whose path is
    // empty.
    return int(path.isEmpty() ? requests().size() : requests(path).size());
}

// Leaves the overrides in place.
void TestSite::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->requests.clear();
}

void TestSite::delay(const QString &path, double seconds)
{
    Override o(Override::Delay);
    o.seconds = seconds;
    d->setOverride(path, o);
}

void TestSite::hold(const QString &path, int count)
{
    Override o(Override::Hold);
    o.remaining = count;
    d->setOverride(path, o);
}

// With nothing held, this has no lasting effect, because requests arriving later snapshot the new
// counter.
void TestSite::releaseHeld()
{
    {
        std::lock_guard lock(d->mutex);
        ++d->releases;
    }
    d->wake.notify_all();
}

void TestSite::failWith(const QString &path, int status, const QByteArray &body, const QByteArray &contentType)
{
    Override o(Override::Fail);
    o.status = status;
    o.body = body;
    o.contentType = contentType;
    d->setOverride(path, o);
}

void TestSite::respond(const QString &path, const QByteArray &body, const QByteArray &contentType)
{
    Override o(Override::Respond);
    o.body = body;
    o.contentType = contentType;
    d->setOverride(path, o);
}

void TestSite::setContentType(const QString &path, const QByteArray &contentType)
{
    Override o(Override::ContentType);
    o.contentType = contentType;
    d->setOverride(path, o);
}

void TestSite::handle(const QString &path, Handler handler)
{
    Override o(Override::Custom);
    o.handler = std::move(handler);
    d->setOverride(path, o);
}

void TestSite::wrap(const QString &path, Wrapper wrapper)
{
    Override o(Override::Wrap);
    o.wrapper = std::move(wrapper);
    d->setOverride(path, o);
}

// Requests already parked keep their copied rule and stay parked until releaseHeld() or the
// destructor.
void TestSite::clearOverrides()
{
    std::lock_guard lock(d->mutex);
    d->overrides.clear();
}

} // namespace test

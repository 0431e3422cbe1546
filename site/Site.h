#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

namespace site {

// One request as the site saw it, before any handler ran.
struct RequestRecord {
    std::string method;
    std::string path;
    std::string target; // path and raw query, as sent
    std::vector<std::pair<std::string, std::string>> query;
    std::vector<std::pair<std::string, std::string>> form;
    std::map<std::string, std::string> cookies;
    std::multimap<std::string, std::string> headers;
    std::string body;
};

struct SiteOptions {
    std::string dataDir;
    std::string logFile; // empty: no log
    // Off: every answer closes its connection, so stopping never waits for an idle client.
    bool keepAlive = true;
};

// The sample site: a cpp-httplib server on 127.0.0.1 whose routes are registered by the feature
// route files (see Routes.h). Requests are dispatched by the site itself so that every request is
// recorded with its body before any handler runs, and tests can wrap the routes with a filter.
class Site {
public:
    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;
    // Runs around the routes: call next() to answer normally, or answer without it.
    using Filter = std::function<void(const httplib::Request &, httplib::Response &, const std::function<void()> &next)>;
    using Observer = std::function<void(const RequestRecord &)>;

    explicit Site(SiteOptions options);
    ~Site();
    Site(const Site &) = delete;
    Site &operator=(const Site &) = delete;

    // Patterns are ECMAScript regular expressions matched against the whole path.
    void get(const std::string &pattern, Handler handler);
    void post(const std::string &pattern, Handler handler);

    void setFilter(Filter filter);
    void setObserver(Observer observer);

    // Binds 127.0.0.1; port 0 picks a free port. Returns the bound port, or -1.
    int bind(int port);
    // Serves until stop(); call from the thread that will host the server.
    bool serve();
    void stop();
    bool isRunning() const;
    // For routes that answer slowly on purpose: waits up to the given real time (for ever when it is
    // infinite). Returns false at once when the site stops, so stopping never waits for such a route.
    bool waitUnlessStopped(double seconds) const;

    int port() const { return m_port; }
    const std::string &dataDir() const { return m_options.dataDir; }

private:
    void dispatch(const httplib::Request &req, httplib::Response &res);
    void route(const httplib::Request &req, httplib::Response &res);
    void writeLog(const RequestRecord &record);

    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
    };

    SiteOptions m_options;
    httplib::Server m_server;
    std::vector<Route> m_routes;
    Filter m_filter;
    Observer m_observer;
    std::mutex m_logMutex;
    mutable std::mutex m_stopMutex;
    mutable std::condition_variable m_stopped;
    bool m_stopping = false;
    int m_port = -1;
};

RequestRecord recordOf(const httplib::Request &req);

} // namespace site

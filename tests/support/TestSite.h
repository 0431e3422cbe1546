#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <httplib.h>

#include <functional>
#include <memory>

namespace test {

// One request the site received, recorded before it was answered.
struct SiteRequest {
    QString method;
    QString path;   // decoded, without the query
    QString target; // path and query as sent
    QList<std::pair<QString, QString>> query;
    QList<std::pair<QString, QString>> form;
    QMap<QString, QString> cookies;
    QByteArray body;
    QByteArray contentType;

    QString queryValue(const QString &key) const;
    QString formValue(const QString &key) const;
};

// The sample site, started in-process on a free port of 127.0.0.1 for the lifetime of the object.
// Overrides replace or wrap the real route for one exact path (no query) until the site stops.
class TestSite {
public:
    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;
    using Wrapper = std::function<void(const httplib::Request &, httplib::Response &, const std::function<void()> &next)>;

    TestSite();
    ~TestSite(); // releases held requests and stops the server; never waits for a client
    TestSite(const TestSite &) = delete;
    TestSite &operator=(const TestSite &) = delete;

    int port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>"
    QString url(const QString &pathAndQuery) const;
    // Points every host of the current context's settings at this site (for that context's life:
    // a test that starts the site makes its context first).
    void pointSettingsHere();

    QList<SiteRequest> requests() const;
    QList<SiteRequest> requests(const QString &path) const;
    int requestCount(const QString &path = {}) const;
    void clearRequests();

    // Answers normally after the given real delay (cut short when the site stops).
    void delay(const QString &path, double seconds);
    // Never answers until releaseHeld() or the end of the test. With a count, only the first count
    // requests are held; later ones are answered normally.
    void hold(const QString &path, int count = -1);
    void releaseHeld();
    void failWith(const QString &path, int status, const QByteArray &body = {},
                  const QByteArray &contentType = "text/html");
    // Answers 200 with exactly these bytes (a malformed body, a fixture of the test's own).
    void respond(const QString &path, const QByteArray &body, const QByteArray &contentType = "application/json");
    // Answers normally but with another content type.
    void setContentType(const QString &path, const QByteArray &contentType);
    void handle(const QString &path, Handler handler);
    // Runs in place of the route; calling next answers as the route would (runs on the site's thread).
    void wrap(const QString &path, Wrapper wrapper);
    void clearOverrides();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace test

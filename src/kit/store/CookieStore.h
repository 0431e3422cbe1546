#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QRecursiveMutex>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace kit {

class Context;

// The shared cookie store, a service of the current context. Cookies with an expiry date survive a
// restart ("Cookies.plist" in the data directory); session cookies live until the context ends.
// After every change (one Set-Cookie reply, one call) it posts changedNotification() through
// kit::NotificationCenter, delivered on the main thread, and emits cookieInserted / cookieDeleted
// for each cookie (the web view keeps its own store in step with these). A domain attribute is
// honoured for host names only: a cookie from a host given by its address is that host's alone,
// and goes to no other.
//
// Ownership: QNetworkAccessManager::setCookieJar() makes the manager the jar's parent, so the jar
// would die with the manager. Use installOn(), which gives the jar back its independence. A store
// deleted anyway is simply forgotten by its context: the next shared() reads the file again.
class CookieStore : public QNetworkCookieJar {
    Q_OBJECT
public:
    static CookieStore &shared();
    static QString changedNotification();

    void installOn(QNetworkAccessManager *manager);

    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url) override;
    bool insertCookie(const QNetworkCookie &cookie) override;
    bool updateCookie(const QNetworkCookie &cookie) override;
    bool deleteCookie(const QNetworkCookie &cookie) override;

    // Stores a cookie as given, without checking it against a URL; an empty path becomes "/".
    // A cookie without a domain is refused. An expiry date in the past deletes the cookie.
    bool setCookie(const QNetworkCookie &cookie);
    // Deletes every cookie that cookiesForUrl(url) returns.
    void deleteAllCookiesForUrl(const QUrl &url);
    void deleteAllCookies();
    QList<QNetworkCookie> allCookies() const;

    QString filePath() const { return m_path; }

    ~CookieStore() override;

Q_SIGNALS:
    void cookieInserted(const QNetworkCookie &cookie);
    void cookieDeleted(const QNetworkCookie &cookie);

private:
    friend class Context;
    CookieStore();
    class Batch;
    void commit();
    void load();
    void save();
    bool isLive(const QNetworkCookie &cookie) const;

    Context *m_context;
    mutable QRecursiveMutex m_mutex;
    QString m_path;
    int m_depth = 0;
    QList<std::pair<bool, QNetworkCookie>> m_pending; // (inserted, cookie) since the batch began
    QByteArray m_saved;
};

} // namespace kit

#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>

namespace kit {

class Context;
class CookieStore;
class WebEngine;

// What every web view of a context shares, made when its first web view is: the web engine (loaded
// then, once per process, see WebEngine), whose cookies are those of the context's kit::CookieStore
// and kept in step with it both ways (a cookie the app stores reaches the pages, one a page sets
// reaches the app), so the app's store stays the only one on disk. Unknown schemes never leave the
// engine, and the app's own schemes (see WebView::registerAppScheme) load nothing.
class WebContext : public QObject {
    Q_OBJECT
public:
    static WebContext &shared();

    // nullptr when the engine's plugin cannot be loaded.
    WebEngine *engine() const { return m_engine; }

    // Whether two cookies name the same slot of a jar: name, path, and the domain without its
    // leading dot (the engine reports ".127.0.0.1" as "127.0.0.1").
    static bool sameSlot(const QNetworkCookie &a, const QNetworkCookie &b);

private:
    friend class Context;
    WebContext();
    // The engine's cookies become the store's.
    void syncWithCookieStore();

    void pushToEngine(const QNetworkCookie &cookie);
    void storeInserted(const QNetworkCookie &cookie);
    void storeDeleted(const QNetworkCookie &cookie);
    void engineAdded(const QNetworkCookie &cookie);
    void engineRemoved(const QNetworkCookie &cookie);

    WebEngine *m_engine = nullptr;
    QPointer<CookieStore> m_store;
    QList<QMetaObject::Connection> m_storeConnections;
    // Set while a change of the engine is written into the app's store, so it is not sent back.
    bool m_applyingEngineChange = false;
    // Cookies handed to the engine whose echo has not come back yet.
    QList<QNetworkCookie> m_pushed;
};

} // namespace kit

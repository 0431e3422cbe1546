#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>

namespace kit {

class CookieStore;
class WebEngine;

// What every web view of the process shares, made when the first web view is: the web engine
// (loaded then, see WebEngine), whose cookies are kept in step with kit::CookieStore both ways (a
// cookie the app stores reaches the pages, one a page sets reaches the app), so the app's store
// stays the only one on disk. Unknown schemes never leave the engine, and the app's own schemes
// (see WebView::registerAppScheme) load nothing.
class WebContext : public QObject {
    Q_OBJECT
public:
    static WebContext &shared();
    // Whether shared() was ever called: nothing of the web engine exists before.
    static bool exists();

    // nullptr when the engine's plugin cannot be loaded.
    WebEngine *engine() const { return m_engine; }

    // Adopts the current kit::CookieStore::shared() when it changed (tests reset it).
    void syncWithCookieStore();

    // Whether two cookies name the same slot of a jar: name, path, and the domain without its
    // leading dot (the engine reports ".127.0.0.1" as "127.0.0.1").
    static bool sameSlot(const QNetworkCookie &a, const QNetworkCookie &b);

private:
    WebContext();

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

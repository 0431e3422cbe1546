#include "kit/web/WebContext.h"

#include "kit/core/Context.h"
#include "kit/core/Guard.h"
#include "kit/store/CookieStore.h"
#include "kit/web/WebEngine.h"
#include "kit/web/WebLog.h"
#include "kit/web/WebView.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

// Pushed cookies wait for the engine's echo; one the engine never echoes is forgotten in time.
constexpr qsizetype kPushedMemory = 64;

QString bareDomain(const QString &domain)
{
    return domain.startsWith(u'.') ? domain.mid(1) : domain;
}

} // namespace

WebContext &WebContext::shared()
{
    return Context::current().service<WebContext>();
}

WebContext::WebContext()
{
    m_engine = WebEngine::load(WebView::appSchemes());
    if (!m_engine)
        return;
    m_engine->setCookieHooks(guard(this, [this](const QNetworkCookie &cookie) { engineAdded(cookie); }),
                             guard(this, [this](const QNetworkCookie &cookie) { engineRemoved(cookie); }));
    syncWithCookieStore();
}

bool WebContext::sameSlot(const QNetworkCookie &a, const QNetworkCookie &b)
{
    return a.name() == b.name() && a.path() == b.path()
           && bareDomain(a.domain()).compare(bareDomain(b.domain()), Qt::CaseInsensitive) == 0;
}

void WebContext::syncWithCookieStore()
{
    CookieStore *store = &CookieStore::shared();
    if (store == m_store || !m_engine)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_storeConnections))
        disconnect(connection);
    m_storeConnections.clear();
    m_store = store;

    m_engine->deleteAllCookies();
    const auto cookies = store->allCookies();
    for (const QNetworkCookie &cookie : cookies)
        pushToEngine(cookie);
    m_storeConnections << connect(store, &CookieStore::cookieInserted, this, &WebContext::storeInserted)
                       << connect(store, &CookieStore::cookieDeleted, this, &WebContext::storeDeleted);
}

void WebContext::pushToEngine(const QNetworkCookie &cookie)
{
    m_pushed.append(cookie);
    while (m_pushed.size() > kPushedMemory)
        m_pushed.removeFirst();
    m_engine->setCookie(cookie);
}

void WebContext::storeInserted(const QNetworkCookie &cookie)
{
    if (!m_applyingEngineChange)
        pushToEngine(cookie);
}

void WebContext::storeDeleted(const QNetworkCookie &cookie)
{
    if (!m_applyingEngineChange)
        m_engine->deleteCookie(cookie);
}

// The engine reports every change, its echoes of the app's own changes included, and an overwrite
// as a removal of the old cookie followed by the new one: only what the app's store does not hold
// yet is written into it, and the removal half of a cookie the app pushed is not a deletion.
void WebContext::engineAdded(const QNetworkCookie &cookie)
{
    // One echo answers one push; a cookie pushed twice is replaced twice.
    const auto echoed = std::find_if(m_pushed.cbegin(), m_pushed.cend(), [&](const QNetworkCookie &pushed) {
        return sameSlot(pushed, cookie) && pushed.value() == cookie.value();
    });
    if (echoed != m_pushed.cend())
        m_pushed.erase(echoed);
    if (!m_store)
        return;
    QNetworkCookie stored = cookie;
    const auto cookies = m_store->allCookies();
    for (const QNetworkCookie &held : cookies) {
        if (!sameSlot(held, cookie))
            continue;
        if (held.value() == cookie.value())
            return;
        stored.setDomain(held.domain());
    }
    m_applyingEngineChange = true;
    m_store->setCookie(stored);
    m_applyingEngineChange = false;
}

void WebContext::engineRemoved(const QNetworkCookie &cookie)
{
    const bool overwritten = std::any_of(m_pushed.cbegin(), m_pushed.cend(),
                                         [&](const QNetworkCookie &pushed) { return sameSlot(pushed, cookie); });
    if (!m_store || overwritten)
        return;
    const auto cookies = m_store->allCookies();
    for (const QNetworkCookie &held : cookies) {
        if (!sameSlot(held, cookie) || held.value() != cookie.value())
            continue;
        m_applyingEngineChange = true;
        m_store->deleteCookie(held);
        m_applyingEngineChange = false;
    }
}

} // namespace kit

#include "kit/store/CookieStore.h"

#include "kit/core/Clock.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Paths.h"
#include "kit/core/Plist.h"
#include "kit/store/StoreFile.h"
#include "kit/store/StoreLog.h"
#include "kit/store/StoreSlot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QThread>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

detail::StoreSlot<CookieStore> &slot()
{
    static detail::StoreSlot<CookieStore> instance;
    return instance;
}

QVariantMap toEntry(const QNetworkCookie &cookie)
{
    return {{u"name"_s, cookie.name()},
            {u"value"_s, cookie.value()},
            {u"domain"_s, cookie.domain()},
            {u"path"_s, cookie.path()},
            {u"expires"_s, cookie.expirationDate().toUTC()},
            {u"secure"_s, cookie.isSecure()},
            {u"httpOnly"_s, cookie.isHttpOnly()},
            {u"sameSite"_s, qint64(cookie.sameSitePolicy())}};
}

QNetworkCookie fromEntry(const QVariantMap &entry)
{
    QNetworkCookie cookie(entry.value(u"name"_s).toByteArray(), entry.value(u"value"_s).toByteArray());
    cookie.setDomain(entry.value(u"domain"_s).toString());
    cookie.setPath(entry.value(u"path"_s).toString());
    cookie.setExpirationDate(entry.value(u"expires"_s).toDateTime());
    cookie.setSecure(entry.value(u"secure"_s).toBool());
    cookie.setHttpOnly(entry.value(u"httpOnly"_s).toBool());
    cookie.setSameSitePolicy(QNetworkCookie::SameSite(entry.value(u"sameSite"_s).toInt()));
    return cookie;
}

} // namespace

// Groups the nested calls of one change (setCookiesFromUrl -> insertCookie -> deleteCookie) so that
// observers hear of it once, after the jar is consistent again.
class CookieStore::Batch {
public:
    explicit Batch(CookieStore *store) : m_store(store), m_lock(&store->m_mutex) { ++m_store->m_depth; }
    ~Batch()
    {
        if (--m_store->m_depth == 0)
            m_store->commit();
    }

private:
    CookieStore *m_store;
    QMutexLocker<QRecursiveMutex> m_lock;
};

CookieStore::CookieStore(const QString &dataDirectory)
    : m_path(QDir(dataDirectory).filePath(u"Cookies.plist"_s))
{
    if (auto *app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
    load();
}

CookieStore::~CookieStore()
{
    slot().forget(this);
}

CookieStore &CookieStore::shared()
{
    return slot().get([](const QString &directory) { return new CookieStore(directory); });
}

void CookieStore::reset()
{
    slot().reset();
}

QString CookieStore::changedNotification()
{
    return u"NSHTTPCookieManagerCookiesChangedNotification"_s;
}

void CookieStore::installOn(QNetworkAccessManager *manager)
{
    manager->setCookieJar(this);
    setParent(nullptr);
}

bool CookieStore::isLive(const QNetworkCookie &cookie) const
{
    return cookie.isSessionCookie() || cookie.expirationDate() > Clock::instance().now();
}

QList<QNetworkCookie> CookieStore::cookiesForUrl(const QUrl &url) const
{
    QMutexLocker lock(&m_mutex);
    QList<QNetworkCookie> cookies = QNetworkCookieJar::cookiesForUrl(url);
    cookies.removeIf([this](const QNetworkCookie &cookie) { return !isLive(cookie); });
    return cookies;
}

QList<QNetworkCookie> CookieStore::allCookies() const
{
    QMutexLocker lock(&m_mutex);
    QList<QNetworkCookie> cookies = QNetworkCookieJar::allCookies();
    cookies.removeIf([this](const QNetworkCookie &cookie) { return !isLive(cookie); });
    return cookies;
}

bool CookieStore::setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    Batch batch(this);
    return QNetworkCookieJar::setCookiesFromUrl(cookies, url);
}

bool CookieStore::insertCookie(const QNetworkCookie &cookie)
{
    Batch batch(this);
    const bool inserted = QNetworkCookieJar::insertCookie(cookie);
    if (inserted)
        m_pending.append({true, cookie});
    return inserted;
}

bool CookieStore::updateCookie(const QNetworkCookie &cookie)
{
    Batch batch(this);
    return QNetworkCookieJar::updateCookie(cookie);
}

bool CookieStore::deleteCookie(const QNetworkCookie &cookie)
{
    Batch batch(this);
    const bool deleted = QNetworkCookieJar::deleteCookie(cookie);
    if (deleted)
        m_pending.append({false, cookie});
    return deleted;
}

bool CookieStore::setCookie(const QNetworkCookie &cookie)
{
    if (cookie.domain().isEmpty() || cookie.name().isEmpty())
        return false;
    QNetworkCookie stored = cookie;
    if (stored.path().isEmpty())
        stored.setPath(u"/"_s);
    Batch batch(this);
    return insertCookie(stored);
}

void CookieStore::deleteAllCookiesForUrl(const QUrl &url)
{
    Batch batch(this);
    const auto cookies = cookiesForUrl(url);
    for (const QNetworkCookie &cookie : cookies)
        deleteCookie(cookie);
}

void CookieStore::deleteAllCookies()
{
    Batch batch(this);
    const auto cookies = QNetworkCookieJar::allCookies();
    for (const QNetworkCookie &cookie : cookies)
        deleteCookie(cookie);
}

void CookieStore::commit()
{
    if (m_pending.isEmpty())
        return;
    const auto changes = std::exchange(m_pending, {});
    save();
    for (const auto &[inserted, cookie] : changes) {
        if (inserted)
            Q_EMIT cookieInserted(cookie);
        else
            Q_EMIT cookieDeleted(cookie);
    }
    NotificationCenter::defaultCenter().post(changedNotification(), this);
}

void CookieStore::load()
{
    const auto stored = detail::readStoreFile(m_path, "cookies");
    if (!stored)
        return;
    QList<QNetworkCookie> cookies;
    const QVariantList entries = stored->toList();
    for (const QVariant &entry : entries) {
        const QNetworkCookie cookie = fromEntry(entry.toMap());
        if (!cookie.name().isEmpty() && !cookie.isSessionCookie() && isLive(cookie))
            cookies.append(cookie);
    }
    setAllCookies(cookies);
    QVariantList loaded;
    for (const QNetworkCookie &cookie : std::as_const(cookies))
        loaded.append(toEntry(cookie));
    m_saved = writePlist(loaded);
}

// Only cookies with an expiry date go to disk; a change that touched only session cookies, or
// changed nothing that is stored, writes nothing.
void CookieStore::save()
{
    QVariantList entries;
    const auto cookies = QNetworkCookieJar::allCookies();
    for (const QNetworkCookie &cookie : cookies) {
        if (!cookie.isSessionCookie() && isLive(cookie))
            entries.append(toEntry(cookie));
    }
    const QByteArray bytes = writePlist(entries);
    if (bytes == m_saved)
        return;
    if (writeFileAtomically(m_path, bytes))
        m_saved = bytes;
    else
        qCWarning(lcStore) << "cookies: cannot write" << m_path;
}

} // namespace kit

#include "kit/store/CookieStore.h"

#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Paths.h"
#include "kit/core/Plist.h"
#include "kit/store/StoreFile.h"
#include "kit/store/StoreLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QThread>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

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

// A host given by its address, not by a name: no other host shares its cookies.
bool isAddress(const QString &host)
{
    return QHostAddress(host).protocol() != QAbstractSocket::UnknownNetworkLayerProtocol;
}

// Whether a cookie goes to an address host: only one of that very host, whatever dot the stored
// domain begins with. (Qt's jar matches an address by its text's ending, as a name's domain, so a
// cookie for ".0.0.1" would go to every address ending so.)
bool isForAddress(const QNetworkCookie &cookie, const QString &host)
{
    const QString domain = cookie.domain();
    return QStringView(domain).mid(domain.startsWith(u'.') ? 1 : 0) == host;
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

CookieStore::CookieStore() : m_context(&Context::current()), m_path(QDir(dataDirectory()).filePath(u"Cookies.plist"_s))
{
    if (auto *app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
    load();
}

CookieStore::~CookieStore()
{
    m_context->forget(this);
}

CookieStore &CookieStore::shared()
{
    return Context::current().service<CookieStore>();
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
    const QString host = url.host();
    const bool address = isAddress(host);
    cookies.removeIf([&](const QNetworkCookie &cookie) {
        return !isLive(cookie) || (address && !isForAddress(cookie, host));
    });
    return cookies;
}

QList<QNetworkCookie> CookieStore::allCookies() const
{
    QMutexLocker lock(&m_mutex);
    QList<QNetworkCookie> cookies = QNetworkCookieJar::allCookies();
    cookies.removeIf([this](const QNetworkCookie &cookie) { return !isLive(cookie); });
    return cookies;
}

// A domain attribute is honoured for host names only: from an address host, a cookie for a
// domain the address text ends with (".0.0.1") is that host's alone, as if it had no domain
// attribute. A domain the host is not in is refused, as from any host.
bool CookieStore::setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    Batch batch(this);
    const QString host = url.host();
    if (!isAddress(host))
        return QNetworkCookieJar::setCookiesFromUrl(cookies, url);
    QList<QNetworkCookie> hostOnly = cookies;
    for (QNetworkCookie &cookie : hostOnly) {
        const QString domain = cookie.domain();
        const QString bare = domain.startsWith(u'.') ? domain.mid(1) : domain;
        if (!bare.isEmpty() && (host == bare || host.endsWith(u'.' + bare)))
            cookie.setDomain(QString());
    }
    return QNetworkCookieJar::setCookiesFromUrl(hostOnly, url);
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

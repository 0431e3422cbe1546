/*
 * Keeps the signed-in user's state: session fields copied from the mobile host's cookies, the
 * stored account and password digest, and the cached counts data. The constructor restores what is
 * stored and then follows every cookie-store change on the main thread. A login, either from the
 * login form or in the background at launch, posts the form through sendLogin. On a success code
 * it saves the credentials, marks the user logged in, copies the new cookies and starts a
 * counts-data fetch through countsAfterLogin. Static helpers hold the pure rules (relogin choice,
 * freshness, URLs, registration key), so they can be checked without the record.
 */
#include "user/UserInfo.h"

#include "common/KXCommon.h"
#include "kit/core/Bundle.h"
#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/core/Guard.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/http/UrlEncoding.h"
#include "kit/services/Analytics.h"
#include "kit/store/CookieStore.h"
#include "kit/store/Keychain.h"
#include "kit/store/ObjectCache.h"
#include "kit/store/UserDefaults.h"
#include "net/MD5Hash.h"
#include "net/SiteClient.h"
#include "net/SiteReply.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>

Q_LOGGING_CATEGORY(lcAccount, "kavel.account")

using namespace Qt::StringLiterals;

namespace {

const QString kAccountKey = u"account"_s;
const QString kUserDataKey = u"userData"_s;
const QString kLastGetDataDateKey = u"lastGetDataDate"_s;
// Upper bound for swap positions; swapPairsFromSetting rejects any position at or above it.
constexpr int kRegistrationKeyDigits = 32;

bool isMainThread()
{
    // Also false when no application object exists yet, in which case the cookie observer defers
    // its update.
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

QString shortVersion()
{
    // Sent as the app version in the counts-data URL.
    return kit::stringValue(kit::Bundle::mainBundle().infoValue(u"CFBundleShortVersionString"_s));
}

} // namespace

UserInfo &UserInfo::sharedInfo()
{
    return kit::Context::current().service<UserInfo>();
}

UserInfo::UserInfo()
{
    // The record starts from the cached user data and the stored account. The fetch time is not
    // read back here, so the first loadCountsDataWithSuccess after a launch always fetches.
    m_userData = kit::mapValue(kit::ObjectCache::shared().objectForKey(kUserDataKey));
    m_account = kit::UserDefaults::standard().stringForKey(kAccountKey);
    // The keychain is read only for a known account. A missing entry leaves the digest empty, and
    // reloginDecision then stops unless a session bid survived.
    if (!m_account.isEmpty())
        m_passwordMD5 = kit::Keychain::password(keychainService(), m_account).value_or(QString());
    // Copying the cookies before the observer starts means a session kept across launches is
    // already in the fields when sharedInfo returns.
    updateUserCookies();
    m_cookieObserver = kit::NotificationCenter::defaultCenter().addObserver(
        this, kit::CookieStore::changedNotification(), [this](const kit::Notification &) {
            // The store may change on any thread; the record is only touched on the main one.
            if (isMainThread())
                updateUserCookies();
            else
                kit::mainAsync(this, [this] { updateUserCookies(); });
        });
}

UserInfo::~UserInfo()
{
    // Removed first, so a cookie change during teardown no longer calls into the record.
    m_cookieObserver.remove();
}

QUrl UserInfo::mobileRootURL()
{
    return QUrl(kit::Settings::instance().host(kit::Settings::HostRole::Mobile) + u"/"_s);
}

QString UserInfo::keychainService()
{
    return kit::Settings::instance().string(u"keychainService"_s);
}

void UserInfo::applySessionCookies(const QList<QNetworkCookie> &cookies, SessionFields &fields)
{
    // Cookies are read in order, so if two share a name the later one wins; other names are
    // ignored.
    for (const QNetworkCookie &cookie : cookies) {
        const QByteArray name = cookie.name();
        const QString value = QString::fromUtf8(cookie.value());
        if (name == "at") {
            fields.token = value;
        } else if (name == "t") {
            fields.tokenTime = value;
        } else if (name == "f") {
            fields.flower = value;
        } else if (name == "b") {
            fields.bid = value;
        } else if (name == "n") {
            // Undecodable escapes leave the name as it came rather than losing it.
            fields.nickName = kit::http::decodePercent(value).value_or(value);
        } else if (name == "wvp") {
            // Only the last character is kept, e.g. a value "v3" gives "3"; an empty value gives
            // an empty, non-null string.
            fields.vipLevel = value.isEmpty() ? u""_s : value.right(1);
        }
    }
}

void UserInfo::updateUserCookies()
{
    // Fields whose cookie is gone keep their old value here; only removeUserCookies clears them.
    applySessionCookies(kit::CookieStore::shared().cookiesForUrl(mobileRootURL()), m_session);
}

void UserInfo::removeUserCookies()
{
    kit::CookieStore &store = kit::CookieStore::shared();
    // Every cookie of the root URL goes, not just the six session names.
    for (const QNetworkCookie &cookie : store.cookiesForUrl(mobileRootURL()))
        store.deleteCookie(cookie);
    m_session = SessionFields{};
}

void UserInfo::flowersSpent(int count, const QString &flowerBefore)
{
    // A non-positive count, or a null flowerBefore because the caller had no earlier reading,
    // leaves the cookie untouched.
    if (count <= 0 || flowerBefore.isNull())
        return;
    kit::CookieStore &store = kit::CookieStore::shared();
    for (QNetworkCookie cookie : store.cookiesForUrl(mobileRootURL())) {
        if (cookie.name() != "f")
            continue;
        // The first "f" cookie decides. If it no longer reads flowerBefore, the reply has already
        // set a new count and that count is left alone.
        if (QString::fromUtf8(cookie.value()) != flowerBefore)
            return;
        // E.g. flowerBefore "10" with count 3 stores "7", while count 15 stores "0".
        const qint64 left = std::max<qint64>(0, kit::intValue(flowerBefore) - count);
        cookie.setValue(QByteArray::number(left));
        store.setCookie(cookie);
        // The fields are re-read at once, so flower() gives the new count straight away.
        updateUserCookies();
        return;
    }
}

UserInfo::Relogin UserInfo::reloginDecision(const QString &bid, const QString &account, const QString &passwordMD5)
{
    // E.g. bid "12" keeps the session, while "0" or a missing cookie goes on to the credentials
    // check.
    if (!bid.isNull() && kit::intValue(bid) >= 1)
        return Relogin::KeepSession;
    // Both a stored account and a digest are needed; if either is missing, no login is sent.
    if (!account.isEmpty() && !passwordMD5.isEmpty())
        return Relogin::SendLogin;
    return Relogin::Stop;
}

bool UserInfo::countsDataAreFresh(const QDateTime &lastGetDataDate, bool hasUserData, const QDateTime &now)
{
    if (!lastGetDataDate.isValid() || !hasUserData)
        return false;
    // Integer division truncates. 7199 seconds since the fetch gives 1 and stays fresh, while 7200
    // gives 2 and is stale. A fetch time 30 seconds ahead of now gives 0 and counts as fresh, but
    // 3600 seconds ahead gives -1.
    const qint64 wholeHours = lastGetDataDate.secsTo(now) / 3600;
    // A clock set back makes the count negative; that would hold the old data for the whole run.
    return wholeHours >= 0 && wholeHours <= 1;
}

kit::http::Pairs UserInfo::loginForm(const QString &account, const QString &passwordMD5)
{
    // "comouterTime" is the field's name on the site.
    return {
        {u"action"_s, u"login"_s},
        {u"comouterTime"_s, u"1"_s},
        {u"keeplogin"_s, u"1"_s},
        {u"user"_s, account},
        {u"password"_s, passwordMD5},
    };
}

QString UserInfo::countsDataURL(const QString &mainHost, const QString &bid, const QString &version)
{
    // bid must be 1 to 20 ASCII digits: "12345" passes, while "12a" or an empty bid gives an empty
    // URL. This keeps the value from changing the path.
    if (bid.isEmpty() || bid.size() > 20
        || !std::all_of(bid.cbegin(), bid.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return {};
    // Only version is escaped; bid needs no escaping after the digit check.
    return mainHost + u"/mobile/apps/home_action-numdata_bid-%1_appver-i%2.html"_s.arg(bid, kit::http::escapePlain(version));
}

kit::http::RequestHandle UserInfo::sendLogin(const QString &account, const QString &passwordMD5,
                                             std::function<void(const QVariant &)> success, LoginFailure failure)
{
    // The session cookies of the reply are in the store before these callbacks run.
    return SiteClient::send(
        this,
        SiteClient::jsonPost(kit::Settings::instance().host(kit::Settings::HostRole::Mobile) + u"/login.php"_s,
                             loginForm(account, passwordMD5)),
        [success = std::move(success)](const kit::http::Response &response) { success(response.value); },
        [failure = std::move(failure)](const kit::http::Response &, const kit::http::Error &error) {
            // failure may be empty, as in loginInbackground; success is called without a check, so
            // callers of sendLogin must pass one.
            if (failure)
                failure(error);
        });
}

kit::http::RequestHandle UserInfo::loginRequestWithAccount(const QString &account, const QString &password,
                                                           LoginSuccess success, LoginFailure failure,
                                                           Completion countsDataSuccess)
{
    return sendLogin(
        account, MD5Hash(password),
        [this, account, password, success = std::move(success),
         countsDataSuccess = std::move(countsDataSuccess)](const QVariant &reply) {
            // Any reply reaches success below, but only a success code changes the record. It
            // changes before success runs, so the caller already sees the logged-in state.
            if (SiteReply(reply).ok()) {
                saveToDiskWithAccount(account, password);
                m_didLogin = true;
                updateUserCookies();
                kit::Analytics::event(u"user_login_count"_s, {{u"bid"_s, bid()}});
                // countsDataSuccess goes to the counts fetch and runs only when those data are in.
                countsAfterLogin(countsDataSuccess);
            }
            if (success)
                success(reply);
        },
        std::move(failure));
}

void UserInfo::loginInbackground()
{
    switch (reloginDecision(bid(), m_account, m_passwordMD5)) {
    case Relogin::KeepSession:
        m_didLogin = true;
        return;
    case Relogin::Stop:
        return;
    case Relogin::SendLogin:
        break;
    }
    // Failures are ignored and nothing is retried.
    sendLogin(m_account, m_passwordMD5, [this](const QVariant &reply) {
        if (!SiteReply(reply).ok())
            return;
        // Unlike the native login, this keeps the whole reply as the user data and caches it; the
        // counts fetch that follows replaces it when that fetch succeeds.
        m_userData = kit::mapValue(reply);
        m_didLogin = true;
        updateUserCookies();
        // The stored digest is written back as is, not hashed again.
        storeCredentials(m_account, m_passwordMD5);
        kit::ObjectCache::shared().setObject(m_userData, kUserDataKey);
        countsAfterLogin({});
    }, {});
}

void UserInfo::countsAfterLogin(Completion success)
{
    // The hop through a worker is kept, but the record is read and written on the main thread only.
    kit::globalAsync([load = kit::guard(this, [this, success] { loadCountsDataWithSuccess(success); })] {
        kit::mainAsync(load);
    });
}

void UserInfo::loadCountsDataWithSuccess(Completion success)
{
    // With fresh data, success runs at once and no request is made.
    if (countsDataAreFresh(m_lastGetDataDate, !m_userData.isEmpty(), kit::Clock::instance().now())) {
        if (success)
            success();
        return;
    }
    const QString url = countsDataURL(kit::Settings::instance().host(kit::Settings::HostRole::MainWeb), bid(),
                                      shortVersion());
    // With an unusable bid the closure never runs, so a caller waiting on it gets no call.
    if (url.isEmpty()) {
        qCInfo(lcAccount) << "counts data: no usable user id, nothing sent";
        return;
    }
    // Through the shared GET service: with no screen, its banner goes to the key window, and the
    // request is no screen's, so its answer is bound to the record.
    KXCommon::sharedCommon().requestGETInViewController(
        nullptr, url, kit::guard(this, [this, success](const kit::http::Response &, const QVariant &reply) {
            // A failing reply also leaves success uncalled, with the old data and time kept.
            if (!SiteReply(reply).ok())
                return;
            m_userData = kit::mapValue(kit::valueAt(reply, u"data"_s));
            // The time is cached as well as held, though the constructor reads back only the user
            // data.
            m_lastGetDataDate = kit::Clock::instance().now();
            auto &cache = kit::ObjectCache::shared();
            cache.setObject(m_lastGetDataDate, kLastGetDataDateKey);
            cache.setObject(m_userData, kUserDataKey);
            if (success)
                success();
        }));
}

void UserInfo::storeCredentials(const QString &account, const QString &passwordMD5)
{
    auto &defaults = kit::UserDefaults::standard();
    defaults.setObject(account, kAccountKey);
    // synchronize writes the account right away, before the keychain step that may fail.
    defaults.synchronize();
    // A keychain failure is only logged. The account name stays stored, so the next launch finds
    // no digest and reloginDecision stops.
    if (!kit::Keychain::setPassword(keychainService(), account, passwordMD5))
        qCWarning(lcAccount) << "could not store the credentials in the keychain";
}

void UserInfo::saveToDiskWithAccount(const QString &account, const QString &password)
{
    const QString digest = MD5Hash(password);
    storeCredentials(account, digest);
    m_account = account;
    m_passwordMD5 = digest;
}

void UserInfo::removeFromDiskWithAccount(const QString &account)
{
    kit::ObjectCache::shared().removeObjectForKey(kUserDataKey);
    // Only the keychain entry goes; the account name in the defaults and m_account stay.
    const QString which = account.isEmpty() ? m_account : account;
    if (!which.isEmpty())
        kit::Keychain::deletePassword(keychainService(), which);
    m_userData.clear();
    // m_didLogin and the session fields are left as they are; setDidLogin and removeUserCookies
    // clear those.
    m_lastGetDataDate = QDateTime();
    m_passwordMD5.clear();
    m_pid.clear();
}

QString UserInfo::mixStrHash(const QString &text, const QString &key, const QString &salt, const SwapPairs &pairs)
{
    // The key is appended after the digest, e.g. key "10" adds two characters at the end.
    const QString original = MD5Hash(text + salt) + key;
    QString mixed = original;
    for (const auto &[a, b] : pairs) {
        // Each swap reads from the unswapped copy, so with disjoint pairs their order does not
        // matter. Positions must lie inside the string, and swapPairsFromSetting keeps them below
        // 32.
        mixed[a] = original.at(b);
        mixed[b] = original.at(a);
    }
    return MD5Hash(mixed);
}

UserInfo::SwapPairs UserInfo::swapPairsFromSetting(const QVariant &setting)
{
    SwapPairs pairs;
    QList<int> seen;
    for (const QVariant &item : kit::listValue(setting)) {
        const QVariantList pair = kit::listValue(item);
        // Any malformed entry rejects the whole setting rather than being skipped.
        if (pair.size() != 2)
            return {};
        const int a = int(kit::intValue(pair.at(0)));
        const int b = int(kit::intValue(pair.at(1)));
        // E.g. [[1,7],[3,9],[0,31]] gives three pairs. [[1,7],[7,9],[0,31]] is rejected because 7
        // is reused, and any position of 32 or more is rejected too.
        if (a < 0 || b < 0 || a >= kRegistrationKeyDigits || b >= kRegistrationKeyDigits || a == b
            || seen.contains(a) || seen.contains(b))
            return {};
        seen << a << b;
        pairs.append({a, b});
    }
    // Exactly three pairs are needed; two or four give an empty list.
    return pairs.size() == 3 ? pairs : SwapPairs();
}

QString UserInfo::mixStrHashWithBid(const QString &text, const QString &key) const
{
    const auto &settings = kit::Settings::instance();
    const QString salt = settings.string(u"registrationSalt"_s);
    const SwapPairs pairs = swapPairsFromSetting(settings.value(u"registrationSwapPairs"_s));
    // The empty result tells the caller the key cannot be made, instead of giving it a key built
    // without its settings.
    if (salt.isEmpty() || pairs.isEmpty()) {
        qCWarning(lcAccount) << "registration key: the salt or the swapped positions are not set";
        return {};
    }
    return mixStrHash(text, key, salt, pairs);
}

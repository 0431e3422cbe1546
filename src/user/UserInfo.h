#pragma once

#include "kit/core/NotificationCenter.h"
#include "kit/http/Client.h"
#include "kit/http/Error.h"

#include <QDateTime>
#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <utility>

namespace kit {
class Context;
}

// The signed-in user's record, a service of the current context. Its identity is the set of session
// cookies the mobile host sets on a login; the record copies them into its fields when it is made
// and whenever the cookie store changes. It also keeps the credentials (account name in the
// defaults, the password's MD5 in the keychain) and the counts data (object cache). Everything here
// runs on the main thread.
class UserInfo : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void()>;
    using LoginSuccess = std::function<void(const QVariant &reply)>;
    using LoginFailure = std::function<void(const kit::http::Error &error)>;

    // Made as at a launch when first asked for: from what is stored and the cookies.
    static UserInfo &sharedInfo();

    bool didLogin() const { return m_didLogin; }
    // The web login sets it, the logout clears it.
    void setDidLogin(bool didLogin) { m_didLogin = didLogin; }
    QString account() const { return m_account; }
    QString passwordMD5() const { return m_passwordMD5; }
    QVariantMap userData() const { return m_userData; }
    QString pid() const { return m_pid; }
    QString token() const { return m_session.token; }
    QString tokenTime() const { return m_session.tokenTime; }
    QString flower() const { return m_session.flower; }
    QString bid() const { return m_session.bid; }
    QString nickName() const { return m_session.nickName; }
    QString vipLevel() const { return m_session.vipLevel; }
    QDateTime lastGetDataDate() const { return m_lastGetDataDate; }

    void updateUserCookies();
    // Deletes every cookie of the mobile host's root URL and clears the six session fields.
    void removeUserCookies();
    // After count flowers were sent: the flower count ("f" cookie) drops by count, unless the
    // reply already set it (it no longer reads flowerBefore). Never below 0.
    void flowersSpent(int count, const QString &flowerBefore);

    // The native login. success gets the parsed reply of any code (the caller reads the codes);
    // the record changes only on an explicit code 0, and countsDataSuccess then runs once the
    // counts data are in.
    kit::http::RequestHandle loginRequestWithAccount(const QString &account, const QString &password,
                                                     LoginSuccess success, LoginFailure failure,
                                                     Completion countsDataSuccess = {});
    // At launch: keeps a session whose cookies survived, else logs in again with the stored
    // credentials. Shows nothing, retries nothing.
    void loginInbackground();
    // Refreshes the counts data, at most once in two hours; the closure runs only when data are there.
    void loadCountsDataWithSuccess(Completion success = {});

    void saveToDiskWithAccount(const QString &account, const QString &password);
    // An empty account means the current one. The account name stays for the login screen.
    void removeFromDiskWithAccount(const QString &account = {});

    // The registration key of the register screen ("10" as key). Empty when the settings are unusable.
    QString mixStrHashWithBid(const QString &text, const QString &key) const;

    // Pure rules, callable without the record.
    struct SessionFields {
        QString token;
        QString tokenTime;
        QString flower;
        QString bid;
        QString nickName;
        QString vipLevel;
    };
    using SwapPairs = QList<std::pair<int, int>>;
    enum class Relogin { KeepSession, SendLogin, Stop };

    // Copies the session cookies into fields; a field whose cookie is absent keeps its value.
    static void applySessionCookies(const QList<QNetworkCookie> &cookies, SessionFields &fields);
    static Relogin reloginDecision(const QString &bid, const QString &account, const QString &passwordMD5);
    // True while the counts data are less than two whole hours old.
    static bool countsDataAreFresh(const QDateTime &lastGetDataDate, bool hasUserData, const QDateTime &now);
    static kit::http::Pairs loginForm(const QString &account, const QString &passwordMD5);
    // Empty when bid is not digits: nothing is then sent.
    static QString countsDataURL(const QString &mainHost, const QString &bid, const QString &version);
    static QString mixStrHash(const QString &text, const QString &key, const QString &salt, const SwapPairs &pairs);
    // Three disjoint pairs of positions below 32, from a list of two-number lists; empty when unusable.
    static SwapPairs swapPairsFromSetting(const QVariant &setting);

private:
    friend class kit::Context;
    UserInfo();
    ~UserInfo() override;

    kit::http::RequestHandle sendLogin(const QString &account, const QString &passwordMD5,
                                       std::function<void(const QVariant &)> success, LoginFailure failure);
    void storeCredentials(const QString &account, const QString &passwordMD5);
    void countsAfterLogin(Completion success);
    static QUrl mobileRootURL();
    static QString keychainService();

    bool m_didLogin = false;
    QString m_account;
    QString m_passwordMD5;
    QVariantMap m_userData;
    QString m_pid;
    SessionFields m_session;
    QDateTime m_lastGetDataDate;
    kit::ObserverToken m_cookieObserver;
};

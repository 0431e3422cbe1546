/*
 * Checks the static rules of UserInfo without any network: how session cookies fill a
 * SessionFields record, when a relogin is sent, kept or stopped, and how long loaded counts stay
 * fresh. It also checks how the login form and the counts-data URL are built, and how the
 * registration key is hashed with swap pairs read from a setting. Each data-driven slot pairs a
 * _data table with a body that feeds one row into a single static call. Each row therefore names
 * one input and the exact output expected from it.
 */
#include "support/TestSupport.h"

#include "user/UserInfo.h"
#include "kit/core/Value.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Fields = UserInfo::SessionFields;

class UserInfoRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row is one cookie name and value, plus the field it must land in. The token keeps "%2B"
    // as sent, so it is not percent-decoded. The nickname is percent-decoded, but its "+" stays a
    // plus rather than becoming a space, and a truncated multi-byte escape leaves the whole
    // nickname as sent. The vip level takes only the last character, so "v1p3" gives "3", and an
    // empty cookie gives an empty string.
    void cookieDecoding_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");

        QTest::newRow("token as sent") << "at"_ba << "8300dc5d%2B"_ba << u"token"_s << u"8300dc5d%2B"_s;
        QTest::newRow("token time") << "t"_ba << "1404806400"_ba << u"tokenTime"_s << u"1404806400"_s;
        QTest::newRow("flowers") << "f"_ba << "25"_ba << u"flower"_s << u"25"_s;
        QTest::newRow("user id") << "b"_ba << "10086"_ba << u"bid"_s << u"10086"_s;
        QTest::newRow("nickname decoded, plus kept")
            << "n"_ba << "%E5%B0%8F%E6%98%8E+%E6%88%98%E9%98%9F"_ba << u"nickName"_s << u"小明+战队"_s;
        QTest::newRow("nickname with a broken escape kept as sent")
            << "n"_ba << "abc%E5%B0"_ba << u"nickName"_s << u"abc%E5%B0"_s;
        QTest::newRow("vip level is the last character") << "wvp"_ba << "v1p3"_ba << u"vipLevel"_s << u"3"_s;
        QTest::newRow("vip level of an empty cookie") << "wvp"_ba << ""_ba << u"vipLevel"_s << u""_s;
    }

    void cookieDecoding()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        QFETCH(QString, field);
        QFETCH(QString, expected);

        Fields fields;
        UserInfo::applySessionCookies({QNetworkCookie(name, value)}, fields);
        // Maps each column name to its field so one body can check every field. A field name
        // missing from the map yields a null QString and fails the comparison.
        const QMap<QString, QString> byName{
            {u"token"_s, fields.token},       {u"tokenTime"_s, fields.tokenTime}, {u"flower"_s, fields.flower},
            {u"bid"_s, fields.bid},           {u"nickName"_s, fields.nickName},   {u"vipLevel"_s, fields.vipLevel},
        };
        QCOMPARE(byName.value(field), expected);
        // Tells "" apart from null: the empty vip row must set the field to an empty string, not
        // leave it untouched.
        QVERIFY(!byName.value(field).isNull());
    }

    // Only cookies that are present overwrite fields. "at" replaces the old token, while the bid
    // set beforehand survives because no "b" cookie arrives. Cookies with other names change
    // nothing, and the untouched nickName stays null.
    void absentCookieKeepsItsFieldAndOthersAreIgnored()
    {
        Fields fields;
        fields.bid = u"10086"_s;
        fields.token = u"old"_s;
        UserInfo::applySessionCookies({QNetworkCookie("at", "new"), QNetworkCookie("mobile_guide", "1"),
                                       QNetworkCookie("PHPSESSID", "zzz")},
                                      fields);
        QCOMPARE(fields.token, u"new"_s);
        QCOMPARE(fields.bid, u"10086"_s);
        QVERIFY(fields.nickName.isNull());
    }

    // The rows show that a bid counts as a live session only when it starts with a positive
    // number: "12x" keeps the session, while null, empty, "0", "-3" and "abc" do not. Without a
    // session, credentials decide between SendLogin and Stop. With one, KeepSession wins even
    // without credentials, as in the "one, none" row. Enum values are stored as int so the column
    // holds a plain type.
    void reloginDecision_data()
    {
        QTest::addColumn<QString>("bid");
        QTest::addColumn<bool>("hasCredentials");
        QTest::addColumn<int>("expected");

        const int keep = int(UserInfo::Relogin::KeepSession);
        const int send = int(UserInfo::Relogin::SendLogin);
        const int stop = int(UserInfo::Relogin::Stop);
        QTest::newRow("no cookie, credentials") << QString() << true << send;
        QTest::newRow("no cookie, none") << QString() << false << stop;
        QTest::newRow("empty, credentials") << u""_s << true << send;
        QTest::newRow("zero, credentials") << u"0"_s << true << send;
        QTest::newRow("negative, credentials") << u"-3"_s << true << send;
        QTest::newRow("not a number, credentials") << u"abc"_s << true << send;
        QTest::newRow("zero, none") << u"0"_s << false << stop;
        QTest::newRow("one, none") << u"1"_s << false << keep;
        QTest::newRow("leading digits, credentials") << u"12x"_s << true << keep;
        QTest::newRow("user id, credentials") << u"10086"_s << true << keep;
    }

    void reloginDecision()
    {
        QFETCH(QString, bid);
        QFETCH(bool, hasCredentials);
        QFETCH(int, expected);
        // The account and the digest are either both filled or both null here. Mixed cases are
        // covered by reloginNeedsBothCredentials.
        const QString account = hasCredentials ? u"xiaoming@kavel.test"_s : QString();
        const QString digest = hasCredentials ? u"571b003f0f7db8ca37c724c5da0929a6"_s : QString();
        QCOMPARE(int(UserInfo::reloginDecision(bid, account, digest)), expected);
    }

    // With no bid, holding only one of the two credentials is not enough to send a login.
    void reloginNeedsBothCredentials()
    {
        QCOMPARE(UserInfo::reloginDecision({}, u"xiaoming@kavel.test"_s, {}), UserInfo::Relogin::Stop);
        QCOMPARE(UserInfo::reloginDecision({}, {}, u"571b003f0f7db8ca37c724c5da0929a6"_s), UserInfo::Relogin::Stop);
    }

    // Age is measured in seconds before a fixed "now". Data counts as fresh only when it is
    // present and its age is under 7200 s, so 7199 passes and 7200 fails. A negative age puts the
    // last load in the future, and that is stale too.
    void countsThrottle_data()
    {
        QTest::addColumn<int>("ageSeconds"); // < -10^6: no date
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<bool>("fresh");

        // Sentinel below the -10^6 cutoff; it makes the body pass a null QDateTime as "never
        // loaded".
        const int noDate = -2000000;
        QTest::newRow("never loaded") << noDate << true << false;
        QTest::newRow("just now") << 0 << true << true;
        QTest::newRow("1 h 59 min") << 7140 << true << true;
        QTest::newRow("1 h 59 min 59 s") << 7199 << true << true;
        QTest::newRow("2 h") << 7200 << true << false;
        QTest::newRow("3 h") << 10800 << true << false;
        QTest::newRow("date but no data") << 60 << false << false;
        QTest::newRow("clock set back a day") << -86400 << true << false;
    }

    void countsThrottle()
    {
        QFETCH(int, ageSeconds);
        QFETCH(bool, hasData);
        QFETCH(bool, fresh);
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1405000000);
        // now.addSecs(-age): an age of 7200 puts the last load two hours before 1405000000, and
        // -86400 puts it one day after.
        const QDateTime last = ageSeconds < -1000000 ? QDateTime() : now.addSecs(-ageSeconds);
        QCOMPARE(UserInfo::countsDataAreFresh(last, hasData, now), fresh);
    }

    void loginFormFields()
    {
        // Pairs is an ordered list, so QCOMPARE checks both the order and the exact key spelling.
        // The digest goes through unchanged as the password value.
        const kit::http::Pairs expected{
            {u"action"_s, u"login"_s},   {u"comouterTime"_s, u"1"_s},
            {u"keeplogin"_s, u"1"_s},    {u"user"_s, u"阿狸"_s},
            {u"password"_s, u"c6223b9ecefc4ed02761a23789385256"_s},
        };
        QCOMPARE(UserInfo::loginForm(u"阿狸"_s, u"c6223b9ecefc4ed02761a23789385256"_s), expected);
    }

    // The URL is the host plus a fixed path, with the bid inserted and "i" prepended to the
    // percent-encoded version (a space becomes %20). A null bid, a bid holding path characters, or
    // a negative bid yields a null string instead of a URL.
    void countsDataURL_data()
    {
        QTest::addColumn<QString>("bid");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain") << u"10086"_s << u"2.3"_s
                               << u"http://main.kavel.test/mobile/apps/home_action-numdata_bid-10086_appver-i2.3.html"_s;
        QTest::newRow("version escaped") << u"10086"_s << u"2.3 beta"_s
                                         << u"http://main.kavel.test/mobile/apps/home_action-numdata_bid-10086_appver-i2.3%20beta.html"_s;
        QTest::newRow("no user id") << QString() << u"2.3"_s << QString();
        QTest::newRow("user id that changes the path") << u"1_appver-x/../a"_s << u"2.3"_s << QString();
        QTest::newRow("negative user id") << u"-5"_s << u"2.3"_s << QString();
    }

    void countsDataURL()
    {
        QFETCH(QString, bid);
        QFETCH(QString, version);
        QFETCH(QString, expected);
        QCOMPARE(UserInfo::countsDataURL(u"http://main.kavel.test"_s, bid, version), expected);
    }

    // Each pairs value is a list of three two-element position lists. The second row sends
    // non-ASCII text and the outermost positions 0 and 31 through the same path.
    void registrationKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("salt");
        QTest::addColumn<QVariant>("pairs");
        QTest::addColumn<QString>("expected");

        // Computed apart from this code: MD5(MD5(text + salt) + "10", with the pairs swapped).
        QTest::newRow("bundle salt")
            << u"xiaoming@kavel.test"_s << u"rS4vL9mQ2tX7bN1cZ"_s
            << QVariant(QVariantList{QVariantList{3, 17}, QVariantList{8, 29}, QVariantList{12, 21}})
            << u"222eff2d6bbb745d27c0931e9f4b37db"_s;
        QTest::newRow("Chinese text, edge positions")
            << u"阿狸@例子.cn"_s << u"0123456789abcdefg"_s
            << QVariant(QVariantList{QVariantList{0, 31}, QVariantList{1, 30}, QVariantList{15, 16}})
            << u"3eaa890c2dbeb2b3697996ba8861b98f"_s;
    }

    void registrationKey()
    {
        QFETCH(QString, text);
        QFETCH(QString, salt);
        QFETCH(QVariant, pairs);
        QFETCH(QString, expected);
        // The setting must produce exactly three swaps before hashing. mixStrHash then takes the
        // text, the fixed "10", the salt and those swaps.
        const auto swaps = UserInfo::swapPairsFromSetting(pairs);
        QCOMPARE(swaps.size(), 3);
        QCOMPARE(UserInfo::mixStrHash(text, u"10"_s, salt, swaps), expected);
    }

    // Each row breaks one rule the setting must meet: exactly three pairs, positions below 32, no
    // position shared between pairs, no pair of a position with itself, and a list rather than
    // text. Every break yields an empty result.
    void unusableSwapPairsAreRefused_data()
    {
        QTest::addColumn<QVariant>("pairs");
        QTest::newRow("two pairs") << QVariant(QVariantList{QVariantList{1, 2}, QVariantList{3, 4}});
        QTest::newRow("position 32") << QVariant(QVariantList{QVariantList{1, 2}, QVariantList{3, 4}, QVariantList{5, 32}});
        QTest::newRow("shared position") << QVariant(QVariantList{QVariantList{1, 2}, QVariantList{2, 4}, QVariantList{5, 6}});
        QTest::newRow("a position with itself") << QVariant(QVariantList{QVariantList{1, 1}, QVariantList{3, 4}, QVariantList{5, 6}});
        QTest::newRow("not a list") << QVariant(u"3,17"_s);
    }

    void unusableSwapPairsAreRefused()
    {
        QFETCH(QVariant, pairs);
        QVERIFY(UserInfo::swapPairsFromSetting(pairs).isEmpty());
    }
};

KAVEL_TEST(UserInfoRulesTest)
#include "tst_userinfo_rules.moc"

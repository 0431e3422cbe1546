/*
 * Tests kit::Settings and kit::DeviceProfile. Before each test, init writes a Settings.plist into
 * a temporary bundle folder and makes it the main bundle, under a new test::FreshStart that
 * cleanup destroys. The tests check several rules: a user Settings.plist in the home folder
 * overrides the bundle key by key, and an unreadable one is ignored. setValue lasts only for the
 * current kit::Context. host() trims a trailing slash, and pointHostsAt redirects every host role
 * and the URLs derived from them. The device profile follows the "device" and "systemVersion"
 * settings.
 */
#include "support/TestSupport.h"

#include "kit/core/Bundle.h"
#include "kit/core/DeviceProfile.h"
#include "kit/core/Paths.h"
#include "kit/core/Plist.h"
#include "kit/core/Settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

using kit::DeviceProfile;
using kit::Settings;
using Role = kit::Settings::HostRole;

// Registers Role with the meta-type system so QTest data columns can hold it.
Q_DECLARE_METATYPE(Role)

class SettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A new FreshStart replaces the previous one before the bundle file is written, and
        // cleanup resets it, so each test starts from the same state.
        m_fresh.emplace();
        QVERIFY(kit::writeFileAtomically(
            m_bundle.filePath(u"Settings.plist"_s),
            kit::writePlist(QVariantMap{{u"mainWebHost"_s, u"http://web.example/"_s},
                                        {u"mobileHost"_s, u"http://m.example"_s},
                                        {u"liveStreamURL"_s, u"http://web.example/live/a.m3u8"_s},
                                        {u"updateServer"_s, u"http://updates.example/u"_s},
                                        {u"atokenSecret"_s, u"bundle00"_s},
                                        {u"pointsSalt"_s, u"from the bundle"_s},
                                        {u"device"_s, u"ipad"_s}})));
        kit::Bundle::setMainBundlePath(m_bundle.path());
    }

    void cleanup() { m_fresh.reset(); }

    void userFileOverridesKeyByKey()
    {
        // Only two keys are given in the user file. The other keys must still come from the
        // bundle, and "extra" exists only in the user file.
        QVERIFY(kit::writeFileAtomically(QDir(m_fresh->home.path()).filePath(u"Settings.plist"_s),
                                         kit::writePlist(QVariantMap{{u"atokenSecret"_s, u"user0000"_s},
                                                                     {u"extra"_s, qint64(3)}})));
        auto &settings = Settings::instance();
        QCOMPARE(settings.string(u"atokenSecret"_s), u"user0000"_s);
        QCOMPARE(settings.string(u"pointsSalt"_s), u"from the bundle"_s);
        QCOMPARE(settings.integer(u"extra"_s), qint64(3));
        QVERIFY(!settings.contains(u"nothing"_s));
    }

    void unreadableUserFileIsIgnored()
    {
        // The truncated plist cannot be parsed, so the bundle value is used instead.
        QVERIFY(kit::writeFileAtomically(QDir(m_fresh->home.path()).filePath(u"Settings.plist"_s), "<plist><dict>"));
        QCOMPARE(Settings::instance().string(u"atokenSecret"_s), u"bundle00"_s);
    }

    void hosts_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<QString>("expected");
        // The bundle's mainWebHost loses its trailing slash. Static has no key in the bundle, so
        // its host is an empty string.
        QTest::newRow("trailing slash dropped") << Role::MainWeb << u"http://web.example"_s;
        QTest::newRow("as written") << Role::Mobile << u"http://m.example"_s;
        QTest::newRow("unset") << Role::Static << QString();
    }
    void hosts()
    {
        QFETCH(Role, role);
        QFETCH(QString, expected);
        QCOMPARE(Settings::instance().host(role), expected);
    }

    void runtimeValuesLastForTheirRun()
    {
        auto &settings = Settings::instance();
        settings.setValue(u"atokenSecret"_s, u"runtime0"_s);
        QCOMPARE(settings.string(u"atokenSecret"_s), u"runtime0"_s);
        {
            // A new Context acts as a new run: the runtime value is gone and the bundle value
            // shows again. The bundle path is set again here so the new Context can find the
            // bundle.
            kit::Context nextRun;
            kit::Bundle::setMainBundlePath(m_bundle.path());
            QCOMPARE(Settings::instance().string(u"atokenSecret"_s), u"bundle00"_s);
        }
        // Once the inner Context ends, the outer run's runtime value is visible again.
        QCOMPARE(Settings::instance().string(u"atokenSecret"_s), u"runtime0"_s);
    }

    void pointHostsAtMovesEveryRoleAndTheSiteUrls()
    {
        auto &settings = Settings::instance();
        // All six roles take the new host without its trailing slash. siteDomain becomes the bare
        // host, liveStreamURL keeps its path on the new host, and updateServer is not changed.
        settings.pointHostsAt(u"http://127.0.0.1:5555/"_s);
        for (auto role : {Role::MainWeb, Role::Mobile, Role::Static, Role::Statistics, Role::StoreLookup, Role::StoreWeb})
            QCOMPARE(settings.host(role), u"http://127.0.0.1:5555"_s);
        QCOMPARE(settings.string(u"siteDomain"_s), u"127.0.0.1"_s);
        QCOMPARE(settings.string(u"liveStreamURL"_s), u"http://127.0.0.1:5555/live/a.m3u8"_s);
        QCOMPARE(settings.string(u"updateServer"_s), u"http://updates.example/u"_s);
    }

    void deviceProfileFollowsTheSetting()
    {
        // The bundle's "ipad" setting gives a tablet profile: 768 by 1024, scale 2 and system
        // version 7.
        const DeviceProfile profile = DeviceProfile::current();
        QVERIFY(profile.isTablet());
        QCOMPARE(profile.screenSize, QSizeF(768, 1024));
        QCOMPARE(profile.scale, 2.0);
        QCOMPARE(profile.systemVersion, 7.0);
    }

    void deviceProfileByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("iphone") << u"iphone"_s << true << QSizeF(320, 568);
        QTest::newRow("ipad, any case") << u"iPad"_s << true << QSizeF(768, 1024);
        // An unknown name makes setCurrent return false and leaves the ipad profile in place.
        QTest::newRow("unknown keeps the current one") << u"watch"_s << false << QSizeF(768, 1024);
    }
    void deviceProfileByName()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        QFETCH(QSizeF, size);
        QCOMPARE(DeviceProfile::setCurrent(name), known);
        QCOMPARE(DeviceProfile::current().screenSize, size);
    }

    void systemVersionSetting()
    {
        // The string "5.1" becomes the double 5.1 in the profile.
        Settings::instance().setValue(u"systemVersion"_s, u"5.1"_s);
        QCOMPARE(DeviceProfile::current().systemVersion, 5.1);
    }

private:
    QTemporaryDir m_bundle;
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(SettingsTest)
#include "tst_settings.moc"

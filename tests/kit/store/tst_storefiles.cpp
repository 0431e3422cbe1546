/*
 * Checks the files every store leaves in the home directory. After writing through each store, all
 * files must be owner-only, rw------- for files and rwx------ for folders, even when the home
 * starts open, and files found open must be tightened. A file that cannot be parsed is renamed
 * with a .corrupt suffix, kept byte for byte and owner-only, while the store starts empty.
 * writeFileUnsynced must replace a file whole. mode renders permission bits as text, openToOthers
 * lists every entry with the wrong mode, and writeFile plants files with chosen permissions.
 */
#include "support/TestSupport.h"

#include "kit/core/Clock.h"
#include "kit/store/CookieStore.h"
#include "kit/store/Keychain.h"
#include "kit/store/StoreFile.h"
#include "kit/store/LocalNotifications.h"
#include "kit/store/ObjectCache.h"
#include "kit/store/UserDefaults.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "rwxr-xr-x" for 0755.
QString mode(const QString &path)
{
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    // Ordered like ls output, owner then group then other, each as read, write and execute; an
    // absent bit prints a dash.
    const std::pair<QFileDevice::Permission, char> bits[] = {
        {QFileDevice::ReadOwner, 'r'}, {QFileDevice::WriteOwner, 'w'}, {QFileDevice::ExeOwner, 'x'},
        {QFileDevice::ReadGroup, 'r'}, {QFileDevice::WriteGroup, 'w'}, {QFileDevice::ExeGroup, 'x'},
        {QFileDevice::ReadOther, 'r'}, {QFileDevice::WriteOther, 'w'}, {QFileDevice::ExeOther, 'x'},
    };
    QString text;
    for (const auto &[bit, letter] : bits)
        text += p.testFlag(bit) ? QChar::fromLatin1(letter) : u'-';
    return text;
}

// rw-r--r--, a file readable by everyone, used to plant files that must be tightened.
constexpr QFileDevice::Permissions kOpenFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                               | QFileDevice::ReadOther;
// rwxr-xr-x, the same openness for folders.
constexpr QFileDevice::Permissions kOpenFolder = kOpenFile | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                                 | QFileDevice::ExeOther;

// Every file and folder under home (home included) that others could read, with its mode.
QStringList openToOthers(const QString &home)
{
    QStringList found;
    // The home is reported as "." so it reads like the relative paths listed after it.
    if (mode(home) != u"rwx------"_s)
        found << u". "_s + mode(home);
    // Hidden entries are included so dot files are checked too; . and .. are skipped because the
    // home was checked above.
    QDirIterator it(home, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Folders need the execute bit to be entered, so they expect rwx------ while files expect
        // rw-------.
        const QString expected = QFileInfo(path).isDir() ? u"rwx------"_s : u"rw-------"_s;
        if (mode(path) != expected)
            found << QDir(home).relativeFilePath(path) + u' ' + mode(path);
    }
    return found;
}

// Creates missing parent folders, then sets the given permissions, which are open to others by
// default. QVERIFY in a void helper only returns from the helper, so the failure is recorded but
// the caller carries on.
void writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions = kOpenFile)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QVERIFY(QFile::setPermissions(path, permissions));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class StoreFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everythingStoredIsTheOwnersOnly()
    {
        test::TempHome home;
        kit::Context context;
        // The home is opened first, so an owner-only home afterwards shows that a store tightened
        // it.
        QVERIFY(QFile::setPermissions(home.path(), kOpenFolder));
        kit::UserDefaults::standard().setObject(u"someone@example.com"_s, u"account"_s);
        kit::ObjectCache::shared().setObject(QVariantMap{{u"bid"_s, u"7"_s}}, u"userData"_s);
        QVERIFY(kit::Keychain::setPassword(u"kavel"_s, u"someone@example.com"_s, u"0c9669ec677a29edba9daea8a68227df"_s));
        QNetworkCookie session("at", "token42");
        session.setDomain(u"127.0.0.1"_s);
        session.setExpirationDate(kit::Clock::instance().now().addDays(30));
        QVERIFY(kit::CookieStore::shared().setCookie(session));
        kit::LocalNotification reminder;
        reminder.fireDate = kit::Clock::instance().now().addDays(7);
        reminder.userInfo = {{u"key"_s, u"Alert_User_To_Use_App"_s}};
        kit::LocalNotifications::shared().schedule(reminder);
        QVERIFY(kit::UserDefaults::standard().synchronize());
        QVERIFY(kit::LocalNotifications::shared().synchronize());

        const QStringList files = QDir(home.path()).entryList(QDir::Files);
        // Only two stores are synchronized, yet all four plist files must already exist directly
        // in the home when this check runs.
        QVERIFY2(files.contains(u"UserDefaults.plist"_s) && files.contains(u"Keychain.plist"_s)
                     && files.contains(u"Cookies.plist"_s) && files.contains(u"LocalNotifications.plist"_s),
                 qPrintable(files.join(u", "_s)));
        QCOMPARE(openToOthers(home.path()), QStringList());
    }

    void filesFoundOpenAreClosed()
    {
        test::TempHome home;
        kit::Context context;
        writeFile(home.path() + u"/UserDefaults.plist"_s, "<plist><dict/></plist>");
        writeFile(home.path() + u"/ObjectCache/userData.plist"_s, "<plist><dict/></plist>");
        writeFile(home.path() + u"/Caches/images/abc"_s, "png");
        // The folders are opened after writeFile, whose mkpath created them; the empty QString()
        // opens the home itself.
        for (const QString &folder : {u"/ObjectCache"_s, u"/Caches/images"_s, u"/Caches"_s, QString()})
            QVERIFY(QFile::setPermissions(home.path() + folder, kOpenFolder));
        QVERIFY(!openToOthers(home.path()).isEmpty());

        // The result is ignored; the call only makes a store touch its file. QTRY_COMPARE retries
        // until its timeout, so tightening may finish later, but it must also reach Caches/images,
        // which this test's store never reads.
        kit::UserDefaults::standard().hasKey(u"account"_s);
        QTRY_COMPARE(openToOthers(home.path()), QStringList());
    }

    void unreadableFileIsMovedAside_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("user defaults") << u"UserDefaults.plist"_s;
        QTest::newRow("cookies") << u"Cookies.plist"_s;
        QTest::newRow("local notifications") << u"LocalNotifications.plist"_s;
        QTest::newRow("keychain") << u"Keychain.plist"_s;
        QTest::newRow("object cache entry") << u"ObjectCache/userData.plist"_s;
    }

    // For each store, a truncated plist is planted at its path. The store must then act as empty
    // and log one matching warning. The original bytes must survive under path.corrupt,
    // owner-only, rather than with the open mode writeFile gave them.
    void unreadableFileIsMovedAside()
    {
        QFETCH(QString, file);
        test::TempHome home;
        kit::Context context;
        const QString path = home.path() + u'/' + file;
        const QByteArray garbage = "<plist><dict><key>account</key><string>someone";
        writeFile(path, garbage);

        // Must be set before the store reads the file; Qt Test fails the test if the expected
        // warning never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"moved an unreadable file aside to .*\\.plist\\.corrupt"_s));
        if (file == u"UserDefaults.plist"_s)
            QVERIFY(!kit::UserDefaults::standard().hasKey(u"account"_s));
        else if (file == u"Cookies.plist"_s)
            QVERIFY(kit::CookieStore::shared().allCookies().isEmpty());
        else if (file == u"LocalNotifications.plist"_s)
            QVERIFY(kit::LocalNotifications::shared().scheduled().isEmpty());
        else if (file == u"Keychain.plist"_s)
            QVERIFY(!kit::Keychain::password(u"kavel"_s, u"someone"_s));
        else
            QVERIFY(!kit::ObjectCache::shared().objectForKey(u"userData"_s).isValid());

        QVERIFY(!QFile::exists(path));
        QCOMPARE(readAll(path + u".corrupt"_s), garbage);
        QCOMPARE(mode(path + u".corrupt"_s), u"rw-------"_s);
    }

    void storeStartsAfreshBesideTheFileMovedAside()
    {
        test::TempHome home;
        const QString path = home.path() + u"/UserDefaults.plist"_s;
        {
            kit::Context run;
            writeFile(path, "not a property list");
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"moved an unreadable file aside"_s));
            // Writing after the corrupt file was moved aside must create a new file at the old
            // path while the .corrupt copy stays as it was.
            kit::UserDefaults::standard().setObject(u"someone@example.com"_s, u"account"_s);
            QVERIFY(kit::UserDefaults::standard().synchronize());
        }
        kit::Context restarted;
        QCOMPARE(kit::UserDefaults::standard().stringForKey(u"account"_s), u"someone@example.com"_s);
        QCOMPARE(readAll(path + u".corrupt"_s), "not a property list"_ba);
    }

    // A cache file written without a sync is still written whole, in place of the old one, owner-only.
    void unsyncedWriteReplacesTheFileWhole()
    {
        test::TempHome home;
        kit::Context context;
        const QString path = home.path() + u"/Caches/images/ab12"_s;
        // The parent folders don't exist yet, so this first call has to create them, and
        // openToOthers later requires them to be owner-only.
        QVERIFY(kit::writeFileUnsynced(path, "first"));
        QVERIFY(kit::writeFileUnsynced(path, "second, longer"));
        QCOMPARE(readAll(path), "second, longer"_ba);
        // Only ab12 may remain; a temporary file left beside it would show up here.
        QCOMPARE(QDir(home.path() + u"/Caches/images"_s).entryList(QDir::Files), QStringList{u"ab12"_s});
        QCOMPARE(openToOthers(home.path()), QStringList());

        // A regular file stands where a folder is needed, so the write below must fail without
        // replacing or changing that file.
        writeFile(home.path() + u"/Blocked"_s, "a file where a folder would be");
        QVERIFY(!kit::writeFileUnsynced(home.path() + u"/Blocked/ab12"_s, "bytes"));
        QCOMPARE(readAll(home.path() + u"/Blocked"_s), "a file where a folder would be"_ba);
    }
};

KAVEL_TEST(StoreFilesTest)
#include "tst_storefiles.moc"

/*
 * Tests Keychain, a store of secrets keyed by service and account and kept in a file under the
 * TempHome directory. The tests cover lookups and deletion, empty secrets, owner-only file
 * permissions, and that log output never names the service, account or secret. A message handler
 * collects every log line while a failure is forced by putting a directory where the file should
 * be.
 */
#include "support/TestSupport.h"

#include "kit/store/Keychain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

using kit::Keychain;

namespace {

// Filled by collect only while it is installed as the Qt message handler.
QStringList g_messages;

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QFileDevice::Permissions modeOf(const QString &path)
{
    // ReadUser/WriteUser mirror the owner bits for the running user; only the mode bits matter here.
    return QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

} // namespace

class KeychainTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entriesByServiceAndAccount()
    {
        test::TempHome home;
        kit::Context context;
        // password() returns an optional, so a missing entry is empty rather than an empty string.
        QVERIFY(!Keychain::password(u"svc"_s, u"alice"_s));
        QVERIFY(Keychain::setPassword(u"svc"_s, u"alice"_s, u"5f933566e6a228758725650790720349"_s));
        QVERIFY(Keychain::setPassword(u"svc"_s, u"bob"_s, u"b"_s));
        QVERIFY(Keychain::setPassword(u"other"_s, u"alice"_s, u"o"_s));
        QCOMPARE(Keychain::password(u"svc"_s, u"alice"_s), std::optional(u"5f933566e6a228758725650790720349"_s));

        // Deleting an entry that is already gone still returns true, and leaves the other service
        // and account entries untouched.
        QVERIFY(Keychain::deletePassword(u"svc"_s, u"alice"_s));
        QVERIFY(Keychain::deletePassword(u"svc"_s, u"alice"_s));
        QVERIFY(!Keychain::password(u"svc"_s, u"alice"_s));
        QCOMPARE(Keychain::password(u"svc"_s, u"bob"_s), std::optional(u"b"_s));
        QCOMPARE(Keychain::password(u"other"_s, u"alice"_s), std::optional(u"o"_s));
    }

    void emptySecretIsStillAnEntry()
    {
        test::TempHome home;
        kit::Context context;
        // An empty secret is stored as an engaged optional holding an empty string, distinct from
        // no entry.
        QVERIFY(Keychain::setPassword(u"svc"_s, u"a"_s, QString()));
        QCOMPARE(Keychain::password(u"svc"_s, u"a"_s), std::optional(QString()));
    }

    void fileIsReadableByItsOwnerOnly()
    {
        test::TempHome home;
        kit::Context context;
        QVERIFY(Keychain::setPassword(u"svc"_s, u"alice"_s, u"secret"_s));
        QCOMPARE(QFileInfo(Keychain::filePath()).absolutePath(), home.path());
        QCOMPARE(modeOf(Keychain::filePath()), kOwnerOnly);

        // After the file is widened to group and other reads, a read must narrow it back to owner
        // read and write only.
        QFile::setPermissions(Keychain::filePath(), kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QVERIFY(Keychain::password(u"svc"_s, u"alice"_s));
        QCOMPARE(modeOf(Keychain::filePath()), kOwnerOnly);
    }

    void nothingSecretIsLogged()
    {
        test::TempHome home;
        kit::Context context;
        g_messages.clear();
        const auto previous = qInstallMessageHandler(collect);
        Keychain::setPassword(u"svc-name"_s, u"alice-account"_s, u"hunter2-secret"_s);
        Keychain::password(u"svc-name"_s, u"alice-account"_s);
        // Failures log; they must not say what they were storing.
        QFile::remove(Keychain::filePath());
        // mkpath makes the file's own path a directory, so the next setPassword must fail and log.
        QDir().mkpath(Keychain::filePath() + u"/blocked"_s);
        const bool stored = Keychain::setPassword(u"svc-name"_s, u"alice-account"_s, u"hunter2-secret"_s);
        Keychain::deletePassword(u"svc-name"_s, u"alice-account"_s);
        qInstallMessageHandler(previous);

        QVERIFY(!stored);
        QVERIFY(!g_messages.isEmpty());
        for (const QString &message : std::as_const(g_messages)) {
            // Matching on fragments catches the secret, account or service name appearing in any
            // form within a message.
            for (const QString &word : {u"hunter2"_s, u"alice"_s, u"svc-name"_s})
                QVERIFY2(!message.contains(word), qPrintable(message));
        }
    }
};

KAVEL_TEST(KeychainTest)
#include "tst_keychain.moc"

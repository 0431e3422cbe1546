/*
 * Tests kit::dataDirectory and kit::writeFileAtomically. The data directory is taken from
 * KAVEL_HOME as the current kit::Context first saw it, and the directory is created. Atomic writes
 * replace the file's contents, create missing parent folders and apply the requested permissions.
 * A failed write must leave the old contents and no extra entries in the folder. FileSizeLimit
 * forces one kind of failure by lowering RLIMIT_FSIZE for its lifetime.
 */
#include "support/TestSupport.h"

#include "kit/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Returns empty bytes when the file cannot be opened, so a missing file compares unequal to any
// expected non-empty contents.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes larger than the limit fail with EFBIG for this process, root included.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The limit and the SIGXFSZ handler are both saved first so the destructor can restore
        // them. Ignoring SIGXFSZ makes an over-limit write return an error; by default the signal
        // would end the whole test process.
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit is changed and the hard limit is kept, which is what lets the
        // destructor raise the soft limit back afterwards.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

class PathsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Inside one Context, dataDirectory keeps the path first read even after KAVEL_HOME changes. A
    // new Context reads the new value and creates the nested folder, which did not exist before.
    void dataDirectoryIsKavelHomeAsTheContextFirstSawItAndIsCreated()
    {
        test::TempHome home;
        const QString nested = home.path() + u"/not/yet"_s;
        {
            kit::Context context;
            QCOMPARE(kit::dataDirectory(), home.path());
            qputenv("KAVEL_HOME", nested.toUtf8());
            QCOMPARE(kit::dataDirectory(), home.path());
        }
        kit::Context next;
        QCOMPARE(kit::dataDirectory(), nested);
        QVERIFY(QFileInfo(nested).isDir());
    }

    void writeReplacesTheFileAndCreatesFolders()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a/b/file.txt"_s);
        QVERIFY(kit::writeFileAtomically(path, "first"));
        QVERIFY(kit::writeFileAtomically(path, "second"));
        QCOMPARE(readAll(path), "second"_ba);
        // QDir::Hidden makes dot-named temporary files show up in the listing, so the check proves
        // that nothing but file.txt is left after two writes.
        QCOMPARE(QDir(dir.filePath(u"a/b"_s)).entryList(QDir::Files | QDir::Hidden), QStringList{u"file.txt"_s});
    }

    void permissionsAreSetOnTheNewFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"secret"_s);
        QVERIFY(kit::writeFileAtomically(path, "loose"));
        // The permissions are changed first so that the second write has to set them itself rather
        // than inherit them.
        QFile::setPermissions(path, QFileDevice::Permissions(0x7777));
        QVERIFY(kit::writeFileAtomically(path, "tight", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // The user bits are masked out because Qt reports them for the current user, who owns this
        // file. The check is that owner read and write are the only remaining bits.
        QCOMPARE(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void failedWriteLeavesTheOldFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("disk refuses the bytes") << u"size limit"_s;
        QTest::newRow("read-only folder") << u"read-only"_s;
    }
    void failedWriteLeavesTheOldFile()
    {
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"defaults.plist"_s);
        QVERIFY(kit::writeFileAtomically(path, "old contents"));
        // 64 KiB is far beyond the 1024-byte limit set below.
        const QByteArray big(64 * 1024, 'x');
        if (failure == "size limit"_L1) {
            // The limit lives only in this block, so it is restored before readAll checks the old
            // file.
            FileSizeLimit limit(1024);
            QVERIFY(!kit::writeFileAtomically(path, big));
        } else {
            // root ignores directory permissions, so the write would succeed and this case would
            // not test a failure.
            if (geteuid() == 0)
                QSKIP("root writes into read-only folders");
            // Without write permission on the folder, no new entry can be created in it. Write
            // permission is restored before the check, so QTemporaryDir can still remove its
            // contents if the check fails.
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            const bool written = kit::writeFileAtomically(path, big);
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QVERIFY(!written);
        }
        QCOMPARE(readAll(path), "old contents"_ba);
        // The listing proves that no temporary file was left behind by the failed write.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"defaults.plist"_s});
    }
};

KAVEL_TEST(PathsTest)
#include "tst_paths.moc"

/*
 * Checks the background writer behind the stores. Writes queued while the worker is busy run in
 * order, and for each path only the newest pending contents callback runs. Bytes equal to the
 * file's are not rewritten. Files are written at once but synced only after releaseSyncs, and
 * UserDefaults and LocalNotifications changes reach the disk on their own or on synchronize. Gate
 * holds the worker inside a contents callback so a queue can build up behind it. fileId tells a
 * replaced file from one left alone, and onDisk reads a file as a new process would.
 */
#include "support/TestSupport.h"

#include "kit/core/Plist.h"
#include "kit/store/LocalNotifications.h"
#include "kit/store/StoreWriter.h"
#include "kit/store/UserDefaults.h"

#include <QFile>
#include <QTest>

#include <condition_variable>
#include <mutex>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using kit::detail::StoreWriter;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Which file the path names: replacing a file gives it another.
ino_t fileId(const QString &path)
{
    struct stat info {};
    // Returns 0 when stat fails, so a nonzero id also proves the file exists.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// What a file holds now, as a process started after a crash would find it.
QVariantMap onDisk(const QString &path)
{
    // A missing or unparsable file gives an empty map: the empty optional becomes an invalid
    // QVariant whose toMap is empty.
    return kit::readPlistFile(path).value_or(QVariant()).toMap();
}

// Holds the worker in a write until released, so that what is queued behind it can be watched.
class Gate {
public:
    // Runs on the worker. It marks itself entered and wakes waitUntilEntered, then blocks until
    // open. The predicate form of wait also copes with spurious wakeups.
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    // Runs on the test thread, so that later writes are queued only once the worker is busy with
    // the held one.
    void waitUntilEntered()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_entered; });
    }
    // m_open is set under the lock before notifying, so a waiter checking the predicate cannot
    // miss it.
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

} // namespace

class StoreWriterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesRunInOrderAndOnlyTheLatestContentsOfAFileAreWritten()
    {
        test::TempHome home;
        kit::Context context;
        StoreWriter &writer = StoreWriter::shared();
        Gate gate;
        std::mutex mutex;
        QStringList produced; // on the worker
        const auto contents = [&](const QString &name, const QByteArray &bytes) {
            // name and bytes are captured by value because the outer lambda returns long before
            // the worker calls this one; produced and mutex are shared by reference.
            return [&, name, bytes] {
                std::lock_guard lock(mutex);
                produced << name;
                return bytes;
            };
        };
        writer.write(home.path() + u"/held"_s, [&] {
            gate.wait();
            return QByteArray("held");
        });
        // Without this wait the later writes could reach the worker before it is held, and nothing
        // would be queued behind it.
        gate.waitUntilEntered();
        writer.write(home.path() + u"/a"_s, contents(u"a1"_s, "first"));
        writer.write(home.path() + u"/b"_s, contents(u"b1"_s, "only"));
        // a2 replaces the pending a1 for the same path, so only a2's callback runs. Path a keeps
        // its first place in the queue, which is why the expected order is a2 then b1.
        writer.write(home.path() + u"/a"_s, contents(u"a2"_s, "second"));
        gate.open();
        // The reads below rely on flush returning only after the queue is drained.
        writer.flush();

        QCOMPARE(produced, (QStringList{u"a2"_s, u"b1"_s}));
        QCOMPARE(readAll(home.path() + u"/a"_s), "second"_ba);
        QCOMPARE(readAll(home.path() + u"/b"_s), "only"_ba);
        QCOMPARE(readAll(home.path() + u"/held"_s), "held"_ba);
    }

    void contentsTheFileHoldsAlreadyAreNotWrittenAgain()
    {
        test::TempHome home;
        kit::Context context;
        StoreWriter &writer = StoreWriter::shared();
        const QString path = home.path() + u"/file"_s;
        writer.write(path, [] { return QByteArray("same"); });
        writer.flush();
        const ino_t first = fileId(path);
        QVERIFY(first != 0);

        bool written = false;
        // The completion callback must report success even though nothing is written.
        writer.write(path, [] { return QByteArray("same"); }, [&](bool ok) { written = ok; });
        writer.flush();
        QVERIFY(written);
        // An unchanged inode shows the file was left alone; different bytes below give a new
        // inode, the sign of a replacement rather than an in-place write.
        QCOMPARE(fileId(path), first);

        writer.write(path, [] { return QByteArray("other"); });
        writer.flush();
        QVERIFY(fileId(path) != first);
        QCOMPARE(readAll(path), "other"_ba);
    }

    // A first launch writes every store: the files are written at once, as always, but synced to
    // the disk only once the app's first content is shown (then as they come).
    void syncsWaitForTheFirstContent()
    {
        test::TempHome home;
        kit::Context context;
        StoreWriter &writer = StoreWriter::shared();
        std::mutex mutex;
        QStringList synced; // on the syncing thread
        // Replaces the real sync with a recorder, so the test can see which paths were synced and
        // when.
        writer.setSyncForTesting([&](const QString &path) {
            std::lock_guard lock(mutex);
            synced << path;
        });
        const auto syncedNow = [&] {
            std::lock_guard lock(mutex);
            return synced;
        };
        const QString defaults = home.path() + u"/defaults"_s;
        writer.write(defaults, [] { return QByteArray("first launch"); });
        writer.flush();
        QCOMPARE(readAll(defaults), "first launch"_ba);
        // The file is already on disk but still listed as unsynced, and the recorder has not run.
        QCOMPARE(writer.unsyncedForTesting(), QStringList{defaults});
        QCOMPARE(syncedNow(), QStringList());

        writer.releaseSyncs();
        // The sync runs on another thread, hence the polling.
        QTRY_COMPARE(syncedNow(), QStringList{defaults});
        QCOMPARE(writer.unsyncedForTesting(), QStringList());

        const QString notifications = home.path() + u"/notifications"_s;
        // Once released, a new write is synced without another releaseSyncs call.
        writer.write(notifications, [] { return QByteArray("later"); });
        writer.flush();
        QTRY_COMPARE(syncedNow(), (QStringList{defaults, notifications}));
    }

    void aChangeReachesTheDiskByItself()
    {
        test::TempHome home;
        kit::Context context;
        auto &defaults = kit::UserDefaults::standard();
        defaults.setObject(u"someone@example.com"_s, u"account"_s);
        // No synchronize is called: setObject alone must lead to the write, and QTRY_COMPARE waits
        // for it.
        QTRY_COMPARE(onDisk(defaults.filePath()).value(u"account"_s).toString(), u"someone@example.com"_s);
    }

    // As a crash right after would find it: a value set, then flushed, is in the file.
    void aFlushedValueSurvivesACrash()
    {
        test::TempHome home;
        kit::Context context;
        auto &defaults = kit::UserDefaults::standard();
        // Fifty quick sets of one key must end as the last value, 50, once synchronize returns.
        for (int i = 1; i <= 50; ++i)
            defaults.setInteger(i, u"kavel.NextShowAfterDays"_s);
        defaults.setBool(true, u"Sorvo Should Skip Version Boolean"_s);
        QVERIFY(defaults.synchronize());
        const QVariantMap stored = onDisk(defaults.filePath());
        QCOMPARE(stored.value(u"kavel.NextShowAfterDays"_s).toLongLong(), 50);
        QCOMPARE(stored.value(u"Sorvo Should Skip Version Boolean"_s), QVariant(true));

        kit::LocalNotification reminder;
        reminder.alertBody = u"亲，酷跑最远的记录又被刷新啦！快去围观吧~"_s;
        auto &notifications = kit::LocalNotifications::shared();
        notifications.schedule(reminder);
        notifications.setApplicationIconBadgeNumber(0);
        // Both the schedule and the badge change precede this synchronize, and the file must then
        // hold exactly one scheduled record.
        QVERIFY(notifications.synchronize());
        const QString file = home.path() + u"/LocalNotifications.plist"_s;
        QCOMPARE(onDisk(file).value(u"scheduled"_s).toList().size(), 1);
    }
};

KAVEL_TEST(StoreWriterTest)
#include "tst_storewriter.moc"

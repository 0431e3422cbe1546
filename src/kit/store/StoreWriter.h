#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace kit {
class Context;
}

namespace kit::detail {

// The one worker that writes the stores' files behind the UI thread. Writes run in the order they
// were queued, each file replaced atomically; new contents for a file whose write has not started
// yet take its place in the queue (only the latest is worth writing). A write starts as soon as
// the worker is free, so a change is in the file a moment after it is made, and from then on a
// kill of the process loses nothing. flush() waits for everything queued; the app's way out
// (aboutToQuit) and the end of the context flush too. One per context: a store asks for it while
// it is made, so the writer outlives the stores that use it. Syncing a written file to the disk follows on
// a thread of its own, never waited for: a slow disk holds up no write and no flush. Syncs start once
// the app's first content is on the screen (with the preloads, see kit/core/Plugins.h), or a few
// seconds after the writer was made at the latest: a first launch writes every store, and the disk's
// journal would otherwise be flushed again and again while the user waits for the first screen.
class StoreWriter {
public:
    using Produce = std::function<QByteArray()>;     // on the worker: the file's bytes
    using Done = std::function<void(bool written)>; // on the worker; not at all for replaced contents
    using Sync = std::function<void(const QString &path)>;

    static StoreWriter &shared();

    void write(const QString &path, Produce produce, Done done = {});
    // Blocks until every write queued before the call has ended.
    void flush();
    // From now on written files are synced as they come.
    void releaseSyncs();

    // For tests: what syncs a written file (on the syncing thread), and the files written but not
    // synced yet.
    void setSyncForTesting(Sync sync);
    QStringList unsyncedForTesting() const;

    ~StoreWriter();

private:
    friend class kit::Context;
    StoreWriter();
    struct Private;
    Private *d;
};

} // namespace kit::detail

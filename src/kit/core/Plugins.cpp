/*
 * Finds and loads plugin libraries, and runs deferred preload functions once the first window has
 * drawn. registerPreload collects preloads in a process-wide list, and runPreloads runs them at
 * most once. The run is triggered by the window's next repaint, or by a one-second fallback,
 * through an AfterNextFrame object that deletes itself afterwards. loadPluginEntry searches the
 * folders from pluginFolders in order and returns the first entry point it resolves.
 */
#include "kit/core/Plugins.h"

#include "kit/core/CoreLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLibrary>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <vector>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

QStringList pluginFolders()
{
    QStringList folders;
    // Colon-separated. The search order is these folders, then the app's plugins folder, then the
    // built-in one.
    if (const QString path = qEnvironmentVariable("KAVEL_PLUGIN_PATH"); !path.isEmpty())
        folders << path.split(u':', Qt::SkipEmptyParts);
    folders << QCoreApplication::applicationDirPath() + u"/plugins"_s;
#ifdef KAVEL_PLUGIN_DIR
    folders << QString::fromUtf8(KAVEL_PLUGIN_DIR);
#endif
    return folders;
}

std::vector<void (*)()> &preloads()
{
    // A function-local static is built on first use, so registering works even from other static
    // initialisers.
    static std::vector<void (*)()> preloads;
    return preloads;
}

void runPreloads()
{
    static bool ran = false;
    // Runs at most once per process; a preload registered after that never runs.
    if (ran)
        return;
    ran = true;
    for (void (*preload)() : preloads())
        preload();
}

// Runs the preloads once the window has handled its next repaint: the filter sees the request
// before the paint, and the preloads are queued behind it.
class AfterNextFrame : public QObject {
public:
    AfterNextFrame(QWidget *window, std::function<bool()> shownWhole)
        : QObject(window), m_shownWhole(std::move(shownWhole))
    {
        window->installEventFilter(this);
        // Fallback: if no qualifying frame comes within a second, the preloads run anyway, and the
        // run-once flag makes any later fire() harmless.
        QTimer::singleShot(1000, this, [this] { fire(); });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only the first qualifying event queues a run. With no shownWhole, every repaint
        // qualifies.
        if ((event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint) && !m_queued
            && (!m_shownWhole || m_shownWhole())) {
            m_queued = true;
            QMetaObject::invokeMethod(this, [this] { fire(); }, Qt::QueuedConnection);
        }
        // Never consumes the event, so the window still paints.
        return false;
    }

private:
    std::function<bool()> m_shownWhole;
    bool m_queued = false;

    void fire()
    {
        runPreloads();
        deleteLater();
    }
};

} // namespace

void registerPreload(void (*preload)())
{
    preloads().push_back(preload);
}

void runPreloadsAfterNextFrame(QWidget *shown, std::function<bool()> shownWhole)
{
    static bool asked = false;
    // Once per process. A null widget is ignored without using up that one chance.
    if (asked || !shown)
        return;
    asked = true;
    // Parented to the top-level window, so it is deleted with the window if neither trigger fires.
    new AfterNextFrame(shown->window(), std::move(shownWhole));
}

QFunctionPointer loadPluginEntry(const QString &name, const char *entry)
{
    const QStringList folders = pluginFolders();
    for (const QString &folder : folders) {
        // Kept loaded for the rest of the process: what the plugin makes lives as long.
        auto *library = new QLibrary(QDir(folder).filePath(name));
        if (!library->load()) {
            delete library;
            continue;
        }
        // The first folder that has both the library and the entry wins.
        if (QFunctionPointer function = library->resolve(entry)) {
            qCDebug(lcCore) << "plugin" << name << "loaded from" << library->fileName();
            return function;
        }
        qCWarning(lcCore) << library->fileName() << "has no" << entry;
        // A library without the entry is unloaded, and the search goes on to the next folder.
        library->unload();
        delete library;
    }
    qCWarning(lcCore) << "no plugin" << name << "in" << folders;
    return nullptr;
}

} // namespace kit

#include "kit/core/Plugins.h"

#include "kit/core/CoreLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

QStringList pluginFolders()
{
    QStringList folders;
    if (const QString path = qEnvironmentVariable("KAVEL_PLUGIN_PATH"); !path.isEmpty())
        folders << path.split(u':', Qt::SkipEmptyParts);
    folders << QCoreApplication::applicationDirPath() + u"/plugins"_s;
#ifdef KAVEL_PLUGIN_DIR
    folders << QString::fromUtf8(KAVEL_PLUGIN_DIR);
#endif
    return folders;
}

} // namespace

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
        if (QFunctionPointer function = library->resolve(entry)) {
            qCDebug(lcCore) << "plugin" << name << "loaded from" << library->fileName();
            return function;
        }
        qCWarning(lcCore) << library->fileName() << "has no" << entry;
        library->unload();
        delete library;
    }
    qCWarning(lcCore) << "no plugin" << name << "in" << folders;
    return nullptr;
}

} // namespace kit

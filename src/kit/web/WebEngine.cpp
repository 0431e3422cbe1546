#include "kit/web/WebEngine.h"

#include "kit/web/WebLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

struct Loaded {
    bool tried = false;
    WebEngine *engine = nullptr;
};

Loaded &loaded()
{
    static Loaded state;
    return state;
}

// $KAVEL_PLUGIN_PATH, then "plugins" beside the program, then the build's own folder.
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

bool WebEngine::isLoaded()
{
    return loaded().tried;
}

WebEngine *WebEngine::load(const QList<QByteArray> &appSchemes)
{
    Loaded &state = loaded();
    if (state.tried)
        return state.engine;
    state.tried = true;
    for (const QString &folder : pluginFolders()) {
        // Kept loaded for the rest of the process: the engine's objects live as long.
        auto *library = new QLibrary(QDir(folder).filePath(u"kavel-webengine"_s));
        if (!library->load()) {
            delete library;
            continue;
        }
        if (auto create = reinterpret_cast<KavelCreateWebEngine>(library->resolve("kavel_create_web_engine"))) {
            state.engine = create(appSchemes);
            qCDebug(lcWeb) << "web engine loaded from" << library->fileName();
            return state.engine;
        }
        qCWarning(lcWeb) << "not a web engine plugin:" << library->fileName();
        library->unload();
        delete library;
    }
    qCWarning(lcWeb) << "no web engine plugin in" << pluginFolders() << "; web pages stay blank";
    return nullptr;
}

} // namespace kit

#pragma once

#include <QFunctionPointer>
#include <QString>

class QWidget;

namespace kit {

// The app's own plugins hold what pulls in large libraries few starts need (the web engine, the
// media framework), so a start that does not use them never maps those libraries. A plugin is
// looked for in $KAVEL_PLUGIN_PATH (folders separated by ":"), then in "plugins" beside the program,
// then in the build's own folder. Returns the plugin's entry point, or nullptr when no folder holds a
// plugin with that entry (the reason is logged); a plugin once loaded stays loaded.
QFunctionPointer loadPluginEntry(const QString &name, const char *entry);

// A plugin whose first use should not wait for its libraries is loaded ahead, on a worker: the
// module that uses it registers a preload (a function that starts the load and returns at once),
// and the screen that shows the app's first content calls preloadPluginsAfterNextFrame() once that
// content is laid out. The preloads run once, after the next frame of that screen's window has
// been painted (or a second later, if nothing paints), so that neither the start nor the frame
// waits for them.
void registerPluginPreload(void (*preload)());
void preloadPluginsAfterNextFrame(QWidget *shown);

} // namespace kit

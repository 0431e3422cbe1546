#pragma once

#include <QFunctionPointer>
#include <QString>

#include <functional>

class QWidget;

namespace kit {

// The app's own plugins hold what pulls in large libraries few starts need (the web engine, the
// media framework), so a start that does not use them never maps those libraries. A plugin is
// looked for in $KAVEL_PLUGIN_PATH (folders separated by ":"), then in "plugins" beside the program,
// then in the build's own folder. Returns the plugin's entry point, or nullptr when no folder holds a
// plugin with that entry (the reason is logged); a plugin once loaded stays loaded.
QFunctionPointer loadPluginEntry(const QString &name, const char *entry);

// What a first use should not wait for (a plugin's libraries, what a screen sets up the first time
// it shows) is readied ahead: the module that needs it registers a preload, a function that starts
// the work on a worker, or queues it when it must run on the UI thread, and returns at once; the
// screen that shows the app's first content calls runPreloadsAfterNextFrame() once that content is
// laid out. The preloads run once, after the next frame of that screen's window has been painted
// (or a second later, if nothing paints), so that neither the start nor that frame waits for them.
// With shownWhole, after the first frame painted when it holds (the content's pictures have arrived,
// say), or a second later: loading a plugin's libraries holds the loader's lock, which decoding a
// picture of the content needs too.
void registerPreload(void (*preload)());
void runPreloadsAfterNextFrame(QWidget *shown, std::function<bool()> shownWhole = {});

} // namespace kit

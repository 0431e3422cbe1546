#pragma once

#include <QFunctionPointer>
#include <QString>

namespace kit {

// The app's own plugins hold what pulls in large libraries few starts need (the web engine, the
// media framework), so a start that does not use them never maps those libraries. A plugin is
// looked for in $KAVEL_PLUGIN_PATH (folders separated by ":"), then in "plugins" beside the program,
// then in the build's own folder. Returns the plugin's entry point, or nullptr when no folder holds a
// plugin with that entry (the reason is logged); a plugin once loaded stays loaded.
QFunctionPointer loadPluginEntry(const QString &name, const char *entry);

} // namespace kit

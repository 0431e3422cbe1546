#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace kit {

// Where everything the app stores lives: $KAVEL_HOME when set (read at every call, so tests can
// move it), else the platform's app-data folder. Created on demand.
QString dataDirectory();

// Writes through a temporary file that replaces path only once it is complete and synced, so a
// kill at any moment leaves either the old or the new file. Creates missing parent folders.
// With permissions given, the temporary file gets them before any byte is written.
bool writeFileAtomically(const QString &path, const QByteArray &data,
                         QFileDevice::Permissions permissions = {});

} // namespace kit

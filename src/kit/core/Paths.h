#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace kit {

// What every stored file and folder is: open to its owner only.
constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFolder = kOwnerOnlyFile | QFileDevice::ExeOwner;

// Where everything the app stores lives: $KAVEL_HOME when set, else the platform's app-data folder,
// as it was when the current context first asked (a test makes its data directory, then its
// context). Created on demand, owner-only; a folder found open is closed again when the context
// takes it, and then everything in it on a worker (see makeTreeOwnerOnly). The stores close their
// own files as they read them.
QString dataDirectory();

// The current context's choice of data directory (a service of the context).
struct DataDirectory {
    DataDirectory();
    const QString path;
};

// Writes through a temporary file that replaces path only once it is complete and synced, so a
// kill at any moment leaves either the old or the new file. Creates missing parent folders
// owner-only. The file gets permissions before any byte is written (owner-only unless given).
bool writeFileAtomically(const QString &path, const QByteArray &data,
                         QFileDevice::Permissions permissions = kOwnerOnlyFile);

// Creates path and its missing parents as owner-only folders; true when path is a folder.
bool makePrivatePath(const QString &path);
// Takes every permission of group and others away from a file or folder that has any; true when
// path exists and is now owner-only.
bool makeOwnerOnly(const QString &path);
// makeOwnerOnly on directory and on every file and folder under it.
void makeTreeOwnerOnly(const QString &directory);

} // namespace kit

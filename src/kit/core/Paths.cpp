/*
 * Picks the app's data directory, keeps it and what is written under it open only to the owning
 * user, and writes files so a replacement is all-or-nothing. DataDirectory fixes the path once per
 * context and closes an open top folder at once, leaving the rest of the tree to a background
 * task. dataDirectory() recreates the folder on each call in case it was removed. makePrivatePath
 * creates missing folders from the root down, each owner-only, and writeFileAtomically calls it
 * before staging data in a QSaveFile.
 */
#include "kit/core/Paths.h"

#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/core/CoreLog.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcCore, "kavel.core")

namespace kit {

namespace {

// Every group and other bit; any of them set means a path is not private.
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                             | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

QString chooseDataDirectory()
{
    // An empty variable counts as unset.
    const QString path = qEnvironmentVariable("KAVEL_HOME");
    return path.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : path;
}

} // namespace

DataDirectory::DataDirectory() : path(chooseDataDirectory())
{
    // A folder found open (left so by an earlier version, or copied in) is closed at once, and
    // everything in it off the start path; nobody else can reach what is inside meanwhile.
    if (makePrivatePath(path) && (QFileInfo(path).permissions() & kOthers)) {
        makeOwnerOnly(path);
        globalAsync([path = path] { makeTreeOwnerOnly(path); });
    }
}

QString dataDirectory()
{
    const QString path = Context::current().service<DataDirectory>().path;
    // Runs on every call, so a folder deleted while the app runs is made again. The path is
    // returned even when that fails.
    if (!makePrivatePath(path))
        qCWarning(lcCore) << "cannot create the data directory" << path;
    return path;
}

bool makePrivatePath(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    // A file in the way, or an empty path, cannot become a folder.
    if (info.exists() || path.isEmpty())
        return false;
    const QString parent = info.absolutePath();
    // Recursion stops at the root, whose absolute path is its own parent. For example, with /a
    // missing, /a/b makes /a first and then /a/b.
    if (parent != info.absoluteFilePath() && !makePrivatePath(parent))
        return false;
    // Another thread may have made it meanwhile.
    return QDir().mkdir(info.absoluteFilePath(), kOwnerOnlyFolder) || QFileInfo(path).isDir();
}

bool makeOwnerOnly(const QString &path)
{
    const QFileInfo info(path);
    // Symbolic links are left alone, so neither the link nor what it points to is changed.
    if (!info.exists() || info.isSymLink())
        return false;
    if (!(info.permissions() & kOthers))
        return true;
    // The whole permission set is replaced rather than only the group and other bits being
    // cleared, so a file's owner execute bit does not survive.
    if (QFile::setPermissions(path, info.isDir() ? kOwnerOnlyFolder : kOwnerOnlyFile))
        return true;
    qCWarning(lcCore) << "cannot make owner-only" << path;
    return false;
}

void makeTreeOwnerOnly(const QString &directory)
{
    makeOwnerOnly(directory);
    // Hidden and System also take in dot files and broken links. Without FollowSymlinks the
    // iterator does not descend through links.
    QDirIterator it(directory, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        makeOwnerOnly(it.next());
}

bool writeFileAtomically(const QString &path, const QByteArray &data, QFileDevice::Permissions permissions)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!makePrivatePath(folder)) {
        qCWarning(lcCore) << "cannot create" << folder;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcCore) << "cannot write" << path << file.errorString();
        return false;
    }
    // An empty permission set falls back to owner-only. The permissions go on the temporary file
    // while it is still empty.
    if (!file.setPermissions(permissions ? permissions : kOwnerOnlyFile)) {
        qCWarning(lcCore) << "cannot set permissions on" << path;
        // After cancelWriting, the temporary file is discarded and path keeps its old content.
        file.cancelWriting();
        return false;
    }
    if (file.write(data) != data.size()) {
        qCWarning(lcCore) << "cannot write" << path << file.errorString();
        file.cancelWriting();
        return false;
    }
    // commit moves the finished temporary file over path; if it fails, the old file stays.
    if (!file.commit()) {
        qCWarning(lcCore) << "cannot replace" << path << file.errorString();
        return false;
    }
    return true;
}

} // namespace kit

/*
 * Writes and reads the stores' files. writeFileUnsynced writes the bytes to a temporary file
 * beside the target, then renames it over the target. readStoreFile parses a property-list file
 * and tightens its permissions, and it moves a file it cannot parse aside. Both report failure
 * through their return value.
 */
#include "kit/store/StoreFile.h"

#include "kit/core/Paths.h"
#include "kit/core/Plist.h"
#include "kit/store/StoreLog.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace kit {

bool writeFileUnsynced(const QString &path, const QByteArray &data)
{
    if (!makePrivatePath(QFileInfo(path).absolutePath()))
        return false;
    QTemporaryFile file(path + u".XXXXXX"_s); // owner-only, as QTemporaryFile makes it
    // If the write is short or the flush fails, the target is left untouched. Auto-removal is
    // still on, so the temporary file goes when it leaves scope.
    if (!file.open() || file.write(data) != data.size() || !file.flush())
        return false;
    file.setAutoRemove(false);
    const QString written = file.fileName();
    file.close();
    // On POSIX, std::rename replaces an existing target in one step. Auto-removal is off by now,
    // so a failed rename must delete the temporary file by hand.
    if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(written);
        return false;
    }
    return true;
}

} // namespace kit

namespace kit::detail {

std::optional<QVariant> readStoreFile(const QString &path, const char *what)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    if (!info.isFile()) {
        qCWarning(lcStore, "%s: %s is not a file", what, qPrintable(info.fileName()));
        return std::nullopt;
    }
    makeOwnerOnly(path);
    QString error;
    if (auto stored = readPlistFile(path, &error))
        return stored;
    const QString aside = path + u".corrupt"_s;
    QFile::remove(aside);
    if (QFile::rename(path, aside))
        qCWarning(lcStore, "%s: moved an unreadable file aside to %s (%s); starting afresh", what,
                  qPrintable(QFileInfo(aside).fileName()), qPrintable(error));
    else
        qCWarning(lcStore, "%s: cannot read %s (%s), nor move it aside", what, qPrintable(QFileInfo(path).fileName()),
                  qPrintable(error));
    return std::nullopt;
}

} // namespace kit::detail

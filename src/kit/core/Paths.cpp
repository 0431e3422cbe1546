#include "kit/core/Paths.h"

#include "kit/core/CoreLog.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcCore, "kavel.core")

namespace kit {

QString dataDirectory()
{
    QString path = qEnvironmentVariable("KAVEL_HOME");
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!QDir().mkpath(path))
        qCWarning(lcCore) << "cannot create the data directory" << path;
    return path;
}

bool writeFileAtomically(const QString &path, const QByteArray &data, QFileDevice::Permissions permissions)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcCore) << "cannot create" << folder;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcCore) << "cannot write" << path << file.errorString();
        return false;
    }
    if (permissions && !file.setPermissions(permissions)) {
        qCWarning(lcCore) << "cannot set permissions on" << path;
        file.cancelWriting();
        return false;
    }
    if (file.write(data) != data.size()) {
        qCWarning(lcCore) << "cannot write" << path << file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        qCWarning(lcCore) << "cannot replace" << path << file.errorString();
        return false;
    }
    return true;
}

} // namespace kit

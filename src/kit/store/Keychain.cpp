/*
 * Stores secrets in a plist of service -> account -> secret maps. Every call reads the whole file,
 * and every write replaces it atomically with the full updated map. A mutex per context makes each
 * read-modify-write run alone, so two writers in the same context cannot drop each other's change.
 */
#include "kit/store/Keychain.h"

#include "kit/core/Context.h"
#include "kit/core/Paths.h"
#include "kit/core/Plist.h"
#include "kit/store/StoreFile.h"
#include "kit/store/StoreLog.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

// The context's one writer of the file at a time.
struct KeychainLock {
    QMutex mutex;
};

QMutex &keychainMutex()
{
    return Context::current().service<KeychainLock>().mutex;
}

// service -> account -> secret
QVariantMap readEntries(const QString &path)
{
    const auto stored = detail::readStoreFile(path, "keychain");
    // When readStoreFile gives nothing, the map is empty, so the next write starts from no
    // entries.
    return stored ? stored->toMap() : QVariantMap();
}

bool writeEntries(const QString &path, const QVariantMap &entries)
{
    if (writeFileAtomically(path, writePlist(entries)))
        return true;
    qCWarning(lcStore) << "keychain: cannot write the file";
    return false;
}

} // namespace

QString Keychain::filePath()
{
    return QDir(dataDirectory()).filePath(u"Keychain.plist"_s);
}

std::optional<QString> Keychain::password(const QString &service, const QString &account)
{
    QMutexLocker lock(&keychainMutex());
    const QVariant secret = readEntries(filePath()).value(service).toMap().value(account);
    // Only a string counts as a password: a missing entry or a value of another type yields
    // nullopt.
    if (secret.typeId() != QMetaType::QString)
        return std::nullopt;
    return secret.toString();
}

bool Keychain::setPassword(const QString &service, const QString &account, const QString &secret)
{
    QMutexLocker lock(&keychainMutex());
    const QString path = filePath();
    QVariantMap entries = readEntries(path);
    QVariantMap accounts = entries.value(service).toMap();
    accounts.insert(account, secret);
    entries.insert(service, accounts);
    return writeEntries(path, entries);
}

bool Keychain::deletePassword(const QString &service, const QString &account)
{
    QMutexLocker lock(&keychainMutex());
    const QString path = filePath();
    QVariantMap entries = readEntries(path);
    QVariantMap accounts = entries.value(service).toMap();
    // There is nothing to remove, so the file is left untouched and the call still reports
    // success.
    if (!accounts.remove(account))
        return true;
    // A service with no accounts left is dropped whole, so empty inner maps do not build up in the
    // file.
    if (accounts.isEmpty())
        entries.remove(service);
    else
        entries.insert(service, accounts);
    return writeEntries(path, entries);
}

} // namespace kit

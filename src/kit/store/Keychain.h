#pragma once

#include <QString>

#include <optional>

namespace kit {

// Passwords by service and account, in "Keychain.plist" in the data directory: a file only its
// owner may read (0600, set before any byte is written). Nothing here logs a secret, an account or
// a service name. Stateless: each call reads the file, so nothing needs resetting after a restart.
class Keychain {
public:
    static std::optional<QString> password(const QString &service, const QString &account);
    static bool setPassword(const QString &service, const QString &account, const QString &secret);
    // True when the entry is gone (also when there was none).
    static bool deletePassword(const QString &service, const QString &account);

    static QString filePath();
};

} // namespace kit

#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace kit::detail {

// Reads one of the stores' property-list files; nullopt when it is absent or unreadable. A file
// found open to others is closed first. One that cannot be read is moved aside, beside it with the
// suffix ".corrupt" (replacing an older one), and logged, so that starting afresh never overwrites
// what may still be recovered.
std::optional<QVariant> readStoreFile(const QString &path, const char *what);

} // namespace kit::detail

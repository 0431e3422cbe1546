#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace kit {

// Writes data through a temporary file (owner-only) that replaces path in one rename once it is
// complete, so no reader ever sees half of it, but never syncs it to the disk: a power cut may
// lose it. For what can be had again (a cached picture is fetched again); the stores sync what
// they write. Creates missing parent folders owner-only.
bool writeFileUnsynced(const QString &path, const QByteArray &data);

} // namespace kit

namespace kit::detail {

// Reads one of the stores' property-list files; nullopt when it is absent or unreadable. A file
// found open to others is closed first. One that cannot be read is moved aside, beside it with the
// suffix ".corrupt" (replacing an older one), and logged, so that starting afresh never overwrites
// what may still be recovered.
std::optional<QVariant> readStoreFile(const QString &path, const char *what);

} // namespace kit::detail

#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// XML property lists as QVariant trees: dict -> QVariantMap, array -> QVariantList, string ->
// QString, integer -> qint64 (quint64 above its range), real -> double, true/false -> bool,
// date -> QDateTime (UTC), data -> QByteArray.
//
// Nulls: the format has no null, but cached server values hold them, so a null QVariant (invalid,
// or std::nullptr_t as JSON null yields) is written as the element <null/> and read back as
// QVariant::fromValue(nullptr). Other readers of the format would reject such a file; only our
// own stores write it.
//
// The reader never loads a DTD or resolves an entity: a document that declares entities, or uses
// one other than the five predefined XML entities, is refused.
namespace kit {

std::optional<QVariant> parsePlist(const QByteArray &bytes, QString *error = nullptr);
std::optional<QVariant> readPlistFile(const QString &path, QString *error = nullptr);
QByteArray writePlist(const QVariant &value);

} // namespace kit
